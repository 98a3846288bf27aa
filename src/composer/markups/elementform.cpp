#include "elementform.h"

#include "detail/characters.h"

#include <algorithm>
#include <cstring>

using namespace markup_detail;

TElementForm::TElementForm(const TLineRequest& frame)
    : Kind(frame.Markup), Nearest(frame.Markup == TMarkup::Ansi256 ? TNearestColour::Xterm256
                                  : frame.Markup == TMarkup::Irc99 ? TNearestColour::IrcExtended
                                                                   : TNearestColour::IrcBasic) {
    Made = true;
    Size = frame.SizeText;
    Tags[0] = frame.OpenTags;
    Tags[1] = frame.CloseTags;
    Element = frame.Element;
    ElementEscape = frame.ElementEscape;
    const std::string& open = frame.OpenTags;
    const std::string& close = frame.CloseTags;
    StartText = open;
    EndText = close;
    switch (Kind) {
    case TMarkup::Css:
        if (const auto pixels = CssFontPixels(frame.SizeText)) {
            StartText = "<span style=\"font-size:" + std::to_string(*pixels) + "px\">" + open;
            EndText = close + "</span>";
        }
        MostElement = 35;
        break;
    case TMarkup::BbCode:
        if (!frame.SizeText.empty()) {
            StartText = "[size=" + frame.SizeText + "]" + open;
            EndText = close + "[/size]";
        }
        MostElement = 23;
        break;
    case TMarkup::MiniMessage:
        MostElement = 9 + 10;
        break;
    case TMarkup::Json:
        // The first element, "", keeps the style of the list's head from the rest.
        Styles = json_text::Styles(open, close).value_or(std::string());
        StartText = "[\"\"";
        EndText = "]";
        MostElement = 10 + 21 + Styles.size() + 1;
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
        EndText = close + "\x0F";
        MostElement = 3 + kGuard.size() + 1; // the comma held back
        break;
    case TMarkup::Ansi:
    case TMarkup::Ansi256:
        EndText = close + "\x1B[0m";
        MostElement = 19;
        break;
    case TMarkup::Template:
        ParseTemplate(frame.Element);
        break;
    case TMarkup::Html:
        break;
    }
}

// Splits the element at {c}; its placeholders were checked by the caller (TemplateError).
void TElementForm::ParseTemplate(const std::string& t) {
    std::vector<TPart>* parts = &Prefix;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if ((c == '{' || c == '}') && i + 1 < t.size() && t[i + 1] == c) {
            ++i;
        } else if (c == '{') {
            const std::size_t close = t.find('}', i);
            const std::string name = t.substr(i + 1, close - i - 1);
            i = close;
            if (name == "c")
                parts = &Suffix;
            else
                parts->emplace_back().Kind = name == "hex" ? TPart::Hex
                                             : name == "r" ? TPart::Red
                                             : name == "g" ? TPart::Green
                                                           : TPart::Blue;
            continue;
        }
        if (parts->empty() || parts->back().Kind != TPart::Literal)
            parts->push_back({});
        parts->back().Text += c;
    }
    for (auto* side : {&Prefix, &Suffix})
        for (TPart& part : *side)
            if (part.Kind == TPart::Literal && part.Text.size() <= sizeof(part.Short))
                std::memcpy(part.Short, part.Text.data(), part.Text.size());
    PrefixRoom = PartsRoom(Prefix);
    SuffixRoom = PartsRoom(Suffix);
    MostElement = PrefixRoom + SuffixRoom;
}

std::size_t TElementForm::PartsRoom(const std::vector<TPart>& parts) {
    std::size_t room = 8; // PutDecimal's spare byte
    for (const TPart& part : parts)
        room += part.Kind == TPart::Literal ? part.Text.size() + sizeof(part.Short) : 6;
    return room;
}

TElementForm::TDecimals TElementForm::Decimals() const {
    TDecimals decimals;
    if (Kind == TMarkup::Ansi)
        decimals.Channels[0] = decimals.Channels[1] = decimals.Channels[2] = 1;
    decimals.Palette = Kind == TMarkup::Ansi256;
    if (Kind == TMarkup::Template)
        for (const auto* side : {&Prefix, &Suffix})
            for (const TPart& part : *side)
                if (part.Kind == TPart::Red || part.Kind == TPart::Green ||
                    part.Kind == TPart::Blue)
                    ++decimals.Channels[part.Kind - TPart::Red];
    return decimals;
}

bool TElementForm::Reset(const TLineRequest& frame) {
    if (Made && frame.Markup == Kind && frame.SizeText == Size && frame.OpenTags == Tags[0] &&
        frame.CloseTags == Tags[1] && frame.Element == Element &&
        frame.ElementEscape == ElementEscape)
        return false;
    *this = TElementForm(frame);
    return true;
}

std::size_t TElementForm::Units(std::string_view text, TCountUnit unit) {
    return LengthIn(text, unit);
}

std::string TElementForm::Escaped(const Byte* ch, std::size_t length, bool shared) const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    if (Kind == TMarkup::Json ||
        (Kind == TMarkup::Template && ElementEscape == TElementEscape::Json)) {
        json_text::AppendEscaped(text, ch, length);
        return text;
    }
    if (Kind == TMarkup::Template) {
        for (std::size_t i = 0; i < length; ++i) {
            switch (ch[i]) {
            case '&': text += "&amp;"; break;
            case '<': text += "&lt;"; break;
            case '>': text += "&gt;"; break;
            case '"': text += "&quot;"; break;
            case '\'': text += "&#39;"; break;
            default: text += static_cast<char>(ch[i]);
            }
        }
        return text;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const Byte c = ch[i];
        switch (Kind) {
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
        case TMarkup::Ampersand:
        case TMarkup::Spigot:
        case TMarkup::Section:
            if (c == 0xC2 && i + 1 < length && ch[i + 1] == 0xA7) {
                ++i;
                text += kSectionLookAlike;
            } else {
                text += static_cast<char>(c);
            }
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
        case TMarkup::Ansi:
        case TMarkup::Ansi256: // the terminal's: no control reaches it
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
            break;
        case TMarkup::Html:
        case TMarkup::BbCode:
        case TMarkup::Json:
        case TMarkup::Template: // written above, or never escaped
            text += static_cast<char>(c);
        }
    }
    return text;
}
