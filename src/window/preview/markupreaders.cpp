#include "markupreaders.h"

#include "graphemes.h"
#include "markups/palettes.h"
#include "previewhtml.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

#include <array>
#include <vector>

namespace MarkupReaders {

namespace {

// The line being read and where its runs go: the text between two codes goes on whole.
class TOut {
  public:
    TOut(QStringView line, TSink& sink) : Line(line), Sink(sink) {}
    // The line's text from `from` to `to`, in the current style.
    void Put(qsizetype from, qsizetype to) {
        if (to > from)
            Sink.Run(Line.mid(from, to - from), Style, to);
    }
    // Text that is not the line's own as it stands (an escaped string's), in `style`.
    void PutText(QStringView text, const TStyle& style, qsizetype sourceEnd) {
        if (!text.isEmpty())
            Sink.Run(text, style, sourceEnd);
    }

    const QStringView Line;
    TStyle Style;

  private:
    TSink& Sink;
};

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool IsDigit(QStringView line, qsizetype at) {
    return at < line.size() && line[at] >= u'0' && line[at] <= u'9';
}

// Six hex digits from `at`, each `stride` units after the one before: RRGGBB, or none.
std::optional<QColor> HexColour(QStringView line, qsizetype at, qsizetype stride = 1) {
    QRgb rgb = 0;
    for (qsizetype k = 0; k < 6; ++k) {
        const qsizetype i = at + k * stride;
        const int digit = i < line.size() ? HexDigit(line[i]) : -1;
        if (digit < 0)
            return std::nullopt;
        rgb = rgb << 4 | QRgb(digit);
    }
    return QColor(rgb);
}

QColor FromRgb(TRgb colour) {
    return QColor(colour.Red, colour.Green, colour.Blue);
}

bool Named(QStringView text, QLatin1StringView name) {
    return text.compare(name, Qt::CaseInsensitive) == 0;
}

// ---- Minecraft: the legacy codes after & or §, and the hex forms of the plugins ----

// The game's sixteen colours, by the codes 0-9 and a-f; MiniMessage names them alike.
constexpr QRgb kGameColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xFFAA00, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr QLatin1StringView kGameNames[16] = {
    QLatin1StringView("black"),      QLatin1StringView("dark_blue"),
    QLatin1StringView("dark_green"), QLatin1StringView("dark_aqua"),
    QLatin1StringView("dark_red"),   QLatin1StringView("dark_purple"),
    QLatin1StringView("gold"),       QLatin1StringView("gray"),
    QLatin1StringView("dark_gray"),  QLatin1StringView("blue"),
    QLatin1StringView("green"),      QLatin1StringView("aqua"),
    QLatin1StringView("red"),        QLatin1StringView("light_purple"),
    QLatin1StringView("yellow"),     QLatin1StringView("white")};

// In the game a colour code starts the text after it afresh: only the colour is left.
TStyle Coloured(const QColor& colour) {
    TStyle style;
    style.Colour = colour;
    return style;
}

// `mark`x`mark`R`mark`R`mark`G`mark`G`mark`B`mark`B from `at`: the colour, or none.
std::optional<QColor> SpigotColour(QStringView line, qsizetype at, QChar mark) {
    for (qsizetype k = 0; k < 6; ++k)
        if (at + 2 + 2 * k >= line.size() || line[at + 2 + 2 * k] != mark)
            return std::nullopt;
    return HexColour(line, at + 3, 2);
}

// The code at `at` (the mark and what follows it) read into `style`: its length, or 0 when
// those characters are no code and stay text. In the game a colour ends the formats before
// it; &k (obfuscated) keeps changing the letters, which are shown as they are.
qsizetype GameCode(QStringView line, qsizetype at, TMarkup markup, TStyle& style) {
    if (at + 1 >= line.size())
        return 0;
    const QChar mark = line[at], code = line[at + 1].toLower();
    if (const int digit = HexDigit(code); digit >= 0) {
        style = Coloured(QColor(kGameColours[digit]));
        return 2;
    }
    std::optional<QColor> colour;
    switch (code.unicode()) {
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
    const QChar mark = markup == TMarkup::Section ? QChar(u'\u00A7') : QChar(u'&');
    const QStringView line = out.Line;
    qsizetype text = 0;
    for (qsizetype i = 0; i < line.size();) {
        if (line[i] != mark) {
            ++i;
            continue;
        }
        TStyle style = out.Style;
        const qsizetype length = GameCode(line, i, markup, style);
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

// ---- MiniMessage: tags in <>, \< and \\ for the characters themselves ----

// The tags that change how text looks, each closed by a closing tag of its own kind.
enum TKind { kColour, kBold, kItalic, kUnderline, kStrike, kObfuscated, kKinds };

struct TMiniTag {
    enum { Open, Close, Reset, Hidden } What = Open;
    TKind Kind = kColour;
    std::optional<QColor> Colour;
    bool On = true; // a decoration's value: <!b> turns bold off
};

std::optional<QColor> MiniColour(QStringView value) {
    if (value.size() == 7 && value[0] == u'#')
        return HexColour(value, 1);
    for (int n = 0; n < 16; ++n)
        if (Named(value, kGameNames[n]))
            return QColor(kGameColours[n]);
    if (Named(value, QLatin1StringView("grey")))
        return QColor(kGameColours[7]);
    if (Named(value, QLatin1StringView("dark_grey")))
        return QColor(kGameColours[8]);
    return std::nullopt;
}

std::optional<TKind> Decoration(QStringView name) {
    static constexpr std::pair<const char*, TKind> kNames[] = {
        {"bold", kBold},     {"b", kBold},
        {"italic", kItalic}, {"i", kItalic},
        {"em", kItalic},     {"underlined", kUnderline},
        {"u", kUnderline},   {"strikethrough", kStrike},
        {"st", kStrike},     {"obfuscated", kObfuscated},
        {"obf", kObfuscated}};
    for (const auto& [text, kind] : kNames)
        if (Named(name, QLatin1StringView(text)))
            return kind;
    return std::nullopt;
}

// Standard tags whose effect the preview does not draw (gradients, hover texts, clicks,
// fonts): hidden as the game hides them, the text around them in the colour it has.
bool IsUndrawnTag(QStringView name) {
    for (const char* text :
         {"gradient", "rainbow", "transition", "hover", "click", "insertion", "font", "shadow"})
        if (Named(name, QLatin1StringView(text)))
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
std::optional<TMiniTag> ReadMiniTag(QStringView content) {
    TMiniTag tag;
    const bool selfClosing = !content.startsWith(u'/') && content.endsWith(u'/');
    if (content.startsWith(u'/'))
        tag.What = TMiniTag::Close;
    content = content.mid(tag.What == TMiniTag::Close ? 1 : 0);
    if (selfClosing)
        content.chop(1);
    if (tag.What == TMiniTag::Open && content.startsWith(u'!')) {
        tag.On = false;
        content = content.mid(1);
    }
    const qsizetype colon = content.indexOf(u':');
    const QStringView name = colon < 0 ? content : content.left(colon);
    const QStringView argument = colon < 0 ? QStringView() : content.mid(colon + 1);
    if (name.startsWith(u'#')) { // the composer's, one a character: read first
        tag.Colour = colon < 0 ? MiniColour(name) : std::nullopt;
        return tag.On && tag.Colour ? std::optional(Closed(tag, selfClosing)) : std::nullopt;
    }
    if (const auto kind = Decoration(name); kind && colon < 0) {
        tag.Kind = *kind;
        return Closed(tag, selfClosing);
    }
    if (Named(name, QLatin1StringView("reset")) && tag.What == TMiniTag::Open && tag.On)
        return Only(TMiniTag::Reset);
    if (IsUndrawnTag(name))
        return Only(TMiniTag::Hidden);
    const bool colourTag = Named(name, QLatin1StringView("color")) ||
                           Named(name, QLatin1StringView("colour")) ||
                           Named(name, QLatin1StringView("c"));
    tag.Colour = colourTag ? MiniColour(argument) : colon < 0 ? MiniColour(name) : std::nullopt;
    if (!tag.On || (!tag.Colour && !(colourTag && tag.What == TMiniTag::Close)))
        return std::nullopt;
    return Closed(tag, selfClosing);
}

// Tags nest: a closing tag closes the latest open tag of its kind and every tag opened
// inside it; one that closes nothing is text. Tags left open end with the line.
class TMiniMessageReader {
  public:
    void Read(TOut& out) {
        const QStringView line = out.Line;
        qsizetype text = 0;
        for (qsizetype i = 0; i < line.size();) {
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
            const qsizetype end = TagEnd(line, i);
            TStyle style = out.Style;
            if (end < 0 || !Apply(line.mid(i + 1, end - i - 1), style)) {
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
    // The ">" of the tag opening at `at`, or -1: no tag of MiniMessage's is this long.
    static qsizetype TagEnd(QStringView line, qsizetype at) {
        constexpr qsizetype kLongest = 256;
        for (qsizetype i = at + 1; i < line.size() && i <= at + kLongest; ++i) {
            if (line[i] == u'>')
                return i > at + 1 ? i : -1;
            if (line[i] == u'<')
                return -1;
        }
        return -1;
    }

    // Applies the tag to `style`; false if it is text.
    bool Apply(QStringView content, TStyle& style) {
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

// ---- IRC: mIRC's control codes ----

std::optional<QColor> IrcNumber(int number) {
    // 99 is the client's own colour.
    if (number >= 0 && number < kIrcExtended)
        return FromRgb(IrcColour(number));
    return std::nullopt;
}

// One or two digits at `at`, moving it past them.
int IrcDigits(QStringView line, qsizetype& at) {
    int number = line[at++].unicode() - u'0';
    if (IsDigit(line, at))
        number = number * 10 + (line[at++].unicode() - u'0');
    return number;
}

// \x03 then a foreground of one or two digits, and a comma and a background only when a
// digit follows the comma; \x03 alone ends the colours. Its length.
qsizetype IrcColourCode(QStringView line, qsizetype at, TStyle& style) {
    qsizetype i = at + 1;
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
qsizetype IrcHexCode(QStringView line, qsizetype at, TStyle& style) {
    const std::optional<QColor> colour = HexColour(line, at + 1);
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
qsizetype IrcCode(QStringView line, qsizetype at, TStyle& style) {
    switch (line[at].unicode()) {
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

void ReadIrc(TOut& out) {
    const QStringView line = out.Line;
    qsizetype text = 0;
    for (qsizetype i = 0; i < line.size();) {
        if (!IsControl(line[i].unicode())) {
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
constexpr QRgb kTerminalColours[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                       0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                       0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

std::optional<QColor> TerminalNumber(int number) {
    if (number >= 0 && number < 16)
        return QColor(kTerminalColours[number]);
    if (number >= 16 && number < 256)
        return FromRgb(XtermColour(number));
    return std::nullopt;
}

struct TParameter {
    int Value = 0;
    bool Sub = false; // after a colon: part of the parameter before it
};

// An SGR's parameters; an empty one is 0, and a huge one is held at a size no code has.
std::vector<TParameter> Parameters(QStringView text) {
    std::vector<TParameter> parameters(1);
    for (const QChar c : text) {
        if (c == u';' || c == u':')
            parameters.push_back({0, c == u':'});
        else
            parameters.back().Value =
                std::min(parameters.back().Value * 10 + (c.unicode() - u'0'), 100000);
    }
    return parameters;
}

// 38 or 48 at `k`: a colour by xterm's number (5;N) or by its channels (2;R;G;B, or with
// colons 2:R:G:B and 2::R:G:B). A colour out of range changes nothing. How many it takes.
std::size_t ExtendedColour(const std::vector<TParameter>& p, std::size_t k,
                           std::optional<QColor>& target) {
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
            target = QColor(r, g, b);
        return colons ? end - k : 5;
    }
    return colons ? end - k : p.size() - k;
}

void SelectGraphicRendition(QStringView text, const TStyle& base, TStyle& style) {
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
qsizetype ControlSequence(QStringView line, qsizetype from, const TStyle& base, TStyle& style) {
    qsizetype i = from;
    while (i < line.size() && line[i] >= u'0' && line[i] <= u'?')
        ++i;
    const qsizetype parameters = i;
    while (i < line.size() && line[i] >= u' ' && line[i] <= u'/')
        ++i;
    if (i >= line.size() || line[i] < u'@' || line[i] > u'~')
        return i;
    const QStringView text = line.mid(from, parameters - from);
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) { return c <= u';'; });
    if (line[i] == u'm' && parameters == i && plain)
        SelectGraphicRendition(text, base, style);
    return i + 1;
}

// The escape at `at`, applied to `style`: its length. An operating system command runs to
// BEL or ESC \; any other escape is ESC, intermediates and one final byte.
qsizetype Escape(QStringView line, qsizetype at, const TStyle& base, TStyle& style) {
    qsizetype i = at + 1;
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
void ReadTerminal(TOut& out) {
    const QStringView line = out.Line;
    const TStyle base = out.Style;
    qsizetype text = 0;
    for (qsizetype i = 0; i < line.size();) {
        if (!IsControl(line[i].unicode())) {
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
    qsizetype Length = 0;
    std::optional<QColor> Colour;
    int Pixels = 0;
};

// A size as forums read it: 1-7 as <font size> (most forums), a larger number as a
// percentage (phpBB's), or with the unit pt, px or %.
int BbPixels(QStringView value) {
    qsizetype digits = 0;
    while (digits < value.size() && digits < 5 && IsDigit(value, digits))
        ++digits;
    if (digits == 0)
        return 0;
    const int number = value.left(digits).toInt();
    const QStringView unit = value.mid(digits);
    double pixels = 0;
    if (unit.isEmpty() && number <= 7) {
        static constexpr int kKeywordPixels[] = {10, 13, 16, 18, 24, 32, 48};
        pixels = kKeywordPixels[std::max(number, 1) - 1];
    } else if (unit.isEmpty() || unit == u"%") {
        pixels = 16.0 * number / 100;
    } else if (Named(unit, QLatin1StringView("pt"))) {
        pixels = number * 96.0 / 72;
    } else if (Named(unit, QLatin1StringView("px"))) {
        pixels = number;
    } else {
        return 0;
    }
    // As the HTML reader, never larger than a glyph the preview can draw at once.
    return int(std::lround(std::clamp(pixels, 1.0, 1000.0)));
}

std::optional<QColor> BbColour(QStringView value) {
    if (value.startsWith(u'#') && (value.size() == 4 || value.size() == 7) &&
        std::all_of(value.begin() + 1, value.end(), [](QChar c) { return HexDigit(c) >= 0; }))
        return QColor::fromString(value);
    if (!value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        }))
        if (const QColor named = QColor::fromString(value); named.isValid() && named.alpha() == 255)
            return named;
    return std::nullopt;
}

// Whether `tag`'s value (none for [b] and the closers) makes it a tag.
bool TakeValue(TBbTag& tag, QStringView value, bool hasValue) {
    if (tag.Closing || tag.Name < kColor)
        return !hasValue;
    if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
        value = value.mid(1, value.size() - 2);
    if (tag.Name == kColor)
        return hasValue && (tag.Colour = BbColour(value)).has_value();
    return hasValue && (tag.Pixels = BbPixels(value)) > 0;
}

// The tag at `at` ("["), or none when the text there is no tag of these.
std::optional<TBbTag> BbTagAt(QStringView line, qsizetype at) {
    constexpr qsizetype kLongest = 64;
    const qsizetype close = line.mid(at, kLongest).indexOf(u']');
    if (close < 0)
        return std::nullopt;
    QStringView content = line.mid(at + 1, close - 1);
    if (content.contains(u'['))
        return std::nullopt;
    TBbTag tag;
    tag.Length = close + 1;
    tag.Closing = content.startsWith(u'/');
    content = content.mid(tag.Closing ? 1 : 0);
    const qsizetype equals = content.indexOf(u'=');
    const QStringView name = equals < 0 ? content : content.left(equals);
    static constexpr const char* kNames[] = {"b", "i", "u", "s", "color", "size"};
    const auto found = std::find_if(std::begin(kNames), std::end(kNames), [&](const char* n) {
        return Named(name, QLatin1StringView(n));
    });
    if (found == std::end(kNames))
        return std::nullopt;
    tag.Name = TBbName(found - std::begin(kNames));
    if (!TakeValue(tag, equals < 0 ? QStringView() : content.mid(equals + 1), equals >= 0))
        return std::nullopt;
    return tag;
}

// Which of the line's tags a forum takes, in their order: one that opens and is closed
// later, the tags opened inside it closed first; and its closer. Any other is text.
std::vector<bool> TakenTags(QStringView line) {
    std::vector<bool> taken;
    struct TOpen {
        std::size_t Index;
        TBbName Name;
    };
    std::vector<TOpen> open;
    std::array<int, kBbNames> counts{};
    for (qsizetype i = line.indexOf(u'['); i >= 0; i = line.indexOf(u'[', i + 1)) {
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
void ReadBbCode(TOut& out) {
    const QStringView line = out.Line;
    const std::vector<bool> taken = TakenTags(line);
    std::vector<TStyle> outer;
    std::size_t index = 0;
    qsizetype text = 0;
    for (qsizetype i = line.indexOf(u'['); i >= 0; i = line.indexOf(u'[', i + 1)) {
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
std::optional<QColor> JsonColour(QStringView value) {
    if (value.size() == 7 && value[0] == u'#')
        return HexColour(value, 1);
    for (int n = 0; n < 16; ++n)
        if (value == kGameNames[n])
            return QColor(kGameColours[n]);
    return std::nullopt;
}

// A string's contents as the composer writes them in a line, to find them there.
QString JsonWritten(QStringView text) {
    static constexpr char kHex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\')
            out += QLatin1Char('\\') + c;
        else if (u == u'\n')
            out += QLatin1StringView("\\n");
        else if (u == u'\r')
            out += QLatin1StringView("\\r");
        else if (u == u'\t')
            out += QLatin1StringView("\\t");
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            out +=
                QLatin1StringView("\\u00") + QLatin1Char(kHex[u >> 4]) + QLatin1Char(kHex[u & 15]);
        else
            out += c;
    }
    return out;
}

// Reads the line as the game reads a component: a string; a list, whose first element the
// rest inherit their style from; or an object, whose "extra" children inherit from it. A
// style left out is the parent's. QJsonDocument does not say where a value stood in the
// line, so each text is looked for a little way on from the last one, as the composer
// writes it; one written otherwise is taken to stand just after it.
class TJsonReader {
  public:
    explicit TJsonReader(TOut& out) : Out(out) {}

    // False when the line is no JSON value at all.
    bool Read() {
        // A list around the line lets a bare string or number through the parser.
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson("[" + Out.Line.toUtf8() + "]", &error);
        if (error.error != QJsonParseError::NoError || document.array().size() != 1)
            return false;
        Component(document.array().first(), Out.Style);
        return true;
    }

  private:
    // Shows the component and its children; the style it hands on to the list's rest.
    TStyle Component(const QJsonValue& value, const TStyle& parent) {
        switch (value.type()) {
        case QJsonValue::String:
            Text(value.toString(), parent);
            return parent;
        case QJsonValue::Double:
        case QJsonValue::Bool:
            Text(value.toVariant().toString(), parent);
            return parent;
        case QJsonValue::Array: {
            const QJsonArray list = value.toArray();
            if (list.isEmpty())
                return parent;
            const TStyle first = Component(list.first(), parent);
            for (qsizetype i = 1; i < list.size(); ++i)
                Component(list[i], first);
            return first;
        }
        case QJsonValue::Object: {
            const QJsonObject object = value.toObject();
            const TStyle style = Own(object, parent);
            if (const QJsonValue text = object.value(QLatin1StringView("text")); text.isString())
                Text(text.toString(), style);
            for (const QJsonValue child : object.value(QLatin1StringView("extra")).toArray())
                Component(child, style);
            return style;
        }
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return parent;
        }
        return parent;
    }

    static TStyle Own(const QJsonObject& object, TStyle style) {
        if (const QJsonValue colour = object.value(QLatin1StringView("color")); colour.isString())
            if (const auto read = JsonColour(colour.toString()))
                style.Colour = read;
        const auto flag = [&](const char* key, bool& field) {
            if (const QJsonValue value = object.value(QLatin1StringView(key)); value.isBool())
                field = value.toBool();
        };
        flag("bold", style.Bold);
        flag("italic", style.Italic);
        flag("underlined", style.Underline);
        flag("strikethrough", style.Strike);
        // "obfuscated" keeps changing the letters in the game; they are shown as they are.
        return style;
    }

    void Text(const QString& text, const TStyle& style) {
        if (text.isEmpty())
            return;
        // Far enough for the members between two of the composer's texts.
        constexpr qsizetype kNear = 1024;
        const QStringView line = Out.Line;
        const QString written = JsonWritten(text);
        const QString quoted = QLatin1Char('"') + written + QLatin1Char('"');
        const qsizetype found = line.mid(At, kNear + quoted.size()).indexOf(quoted);
        const qsizetype end = found >= 0 ? At + found + 1 + written.size()
                                         : std::min(line.size(), At + written.size());
        At = found >= 0 ? end + 1 : end;
        Out.PutText(text, style, end);
    }

    TOut& Out;
    qsizetype At = 0; // where the next text is looked for in the line
};

// ---- The preview's document ----

QTextCharFormat Format(const TStyle& style) {
    // The HTML reader's usual size, a browser's "medium".
    constexpr int kUsualPixels = 16;
    QTextCharFormat format;
    format.setProperty(QTextFormat::FontPixelSize,
                       style.PixelSize > 0 ? style.PixelSize : kUsualPixels);
    format.setFontWeight(style.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.Italic);
    format.setFontUnderline(style.Underline);
    format.setFontStrikeOut(style.Strike);
    if (style.Colour)
        format.setForeground(*style.Colour);
    if (style.Background)
        format.setBackground(*style.Background);
    if (style.Monospace)
        format.setFontFamilies(QStringList{QStringLiteral("monospace")});
    return format;
}

// Writes the runs from the line's first part into the document, and counts the
// characters of all of them.
class TDocumentSink : public TSink {
  public:
    TDocumentSink(QTextDocument* document, qsizetype shownLength)
        : Cursor(document), ShownLength(shownLength) {
        Cursor.beginEditBlock();
    }
    ~TDocumentSink() override { Cursor.endEditBlock(); }
    TDocumentSink(const TDocumentSink&) = delete;
    TDocumentSink& operator=(const TDocumentSink&) = delete;

    void Run(QStringView text, const TStyle& style, qsizetype sourceEnd) override {
        for (const QChar c : text)
            Counter.Add(c);
        if (Shown.Cut)
            return;
        qsizetype length = text.size();
        if (sourceEnd > ShownLength) {
            // The run's text is the line's own up to its end: cut between two characters.
            Shown.Cut = true;
            const qsizetype room = text.size() - (sourceEnd - ShownLength);
            length = room > 0 ? PreviewText::TCharacterBreaks(text).AtOrBefore(room) : 0;
        }
        if (length > 0)
            PreviewHtml::InsertText(Cursor, text.left(length).toString(), Format(style));
    }
    TShown Finish() {
        Shown.Visible = Counter.Total();
        return Shown;
    }

  private:
    QTextCursor Cursor;
    qsizetype ShownLength;
    PreviewText::TGraphemeCounter Counter;
    TShown Shown;
};

} // namespace

void Read(TMarkup markup, QStringView line, TSink& sink) {
    TOut out(line, sink);
    switch (markup) {
    case TMarkup::BbCode:
        ReadBbCode(out);
        break;
    case TMarkup::MiniMessage:
        TMiniMessageReader().Read(out);
        break;
    case TMarkup::Ampersand:
    case TMarkup::Spigot:
    case TMarkup::Section:
        ReadGame(out, markup);
        break;
    case TMarkup::Irc:
    case TMarkup::Irc99:
        ReadIrc(out);
        break;
    case TMarkup::Ansi:
    case TMarkup::Ansi256:
        out.Style.Monospace = true; // a terminal's font
        ReadTerminal(out);
        break;
    case TMarkup::Json:
        // A line that is no JSON is shown as typed: the game would take none of it.
        if (!TJsonReader(out).Read())
            out.Put(0, line.size());
        break;
    case TMarkup::Html:
    case TMarkup::Css:
    case TMarkup::Template:
        out.Put(0, line.size());
        break;
    }
}

TShown Render(TMarkup markup, QStringView line, QTextDocument* document, qsizetype shownLength) {
    document->clear();
    TDocumentSink sink(document, shownLength);
    Read(markup, line, sink);
    return sink.Finish();
}

} // namespace MarkupReaders
