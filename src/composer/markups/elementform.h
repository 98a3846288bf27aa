// One colour element in each markup but HTML's own (whose writer is detail/linestream.h): its
// opening for a colour, its closing, how a character is written inside it so that typed text
// stays text, and the line's start and end around the elements. The markup is a parameter of
// every call, so that each markup's loop is compiled on its own, with no branch on it.
#pragma once

#include "jsontext.h"
#include "markups/palettes.h"
#include "request.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Calls `f` with the markup as a constant of the type (std::integral_constant<TMarkup, M>),
// for every row of kMarkups but HTML's: each markup's loops are compiled from the table, so a
// markup whose element is not written here fails to compile rather than taking another's.
template <class F> decltype(auto) WithMarkup(TMarkup markup, F&& f);

class TElementForm {
  public:
    using Byte = unsigned char;

    TElementForm() = default;
    // `frame` gives everything but the message; its markup must not be TMarkup::Html.
    explicit TElementForm(const TLineRequest& frame);
    // Made for `frame`, unless it was made for the same: then it keeps what it has learnt of
    // the palette. Says whether it was made anew.
    bool Reset(const TLineRequest& frame);

    // The length of `text` in the chat's unit; a byte that is not UTF-8 counts as one unit.
    static std::size_t Units(std::string_view text, TCountUnit unit);

    // How an element's length follows its colour: besides what is the same for every colour,
    // a decimal number for each {r}, {g}, {b} it holds (ANSI's 24-bit code has one of each)
    // and the palette's number (ANSI's 256 colours).
    struct TDecimals {
        unsigned Channels[3] = {0, 0, 0}; // red, green, blue
        bool Palette = false;
    };
    TDecimals Decimals() const;
    int PaletteNumber(TRgb colour) { return Nearest.Of(colour); }

    // The line's start and end around its elements, for the schemes that colour.
    const std::string& Start() const { return StartText; }
    const std::string& End() const { return EndText; }

    template <TMarkup M, class Out> void Open(TRgb colour, Out& out);
    template <TMarkup M, class Out> void Close(Out& out) const;
    // A character inside an element; `shared` when several characters share it.
    template <TMarkup M, class Out>
    void Text(const Byte* ch, std::size_t length, bool shared, Out& out) const;
    // A character after which its element must end, the run going on in a new element of
    // the same colour: no escape exists for it, and the markup's next code keeps it literal.
    template <TMarkup M> static bool EndsElement(const Byte* ch, std::size_t length);
    // IRC: a comma and a digit right after a colour code would be read as a background.
    template <TMarkup M>
    static constexpr bool kGuardsComma = M == TMarkup::Irc || M == TMarkup::Irc99;
    static constexpr std::string_view kGuard = "\x02\x02"; // two bold toggles: no change
    // The element's opening is all its colour: a wave's can be made once for its period.
    // Not where the closing holds the colour too (MiniMessage's, JSON's, the template's).
    template <TMarkup M>
    static constexpr bool kOpeningHoldsColour =
        M != TMarkup::MiniMessage&& M != TMarkup::Json&& M != TMarkup::Template;

    // The most bytes an element adds to its characters, and what a byte may grow to.
    std::size_t MostElementBytes() const { return MostElement; }
    // What a byte may grow to: a JSON escape, \u001b, or an entity, &quot;.
    static constexpr std::size_t kMostTextPerByte = 6;
    // The longest opening but the tags' and the template's, with PutDecimal's spare byte.
    static constexpr std::size_t kMostOpening = 32;

    TMarkup Markup() const { return Kind; }
    // JSON: the members the tags give every component.
    const std::string& JsonStyles() const { return Styles; }

  private:
    template <TMarkup M> static bool NeedsEscape(const Byte* ch, std::size_t length, bool shared);
    std::string Escaped(const Byte* ch, std::size_t length, bool shared) const;
    // The template's text with the colour's placeholders filled in.
    struct TPart {
        enum TKind { Literal, Hex, Red, Green, Blue } Kind = Literal;
        std::string Text; // a literal's
        // A short literal also in a fixed array: one copy of 16 bytes, whatever its length.
        char Short[16] = {};
    };
    // Writes the parts with the colour's placeholders filled in; room for PartsRoom(parts).
    static char* Expand(const std::vector<TPart>& parts, TRgb colour, char* p);
    static std::size_t PartsRoom(const std::vector<TPart>& parts);
    void ParseTemplate(const std::string& element);

    bool Made = false;
    std::string Size, Tags[2], Element; // what it was made for
    TElementEscape ElementEscape = TElementEscape::None;
    std::string Styles; // JSON: the members the tags give each component
    TMarkup Kind = TMarkup::Css;
    std::string OpenTags; // the markups whose tags follow every colour code
    std::string StartText, EndText;
    std::vector<TPart> Prefix, Suffix;
    std::size_t PrefixRoom = 0, SuffixRoom = 0;
    std::size_t MostElement = 0;
    TNearestColour Nearest;
    TRgb Colour;
};

namespace markup_detail {

using Byte = unsigned char;

// Two upper-case hex digits for every channel value.
struct THexDigits {
    char Pair[256][2];
    constexpr THexDigits() : Pair{} {
        constexpr char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            Pair[i][0] = digits[i >> 4];
            Pair[i][1] = digits[i & 15];
        }
    }
};
inline constexpr THexDigits kHexDigits;

// Decimal 0-255 as the digits and their number.
struct TDecimals {
    char Digits[256][4];
    constexpr TDecimals() : Digits{} {
        for (int i = 0; i < 256; ++i) {
            const int n = i >= 100 ? 3 : i >= 10 ? 2 : 1;
            int v = i;
            for (int k = n - 1; k >= 0; --k, v /= 10)
                Digits[i][k] = static_cast<char>('0' + v % 10);
            Digits[i][3] = static_cast<char>(n);
        }
    }
};
inline constexpr TDecimals kDecimals;

[[gnu::always_inline]] inline char* PutHex(TRgb colour, char* p) {
    std::memcpy(p, kHexDigits.Pair[colour.Red], 2);
    std::memcpy(p + 2, kHexDigits.Pair[colour.Green], 2);
    std::memcpy(p + 4, kHexDigits.Pair[colour.Blue], 2);
    return p + 6;
}

// Writes all four bytes of the entry (room allows it), moves by the digits.
[[gnu::always_inline]] inline char* PutDecimal(unsigned value, char* p) {
    std::memcpy(p, kDecimals.Digits[value], 4);
    return p + kDecimals.Digits[value][3];
}

template <std::size_t N> inline char* PutLiteral(const char (&text)[N], char* p) {
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

// Every C0 control: IRC's codes, CTCP's \x01, the bell, ESC, and the line breaks and NUL that
// end or break an IRC line: shown as their Unicode control pictures (U+2400 + code).
constexpr bool IrcShown(Byte c) {
    return c < 0x20;
}

// The game's section sign, which every forward reader takes with the character after it as
// a formatting code, whatever that is: typed text gets a look-alike, U+2E39.
inline constexpr std::string_view kSectionLookAlike = "\u2E39";

// The characters an HTML element's text or attribute value must have as entities.
inline bool HtmlNeedsEscape(const Byte* ch, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (ch[i] == '&' || ch[i] == '<' || ch[i] == '>' || ch[i] == '"' || ch[i] == '\'')
            return true;
    return false;
}

inline bool HoldsSection(const Byte* ch, std::size_t length) {
    for (std::size_t i = 0; i + 1 < length; ++i)
        if (ch[i] == 0xC2 && ch[i + 1] == 0xA7)
            return true;
    return false;
}

} // namespace markup_detail

// Out is a writer with Put(text), PutCharacter(bytes, length), and Reserve(n) (room for n
// bytes) then Advance(end) for what was written there.
[[gnu::always_inline]] inline char* TElementForm::Expand(const std::vector<TPart>& parts,
                                                         TRgb colour, char* p) {
    for (const TPart& part : parts) {
        switch (part.Kind) {
        case TPart::Literal:
            if (part.Text.size() <= sizeof(part.Short))
                std::memcpy(p, part.Short, sizeof(part.Short));
            else
                std::memcpy(p, part.Text.data(), part.Text.size());
            p += part.Text.size();
            break;
        case TPart::Hex:
            p = markup_detail::PutHex(colour, p);
            break;
        case TPart::Red:
            p = markup_detail::PutDecimal(colour.Red, p);
            break;
        case TPart::Green:
            p = markup_detail::PutDecimal(colour.Green, p);
            break;
        case TPart::Blue:
            p = markup_detail::PutDecimal(colour.Blue, p);
            break;
        }
    }
    return p;
}

template <TMarkup M, class Out>
[[gnu::always_inline]] inline void TElementForm::Open(TRgb colour, Out& out) {
    using namespace markup_detail;
    if constexpr (M == TMarkup::Template) {
        Colour = colour;
        out.Advance(Expand(Prefix, colour, out.Reserve(PrefixRoom)));
        return;
    }
    char* p = out.Reserve(kMostOpening);
    if constexpr (M == TMarkup::Css) {
        p = PutLiteral("\">", PutHex(colour, PutLiteral("<span style=\"color:#", p)));
    } else if constexpr (M == TMarkup::BbCode) {
        p = PutLiteral("]", PutHex(colour, PutLiteral("[color=#", p)));
    } else if constexpr (M == TMarkup::MiniMessage) {
        Colour = colour; // each colour closes: one level of nesting however long the line
        p = PutLiteral(">", PutHex(colour, PutLiteral("<#", p)));
    } else if constexpr (M == TMarkup::Json) {
        Colour = colour;
        p = PutLiteral(",{\"text\":\"", p);
    } else if constexpr (M == TMarkup::Ampersand) {
        p = PutHex(colour, PutLiteral("&#", p));
    } else if constexpr (M == TMarkup::Spigot || M == TMarkup::Section) {
        char hex[6];
        PutHex(colour, hex);
        constexpr std::string_view code = M == TMarkup::Spigot ? "&" : "\u00A7";
        std::memcpy(p, code.data(), code.size());
        p[code.size()] = 'x';
        p += code.size() + 1;
        for (const char digit : hex) {
            std::memcpy(p, code.data(), code.size());
            p[code.size()] = digit;
            p += code.size() + 1;
        }
    } else if constexpr (M == TMarkup::Irc || M == TMarkup::Irc99) {
        const int number = Nearest.Of(colour);
        p[0] = '\x03';
        p[1] = static_cast<char>('0' + number / 10);
        p[2] = static_cast<char>('0' + number % 10);
        p += 3;
    } else if constexpr (M == TMarkup::Ansi) {
        p = PutLiteral("\x1B[38;2;", p);
        p = PutDecimal(colour.Red, p);
        *p++ = ';';
        p = PutDecimal(colour.Green, p);
        *p++ = ';';
        p = PutDecimal(colour.Blue, p);
        *p++ = 'm';
    } else if constexpr (M == TMarkup::Ansi256) {
        p = PutLiteral("\x1B[38;5;", p);
        p = PutDecimal(static_cast<unsigned>(Nearest.Of(colour)), p);
        *p++ = 'm';
    } else {
        static_assert(M == TMarkup::Template, "every markup of kMarkups needs its opening here");
    }
    out.Advance(p);
    if constexpr (M == TMarkup::Ampersand || M == TMarkup::Spigot || M == TMarkup::Section)
        out.Put(OpenTags);
}

template <TMarkup M, class Out>
[[gnu::always_inline]] inline void TElementForm::Close(Out& out) const {
    if constexpr (M == TMarkup::Css) {
        out.Put("</span>");
    } else if constexpr (M == TMarkup::BbCode) {
        out.Put("[/color]");
    } else if constexpr (M == TMarkup::MiniMessage) {
        char* p = out.Reserve(kMostOpening);
        p = markup_detail::PutLiteral(
            ">", markup_detail::PutHex(Colour, markup_detail::PutLiteral("</#", p)));
        out.Advance(p);
    } else if constexpr (M == TMarkup::Json) {
        char* p = out.Reserve(kMostOpening);
        p = markup_detail::PutLiteral(
            "\"", markup_detail::PutHex(Colour, markup_detail::PutLiteral("\",\"color\":\"#", p)));
        out.Advance(p);
        out.Put(Styles);
        out.Put("}");
    } else if constexpr (M == TMarkup::Template) {
        out.Advance(Expand(Suffix, Colour, out.Reserve(SuffixRoom)));
    } else {
        // The codes that the next code or the line's end closes.
        static_assert(M == TMarkup::Ampersand || M == TMarkup::Spigot || M == TMarkup::Section ||
                          M == TMarkup::Irc || M == TMarkup::Irc99 || M == TMarkup::Ansi ||
                          M == TMarkup::Ansi256,
                      "every markup of kMarkups needs its closing here");
    }
}

template <TMarkup M>
[[gnu::always_inline]] inline bool TElementForm::NeedsEscape(const Byte* ch, std::size_t length,
                                                             bool shared) {
    if constexpr (M == TMarkup::Ansi || M == TMarkup::Ansi256)
        if (length == 1) // printable ASCII, most of any text
            return *ch < 0x20 || *ch >= 0x7F;
    for (std::size_t i = 0; i < length; ++i) {
        const Byte c = ch[i];
        if constexpr (M == TMarkup::Css) {
            if (shared && (c == '<' || c == '&'))
                return true;
        } else if constexpr (M == TMarkup::MiniMessage) {
            if (c == '<' || c == '\\')
                return true;
        } else if constexpr (M == TMarkup::Ampersand || M == TMarkup::Spigot ||
                             M == TMarkup::Section) {
            if (c == 0xC2 && i + 1 < length && ch[i + 1] == 0xA7)
                return true;
        } else if constexpr (M == TMarkup::Irc || M == TMarkup::Irc99) {
            if (markup_detail::IrcShown(c))
                return true;
        } else if constexpr (M == TMarkup::Ansi || M == TMarkup::Ansi256) {
            if (c < 0x20 || c == 0x7F || c == 0xC2 || (c >= 0x80 && length == 1))
                return true;
        }
    }
    return false;
}

template <TMarkup M, class Out>
[[gnu::always_inline]] inline void TElementForm::Text(const Byte* ch, std::size_t length,
                                                      bool shared, Out& out) const {
    if constexpr (M == TMarkup::Json) {
        if (json_text::NeedsEscape(ch, length)) [[unlikely]] {
            out.Put(Escaped(ch, length, shared));
            return;
        }
    } else if constexpr (M == TMarkup::Template) {
        if (ElementEscape != TElementEscape::None) [[unlikely]] {
            const bool needs = ElementEscape == TElementEscape::Json
                                   ? json_text::NeedsEscape(ch, length)
                                   : markup_detail::HtmlNeedsEscape(ch, length);
            if (needs) {
                out.Put(Escaped(ch, length, shared));
                return;
            }
        }
    }
    constexpr bool escapes = M == TMarkup::Css || M == TMarkup::MiniMessage || M == TMarkup::Irc ||
                             M == TMarkup::Irc99 || M == TMarkup::Ansi || M == TMarkup::Ansi256 ||
                             M == TMarkup::Ampersand || M == TMarkup::Spigot ||
                             M == TMarkup::Section;
    if constexpr (escapes) {
        if (NeedsEscape<M>(ch, length, shared)) [[unlikely]] {
            out.Put(Escaped(ch, length, shared));
            return;
        }
    }
    out.PutCharacter(ch, length);
}

template <TMarkup M>
[[gnu::always_inline]] inline bool TElementForm::EndsElement(const Byte* ch, std::size_t length) {
    if constexpr (M == TMarkup::BbCode) {
        return length == 1 ? *ch == '[' : std::memchr(ch, '[', length) != nullptr;
    } else if constexpr (M == TMarkup::Ampersand || M == TMarkup::Spigot) {
        // A plugin makes '&' and a code character after it a '§' code: a typed '&' is
        // followed by the next element's '&', which no plugin takes for a code.
        return length == 1 ? *ch == '&' : std::memchr(ch, '&', length) != nullptr;
    } else if constexpr (M == TMarkup::MiniMessage) {
        // MiniMessage refuses a line in which '§' comes before a code character: a typed '§'
        // is followed by the closing tag.
        return length > 1 && markup_detail::HoldsSection(ch, length);
    } else {
        return false;
    }
}

namespace markup_detail {

template <std::size_t I, class F, class R> bool CallIfMarkup(TMarkup markup, F& f, R* result) {
    constexpr TMarkup kMarkup = kMarkups[I].Markup;
    if constexpr (kMarkup == TMarkup::Html) {
        return false; // its own writer, detail/linestream.h
    } else {
        if (markup != kMarkup)
            return false;
        if constexpr (std::is_void_v<R>)
            f(std::integral_constant<TMarkup, kMarkup>{});
        else
            *result = f(std::integral_constant<TMarkup, kMarkup>{});
        return true;
    }
}

template <class F, std::size_t... I>
decltype(auto) WithMarkupIn(TMarkup markup, F& f, std::index_sequence<I...>) {
    using R = decltype(f(std::integral_constant<TMarkup, TMarkup::Css>{}));
    if constexpr (std::is_void_v<R>) {
        if (!(CallIfMarkup<I, F, void>(markup, f, nullptr) || ...))
            throw std::logic_error("HTML's line has its own writer");
    } else {
        R result{};
        if (!(CallIfMarkup<I, F, R>(markup, f, &result) || ...))
            throw std::logic_error("HTML's line has its own writer");
        return result;
    }
}

} // namespace markup_detail

template <class F> decltype(auto) WithMarkup(TMarkup markup, F&& f) {
    return markup_detail::WithMarkupIn(markup, f, std::make_index_sequence<std::size(kMarkups)>{});
}
