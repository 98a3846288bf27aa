#include "request.h"

namespace {

std::string TooLong(TChatLimit limit, std::size_t needed) {
    const std::string unit = limit.Unit == TCountUnit::Bytes ? " bytes" : " UTF-16 units";
    if (needed == 0)
        return "the message alone is longer than the chat's " + std::to_string(limit.Max) + unit;
    return "the line needs at least " + std::to_string(needed) + unit + ", the chat takes " +
           std::to_string(limit.Max);
}

} // namespace

TLineTooLong::TLineTooLong(TChatLimit limit, std::size_t needed)
    : std::length_error(TooLong(limit, needed)), Limit(limit), Needed(needed) {}
