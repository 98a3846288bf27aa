#pragma once

// Digits as the markups and JSON write them: ASCII only, whatever the locale.
namespace MarkupReaders {

inline bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// 0-15, or -1 for anything that is no hexadecimal digit.
inline int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace MarkupReaders
