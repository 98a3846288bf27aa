/*
 * Builds the fixed text around a line and around its coloured elements for the markups other than
 * HTML, and turns message characters into text their target can show. The constructor copies the
 * frame's fields, then WithMarkup picks the markup's Frame at compile time, which adjusts
 * StartText and EndText and sets MostElement, the room in bytes for what an element adds to its
 * characters. Escape appends to the caller's string and changes nothing in the form. The
 * template's Frame goes through ParseTemplate, whose Prefix and Suffix the later Decimals counts
 * read. Reset rebuilds the form only when a field it was made from has changed.
 */
#include "elementform.h"

#include "detail/characters.h"

#include <algorithm>
#include <cstring>

using namespace markup_detail;

TElementForm::TElementForm(const TLineRequest& frame) : Kind(frame.Markup) {
    // Size, Tags, Element and ElementEscape are kept as given, since Reset compares them with the
    // next frame; StartText and EndText begin as the plain tags and may be replaced by Frame.
    Made = true;
    Size = frame.SizeText;
    Tags[0] = frame.OpenTags;
    Tags[1] = frame.CloseTags;
    Element = frame.Element;
    ElementEscape = frame.ElementEscape;
    StartText = frame.OpenTags;
    EndText = frame.CloseTags;
    if (Kind == TMarkup::Html)
        return; // its own writer's
    WithMarkup(Kind, [&](auto markup) {
        Nearest = TNearestColour(TMarkupElement<markup()>::kPalette);
        TMarkupElement<markup()>::Frame(*this, frame);
    });
}

// The markups' elements, in kMarkups' order: their frames and what typed text becomes.

void TMarkupElement<TMarkup::Css>::Frame(TElementForm& form, const TLineRequest& frame) {
    // The size span goes outside the tags, so the closing order mirrors the opening. "+1" is size
    // 4 and gives 18px; text that is no size leaves the tags alone.
    if (const auto pixels = CssFontPixels(frame.SizeText)) {
        form.StartText =
            "<span style=\"font-size:" + std::to_string(*pixels) + "px\">" + frame.OpenTags;
        form.EndText = frame.CloseTags + "</span>";
    }
    // 28 bytes of <span style="color:#RRGGBB"> and 7 of </span>.
    form.MostElement = 35;
}

void TMarkupElement<TMarkup::Css>::Escape(const TElementForm&, std::string& text, const Byte* ch,
                                          std::size_t length, bool shared) {
    // A '<' or '&' alone in its element is followed by </span>, which a browser reads as plain
    // text, so it stays short. In a shared element the next character could complete a tag or an
    // entity, as in "<b".
    for (std::size_t i = 0; i < length; ++i) {
        const Byte c = ch[i];
        if (shared && c == '<')
            text += "&lt;";
        else if (shared && c == '&')
            text += "&amp;";
        else
            text += static_cast<char>(c);
    }
}

void TMarkupElement<TMarkup::BbCode>::Frame(TElementForm& form, const TLineRequest& frame) {
    if (!frame.SizeText.empty()) {
        form.StartText = "[size=" + frame.SizeText + "]" + frame.OpenTags;
        form.EndText = frame.CloseTags + "[/size]";
    }
    // 15 bytes of [color=#RRGGBB] and 8 of [/color].
    form.MostElement = 23;
}

void TMarkupElement<TMarkup::MiniMessage>::Frame(TElementForm& form, const TLineRequest&) {
    form.MostElement = 9 + 10;
}

void TMarkupElement<TMarkup::MiniMessage>::Escape(const TElementForm&, std::string& text,
                                                  const Byte* ch, std::size_t length, bool) {
    for (std::size_t i = 0; i < length; ++i) {
        // The backslash is escaped too; otherwise one typed before '<' would cancel the escape
        // added here. The text \< becomes \\\<.
        if (ch[i] == '<' || ch[i] == '\\')
            text += '\\';
        text += static_cast<char>(ch[i]);
    }
}

template <TMarkup M> void TGameCodes<M>::Frame(TElementForm& form, const TLineRequest& frame) {
    // A colour code in the game's legacy codes ends bold and the other styles, so the opening tags
    // leave the line's start and are counted in each element's room instead.
    form.OpenTags = frame.OpenTags;
    form.StartText.clear();
    form.MostElement = 28 + frame.OpenTags.size();
}

template <TMarkup M>
void TGameCodes<M>::Escape(const TElementForm&, std::string& text, const Byte* ch,
                           std::size_t length, bool) {
    for (std::size_t i = 0; i < length; ++i) {
        // C2 A7 is the section sign in UTF-8, which would begin a code of its own. The bound on i
        // lets a lone C2 at the end pass unchanged.
        if (ch[i] == 0xC2 && i + 1 < length && ch[i + 1] == 0xA7) {
            ++i;
            text += kSectionLookAlike;
        } else {
            text += static_cast<char>(ch[i]);
        }
    }
}

// The templates' bodies are in this source file, so other units can link to them only through
// these instantiations; a further markup of the family needs its own line.
template struct TGameCodes<TMarkup::Ampersand>;
template struct TGameCodes<TMarkup::Spigot>;
template struct TGameCodes<TMarkup::Section>;

template <TMarkup M> void TIrcCodes<M>::Frame(TElementForm& form, const TLineRequest& frame) {
    // 0F ends all IRC formatting, so nothing of the line's style is left open after the closing
    // tags.
    form.EndText = frame.CloseTags + "\x0F";
    form.MostElement = 3 + TElementForm::kGuard.size() + 1; // the comma held back
}

template <TMarkup M>
void TIrcCodes<M>::Escape(const TElementForm&, std::string& text, const Byte* ch,
                          std::size_t length, bool) {
    for (std::size_t i = 0; i < length; ++i) {
        if (IrcShown(ch[i])) {
            // Gives the control picture U+2400 plus the byte: 02 becomes E2 90 82, U+2402. The sum
            // is a valid last byte only for values below 0x40, which IrcShown must respect.
            text += "\xE2\x90";
            text += static_cast<char>(0x80 + ch[i]);
        } else {
            text += static_cast<char>(ch[i]);
        }
    }
}

template struct TIrcCodes<TMarkup::Irc>;
template struct TIrcCodes<TMarkup::Irc99>;

template <TMarkup M> void TTerminalCodes<M>::Frame(TElementForm& form, const TLineRequest& frame) {
    form.EndText = frame.CloseTags + "\x1B[0m";
    // The longest opening, ESC[38;2;255;255;255m, is 19 bytes; the 256-colour one is shorter.
    form.MostElement = 19;
}

template <TMarkup M>
void TTerminalCodes<M>::Escape(const TElementForm&, std::string& text, const Byte* ch,
                               std::size_t length, bool) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < length; ++i) {
        const Byte c = ch[i];
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            // Caret notation: ESC, 1B, becomes ^[ because 1B + 40 is 5B. Tab is left as it is.
            text += '^';
            text += c == 0x7F ? '?' : static_cast<char>(c + 0x40);
        } else if (c == 0xC2 && i + 1 < length && ch[i + 1] >= 0x80 && ch[i + 1] <= 0x9F) {
            // A C1 control is two bytes in UTF-8, and some terminals obey it like an ESC sequence.
            // Only the second byte is shown, so C2 9B becomes \x9B.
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

template struct TTerminalCodes<TMarkup::Ansi>;
template struct TTerminalCodes<TMarkup::Ansi256>;

void TMarkupElement<TMarkup::Json>::Frame(TElementForm& form, const TLineRequest& frame) {
    // The first element, "", keeps the style of the list's head from the rest.
    form.Styles = json_text::Styles(frame.OpenTags, frame.CloseTags).value_or(std::string());
    // With no elements the start and end still join to [""], which is valid JSON.
    form.StartText = "[\"\"";
    form.EndText = "]";
    form.MostElement = 10 + 21 + form.Styles.size() + 1;
}

void TMarkupElement<TMarkup::Json>::Escape(const TElementForm&, std::string& text, const Byte* ch,
                                           std::size_t length, bool) {
    json_text::AppendEscaped(text, ch, length);
}

void TMarkupElement<TMarkup::Template>::Frame(TElementForm& form, const TLineRequest& frame) {
    form.ParseTemplate(frame.Element);
}

void TMarkupElement<TMarkup::Template>::Escape(const TElementForm& form, std::string& text,
                                               const Byte* ch, std::size_t length, bool) {
    // Only Json is told apart; any other value gets the HTML entities below, so text wanted as
    // typed must not be passed through here.
    if (form.ElementEscape == TElementEscape::Json) {
        json_text::AppendEscaped(text, ch, length);
        return;
    }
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
}

void TMarkupElement<TMarkup::Template>::Decimals(const TElementForm& form,
                                                 TElementForm::TDecimals& decimals) {
    // Counts how often each channel is written in decimal, where its length varies from 1 to 3
    // digits; {hex} is always 6 and is not counted. The index needs Red, Green and Blue to be
    // consecutive in TPart's kinds.
    for (const auto* side : {&form.Prefix, &form.Suffix})
        for (const TElementForm::TPart& part : *side)
            if (part.Kind == TElementForm::TPart::Red || part.Kind == TElementForm::TPart::Green ||
                part.Kind == TElementForm::TPart::Blue)
                ++decimals.Channels[part.Kind - TElementForm::TPart::Red];
}

// Splits the element at {c}; its placeholders were checked by the caller (TemplateError).
void TElementForm::ParseTemplate(const std::string& t) {
    // [c=#{hex}]{c}[/c] gives the Prefix "[c=#", Hex, "]" and the Suffix "[/c]".
    std::vector<TPart>* parts = &Prefix;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if ((c == '{' || c == '}') && i + 1 < t.size() && t[i + 1] == c) {
            // Skips one of the doubled braces; the other is added below as a literal.
            ++i;
        } else if (c == '{') {
            // Relies on the earlier check: without a closing brace, i would become npos and wrap
            // to 0, starting the scan again without end. An unknown name would likewise pass as
            // Blue.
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
        // Neighbouring literal characters gather in one part; a placeholder or the switch to
        // Suffix starts a new one.
        if (parts->empty() || parts->back().Kind != TPart::Literal)
            parts->push_back({});
        parts->back().Text += c;
    }
    // Done after the scan, when each literal has its full text. Longer texts are left out of Short
    // and remain in Text alone.
    for (auto* side : {&Prefix, &Suffix})
        for (TPart& part : *side)
            if (part.Kind == TPart::Literal && part.Text.size() <= sizeof(part.Short))
                std::memcpy(part.Short, part.Text.data(), part.Text.size());
    PrefixRoom = PartsRoom(Prefix);
    SuffixRoom = PartsRoom(Suffix);
    MostElement = PrefixRoom + SuffixRoom;
}

std::size_t TElementForm::PartsRoom(const std::vector<TPart>& parts) {
    // An upper bound, not the element's length: each literal also gets the size of Short, enough
    // for copying that whole array, and a decimal channel gets the 6 bytes that {hex} needs.
    std::size_t room = 8; // PutDecimal's spare byte
    for (const TPart& part : parts)
        room += part.Kind == TPart::Literal ? part.Text.size() + sizeof(part.Short) : 6;
    return room;
}

TElementForm::TDecimals TElementForm::Decimals() const {
    TDecimals decimals;
    if (Kind != TMarkup::Html)
        WithMarkup(Kind, [&](auto markup) { TMarkupElement<markup()>::Decimals(*this, decimals); });
    return decimals;
}

bool TElementForm::Reset(const TLineRequest& frame) {
    // Made keeps a form not yet built from a frame from matching by chance. Message, scheme, stops
    // and limit are not compared because the form does not use them; a new field read by a Frame
    // must be added here. Returning early also keeps the colours Nearest remembers.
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
