#include "oklab.h"

#include <cmath>

namespace {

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
            Above[b] = DecodeChannel((b + 0.5) / 255.0);
        Above[255] = 2.0; // above any linear value
        int b = 0;
        for (int i = 0; i <= kBuckets; ++i) {
            while (b < 255 && Above[b] <= static_cast<double>(i) / kBuckets)
                ++b;
            Start[i] = static_cast<std::uint8_t>(b);
        }
    }
};

} // namespace

std::uint8_t EncodeChannel(double linear) {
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

double DecodeChannel(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// From linear sRGB.
TLab ToLab(TRgb colour) {
    const double r = DecodeChannel(colour.Red / 255.0), g = DecodeChannel(colour.Green / 255.0),
                 b = DecodeChannel(colour.Blue / 255.0);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

TRgb FromLab(const TLab& lab) {
    double cubes[3];
    for (int i = 0; i < 3; ++i) {
        const double root = lab.L + kLabToLms[i][1] * lab.A + kLabToLms[i][2] * lab.B;
        cubes[i] = root * root * root;
    }
    const auto channel = [&](int i) {
        return EncodeChannel(kLmsToLinear[i][0] * cubes[0] + kLmsToLinear[i][1] * cubes[1] +
                             kLmsToLinear[i][2] * cubes[2]);
    };
    return {channel(0), channel(1), channel(2)};
}
