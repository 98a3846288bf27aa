// The game's JSON text: a list of components, each {"text":"...","color":"#RRGGBB"} with the
// styles the tags name. The tags keep the form they have in MiniMessage (<b>, <i>, <u>, <st>,
// <obf>), read for their meaning, since JSON has no tags; the closing tags close them.
#pragma once

#include "requesterror.h"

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

// Whether a character needs AppendEscaped: most do not.
inline bool NeedsEscape(const unsigned char* ch, std::size_t length) {
    if (length == 1)
        return *ch < 0x20 || *ch == '"' || *ch == '\\' || *ch >= 0x7F;
    for (std::size_t i = 0; i < length; ++i)
        if (ch[i] < 0x20 || ch[i] == '"' || ch[i] == '\\' || ch[i] == 0x7F || ch[i] == 0xC2)
            return true;
    return false;
}

} // namespace json_text
