// One colour element in each markup but HTML's own (whose writer is detail/linestream.h): its
// opening for a colour, its closing, how a character is written inside it so that typed text
// stays text, the characters after which it must end, what its length follows, and the
// line's start and end around the elements. Each markup's is one TMarkupElement below, in one
// place; TElementForm is what the writer and the planner call, with the markup a parameter of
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
// markup without its TMarkupElement fails to compile rather than taking another's.
template <class F> decltype(auto) WithMarkup(TMarkup markup, F&& f);

// A markup's element: one specialization a row of kMarkups but HTML's, below. Declared only,
// so a markup without one does not compile.
template <TMarkup M> struct TMarkupElement;
// What several markups' elements share (the game's codes, IRC's, the terminal's).
template <TMarkup M> struct TGameCodes;
template <TMarkup M> struct TDigitCodes;
template <TMarkup M> struct TIrcCodes;
template <TMarkup M> struct TTerminalCodes;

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

    template <TMarkup M, class Out> [[gnu::always_inline]] void Open(TRgb colour, Out& out) {
        TMarkupElement<M>::Open(*this, colour, out);
    }
    template <TMarkup M, class Out> [[gnu::always_inline]] void Close(Out& out) const {
        TMarkupElement<M>::Close(*this, out);
    }
    // A character inside an element; `shared` when several characters share it.
    template <TMarkup M, class Out>
    void Text(const Byte* ch, std::size_t length, bool shared, Out& out) const;
    // A character after which its element must end, the run going on in a new element of
    // the same colour: no escape exists for it, and the markup's next code keeps it literal.
    template <TMarkup M>
    [[gnu::always_inline]] static bool EndsElement(const Byte* ch, std::size_t length) {
        return TMarkupElement<M>::EndsElement(ch, length);
    }
    // IRC: a comma and a digit right after a colour code would be read as a background.
    template <TMarkup M> static constexpr bool kGuardsComma = TMarkupElement<M>::kGuardsComma;
    static constexpr std::string_view kGuard = "\x02\x02"; // two bold toggles: no change
    // The element's opening is all its colour: a wave's can be made once for its period.
    // Not where the closing holds the colour too (MiniMessage's, JSON's, the template's).
    template <TMarkup M>
    static constexpr bool kOpeningHoldsColour = TMarkupElement<M>::kOpeningHoldsColour;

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
    template <TMarkup> friend struct TMarkupElement;
    template <TMarkup> friend struct TGameCodes;
    template <TMarkup> friend struct TDigitCodes;
    template <TMarkup> friend struct TIrcCodes;
    template <TMarkup> friend struct TTerminalCodes;

    // What typed text becomes where the markup's NeedsEscape says so; out of the loops.
    template <TMarkup M>
    [[gnu::noinline]] std::string Escaped(const Byte* ch, std::size_t length, bool shared) const {
        std::string text;
        TMarkupElement<M>::Escape(*this, text, ch, length, shared);
        return text;
    }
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

// The markups' elements. Each says:
// - Frame: the line's start and end around its elements and its longest element
//   (MostElement), from the request's frame; the tags are the start and end unless it says;
// - Open and Close: the element around a character of a colour;
// - NeedsEscape and Escape: which typed characters are not written as they are, and what
//   they become (Escape is out of the loops, in elementform.cpp);
// - EndsElement: a character after which a run's element must end;
// - kOpeningHoldsColour, kGuardsComma, kPalette, Decimals: what the writer and the planner
//   take from it (the last, what its length follows besides the fixed part).
// TElementBasics gives what most have: no escapes, nothing ending an element, the opening
// alone holding the colour, no decimals.
struct TElementBasics {
    using Byte = unsigned char;
    static constexpr bool kOpeningHoldsColour = true;
    static constexpr bool kGuardsComma = false;
    static constexpr TNearestColour::TPalette kPalette = TNearestColour::IrcBasic;
    [[gnu::always_inline]] static bool NeedsEscape(const TElementForm&, const Byte*, std::size_t,
                                                   bool) {
        return false;
    }
    static void Escape(const TElementForm&, std::string& text, const Byte* ch, std::size_t length,
                       bool) {
        text.append(reinterpret_cast<const char*>(ch), length);
    }
    [[gnu::always_inline]] static bool EndsElement(const Byte*, std::size_t) { return false; }
    static void Decimals(const TElementForm&, TElementForm::TDecimals&) {}
};

// <span style="color:#RRGGBB">c</span>; the size as a span of its own around the line.
template <> struct TMarkupElement<TMarkup::Css> : TElementBasics {
    static void Frame(TElementForm& form, const TLineRequest& frame);
    template <class Out>
    [[gnu::always_inline]] static void Open(TElementForm&, TRgb colour, Out& out) {
        using namespace markup_detail;
        char* p = out.Reserve(TElementForm::kMostOpening);
        out.Advance(PutLiteral("\">", PutHex(colour, PutLiteral("<span style=\"color:#", p))));
    }
    template <class Out> [[gnu::always_inline]] static void Close(const TElementForm&, Out& out) {
        out.Put("</span>");
    }
    // A lone character is its element's whole text, which a browser takes as text; shared,
    // '<' and '&' could start a tag or an entity with the next one.
    [[gnu::always_inline]] static bool NeedsEscape(const TElementForm&, const Byte* ch,
                                                   std::size_t length, bool shared) {
        for (std::size_t i = 0; i < length; ++i)
            if (shared && (ch[i] == '<' || ch[i] == '&'))
                return true;
        return false;
    }
    static void Escape(const TElementForm&, std::string& text, const Byte* ch, std::size_t length,
                       bool shared);
};

// [color=#RRGGBB]c[/color]; [size=N] around the line. No escape exists: '[' ends a run's
// element, so the next code keeps it literal.
template <> struct TMarkupElement<TMarkup::BbCode> : TElementBasics {
    static void Frame(TElementForm& form, const TLineRequest& frame);
    template <class Out>
    [[gnu::always_inline]] static void Open(TElementForm&, TRgb colour, Out& out) {
        using namespace markup_detail;
        char* p = out.Reserve(TElementForm::kMostOpening);
        out.Advance(PutLiteral("]", PutHex(colour, PutLiteral("[color=#", p))));
    }
    template <class Out> [[gnu::always_inline]] static void Close(const TElementForm&, Out& out) {
        out.Put("[/color]");
    }
    [[gnu::always_inline]] static bool EndsElement(const Byte* ch, std::size_t length) {
        return length == 1 ? *ch == '[' : std::memchr(ch, '[', length) != nullptr;
    }
};

// <#RRGGBB>c</#RRGGBB>: each colour closes, one level of nesting however long the line.
template <> struct TMarkupElement<TMarkup::MiniMessage> : TElementBasics {
    static constexpr bool kOpeningHoldsColour = false;
    static void Frame(TElementForm& form, const TLineRequest& frame);
    template <class Out>
    [[gnu::always_inline]] static void Open(TElementForm& form, TRgb colour, Out& out) {
        using namespace markup_detail;
        form.Colour = colour;
        char* p = out.Reserve(TElementForm::kMostOpening);
        out.Advance(PutLiteral(">", PutHex(colour, PutLiteral("<#", p))));
    }
    template <class Out>
    [[gnu::always_inline]] static void Close(const TElementForm& form, Out& out) {
        using namespace markup_detail;
        char* p = out.Reserve(TElementForm::kMostOpening);
        out.Advance(PutLiteral(">", PutHex(form.Colour, PutLiteral("</#", p))));
    }
    // '<' would open a tag: a backslash before it, and before a typed backslash.
    [[gnu::always_inline]] static bool NeedsEscape(const TElementForm&, const Byte* ch,
                                                   std::size_t length, bool) {
        for (std::size_t i = 0; i < length; ++i)
            if (ch[i] == '<' || ch[i] == '\\')
                return true;
        return false;
    }
    static void Escape(const TElementForm&, std::string& text, const Byte* ch, std::size_t length,
                       bool shared);
    // MiniMessage refuses a line in which '§' comes before a code character: a typed '§' is
    // followed by the closing tag.
    [[gnu::always_inline]] static bool EndsElement(const Byte* ch, std::size_t length) {
        return length > 1 && markup_detail::HoldsSection(ch, length);
    }
};

// The game's colour codes, closed by the next code or the line's end. In the game a colour
// code ends the formatting before it: the tags follow each code rather than start the line.
// A typed '§' gets a look-alike.
template <TMarkup M> struct TGameCodes : TElementBasics {
    static void Frame(TElementForm& form, const TLineRequest& frame);
    template <class Out> [[gnu::always_inline]] static void Close(const TElementForm&, Out&) {}
    [[gnu::always_inline]] static bool NeedsEscape(const TElementForm&, const Byte* ch,
                                                   std::size_t length, bool) {
        for (std::size_t i = 0; i < length; ++i)
            if (ch[i] == 0xC2 && i + 1 < length && ch[i + 1] == 0xA7)
                return true;
        return false;
    }
    static void Escape(const TElementForm&, std::string& text, const Byte* ch, std::size_t length,
                       bool shared);
};

// &#RRGGBBc, as chat plugins read it. A plugin makes '&' and a code character after it a '§'
// code: a typed '&' is followed by the next element's '&', which no plugin takes for a code.
template <> struct TMarkupElement<TMarkup::Ampersand> : TGameCodes<TMarkup::Ampersand> {
    template <class Out>
    [[gnu::always_inline]] static void Open(TElementForm& form, TRgb colour, Out& out) {
        using namespace markup_detail;
        char* p = out.Reserve(TElementForm::kMostOpening);
        out.Advance(PutHex(colour, PutLiteral("&#", p)));
        out.Put(form.OpenTags);
    }
    [[gnu::always_inline]] static bool EndsElement(const Byte* ch, std::size_t length) {
        return length == 1 ? *ch == '&' : std::memchr(ch, '&', length) != nullptr;
    }
};

// &x&R&R&G&G&B&Bc (Spigot) and §x§R§R§G§G§B§Bc (files, MOTD): each hex digit its own code.
template <TMarkup M> struct TDigitCodes : TGameCodes<M> {
    template <class Out>
    [[gnu::always_inline]] static void Open(TElementForm& form, TRgb colour, Out& out) {
        char* p = out.Reserve(TElementForm::kMostOpening);
        char hex[6];
        markup_detail::PutHex(colour, hex);
        constexpr std::string_view code = M == TMarkup::Spigot ? "&" : "\u00A7";
        std::memcpy(p, code.data(), code.size());
        p[code.size()] = 'x';
        p += code.size() + 1;
        for (const char digit : hex) {
            std::memcpy(p, code.data(), code.size());
            p[code.size()] = digit;
            p += code.size() + 1;
        }
        out.Advance(p);
        out.Put(form.OpenTags);
    }
};
template <> struct TMarkupElement<TMarkup::Spigot> : TDigitCodes<TMarkup::Spigot> {
    // As the ampersand's: a plugin reads '&' and a code character after it.
    [[gnu::always_inline]] static bool EndsElement(const Byte* ch, std::size_t length) {
        return length == 1 ? *ch == '&' : std::memchr(ch, '&', length) != nullptr;
    }
};
template <> struct TMarkupElement<TMarkup::Section> : TDigitCodes<TMarkup::Section> {};

// \x03NN, the palette's nearest colour; the next code or the line's end (\x0F) closes it.
// Every C0 control shows as its control picture. A comma and a digit right after the code
// would be read as a background: a run's first comma waits for what follows it.
template <TMarkup M> struct TIrcCodes : TElementBasics {
    static constexpr bool kGuardsComma = true;
    static constexpr TNearestColour::TPalette kPalette =
        M == TMarkup::Irc99 ? TNearestColour::IrcExtended : TNearestColour::IrcBasic;
    static void Frame(TElementForm& form, const TLineRequest& frame);
    template <class Out>
    [[gnu::always_inline]] static void Open(TElementForm& form, TRgb colour, Out& out) {
        char* p = out.Reserve(TElementForm::kMostOpening);
        const int number = form.Nearest.Of(colour);
        p[0] = '\x03';
        p[1] = static_cast<char>('0' + number / 10);
        p[2] = static_cast<char>('0' + number % 10);
        out.Advance(p + 3);
    }
    template <class Out> [[gnu::always_inline]] static void Close(const TElementForm&, Out&) {}
    [[gnu::always_inline]] static bool NeedsEscape(const TElementForm&, const Byte* ch,
                                                   std::size_t length, bool) {
        for (std::size_t i = 0; i < length; ++i)
            if (markup_detail::IrcShown(ch[i]))
                return true;
        return false;
    }
    static void Escape(const TElementForm&, std::string& text, const Byte* ch, std::size_t length,
                       bool shared);
};
template <> struct TMarkupElement<TMarkup::Irc> : TIrcCodes<TMarkup::Irc> {};
template <> struct TMarkupElement<TMarkup::Irc99> : TIrcCodes<TMarkup::Irc99> {};

// ESC[38;2;R;G;Bm and ESC[38;5;Nm; the next code or the line's end (ESC[0m) closes it. No
// control reaches the terminal: C0 as ^X, C1 and bytes that are not UTF-8 as \xHH.
template <TMarkup M> struct TTerminalCodes : TElementBasics {
    static void Frame(TElementForm& form, const TLineRequest& frame);
    template <class Out> [[gnu::always_inline]] static void Close(const TElementForm&, Out&) {}
    [[gnu::always_inline]] static bool NeedsEscape(const TElementForm&, const Byte* ch,
                                                   std::size_t length, bool) {
        if (length == 1) // printable ASCII, most of any text
            return *ch < 0x20 || *ch >= 0x7F;
        for (std::size_t i = 0; i < length; ++i) {
            const Byte c = ch[i];
            if (c < 0x20 || c == 0x7F || c == 0xC2 || (c >= 0x80 && length == 1))
                return true;
        }
        return false;
    }
    static void Escape(const TElementForm&, std::string& text, const Byte* ch, std::size_t length,
                       bool shared);
};
template <> struct TMarkupElement<TMarkup::Ansi> : TTerminalCodes<TMarkup::Ansi> {
    template <class Out>
    [[gnu::always_inline]] static void Open(TElementForm&, TRgb colour, Out& out) {
        using namespace markup_detail;
        char* p = PutLiteral("\x1B[38;2;", out.Reserve(TElementForm::kMostOpening));
        p = PutDecimal(colour.Red, p);
        *p++ = ';';
        p = PutDecimal(colour.Green, p);
        *p++ = ';';
        p = PutDecimal(colour.Blue, p);
        *p++ = 'm';
        out.Advance(p);
    }
    static void Decimals(const TElementForm&, TElementForm::TDecimals& decimals) {
        decimals.Channels[0] = decimals.Channels[1] = decimals.Channels[2] = 1;
    }
};
template <> struct TMarkupElement<TMarkup::Ansi256> : TTerminalCodes<TMarkup::Ansi256> {
    static constexpr TNearestColour::TPalette kPalette = TNearestColour::Xterm256;
    template <class Out>
    [[gnu::always_inline]] static void Open(TElementForm& form, TRgb colour, Out& out) {
        using namespace markup_detail;
        char* p = PutLiteral("\x1B[38;5;", out.Reserve(TElementForm::kMostOpening));
        p = PutDecimal(static_cast<unsigned>(form.Nearest.Of(colour)), p);
        *p++ = 'm';
        out.Advance(p);
    }
    static void Decimals(const TElementForm&, TElementForm::TDecimals& decimals) {
        decimals.Palette = true;
    }
};

// The game's JSON text: ["", {"text":"c","color":"#RRGGBB",<the tags' styles>}, ...].
template <> struct TMarkupElement<TMarkup::Json> : TElementBasics {
    static constexpr bool kOpeningHoldsColour = false;
    static void Frame(TElementForm& form, const TLineRequest& frame);
    template <class Out>
    [[gnu::always_inline]] static void Open(TElementForm& form, TRgb colour, Out& out) {
        form.Colour = colour;
        out.Advance(markup_detail::PutLiteral(",{\"text\":\"", out.Reserve(TElementForm::kMostOpening)));
    }
    template <class Out>
    [[gnu::always_inline]] static void Close(const TElementForm& form, Out& out) {
        using namespace markup_detail;
        char* p = out.Reserve(TElementForm::kMostOpening);
        out.Advance(PutLiteral("\"", PutHex(form.Colour, PutLiteral("\",\"color\":\"#", p))));
        out.Put(form.Styles);
        out.Put("}");
    }
    [[gnu::always_inline]] static bool NeedsEscape(const TElementForm&, const Byte* ch,
                                                   std::size_t length, bool) {
        return json_text::NeedsEscape(ch, length);
    }
    static void Escape(const TElementForm&, std::string& text, const Byte* ch, std::size_t length,
                       bool shared);
};

// The user's own element: the template's parts before {c} open it, those after close it, each
// with the colour's placeholders filled in; {c} as typed, or escaped for HTML or JSON.
template <> struct TMarkupElement<TMarkup::Template> : TElementBasics {
    static constexpr bool kOpeningHoldsColour = false;
    static void Frame(TElementForm& form, const TLineRequest& frame);
    template <class Out>
    [[gnu::always_inline]] static void Open(TElementForm& form, TRgb colour, Out& out) {
        form.Colour = colour;
        out.Advance(TElementForm::Expand(form.Prefix, colour, out.Reserve(form.PrefixRoom)));
    }
    template <class Out>
    [[gnu::always_inline]] static void Close(const TElementForm& form, Out& out) {
        out.Advance(TElementForm::Expand(form.Suffix, form.Colour, out.Reserve(form.SuffixRoom)));
    }
    [[gnu::always_inline]] static bool NeedsEscape(const TElementForm& form, const Byte* ch,
                                                   std::size_t length, bool) {
        if (form.ElementEscape == TElementEscape::None) [[likely]]
            return false;
        return form.ElementEscape == TElementEscape::Json
                   ? json_text::NeedsEscape(ch, length)
                   : markup_detail::HtmlNeedsEscape(ch, length);
    }
    static void Escape(const TElementForm& form, std::string& text, const Byte* ch,
                       std::size_t length, bool shared);
    static void Decimals(const TElementForm& form, TElementForm::TDecimals& decimals);
};

template <TMarkup M, class Out>
[[gnu::always_inline]] inline void TElementForm::Text(const Byte* ch, std::size_t length,
                                                      bool shared, Out& out) const {
    if (TMarkupElement<M>::NeedsEscape(*this, ch, length, shared)) [[unlikely]] {
        out.Put(Escaped<M>(ch, length, shared));
        return;
    }
    out.PutCharacter(ch, length);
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
