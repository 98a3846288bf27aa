#include "elementform.h"

#include "detail/characters.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

char* PutHex(TRgb colour, char* p) {
    for (const std::uint8_t channel : {colour.Red, colour.Green, colour.Blue}) {
        *p++ = kHexDigits[channel >> 4];
        *p++ = kHexDigits[channel & 15];
    }
    return p;
}

char* PutDecimal(unsigned value, char* p) {
    if (value >= 100)
        *p++ = static_cast<char>('0' + value / 100);
    if (value >= 10)
        *p++ = static_cast<char>('0' + value / 10 % 10);
    *p++ = static_cast<char>('0' + value % 10);
    return p;
}

char* PutText(std::string_view text, char* p) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// The IRC codes a message could carry, and the line breaks and NUL that end or break an IRC
// line: shown as their Unicode control pictures (U+2400 + code) so none acts.
bool IrcShown(unsigned char c) {
    switch (c) {
    case 0x00: case 0x02: case 0x03: case 0x04: case 0x0A: case 0x0D: case 0x0F:
    case 0x11: case 0x16: case 0x1D: case 0x1E: case 0x1F:
        return true;
    default:
        return false;
    }
}

} // namespace

TElementForm::TElementForm(const TLineRequest& frame)
    : Markup(frame.Markup),
      Nearest(frame.Markup == TMarkup::Ansi256 ? TNearestColour::Xterm256
              : frame.Markup == TMarkup::Irc99 ? TNearestColour::IrcExtended
                                               : TNearestColour::IrcBasic) {
    Made = true;
    Size = frame.SizeText;
    Tags[0] = frame.OpenTags;
    Tags[1] = frame.CloseTags;
    Element = frame.Element;
    const std::string& open = frame.OpenTags;
    const std::string& close = frame.CloseTags;
    StartText = open;
    EndText = close;
    switch (Markup) {
    case TMarkup::Css:
        Closer = "</span>";
        if (const auto pixels = CssFontPixels(frame.SizeText)) {
            StartText = "<span style=\"font-size:" + std::to_string(*pixels) + "px\">" + open;
            EndText = close + "</span>";
        }
        MostElement = 35;
        break;
    case TMarkup::BbCode:
        Closer = "[/color]";
        if (!frame.SizeText.empty()) {
            StartText = "[size=" + frame.SizeText + "]" + open;
            EndText = close + "[/size]";
        }
        MostElement = 23;
        break;
    case TMarkup::MiniMessage:
        Escapes = true;
        MostElement = 9;
        break;
    case TMarkup::Ampersand:
    case TMarkup::Spigot:
    case TMarkup::Section:
        // In the game a colour code ends the formatting before it: the tags follow each.
        OpenTags = open;
        StartText.clear();
        MostElement = 28 + open.size();
        break;
    case TMarkup::Irc:
    case TMarkup::Irc99:
        Escapes = true;
        EndText = close + "\x0F";
        MostElement = 3 + kGuard.size() + 1; // the comma held back
        break;
    case TMarkup::Ansi:
    case TMarkup::Ansi256:
        Escapes = true;
        EndText = close + "\x1B[0m";
        MostElement = 19;
        break;
    case TMarkup::Template: {
        // Split at {c}; the placeholders are checked by the caller (TemplateError).
        std::vector<TPart>* parts = &Prefix;
        const std::string& t = frame.Element;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const char c = t[i];
            if ((c == '{' || c == '}') && i + 1 < t.size() && t[i + 1] == c) {
                ++i;
            } else if (c == '{') {
                const std::size_t close = t.find('}', i);
                const std::string name = t.substr(i + 1, close - i - 1);
                i = close;
                if (name == "c") {
                    parts = &Suffix;
                    continue;
                }
                parts->push_back({name, true});
                continue;
            }
            if (parts->empty() || parts->back().Placeholder)
                parts->push_back({});
            parts->back().Text += c;
        }
        for (const auto* side : {&Prefix, &Suffix})
            for (const TPart& part : *side)
                MostElement += part.Placeholder ? 6 : part.Text.size();
        break;
    }
    case TMarkup::Html:
        break;
    }
}

void TElementForm::Reset(const TLineRequest& frame) {
    if (Made && frame.Markup == Markup && frame.SizeText == Size && frame.OpenTags == Tags[0] &&
        frame.CloseTags == Tags[1] && frame.Element == Element)
        return;
    *this = TElementForm(frame);
}

std::size_t TElementForm::Units(std::string_view text, TCountUnit unit) {
    if (unit == TCountUnit::Bytes)
        return text.size();
    const auto s = reinterpret_cast<const Byte*>(text.data());
    const Byte* end = s + text.size();
    std::size_t units = 0;
    for (const Byte* p = s; p < end;) {
        if (*p < 0x80) {
            ++units;
            ++p;
            continue;
        }
        const int length = TCharacters::Sequence(p, end);
        units += length == 4 ? 2 : 1; // beyond U+FFFF: a surrogate pair
        p += length > 0 ? length : 1;
    }
    return units;
}

std::size_t TElementForm::Cost(TRgb colour, TCountUnit unit) {
    std::string element(Opening(colour));
    element += Markup == TMarkup::Template ? Expand(Suffix) : Closer;
    return Units(element, unit);
}

std::string_view TElementForm::Opening(TRgb colour) {
    Colour = colour;
    char* const begin = Buffer;
    char* p = begin;
    switch (Markup) {
    case TMarkup::Css:
        p = PutText("\">", PutHex(colour, PutText("<span style=\"color:#", p)));
        break;
    case TMarkup::BbCode:
        p = PutText("]", PutHex(colour, PutText("[color=#", p)));
        break;
    case TMarkup::MiniMessage:
        p = PutText(">", PutHex(colour, PutText("<#", p)));
        break;
    case TMarkup::Ampersand:
        p = PutHex(colour, PutText("&#", p));
        break;
    case TMarkup::Spigot:
    case TMarkup::Section: {
        const std::string_view code = Markup == TMarkup::Spigot ? "&" : "\u00A7";
        char hex[6];
        PutHex(colour, hex);
        p = PutText("x", PutText(code, p));
        for (const char digit : hex)
            *PutText(code, p) = digit, p += code.size() + 1;
        break;
    }
    case TMarkup::Irc:
    case TMarkup::Irc99: {
        const int number = Nearest.Of(colour);
        *p++ = '\x03';
        *p++ = static_cast<char>('0' + number / 10);
        *p++ = static_cast<char>('0' + number % 10);
        break;
    }
    case TMarkup::Ansi:
        p = PutText("\x1B[38;2;", p);
        p = PutDecimal(colour.Red, p);
        *p++ = ';';
        p = PutDecimal(colour.Green, p);
        *p++ = ';';
        p = PutDecimal(colour.Blue, p);
        *p++ = 'm';
        break;
    case TMarkup::Ansi256:
        p = PutText("\x1B[38;5;", p);
        p = PutDecimal(static_cast<unsigned>(Nearest.Of(colour)), p);
        *p++ = 'm';
        break;
    case TMarkup::Template:
        Built = Expand(Prefix);
        return Built;
    case TMarkup::Html:
        break;
    }
    if (OpenTags.empty())
        return {begin, static_cast<std::size_t>(p - begin)};
    Built.assign(begin, p);
    Built += OpenTags;
    return Built;
}

std::string TElementForm::Expand(const std::vector<TPart>& parts) const {
    std::string text;
    for (const TPart& part : parts) {
        if (!part.Placeholder) {
            text += part.Text;
            continue;
        }
        char digits[8];
        char* end = digits;
        if (part.Text == "hex")
            end = PutHex(Colour, digits);
        else
            end = PutDecimal(part.Text == "r"   ? Colour.Red
                             : part.Text == "g" ? Colour.Green
                                                : Colour.Blue,
                             digits);
        text.append(digits, end);
    }
    return text;
}

bool TElementForm::EndsElement(const Byte* ch, std::size_t length) const {
    const std::string_view text(reinterpret_cast<const char*>(ch), length);
    switch (Markup) {
    case TMarkup::BbCode:
        return text.find('[') != std::string_view::npos;
    case TMarkup::Ampersand:
    case TMarkup::Spigot:
        return text.find('&') != std::string_view::npos;
    case TMarkup::Section:
        return text.find("\u00A7") != std::string_view::npos;
    default:
        return false;
    }
}

bool TElementForm::NeedsEscape(const Byte* ch, std::size_t length, bool shared) const {
    for (std::size_t i = 0; i < length; ++i) {
        const Byte c = ch[i];
        switch (Markup) {
        case TMarkup::Css:
            if (shared && (c == '<' || c == '&'))
                return true;
            break;
        case TMarkup::MiniMessage:
            if (c == '<' || c == '\\')
                return true;
            break;
        case TMarkup::Irc:
        case TMarkup::Irc99:
            if (IrcShown(c))
                return true;
            break;
        default:
            if (c < 0x20 || c == 0x7F || c == 0xC2 || (c >= 0x80 && length == 1))
                return true;
        }
    }
    return false;
}

std::string TElementForm::Escaped(const Byte* ch, std::size_t length, bool shared) const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const Byte c = ch[i];
        switch (Markup) {
        case TMarkup::Css:
            if (shared && c == '<')
                text += "&lt;";
            else if (shared && c == '&')
                text += "&amp;";
            else
                text += static_cast<char>(c);
            break;
        case TMarkup::MiniMessage:
            if (c == '<' || c == '\\')
                text += '\\';
            text += static_cast<char>(c);
            break;
        case TMarkup::Irc:
        case TMarkup::Irc99:
            if (IrcShown(c)) {
                text += "\xE2\x90";
                text += static_cast<char>(0x80 + c);
            } else {
                text += static_cast<char>(c);
            }
            break;
        default: // the terminal's: no control reaches it
            if ((c < 0x20 && c != '\t') || c == 0x7F) {
                text += '^';
                text += c == 0x7F ? '?' : static_cast<char>(c + 0x40);
            } else if (c == 0xC2 && i + 1 < length && ch[i + 1] >= 0x80 && ch[i + 1] <= 0x9F) {
                ++i;
                text += "\\x";
                text += kHex[ch[i] >> 4];
                text += kHex[ch[i] & 15];
            } else if (c >= 0x80 && length == 1) {
                // A byte that is not UTF-8 is a character of its own.
                text += "\\x";
                text += kHex[c >> 4];
                text += kHex[c & 15];
            } else {
                text += static_cast<char>(c);
            }
        }
    }
    return text;
}
