// OKLab as Björn Ottosson published it (2020), written once: the own colours' gradient mixes
// in it and the palettes measure their nearest colour in it.
#pragma once

#include "colours.h"

#include <cstdint>

struct TLab {
    double L, A, B;
};

// From OKLab to the cube roots of l, m, s; and from their cubes to linear sRGB.
inline constexpr double kLabToLms[3][3] = {
    {1, 0.3963377774, 0.2158037573},
    {1, -0.1055613458, -0.0638541728},
    {1, -0.0894841775, -1.2914855480},
};
inline constexpr double kLmsToLinear[3][3] = {
    {4.0767416621, -3.3077115913, 0.2309699292},
    {-1.2684380046, 2.6097574011, -0.3413193965},
    {-0.0041960863, -0.7034186147, 1.7076147010},
};

// sRGB's transfer function: an encoded channel (0-1) to linear light.
double DecodeChannel(double encoded);

TLab ToLab(TRgb colour);

// Back to the nearest byte, exactly round(255 * encode(v)) clamped to 0-255; here, with
// FromLab, so that a gradient's mix compiles them into its own loop.
namespace oklab_detail {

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

} // namespace oklab_detail

inline std::uint8_t EncodeChannel(double linear) {
    static const oklab_detail::TEncodeSteps steps;
    if (!(linear > 0))
        return 0;
    if (linear >= 1)
        return 255;
    int b = steps.Start[static_cast<int>(linear * oklab_detail::TEncodeSteps::kBuckets)];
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

inline TRgb FromLab(const TLab& lab) {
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
