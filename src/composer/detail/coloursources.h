// Where the colours of a line come from: each colouring scheme of kSchemes is a colour source
// by its kind, asked once for every element of the line, first to last, through Next(): a
// wave (a row of kWaves here, its colours one period long, made when compiling), random
// colours or a gradient through the user's own. The writers (HTML's in linestream.cpp, every
// other markup's in markups/markupstream.cpp, and the planner) switch on the kind with a case
// for each and no default, and copy the source into a local before their loops, so the state
// stays in registers. A new wave is one row in kSchemes and one in kWaves.
#pragma once

#include "colours.h"
#include "oklab.h"
#include "schemes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One brightness wave: a row for each scheme of kSchemes whose kind is a wave, and nothing
// else says what a wave is. A wave scheme without its row does not compile.
struct TColourWave {
    TLineScheme Scheme;
    int Start[3];  // red, green, blue
    bool Moves[3]; // which channels follow the wave
    int CounterStart;
    int CounterRestart;
};

inline constexpr TColourWave kWaves[] = {
    {lsGold, {80, 80, 0}, {true, true, false}, 4, 4},
    {lsSilver, {0, 80, 80}, {false, true, true}, 4, 4},
    {lsPink, {80, 0, 80}, {true, false, true}, 3, 3},
    {lsGreen, {0, 80, 0}, {false, true, false}, 4, 4},
};

// A brightness wave: the moving channels climb and fall by 20 a step between reversals.
// Walked only to make a period of colours (kWavePeriods); the writers take those.
class TWaveColours {
  public:
    constexpr explicit TWaveColours(const TColourWave& wave)
        : Wave(wave), Red(wave.Start[0]), Green(wave.Start[1]), Blue(wave.Start[2]),
          Counter(wave.CounterStart) {}
    constexpr TRgb Next() {
        const TRgb colour{static_cast<std::uint8_t>(Red), static_cast<std::uint8_t>(Green),
                          static_cast<std::uint8_t>(Blue)};
        if (Counter == kCounterLimit) {
            Counter = Wave.CounterRestart;
            Step = -Step;
        }
        Red += Wave.Moves[0] ? Step : 0;
        Green += Wave.Moves[1] ? Step : 0;
        Blue += Wave.Moves[2] ? Step : 0;
        ++Counter;
        return colour;
    }
    // The colours repeat once a channel has climbed from the start to the top and back
    // (the first climb is the others', CounterStart == CounterRestart).
    static constexpr int PeriodOf(const TColourWave& wave) {
        return 2 * (kCounterLimit - wave.CounterRestart);
    }

  private:
    static constexpr int kCounterLimit = 10;
    TColourWave Wave;
    int Red, Green, Blue;
    int Step = 20;
    int Counter;
};

// One period of a wave's colours, after which they repeat: what every writer takes a wave's
// colours from.
inline constexpr std::size_t kMostWavePeriod = 16;
struct TWavePeriod {
    TLineScheme Scheme = lsGold;
    std::array<TRgb, kMostWavePeriod> Colours{};
    std::uint32_t Length = 0;
};

// Every row of kWaves as a period of colours, made when compiling.
inline constexpr auto kWavePeriods = [] {
    std::array<TWavePeriod, std::size(kWaves)> periods{};
    for (std::size_t w = 0; w < std::size(kWaves); ++w) {
        TWaveColours wave(kWaves[w]);
        periods[w].Scheme = kWaves[w].Scheme;
        periods[w].Length = static_cast<std::uint32_t>(TWaveColours::PeriodOf(kWaves[w]));
        for (std::uint32_t i = 0; i < periods[w].Length; ++i)
            periods[w].Colours[i] = wave.Next();
    }
    return periods;
}();

// Every wave scheme has one row in kWaves, every row is a wave scheme's, and every period
// fits.
constexpr bool WavesMatchSchemes() {
    for (const TSchemeInfo& info : kSchemes) {
        std::size_t rows = 0;
        for (const TColourWave& wave : kWaves)
            rows += wave.Scheme == info.Scheme;
        if (rows != (info.Kind == TSchemeKind::Wave ? 1u : 0u))
            return false;
    }
    for (const TColourWave& wave : kWaves)
        if (wave.CounterStart != wave.CounterRestart ||
            TWaveColours::PeriodOf(wave) > static_cast<int>(kMostWavePeriod) ||
            TWaveColours::PeriodOf(wave) < 1)
            return false;
    return true;
}
static_assert(WavesMatchSchemes(), "each wave scheme of kSchemes needs its row in kWaves");

// The row of a wave scheme in kWaves (and kWavePeriods); std::logic_error for a scheme that
// is no wave, never another wave's colours.
std::size_t WaveIndex(TLineScheme scheme);

// A wave's colours one after another, from its first; small, so a writer keeps it in
// registers.
class TWaveRgb {
  public:
    TWaveRgb() = default;
    explicit TWaveRgb(TLineScheme scheme) {
        const TWavePeriod& period = kWavePeriods[WaveIndex(scheme)];
        Colours = period.Colours;
        Period = period.Length;
    }
    [[gnu::always_inline]] TRgb Next() {
        const TRgb colour = Colours[Phase];
        Phase = Phase + 1 == Period ? 0 : Phase + 1;
        return colour;
    }
    std::uint32_t ColoursInPeriod() const { return Period; }

  private:
    // A copy, not a pointer into the table: read at an offset of the writer, one load less
    // an element.
    std::array<TRgb, kMostWavePeriod> Colours = kWavePeriods[0].Colours;
    std::uint32_t Phase = 0, Period = kWavePeriods[0].Length;
};

// Random colours, each channel from 60 to 255. One 64-bit draw per colour from PCG's
// RXS M XS 64 (O'Neill's permuted congruential generator on a 64-bit state, fully specified,
// so a seed gives the same line with every compiler and library), cut into three 21-bit
// draws, one a channel, each made a value by Lemire's multiply-shift, which needs no
// division. A colour with a draw that would make some values likelier than others (one in
// 4,700) is drawn again whole.
class TRandomColours {
  public:
    explicit TRandomColours(std::uint32_t seed = 0);
    [[gnu::always_inline]] TRgb Next() {
        for (;;) {
            const std::uint64_t draw = Draw();
            const std::uint32_t red = static_cast<std::uint32_t>(draw & kMask) * kSpan;
            const std::uint32_t green = static_cast<std::uint32_t>(draw >> 21 & kMask) * kSpan;
            const std::uint32_t blue = static_cast<std::uint32_t>(draw >> 42 & kMask) * kSpan;
            if ((red & kMask) < kThreshold || (green & kMask) < kThreshold ||
                (blue & kMask) < kThreshold) [[unlikely]]
                continue;
            return {static_cast<std::uint8_t>(kLow + (red >> 21)),
                    static_cast<std::uint8_t>(kLow + (green >> 21)),
                    static_cast<std::uint8_t>(kLow + (blue >> 21))};
        }
    }

  private:
    static constexpr std::uint32_t kLow = 60, kSpan = 255 - 60 + 1;
    static constexpr std::uint32_t kMask = (1u << 21) - 1;
    // Below this, a 21-bit draw times kSpan falls where some values have one more draw
    // leading to them than others.
    static constexpr std::uint32_t kThreshold = (1u << 21) % kSpan;
    static constexpr std::uint64_t kMul = 6364136223846793005ull;
    static constexpr std::uint64_t kIncrement = 1442695040888963407ull;
    std::uint64_t Draw() {
        const std::uint64_t old = State;
        State = old * kMul + kIncrement;
        const std::uint64_t word = ((old >> ((old >> 59) + 5)) ^ old) * 12605985483714917081ull;
        return (word >> 43) ^ word;
    }
    std::uint64_t State;
};

// A gradient through 2 to 16 of the user's colours, mixed in OKLab (as CSS gradients are):
// element i of n stands at i/(n-1) along it, the first and last on the end stops exactly.
class TOwnColours {
  public:
    static constexpr std::size_t kMinStops = ::kMinStops, kMaxStops = ::kMaxStops;
    TOwnColours() = default;
    // `stops` must hold kMinStops to kMaxStops colours.
    TOwnColours(const std::vector<TRgb>& stops, std::size_t elements);
    // The colour of the next element: At(0), At(1), ..., stepping along without a division.
    TRgb Next() {
        const TRgb colour = Mix(Segment, Rest);
        if (Index < Last) {
            ++Index;
            for (Rest += Segments; Rest >= Last; Rest -= Last)
                ++Segment;
        }
        return colour;
    }
    // The colour of element i of the n given.
    TRgb At(std::size_t i) const;
    // Bounds on each channel of every colour the gradient mixes between t0 and t1 (0 < t0 <=
    // t1 < 1) of the way from stop `segment` to the next, whatever the number of elements:
    // a planner learns from them where an element's cost cannot change.
    struct TBounds {
        TRgb Low, High;
    };
    TBounds Between(std::size_t segment, double t0, double t1) const;

  private:
    // The colour `rest` / Last of the way from stop `segment` to the next.
    TRgb Mix(std::size_t segment, std::size_t rest) const;
    // Plain arrays, so the source copies like the others.
    std::array<TRgb, kMaxStops> Stops{};
    std::array<TLab, kMaxStops> Labs{};
    std::size_t Segments = 1; // stops - 1
    std::size_t Last = 1;     // the index of the last element (n - 1), at least 1
    std::size_t Index = 0;    // of the next element, up to Last
    std::size_t Segment = 0;  // where it stands: Index * Segments == Segment * Last + Rest
    std::size_t Rest = 0;
};

// The colours of the gradients of recent lines by their number of elements, since chat lines
// of one length share them.
class TOwnGradients {
  public:
    // The n colours of the gradient through `stops` (2 to 16 of them).
    const std::vector<TRgb>& Colours(const std::vector<TRgb>& stops, std::size_t n);

  private:
    static constexpr std::size_t kMostKept = 1024; // elements: at most 1.5 MB are kept
    std::vector<TRgb> Stops;
    std::vector<std::vector<TRgb>> ByCount; // for up to kMostKept elements
    std::vector<TRgb> Long;                 // the last gradient of more
};
