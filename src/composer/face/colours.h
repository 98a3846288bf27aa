// A colour as the line writes it, and the bounds of a gradient through the user's own colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TRgb {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    friend bool operator==(const TRgb&, const TRgb&) = default;
};

// "#RRGGBB" or "#RGB", any case; none for anything else.
std::optional<TRgb> ParseRgb(std::string_view text);
// "#RRGGBB" in upper case.
std::string FormatRgb(TRgb colour);

// Own colours: a gradient through this many stops.
inline constexpr std::size_t kMinStops = 2, kMaxStops = 16;

// The n colours of the gradient through `stops` (kMinStops to kMaxStops of them), as a line of
// n elements has them: what a preview of the gradient shows. Made by the own colours' source
// (detail/coloursources.cpp), so a colour here needs nothing above it.
std::vector<TRgb> OwnGradient(const std::vector<TRgb>& stops, std::size_t n);
