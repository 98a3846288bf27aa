/*
 * Writes control characters and bytes that are not valid UTF-8 as visible escapes and copies the
 * rest as it is.
 */
#include "text/printable.h"

#include "utf8.h"

std::string PrintableText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto hex = [](unsigned value) {
        return std::string{kHex[(value >> 4) & 15], kHex[value & 15]};
    };
    std::string shown;
    shown.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = s + text.size();
    for (const unsigned char* p = s; p < end;) {
        const unsigned char c = *p;
        if (c >= 0x80) {
            const int length = Utf8Sequence(p, end);
            // An invalid or cut-short sequence gives up one byte, and the walk resumes at the
            // next: E2 82 at the end shows as \xE2\x82.
            if (length <= 0) {
                shown += "\\x" + hex(c);
                ++p;
            } else if (c == 0xC2 && p[1] <= 0x9F) {
                shown += "\\u00" + hex(p[1]);
                p += 2;
            } else {
                shown.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
                p += length;
            }
            continue;
        }
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\t')
            shown += "\\t";
        else if (c < 0x20 || c == 0x7F)
            shown += "\\x" + hex(c);
        else
            shown += static_cast<char>(c);
        ++p;
    }
    return shown;
}
