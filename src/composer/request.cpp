/*
 * Measures text in the chat's unit, bytes or UTF-16 units, and builds the exception for a line
 * over the chat's limit.
 */
#include "request.h"

#include "text/utf8.h"

namespace {

std::string TooLong(TChatLimit limit, std::size_t needed) {
    const std::string unit = limit.Unit == TCountUnit::Bytes ? " bytes" : " UTF-16 units";
    // Nought stands for a message that is over the limit on its own, so no needed length is
    // quoted.
    if (needed == 0)
        return "the message alone is longer than the chat's " + std::to_string(limit.Max) + unit;
    return "the line needs at least " + std::to_string(needed) + unit + ", the chat takes " +
           std::to_string(limit.Max);
}

} // namespace

TLineTooLong::TLineTooLong(TChatLimit limit, std::size_t needed)
    : std::length_error(TooLong(limit, needed)), Limit(limit), Needed(needed) {}

std::size_t LengthIn(std::string_view text, TCountUnit unit) {
    if (unit == TCountUnit::Bytes)
        return text.size();
    const auto s = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = s + text.size();
    std::size_t units = 0;
    for (const unsigned char* p = s; p < end;) {
        if (*p < 0x80) {
            ++units;
            ++p;
            continue;
        }
        const int length = Utf8Sequence(p, end);
        units += length == 4 ? 2 : 1; // beyond U+FFFF: a surrogate pair
        // An invalid or cut-short byte counts as one unit and one step, so the walk always moves
        // on: "a\xFF" gives 2.
        p += length > 0 ? length : 1;
    }
    return units;
}
