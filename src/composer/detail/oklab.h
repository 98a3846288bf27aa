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

// sRGB's transfer function: an encoded channel (0-1) to linear light, and back to the
// nearest byte (exactly round(255 * encode(v)), clamped to 0-255).
double DecodeChannel(double encoded);
std::uint8_t EncodeChannel(double linear);

TLab ToLab(TRgb colour);
TRgb FromLab(const TLab& lab);
