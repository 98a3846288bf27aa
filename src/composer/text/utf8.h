// UTF-8 as the composer reads it, at the bottom of everything else: where a sequence ends and
// whether it is whole, for the character walk, a text's length in a chat's unit (LengthIn),
// the tags' escapes and printable values.
#pragma once

#include <cstddef>

// Bytes of the UTF-8 sequence that this lead byte announces (1 for anything else).
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
    return 1 + (lead >= 0xC0) + (lead >= 0xE0) + (lead >= 0xF0);
}

// The UTF-8 sequence at s: its length when whole and valid, 0 when `end` cuts a valid
// beginning short, -1 when invalid (its first byte then stands alone). Inline: the character
// walk asks it for every character beyond ASCII.
inline int Utf8Sequence(const unsigned char* s, const unsigned char* end) {
    const unsigned char lead = s[0];
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2 || lead > 0xF4)
        return -1; // a continuation byte, an overlong lead, or beyond U+10FFFF
    const int length = static_cast<int>(Utf8SequenceLength(lead));
    // The second byte's range excludes overlongs, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    for (int i = 1; i < length; ++i) {
        if (s + i == end)
            return 0;
        if (s[i] < low || s[i] > high)
            return -1;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}
