// What every line's writer shares, HTML's (linestream.h) and every other markup's
// (markups/markupstream.h): whether a line can go as its message comes, the own colours'
// check, and where the runs end when characters share fewer elements.
#pragma once

#include "request.h"
#include "schemes.h"

#include <cstddef>
#include <stdexcept>

// Whether the message can arrive in pieces with no plan: not for own colours or a limit.
inline bool StreamsUnplanned(const TLineRequest& frame) {
    return SchemeInfo(frame.Scheme).Kind != TSchemeKind::Own && frame.Limit.Max == 0;
}

// Throws std::invalid_argument when own colours have too few or too many stops.
inline void CheckOwnStops(const TLineRequest& r) {
    if (SchemeInfo(r.Scheme).Kind == TSchemeKind::Own &&
        (r.Stops.size() < kMinStops || r.Stops.size() > kMaxStops))
        throw std::invalid_argument("own colours need 2 to 16 stops");
}

// Characters shared out over fewer elements, in runs whose lengths differ by at most one.
struct TRunShare {
    std::size_t Characters = 0, Elements = 0;
    // Where run `run` ends: (run + 1) * Characters / Elements without overflow, Elements
    // being small, as a limit is.
    std::size_t EndOf(std::size_t run) const {
        const std::size_t n = Characters, k = Elements;
        return n / k * (run + 1) + n % k * (run + 1) / k;
    }
};
