/*
 * Turns decoration tags into extra members for a JSON text component, and typed characters into
 * the inside of a JSON string. Styles runs Read over the opening tags and then the closing ones,
 * and Read looks each name up through Member; the first fault stops the work and goes to the
 * caller's error. AppendEscaped stands apart from these and handles one character per call.
 * Nothing here keeps state between calls.
 */
#include "jsontext.h"

#include "detail/characters.h"

#include <utility>

namespace json_text {

namespace {

// MiniMessage's names of the decorations, and the JSON member each sets.
constexpr std::pair<std::string_view, std::string_view> kStyles[] = {
    {"b", "bold"},          {"bold", "bold"},
    {"i", "italic"},        {"em", "italic"},
    {"italic", "italic"},   {"u", "underlined"},
    {"underlined", "underlined"}, {"st", "strikethrough"},
    {"s", "strikethrough"}, {"strikethrough", "strikethrough"},
    {"obf", "obfuscated"},  {"obfuscated", "obfuscated"},
};

// Folds only ASCII capitals of the typed name, so the names in kStyles must stay lower-case: "EM"
// finds "em" and gives "italic".
std::optional<std::string_view> Member(std::string_view name) {
    for (const auto& [tag, member] : kStyles)
        if (name.size() == tag.size() &&
            std::equal(name.begin(), name.end(), tag.begin(), [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
            }))
            return member;
    return std::nullopt;
}

// The members of one side's tags, in order, each once; false with `error` set when wrong.
bool Read(std::string_view tags, bool closing, std::string& members, TRequestError* error) {
    const auto fail = [&](TRequestFault fault, std::string text = {}) {
        if (error)
            *error = {closing ? TRequestField::CloseTags : TRequestField::OpenTags, fault,
                      std::move(text)};
        return false;
    };
    while (!tags.empty()) {
        if (tags.front() != '<')
            return fail(TRequestFault::JsonTextAroundTags);
        const std::size_t end = tags.find('>');
        if (end == std::string_view::npos)
            return fail(TRequestFault::JsonTagNotClosed);
        // For "<b><i>", end is 2, the name is "b" and "<i>" is left for the next turn. "<>" gives
        // an empty name, which ends as an unknown style.
        std::string_view name = tags.substr(1, end - 1);
        tags.remove_prefix(end + 1);
        const bool closes = name.starts_with('/');
        if (closes != closing)
            return fail(TRequestFault::JsonTagOnWrongSide, "<" + std::string(name) + ">");
        if (closes)
            name.remove_prefix(1);
        const auto member = Member(name);
        if (!member)
            return fail(TRequestFault::JsonUnknownStyle,
                        "<" + std::string(closes ? "/" : "") + std::string(name) + ">");
        // The leading comma lets the text follow an earlier member directly. Searching with the
        // quotes included matches whole members only, so "<b><bold>" adds bold once.
        const std::string text = ",\"" + std::string(*member) + "\":true";
        if (members.find(text) == std::string::npos)
            members += text;
    }
    return true;
}

} // namespace

std::optional<std::string> Styles(std::string_view open, std::string_view close,
                                  TRequestError* error) {
    // The closing side is read only for its faults; its members are dropped.
    std::string members, closed;
    if (!Read(open, false, members, error) || !Read(close, true, closed, error))
        return std::nullopt;
    return members;
}

void AppendEscaped(std::string& out, const unsigned char* ch, std::size_t length) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto unicode = [&](unsigned value) {
        out += "\\u00";
        out += kHex[value >> 4];
        out += kHex[value & 15];
    };
    // Must come before the loop, whose last branch would copy such a byte raw and leave the JSON
    // invalid UTF-8.
    if (length == 1 && *ch >= 0x80) { // a byte that is not UTF-8 stands alone
        out += "\\ufffd";
        return;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = ch[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            unicode(c);
        } else if (c == 0xC2 && i + 1 < length && ch[i + 1] >= 0x80 && ch[i + 1] <= 0x9F) {
            unicode(ch[++i]);
        } else {
            out += static_cast<char>(c);
        }
    }
}

} // namespace json_text
