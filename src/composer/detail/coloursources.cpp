#include "coloursources.h"

#include "oklab.h"

#include <algorithm>
#include <stdexcept>

std::size_t WaveIndex(TLineScheme scheme) {
    for (std::size_t w = 0; w < std::size(kWaves); ++w)
        if (kWaves[w].Scheme == scheme)
            return w;
    throw std::logic_error("not a wave: " + std::string(SchemeInfo(scheme).Name));
}

TRandomColours::TRandomColours(std::uint32_t seed) {
    // PCG's own seeding: state 0, one step, add the seed, one step.
    State = 0;
    Draw();
    State += seed;
    Draw();
}

TOwnColours::TOwnColours(const std::vector<TRgb>& stops, std::size_t elements)
    : Segments(stops.size() - 1), Last(std::max<std::size_t>(elements, 2) - 1) {
    for (std::size_t i = 0; i < stops.size() && i < kMaxStops; ++i) {
        Stops[i] = stops[i];
        Labs[i] = ToLab(stops[i]);
    }
}

TRgb TOwnColours::At(std::size_t i) const {
    // Position i / Last along the gradient, in whole segments and a remainder, so the stops
    // themselves are met exactly.
    const std::size_t along = std::min(i, Last) * Segments;
    return Mix(along / Last, along % Last);
}

TRgb TOwnColours::Mix(std::size_t segment, std::size_t rest) const {
    if (rest == 0)
        return Stops[segment];
    const double t = static_cast<double>(rest) / static_cast<double>(Last);
    const TLab& a = Labs[segment];
    const TLab& b = Labs[segment + 1];
    return FromLab({a.L + (b.L - a.L) * t, a.A + (b.A - a.A) * t, a.B + (b.B - a.B) * t});
}

TOwnColours::TBounds TOwnColours::Between(std::size_t segment, double t0, double t1) const {
    // L, a and b each move one way along a segment, so its ends bound them; each of l, m, s
    // moves one way with each of L, a, b, and each channel one way with each of their cubes,
    // so the corners bound those in turn. The margin covers rounding, which the mix does not
    // do exactly as this does.
    const TLab& a = Labs[segment];
    const TLab& b = Labs[segment + 1];
    const auto at = [&](double t) {
        return TLab{a.L + (b.L - a.L) * t, a.A + (b.A - a.A) * t, a.B + (b.B - a.B) * t};
    };
    const TLab p = at(t0), q = at(t1);
    const TLab lo{std::min(p.L, q.L), std::min(p.A, q.A), std::min(p.B, q.B)};
    const TLab hi{std::max(p.L, q.L), std::max(p.A, q.A), std::max(p.B, q.B)};
    // The cube of each of l, m, s at its least (0) and most (1): each coefficient's sign says
    // which end of a and b gives which.
    double cubes[3][2];
    for (int i = 0; i < 3; ++i) {
        const double* k = kLabToLms[i];
        const double least =
            lo.L + k[1] * (k[1] > 0 ? lo.A : hi.A) + k[2] * (k[2] > 0 ? lo.B : hi.B);
        const double most =
            hi.L + k[1] * (k[1] > 0 ? hi.A : lo.A) + k[2] * (k[2] > 0 ? hi.B : lo.B);
        cubes[i][0] = least * least * least;
        cubes[i][1] = most * most * most;
    }
    constexpr double kMargin = 1e-9;
    const auto channel = [&](int c, int end) {
        // The corner that makes the channel least (end 0) or most (end 1).
        const double* k = kLmsToLinear[c];
        const double v = k[0] * cubes[0][k[0] > 0 ? end : 1 - end] +
                         k[1] * cubes[1][k[1] > 0 ? end : 1 - end] +
                         k[2] * cubes[2][k[2] > 0 ? end : 1 - end];
        return EncodeChannel(end ? v + kMargin : v - kMargin);
    };
    const auto rgb = [&](int end) {
        return TRgb{channel(0, end), channel(1, end), channel(2, end)};
    };
    return {rgb(0), rgb(1)};
}

const std::vector<TRgb>& TOwnGradients::Colours(const std::vector<TRgb>& stops, std::size_t n) {
    if (stops != Stops) {
        Stops = stops;
        ByCount.clear();
    }
    std::vector<TRgb>* colours = &Long;
    if (n <= kMostKept) {
        if (ByCount.empty())
            ByCount.resize(kMostKept + 1);
        colours = &ByCount[n];
        if (colours->size() == n)
            return *colours;
    }
    TOwnColours gradient(stops, n);
    colours->resize(n);
    for (TRgb& colour : *colours)
        colour = gradient.Next();
    return *colours;
}

std::vector<TRgb> OwnGradient(const std::vector<TRgb>& stops, std::size_t n) {
    TOwnColours colours(stops, n);
    std::vector<TRgb> out(n);
    for (TRgb& colour : out)
        colour = colours.Next();
    return out;
}
