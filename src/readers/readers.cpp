#include "readers.h"

#include "characters.h"
#include "digits.h"
#include "jsonvalue.h"
#include "markups/palettes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

namespace MarkupReaders {

namespace {

using TView = std::u16string_view;
constexpr std::size_t kNone = TView::npos;

// The line being read and where its runs go: the text between two codes goes on whole.
class TOut {
  public:
    TOut(TView line, TSink& sink) : Line(line), Sink(sink) {}
    // The line's text from `from` to `to`, in the current style.
    void Put(std::size_t from, std::size_t to) {
        if (to > from)
            Sink.Run(Line.substr(from, to - from), Style, to);
    }
    // Text that is not the line's own as it stands (an escaped string's), in `style`.
    void PutText(TView text, const TStyle& style, std::size_t sourceEnd) {
        if (!text.empty())
            Sink.Run(text, style, sourceEnd);
    }

    const TView Line;
    TStyle Style;

  private:
    TSink& Sink;
};

bool IsDigit(TView line, std::size_t at) {
    return at < line.size() && line[at] >= u'0' && line[at] <= u'9';
}

TRgb Rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex)};
}

// Six hex digits from `at`, each `stride` units after the one before: RRGGBB, or none.
std::optional<TRgb> HexColour(TView line, std::size_t at, std::size_t stride = 1) {
    std::uint32_t rgb = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        const std::size_t i = at + k * stride;
        const int digit = i < line.size() ? HexDigit(line[i]) : -1;
        if (digit < 0)
            return std::nullopt;
        rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
    }
    return Rgb(rgb);
}

// A letter in small case by Unicode's simple folding, where that makes it ASCII: the Kelvin
// sign is a k and the long s an s, as a reader that folds case takes them.
char16_t Folded(char16_t c) {
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c - u'A' + u'a');
    if (c == u'\u212A')
        return u'k';
    if (c == u'\u017F')
        return u's';
    return c;
}

// `text` is `name` (small ASCII letters, digits, signs) in any case.
bool Named(TView text, std::string_view name) {
    if (text.size() != name.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Folded(text[i]) != static_cast<char16_t>(name[i]))
            return false;
    return true;
}

bool StartsWith(TView text, char16_t c) {
    return !text.empty() && text.front() == c;
}
bool EndsWith(TView text, char16_t c) {
    return !text.empty() && text.back() == c;
}

// ---- Minecraft: the legacy codes after & or §, and the hex forms of the plugins ----

// The game's sixteen colours, by the codes 0-9 and a-f; MiniMessage names them alike.
constexpr std::uint32_t kGameColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xFFAA00, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr std::string_view kGameNames[16] = {"black",     "dark_blue",    "dark_green", "dark_aqua",
                                             "dark_red",  "dark_purple",  "gold",       "gray",
                                             "dark_gray", "blue",         "green",      "aqua",
                                             "red",       "light_purple", "yellow",     "white"};

// In the game a colour code starts the text after it afresh: only the colour is left.
TStyle Coloured(TRgb colour) {
    TStyle style;
    style.Colour = colour;
    return style;
}

// `mark`x`mark`R`mark`R`mark`G`mark`G`mark`B`mark`B from `at`: the colour, or none.
std::optional<TRgb> SpigotColour(TView line, std::size_t at, char16_t mark) {
    for (std::size_t k = 0; k < 6; ++k)
        if (at + 2 + 2 * k >= line.size() || line[at + 2 + 2 * k] != mark)
            return std::nullopt;
    return HexColour(line, at + 3, 2);
}

// The code at `at` (the mark and what follows it) read into `style`: its length, or 0 when
// those characters are no code and stay text. In the game a colour ends the formats before
// it; &k (obfuscated) keeps changing the letters, which are shown as they are.
std::size_t GameCode(TView line, std::size_t at, TMarkup markup, TStyle& style) {
    if (at + 1 >= line.size())
        return 0;
    const char16_t mark = line[at];
    // Small letters as Unicode lowers them: the dotted capital I is an i, no code.
    const char16_t code = line[at + 1] == u'\u0130' ? u'i' : Folded(line[at + 1]);
    if (const int digit = HexDigit(code); digit >= 0) {
        style = Coloured(Rgb(kGameColours[digit]));
        return 2;
    }
    std::optional<TRgb> colour;
    switch (code) {
    case u'l':
        style.Bold = true;
        return 2;
    case u'm':
        style.Strike = true;
        return 2;
    case u'n':
        style.Underline = true;
        return 2;
    case u'o':
        style.Italic = true;
        return 2;
    case u'k':
        return 2;
    case u'r':
        style = {};
        return 2;
    case u'#':
        if (markup != TMarkup::Ampersand || !(colour = HexColour(line, at + 2)))
            return 0;
        style = Coloured(*colour);
        return 8;
    case u'x':
        if (markup == TMarkup::Ampersand || !(colour = SpigotColour(line, at, mark)))
            return 0;
        style = Coloured(*colour);
        return 14;
    default:
        return 0;
    }
}

void ReadGame(TOut& out, TMarkup markup) {
    const char16_t mark = markup == TMarkup::Section ? u'\u00A7' : u'&';
    const TView line = out.Line;
    std::size_t text = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] != mark) {
            ++i;
            continue;
        }
        TStyle style = out.Style;
        const std::size_t length = GameCode(line, i, markup, style);
        if (length == 0) {
            ++i;
            continue;
        }
        out.Put(text, i);
        out.Style = style;
        i += length;
        text = i;
    }
    out.Put(text, line.size());
}

void ReadAmpersand(TView line, TSink& sink) {
    TOut out(line, sink);
    ReadGame(out, TMarkup::Ampersand);
}
void ReadSpigot(TView line, TSink& sink) {
    TOut out(line, sink);
    ReadGame(out, TMarkup::Spigot);
}
void ReadSection(TView line, TSink& sink) {
    TOut out(line, sink);
    ReadGame(out, TMarkup::Section);
}

// ---- MiniMessage: tags in <>, \< and \\ for the characters themselves ----

// The tags that change how text looks, each closed by a closing tag of its own kind.
enum TKind { kColour, kBold, kItalic, kUnderline, kStrike, kObfuscated, kKinds };

struct TMiniTag {
    enum { Open, Close, Reset, Hidden } What = Open;
    TKind Kind = kColour;
    std::optional<TRgb> Colour;
    bool On = true; // a decoration's value: <!b> turns bold off
};

std::optional<TRgb> MiniColour(TView value) {
    if (value.size() == 7 && value[0] == u'#')
        return HexColour(value, 1);
    for (int n = 0; n < 16; ++n)
        if (Named(value, kGameNames[n]))
            return Rgb(kGameColours[n]);
    if (Named(value, "grey"))
        return Rgb(kGameColours[7]);
    if (Named(value, "dark_grey"))
        return Rgb(kGameColours[8]);
    return std::nullopt;
}

std::optional<TKind> Decoration(TView name) {
    static constexpr std::pair<std::string_view, TKind> kNames[] = {
        {"bold", kBold},     {"b", kBold},
        {"italic", kItalic}, {"i", kItalic},
        {"em", kItalic},     {"underlined", kUnderline},
        {"u", kUnderline},   {"strikethrough", kStrike},
        {"st", kStrike},     {"obfuscated", kObfuscated},
        {"obf", kObfuscated}};
    for (const auto& [text, kind] : kNames)
        if (Named(name, text))
            return kind;
    return std::nullopt;
}

// Standard tags whose effect the preview does not draw (gradients, hover texts, clicks,
// fonts): hidden as the game hides them, the text around them in the colour it has.
bool IsUndrawnTag(TView name) {
    for (const std::string_view text :
         {"gradient", "rainbow", "transition", "hover", "click", "insertion", "font", "shadow"})
        if (Named(name, text))
            return true;
    return false;
}

TMiniTag Only(decltype(TMiniTag::What) what) {
    TMiniTag tag;
    tag.What = what;
    return tag;
}

// A tag written <tag/> opens and closes at once: it changes no text.
TMiniTag Closed(TMiniTag tag, bool selfClosing) {
    return selfClosing ? Only(TMiniTag::Hidden) : tag;
}

// What the text between < and > is, or none when it is no tag MiniMessage knows: such
// text is shown as it is.
std::optional<TMiniTag> ReadMiniTag(TView content) {
    TMiniTag tag;
    const bool selfClosing = !StartsWith(content, u'/') && EndsWith(content, u'/');
    if (StartsWith(content, u'/'))
        tag.What = TMiniTag::Close;
    content.remove_prefix(tag.What == TMiniTag::Close ? 1 : 0);
    if (selfClosing)
        content.remove_suffix(1);
    if (tag.What == TMiniTag::Open && StartsWith(content, u'!')) {
        tag.On = false;
        content.remove_prefix(1);
    }
    const std::size_t colon = content.find(u':');
    const TView name = colon == kNone ? content : content.substr(0, colon);
    const TView argument = colon == kNone ? TView() : content.substr(colon + 1);
    if (StartsWith(name, u'#')) { // the composer's, one a character: read first
        tag.Colour = colon == kNone ? MiniColour(name) : std::nullopt;
        return tag.On && tag.Colour ? std::optional(Closed(tag, selfClosing)) : std::nullopt;
    }
    if (const auto kind = Decoration(name); kind && colon == kNone) {
        tag.Kind = *kind;
        return Closed(tag, selfClosing);
    }
    if (Named(name, "reset") && tag.What == TMiniTag::Open && tag.On)
        return Only(TMiniTag::Reset);
    if (IsUndrawnTag(name))
        return Only(TMiniTag::Hidden);
    const bool colourTag = Named(name, "color") || Named(name, "colour") || Named(name, "c");
    tag.Colour = colourTag        ? MiniColour(argument)
                 : colon == kNone ? MiniColour(name)
                                  : std::nullopt;
    if (!tag.On || (!tag.Colour && !(colourTag && tag.What == TMiniTag::Close)))
        return std::nullopt;
    return Closed(tag, selfClosing);
}

// Tags nest: a closing tag closes the latest open tag of its kind and every tag opened
// inside it; one that closes nothing is text. Tags left open end with the line.
class TMiniMessageReader {
  public:
    void Read(TOut& out) {
        const TView line = out.Line;
        std::size_t text = 0;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == u'\\' && i + 1 < line.size() &&
                (line[i + 1] == u'<' || line[i + 1] == u'\\')) {
                out.Put(text, i);
                text = i + 1; // the escaped character starts the next text
                i += 2;
                continue;
            }
            if (line[i] != u'<') {
                ++i;
                continue;
            }
            const std::size_t end = TagEnd(line, i);
            TStyle style = out.Style;
            if (end == kNone || !Apply(line.substr(i + 1, end - i - 1), style)) {
                ++i;
                continue;
            }
            out.Put(text, i);
            out.Style = style;
            i = end + 1;
            text = i;
        }
        out.Put(text, line.size());
    }

  private:
    // The ">" of the tag opening at `at`, or none: no tag of MiniMessage's is this long.
    static std::size_t TagEnd(TView line, std::size_t at) {
        constexpr std::size_t kLongest = 256;
        for (std::size_t i = at + 1; i < line.size() && i <= at + kLongest; ++i) {
            if (line[i] == u'>')
                return i > at + 1 ? i : kNone;
            if (line[i] == u'<')
                return kNone;
        }
        return kNone;
    }

    // Applies the tag to `style`; false if it is text.
    bool Apply(TView content, TStyle& style) {
        const std::optional<TMiniTag> tag = ReadMiniTag(content);
        if (!tag)
            return false;
        switch (tag->What) {
        case TMiniTag::Hidden:
            return true;
        case TMiniTag::Reset:
            style = {};
            Opened.clear();
            Counts = {};
            return true;
        case TMiniTag::Close:
            return Close(tag->Kind, style);
        case TMiniTag::Open:
            break;
        }
        Opened.push_back({tag->Kind, style});
        ++Counts[tag->Kind];
        switch (tag->Kind) {
        case kColour:
            style.Colour = tag->Colour;
            break;
        case kBold:
            style.Bold = tag->On;
            break;
        case kItalic:
            style.Italic = tag->On;
            break;
        case kUnderline:
            style.Underline = tag->On;
            break;
        case kStrike:
            style.Strike = tag->On;
            break;
        case kObfuscated:
        case kKinds:
            break;
        }
        return true;
    }

    bool Close(TKind kind, TStyle& style) {
        if (Counts[kind] == 0)
            return false;
        for (;;) {
            const TOpened top = Opened.back();
            Opened.pop_back();
            --Counts[top.Kind];
            if (top.Kind == kind) {
                style = top.Before;
                return true;
            }
        }
    }

    struct TOpened {
        TKind Kind;
        TStyle Before;
    };
    std::vector<TOpened> Opened;
    std::array<int, kKinds> Counts{};
};

void ReadMiniMessage(TView line, TSink& sink) {
    TOut out(line, sink);
    TMiniMessageReader().Read(out);
}

// ---- IRC: mIRC's control codes ----

std::optional<TRgb> IrcNumber(int number) {
    // 99 is the client's own colour.
    if (number >= 0 && number < kIrcExtended)
        return IrcColour(number);
    return std::nullopt;
}

// One or two digits at `at`, moving it past them.
int IrcDigits(TView line, std::size_t& at) {
    int number = line[at++] - u'0';
    if (IsDigit(line, at))
        number = number * 10 + (line[at++] - u'0');
    return number;
}

// \x03 then a foreground of one or two digits, and a comma and a background only when a
// digit follows the comma; \x03 alone ends the colours. Its length.
std::size_t IrcColourCode(TView line, std::size_t at, TStyle& style) {
    std::size_t i = at + 1;
    if (!IsDigit(line, i)) {
        style.Colour.reset();
        style.Background.reset();
        return 1;
    }
    style.Colour = IrcNumber(IrcDigits(line, i));
    if (i < line.size() && line[i] == u',' && IsDigit(line, i + 1)) {
        ++i;
        style.Background = IrcNumber(IrcDigits(line, i));
    }
    return i - at;
}

// \x04 then RRGGBB, and a comma and a background RRGGBB; \x04 alone ends the colours.
std::size_t IrcHexCode(TView line, std::size_t at, TStyle& style) {
    const std::optional<TRgb> colour = HexColour(line, at + 1);
    style.Colour = colour;
    if (!colour) {
        style.Background.reset();
        return 1;
    }
    if (at + 7 < line.size() && line[at + 7] == u',')
        if (const auto background = HexColour(line, at + 8)) {
            style.Background = background;
            return 14;
        }
    return 7;
}

// The code at `at`, applied to `style`: its length. Reverse (\x16) and any other control
// print nothing in a client, and are not drawn here either.
std::size_t IrcCode(TView line, std::size_t at, TStyle& style) {
    switch (line[at]) {
    case 0x02:
        style.Bold = !style.Bold;
        return 1;
    case 0x1D:
        style.Italic = !style.Italic;
        return 1;
    case 0x1F:
        style.Underline = !style.Underline;
        return 1;
    case 0x1E:
        style.Strike = !style.Strike;
        return 1;
    case 0x11:
        style.Monospace = !style.Monospace;
        return 1;
    case 0x0F:
        style = {};
        return 1;
    case 0x03:
        return IrcColourCode(line, at, style);
    case 0x04:
        return IrcHexCode(line, at, style);
    default:
        return 1;
    }
}

bool IsControl(char16_t c) {
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

void ReadIrc(TView line, TSink& sink) {
    TOut out(line, sink);
    std::size_t text = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (!IsControl(line[i])) {
            ++i;
            continue;
        }
        out.Put(text, i);
        i += IrcCode(line, i, out.Style);
        text = i;
    }
    out.Put(text, line.size());
}

// ---- Terminals: ECMA-48's escape sequences, the SGR among them as xterm reads it ----

// xterm's sixteen colours as it ships them (a terminal's theme may change them).
constexpr std::uint32_t kTerminalColours[16] = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

std::optional<TRgb> TerminalNumber(int number) {
    if (number >= 0 && number < 16)
        return Rgb(kTerminalColours[number]);
    if (number >= 16 && number < 256)
        return XtermColour(number);
    return std::nullopt;
}

struct TParameter {
    int Value = 0;
    bool Sub = false; // after a colon: part of the parameter before it
};

// An SGR's parameters; an empty one is 0, and a huge one is held at a size no code has.
std::vector<TParameter> Parameters(TView text) {
    std::vector<TParameter> parameters(1);
    for (const char16_t c : text) {
        if (c == u';' || c == u':')
            parameters.push_back({0, c == u':'});
        else
            parameters.back().Value = std::min(parameters.back().Value * 10 + (c - u'0'), 100000);
    }
    return parameters;
}

// 38 or 48 at `k`: a colour by xterm's number (5;N) or by its channels (2;R;G;B, or with
// colons 2:R:G:B and 2::R:G:B). A colour out of range changes nothing. How many it takes.
std::size_t ExtendedColour(const std::vector<TParameter>& p, std::size_t k,
                           std::optional<TRgb>& target) {
    std::size_t end = k + 1;
    const bool colons = end < p.size() && p[end].Sub;
    while (colons && end < p.size() && p[end].Sub)
        ++end;
    if (k + 1 >= p.size())
        return 1;
    const int form = p[k + 1].Value;
    const std::size_t channels = colons && end - k == 6 ? k + 3 : k + 2;
    if (form == 5 && k + 2 < p.size()) {
        if (const auto colour = TerminalNumber(p[k + 2].Value))
            target = colour;
        return colons ? end - k : 3;
    }
    if (form == 2 && channels + 2 < p.size()) {
        const int r = p[channels].Value, g = p[channels + 1].Value, b = p[channels + 2].Value;
        if (r < 256 && g < 256 && b < 256)
            target = TRgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                          static_cast<std::uint8_t>(b)};
        return colons ? end - k : 5;
    }
    return colons ? end - k : p.size() - k;
}

void SelectGraphicRendition(TView text, const TStyle& base, TStyle& style) {
    const std::vector<TParameter> p = Parameters(text);
    for (std::size_t k = 0; k < p.size();) {
        const int n = p[k].Value;
        if (n == 38 || n == 48) {
            k += ExtendedColour(p, k, n == 38 ? style.Colour : style.Background);
            continue;
        }
        ++k;
        if (n == 0)
            style = base;
        else if (n == 1 || n == 22)
            style.Bold = n == 1;
        else if (n == 3 || n == 23)
            style.Italic = n == 3;
        else if (n == 4 || n == 21 || n == 24)
            style.Underline = n != 24;
        else if (n == 9 || n == 29)
            style.Strike = n == 9;
        else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97))
            style.Colour = TerminalNumber(n % 10 + (n >= 90 ? 8 : 0));
        else if (n == 39)
            style.Colour.reset();
        else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107))
            style.Background = TerminalNumber(n % 10 + (n >= 100 ? 8 : 0));
        else if (n == 49)
            style.Background.reset();
    }
}

// The control sequence after ESC [ at `from`: parameters, intermediates, a final byte. Its
// end; one that is not whole (another control in it, or the line's end) shows nothing.
std::size_t ControlSequence(TView line, std::size_t from, const TStyle& base, TStyle& style) {
    std::size_t i = from;
    while (i < line.size() && line[i] >= u'0' && line[i] <= u'?')
        ++i;
    const std::size_t parameters = i;
    while (i < line.size() && line[i] >= u' ' && line[i] <= u'/')
        ++i;
    if (i >= line.size() || line[i] < u'@' || line[i] > u'~')
        return i;
    const TView text = line.substr(from, parameters - from);
    const bool plain = std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= u';'; });
    if (line[i] == u'm' && parameters == i && plain)
        SelectGraphicRendition(text, base, style);
    return i + 1;
}

// The escape at `at`, applied to `style`: its length. An operating system command runs to
// BEL or ESC \; any other escape is ESC, intermediates and one final byte.
std::size_t Escape(TView line, std::size_t at, const TStyle& base, TStyle& style) {
    std::size_t i = at + 1;
    if (i < line.size() && line[i] == u'[')
        return ControlSequence(line, i + 1, base, style) - at;
    if (i < line.size() && line[i] == u']') {
        while (++i < line.size() && line[i] != u'\a' && line[i] != u'\x1B') {
        }
        if (i >= line.size() || line[i] == u'\a')
            return std::min(i + 1, line.size()) - at;
        // ESC \ ends it; any other escape ends it too, and is read on its own.
        return (i + 1 < line.size() && line[i + 1] == u'\\' ? i + 2 : i) - at;
    }
    while (i < line.size() && line[i] >= u' ' && line[i] <= u'/')
        ++i;
    if (i < line.size() && line[i] >= u'0' && line[i] <= u'~')
        ++i;
    return i - at;
}

// Controls but tab print nothing in a terminal; neither do C1 controls in UTF-8.
void ReadTerminal(TView line, TSink& sink) {
    TOut out(line, sink);
    out.Style.Monospace = true; // a terminal's font
    const TStyle base = out.Style;
    std::size_t text = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (!IsControl(line[i])) {
            ++i;
            continue;
        }
        out.Put(text, i);
        i += line[i] == u'\x1B' ? Escape(line, i, base, out.Style) : 1;
        text = i;
    }
    out.Put(text, line.size());
}

// ---- BBCode: [b] [i] [u] [s] [color=] [size=] and their closers ----

enum TBbName { kB, kI, kU, kS, kColor, kSize, kBbNames };

struct TBbTag {
    TBbName Name = kB;
    bool Closing = false;
    std::size_t Length = 0;
    std::optional<TRgb> Colour;
    int Pixels = 0;
};

// A size as forums read it: 1-7 as <font size> (most forums), a larger number as a
// percentage (phpBB's), or with the unit pt, px or %.
int BbPixels(TView value) {
    std::size_t digits = 0;
    int number = 0;
    while (digits < value.size() && digits < 5 && IsDigit(value, digits))
        number = number * 10 + (value[digits++] - u'0');
    if (digits == 0)
        return 0;
    const TView unit = value.substr(digits);
    double pixels = 0;
    if (unit.empty() && number <= 7) {
        static constexpr int kKeywordPixels[] = {10, 13, 16, 18, 24, 32, 48};
        pixels = kKeywordPixels[std::max(number, 1) - 1];
    } else if (unit.empty() || unit == u"%") {
        pixels = 16.0 * number / 100;
    } else if (Named(unit, "pt")) {
        pixels = number * 96.0 / 72;
    } else if (Named(unit, "px")) {
        pixels = number;
    } else {
        return 0;
    }
    // As the HTML reader, never larger than a glyph the preview can draw at once.
    return static_cast<int>(std::lround(std::clamp(pixels, 1.0, 1000.0)));
}

// The colour names of SVG and CSS, which forums pass on to the browser.
constexpr std::pair<std::string_view, std::uint32_t> kCssColours[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

std::optional<TRgb> BbColour(TView value) {
    if (StartsWith(value, u'#') && (value.size() == 4 || value.size() == 7) &&
        std::all_of(value.begin() + 1, value.end(), [](char16_t c) { return HexDigit(c) >= 0; })) {
        if (value.size() == 7)
            return HexColour(value, 1);
        // #RGB: each digit twice.
        std::uint32_t rgb = 0;
        for (std::size_t k = 1; k < 4; ++k)
            rgb = rgb << 8 | static_cast<std::uint32_t>(HexDigit(value[k]) * 0x11);
        return Rgb(rgb);
    }
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char16_t c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        }))
        return std::nullopt;
    for (const auto& [name, rgb] : kCssColours)
        if (Named(value, name))
            return Rgb(rgb);
    return std::nullopt;
}

// Whether `tag`'s value (none for [b] and the closers) makes it a tag.
bool TakeValue(TBbTag& tag, TView value, bool hasValue) {
    if (tag.Closing || tag.Name < kColor)
        return !hasValue;
    if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    if (tag.Name == kColor)
        return hasValue && (tag.Colour = BbColour(value)).has_value();
    return hasValue && (tag.Pixels = BbPixels(value)) > 0;
}

// The tag at `at` ("["), or none when the text there is no tag of these.
std::optional<TBbTag> BbTagAt(TView line, std::size_t at) {
    constexpr std::size_t kLongest = 64;
    const std::size_t close = line.substr(at, kLongest).find(u']');
    if (close == kNone)
        return std::nullopt;
    TView content = line.substr(at + 1, close - 1);
    if (content.find(u'[') != kNone)
        return std::nullopt;
    TBbTag tag;
    tag.Length = close + 1;
    tag.Closing = StartsWith(content, u'/');
    content.remove_prefix(tag.Closing ? 1 : 0);
    const std::size_t equals = content.find(u'=');
    const TView name = equals == kNone ? content : content.substr(0, equals);
    static constexpr std::string_view kNames[] = {"b", "i", "u", "s", "color", "size"};
    const auto found = std::find_if(std::begin(kNames), std::end(kNames),
                                    [&](std::string_view n) { return Named(name, n); });
    if (found == std::end(kNames))
        return std::nullopt;
    tag.Name = TBbName(found - std::begin(kNames));
    if (!TakeValue(tag, equals == kNone ? TView() : content.substr(equals + 1), equals != kNone))
        return std::nullopt;
    return tag;
}

// Which of the line's tags a forum takes, in their order: one that opens and is closed
// later, the tags opened inside it closed first; and its closer. Any other is text.
std::vector<bool> TakenTags(TView line) {
    std::vector<bool> taken;
    struct TOpen {
        std::size_t Index;
        TBbName Name;
    };
    std::vector<TOpen> open;
    std::array<int, kBbNames> counts{};
    for (std::size_t i = line.find(u'['); i != kNone; i = line.find(u'[', i + 1)) {
        const std::optional<TBbTag> tag = BbTagAt(line, i);
        if (!tag)
            continue;
        taken.push_back(false);
        if (!tag->Closing) {
            open.push_back({taken.size() - 1, tag->Name});
            ++counts[tag->Name];
        } else if (counts[tag->Name] > 0) {
            for (TOpen top = open.back();; top = open.back()) {
                open.pop_back();
                --counts[top.Name];
                if (top.Name == tag->Name) {
                    taken[top.Index] = taken.back() = true;
                    break;
                }
            }
        }
        i += tag->Length - 1;
    }
    return taken;
}

void ApplyBbTag(const TBbTag& tag, TStyle& style) {
    switch (tag.Name) {
    case kB:
        style.Bold = true;
        break;
    case kI:
        style.Italic = true;
        break;
    case kU:
        style.Underline = true;
        break;
    case kS:
        style.Strike = true;
        break;
    case kColor:
        style.Colour = tag.Colour;
        break;
    case kSize:
        style.PixelSize = tag.Pixels;
        break;
    case kBbNames:
        break;
    }
}

// Forums take only tags that are closed, in the order they were opened: an unclosed
// [color=...] shows as typed.
void ReadBbCode(TView line, TSink& sink) {
    TOut out(line, sink);
    const std::vector<bool> taken = TakenTags(line);
    std::vector<TStyle> outer;
    std::size_t index = 0;
    std::size_t text = 0;
    for (std::size_t i = line.find(u'['); i != kNone; i = line.find(u'[', i + 1)) {
        const std::optional<TBbTag> tag = BbTagAt(line, i);
        if (!tag)
            continue;
        if (taken[index++]) {
            out.Put(text, i);
            if (tag->Closing) {
                out.Style = outer.back();
                outer.pop_back();
            } else {
                outer.push_back(out.Style);
                ApplyBbTag(*tag, out.Style);
            }
            text = i + tag->Length;
        }
        i += tag->Length - 1;
    }
    out.Put(text, line.size());
}

// ---- The game's JSON text: components with "text", "color", the styles, "extra" ----

// "#RRGGBB", or one of the sixteen by its name, which the game takes in small letters only.
std::optional<TRgb> JsonColour(TView value) {
    if (value.size() == 7 && value[0] == u'#')
        return HexColour(value, 1);
    for (int n = 0; n < 16; ++n)
        if (value.size() == kGameNames[n].size() &&
            std::equal(value.begin(), value.end(), kGameNames[n].begin()))
            return Rgb(kGameColours[n]);
    return std::nullopt;
}

// Reads the line as the game reads a component: a string; a list, whose first element the
// rest inherit their style from; or an object, whose "extra" children inherit from it. A
// style left out is the parent's; a member given twice counts as its last.
class TJsonReader {
  public:
    explicit TJsonReader(TOut& out) : Out(out) {}

    // False when the line is no JSON value at all.
    bool Read() {
        const std::optional<std::size_t> root = Document.Parse(Out.Line);
        if (!root)
            return false;
        Component(*root, Out.Style);
        return true;
    }

  private:
    // Shows the component at `at` and its children; the style it hands on to the list's
    // rest.
    TStyle Component(std::size_t at, const TStyle& parent) {
        switch (Document[at]) {
        case u'"': {
            std::size_t close = 0;
            const std::u16string text = Document.String(at, &close);
            Text(text, parent, close);
            return parent;
        }
        case u'n':
            return parent;
        case u't':
        case u'f':
            Text(Document[at] == u't' ? u"true" : u"false", parent, Document.End(at));
            return parent;
        case u'[':
            return List(at, parent);
        case u'{':
            return Object(at, parent);
        default:
            Text(Document.Number(at), parent, Document.End(at));
            return parent;
        }
    }

    TStyle List(std::size_t at, const TStyle& parent) {
        std::size_t i = Document.Skip(at + 1);
        if (Document[i] == u']')
            return parent;
        const TStyle first = Component(i, parent);
        for (i = Document.Skip(Document.End(i)); Document[i] == u',';
             i = Document.Skip(Document.End(i))) {
            i = Document.Skip(i + 1);
            Component(i, first);
        }
        return first;
    }

    // Where each member the game reads stands (the last of a name given twice), or none.
    enum TMember { kText, kColor, kBold, kItalic, kUnderlined, kStrikethrough, kExtra, kMembers };

    TStyle Object(std::size_t at, TStyle style) {
        static constexpr std::u16string_view kNames[kMembers] = {
            u"text", u"color", u"bold", u"italic", u"underlined", u"strikethrough", u"extra"};
        std::array<std::size_t, kMembers> members;
        members.fill(kNone);
        for (std::size_t i = Document.Skip(at + 1); Document[i] == u'"';) {
            const std::u16string key = Document.String(i);
            const std::size_t value = Document.Skip(Document.Skip(Document.End(i)) + 1);
            for (int m = 0; m < kMembers; ++m)
                if (key == kNames[m])
                    members[m] = value;
            i = Document.Skip(Document.End(value));
            if (Document[i] == u',')
                i = Document.Skip(i + 1);
        }
        if (const std::size_t colour = members[kColor]; colour != kNone && Document[colour] == u'"')
            if (const auto read = JsonColour(Document.String(colour)))
                style.Colour = read;
        const auto flag = [&](TMember member, bool& field) {
            const std::size_t value = members[member];
            if (value != kNone && (Document[value] == u't' || Document[value] == u'f'))
                field = Document[value] == u't';
        };
        flag(kBold, style.Bold);
        flag(kItalic, style.Italic);
        flag(kUnderlined, style.Underline);
        flag(kStrikethrough, style.Strike);
        // "obfuscated" keeps changing the letters in the game; they are shown as they are.
        if (const std::size_t text = members[kText]; text != kNone && Document[text] == u'"') {
            std::size_t close = 0;
            const std::u16string shown = Document.String(text, &close);
            Text(shown, style, close);
        }
        if (const std::size_t extra = members[kExtra]; extra != kNone && Document[extra] == u'[') {
            std::size_t i = Document.Skip(extra + 1);
            while (Document[i] != u']') {
                Component(i, style);
                i = Document.Skip(Document.End(i));
                if (Document[i] == u',')
                    i = Document.Skip(i + 1);
            }
        }
        return style;
    }

    void Text(std::u16string_view text, const TStyle& style, std::size_t end) {
        Out.PutText(text, style, end);
    }

    TOut& Out;
    Json::TDocument Document;
};

void ReadJson(TView line, TSink& sink) {
    TOut out(line, sink);
    // A line that is no JSON is shown as typed: the game would take none of it.
    if (!TJsonReader(out).Read())
        out.Put(0, line.size());
}

// The user's own element, and a line that is no markup: as typed.
void ReadPlain(TView line, TSink& sink) {
    TOut out(line, sink);
    out.Put(0, line.size());
}

// Writes the runs from the line's first part, and counts the characters of all of them.
class TReadingSink : public TSink {
  public:
    explicit TReadingSink(std::size_t shownLength) : ShownLength(shownLength) {}

    void Run(std::u16string_view text, const TStyle& style, std::size_t sourceEnd) override {
        Counter.Add(text);
        if (Reading.Cut)
            return;
        std::size_t length = text.size();
        if (sourceEnd > ShownLength) {
            // The run's text is the line's own up to its end: cut between two characters.
            Reading.Cut = true;
            const std::size_t over = sourceEnd - ShownLength;
            length = over < text.size()
                         ? static_cast<std::size_t>(TCharacterBreaks(text).AtOrBefore(
                               static_cast<std::ptrdiff_t>(text.size() - over)))
                         : 0;
        }
        if (length > 0)
            Reading.Runs.push_back({std::u16string(text.substr(0, length)), style});
    }
    TReading Finish() {
        Reading.Visible = Counter.Total();
        return std::move(Reading);
    }

  private:
    std::size_t ShownLength;
    TCharacterCounter Counter;
    TReading Reading;
};

// Each markup's reader, one row for each row of kMarkups and in its order. None for a markup
// that reads as HTML: a face reads that with a browser's parser.
struct TReaderRow {
    TMarkup Markup;
    TReader Reader;
};
constexpr TReaderRow kReaders[] = {
    {TMarkup::Html, nullptr},
    {TMarkup::Css, nullptr},
    {TMarkup::BbCode, ReadBbCode},
    {TMarkup::MiniMessage, ReadMiniMessage},
    {TMarkup::Ampersand, ReadAmpersand},
    {TMarkup::Spigot, ReadSpigot},
    {TMarkup::Section, ReadSection},
    {TMarkup::Irc, ReadIrc},
    {TMarkup::Irc99, ReadIrc},
    {TMarkup::Ansi, ReadTerminal},
    {TMarkup::Ansi256, ReadTerminal},
    {TMarkup::Json, ReadJson},
    {TMarkup::Template, ReadPlain},
};

// A new row of kMarkups needs its row here, in the same place; one that reads as HTML has no
// reader of its own, any other has one.
constexpr bool ReadersFollowMarkups() {
    if (std::size(kReaders) != std::size(kMarkups))
        return false;
    for (std::size_t i = 0; i < std::size(kMarkups); ++i)
        if (kReaders[i].Markup != kMarkups[i].Markup ||
            (kReaders[i].Reader == nullptr) != kMarkups[i].ReadsAsHtml)
            return false;
    return true;
}
static_assert(ReadersFollowMarkups(), "every markup needs its row in kReaders");

} // namespace

TReader ReaderOf(TMarkup markup) {
    return kReaders[static_cast<int>(markup)].Reader;
}

void Read(TMarkup markup, std::u16string_view line, TSink& sink) {
    const TReader reader = ReaderOf(markup);
    (reader ? reader : ReadPlain)(line, sink);
}

TReading ReadLine(TMarkup markup, std::u16string_view line, std::size_t shownLength) {
    TReadingSink sink(shownLength);
    Read(markup, line, sink);
    return sink.Finish();
}

} // namespace MarkupReaders
