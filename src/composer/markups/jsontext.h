// The game's JSON text: a list of components, each {"text":"...","color":"#RRGGBB"} with the
// styles the tags name. The tags keep the form they have in MiniMessage (<b>, <i>, <u>, <st>,
// <obf>), read for their meaning, since JSON has no tags; the closing tags close them.
#pragma once

#include "requesterror.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace json_text {

// The members the tags give every component, e.g. ,"bold":true; or none with `error` saying
// what is wrong (a tag it does not know, text around the tags, a closing tag that opens).
std::optional<std::string> Styles(std::string_view open, std::string_view close,
                                  TRequestError* error = nullptr);

// Appends one character (a grapheme's bytes) as a JSON string's contents: " and \ escaped,
// the C0 and C1 controls and DEL as \u00XX, a byte that is not UTF-8 as U+FFFD, since JSON
// is Unicode text and a surrogate cannot be written alone.
void AppendEscaped(std::string& out, const unsigned char* ch, std::size_t length);

// For each byte: 1 where it needs AppendEscaped wherever it stands (a control, '"', '\\', DEL,
// C1's lead byte), 2 where it is not UTF-8 alone.
inline constexpr auto kEscapeBytes = [] {
    std::array<unsigned char, 256> bytes{};
    for (unsigned c = 0; c < 256; ++c)
        bytes[c] = static_cast<unsigned char>(
            (c < 0x20 || c == '"' || c == '\\' || c == 0x7F || c == 0xC2 ? 1 : 0) |
            (c >= 0x80 ? 2 : 0));
    return bytes;
}();

// Whether a character needs AppendEscaped: most do not.
[[gnu::always_inline]] inline bool NeedsEscape(const unsigned char* ch, std::size_t length) {
    if (length == 1)
        return kEscapeBytes[*ch] != 0;
    unsigned any = 0;
    for (std::size_t i = 0; i < length; ++i)
        any |= kEscapeBytes[ch[i]];
    return (any & 1) != 0;
}

} // namespace json_text
