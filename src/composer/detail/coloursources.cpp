#include "coloursources.h"

#include <algorithm>
#include <cmath>

namespace {

double Decode(double encoded) { // sRGB's transfer function, to linear light
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// The linear value at which rounding the encoded value moves from byte b to b + 1: comparing
// against these gives exactly round(255 * encode(v)), clamped, without a pow per channel.
// A table over 4096 even steps of the linear value gives where to start comparing; the
// curve is never steep enough to pass more than a step or two in one of them.
struct TEncodeSteps {
    static constexpr int kBuckets = 4096;
    double Above[256];
    std::uint8_t Start[kBuckets + 1];
    TEncodeSteps() {
        for (int b = 0; b < 255; ++b)
            Above[b] = Decode((b + 0.5) / 255.0);
        Above[255] = 2.0; // above any linear value
        int b = 0;
        for (int i = 0; i <= kBuckets; ++i) {
            while (b < 255 && Above[b] <= static_cast<double>(i) / kBuckets)
                ++b;
            Start[i] = static_cast<std::uint8_t>(b);
        }
    }
};

std::uint8_t Encode(double linear) {
    static const TEncodeSteps steps;
    if (!(linear > 0))
        return 0;
    if (linear >= 1)
        return 255;
    int b = steps.Start[static_cast<int>(linear * TEncodeSteps::kBuckets)];
    // A bucket spans less than one step of the byte: two compares without a branch settle
    // it, and the loops after them only prove it.
    b += linear >= steps.Above[b];
    b += linear >= steps.Above[b];
    while (linear >= steps.Above[b])
        ++b;
    while (b > 0 && linear < steps.Above[b - 1])
        --b;
    return static_cast<std::uint8_t>(b);
}

} // namespace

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
    const auto cube = [](double v) { return v * v * v; };
    const double l3[2] = {cube(lo.L + 0.3963377774 * lo.A + 0.2158037573 * lo.B),
                          cube(hi.L + 0.3963377774 * hi.A + 0.2158037573 * hi.B)};
    const double m3[2] = {cube(lo.L - 0.1055613458 * hi.A - 0.0638541728 * hi.B),
                          cube(hi.L - 0.1055613458 * lo.A - 0.0638541728 * lo.B)};
    const double s3[2] = {cube(lo.L - 0.0894841775 * hi.A - 1.2914855480 * hi.B),
                          cube(hi.L - 0.0894841775 * lo.A - 1.2914855480 * lo.B)};
    constexpr double kMargin = 1e-9;
    const auto channel = [&](double cl, double cm, double cs, int end) {
        // The corner that makes the channel least (end 0) or most (end 1).
        const double v = cl * l3[cl > 0 ? end : 1 - end] + cm * m3[cm > 0 ? end : 1 - end] +
                         cs * s3[cs > 0 ? end : 1 - end];
        return Encode(end ? v + kMargin : v - kMargin);
    };
    const auto rgb = [&](int end) {
        return TRgb{channel(4.0767416621, -3.3077115913, 0.2309699292, end),
                    channel(-1.2684380046, 2.6097574011, -0.3413193965, end),
                    channel(-0.0041960863, -0.7034186147, 1.7076147010, end)};
    };
    return {rgb(0), rgb(1)};
}

// OKLab as Björn Ottosson published it (2020), from linear sRGB.
TOwnColours::TLab TOwnColours::ToLab(TRgb colour) {
    const double r = Decode(colour.Red / 255.0), g = Decode(colour.Green / 255.0),
                 b = Decode(colour.Blue / 255.0);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

TRgb TOwnColours::FromLab(const TLab& lab) {
    const double l = lab.L + 0.3963377774 * lab.A + 0.2158037573 * lab.B;
    const double m = lab.L - 0.1055613458 * lab.A - 0.0638541728 * lab.B;
    const double s = lab.L - 0.0894841775 * lab.A - 1.2914855480 * lab.B;
    const double l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
    return {Encode(4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3),
            Encode(-1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3),
            Encode(-0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3)};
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
