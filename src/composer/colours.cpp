/*
 * Converts between "#RGB" or "#RRGGBB" text and TRgb; digits are read in either case but written
 * as six capitals.
 */
#include "colours.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<TRgb> ParseRgb(std::string_view text) {
    // This comes before text[0] is read, so empty text stops here, and v never gets more than six
    // digits.
    if (text.size() != 4 && text.size() != 7)
        return std::nullopt;
    if (text[0] != '#')
        return std::nullopt;
    int v[6];
    for (std::size_t i = 1; i < text.size(); ++i)
        if ((v[i - 1] = HexDigit(text[i])) < 0)
            return std::nullopt;
    // A short digit is doubled, d * 16 + d: "#F80" gives 255, 136, 0.
    if (text.size() == 4)
        return TRgb{static_cast<std::uint8_t>(v[0] * 17), static_cast<std::uint8_t>(v[1] * 17),
                    static_cast<std::uint8_t>(v[2] * 17)};
    return TRgb{static_cast<std::uint8_t>(v[0] * 16 + v[1]),
                static_cast<std::uint8_t>(v[2] * 16 + v[3]),
                static_cast<std::uint8_t>(v[4] * 16 + v[5])};
}

std::string FormatRgb(TRgb colour) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const int c : {colour.Red, colour.Green, colour.Blue}) {
        // High digit first, zero included: 10 becomes "0A".
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}
