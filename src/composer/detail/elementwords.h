// A colour element's colour as the line writer stores it: whole 64-bit words, so that an
// element is four stores and its character. A wave's words are made once for its period,
// since its colours repeat.
#pragma once

#include "coloursources.h"
#include "schemes.h"

#include <array>
#include <cstdint>
#include <string_view>

// Little-endian packing of up to eight bytes, so a piece of an element is one store.
constexpr std::uint64_t Pack(std::string_view bytes) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        word |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return word;
}

// The colour's part of `<font color="#RRGGBB">`: the element's second word, "lor=\"#" and the
// red digits, and the low six bytes of its third, the green and blue digits and "\">".
struct TColourWords {
    std::uint64_t Open = 0;
    std::uint64_t Mid = 0;
};

// Two upper-case hex digits of every channel value, the first in the low byte.
struct THexTable {
    std::uint16_t Word[256];
    constexpr THexTable() : Word{} {
        constexpr char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i)
            Word[i] = static_cast<std::uint16_t>(digits[i >> 4] | digits[i & 15] << 8);
    }
};
inline constexpr THexTable kHex;

constexpr TColourWords WordsOf(TRgb colour) {
    return {Pack("lor=\"#") | std::uint64_t(kHex.Word[colour.Red]) << 48,
            kHex.Word[colour.Green] | std::uint64_t(kHex.Word[colour.Blue]) << 16 |
                Pack("\">") << 32};
}

// Every wave's words for one period, made from its colours (kWavePeriods) when compiling.
inline constexpr auto kWaveWords = [] {
    std::array<std::array<TColourWords, kMostWavePeriod>, std::size(kWavePeriods)> words{};
    for (std::size_t w = 0; w < std::size(kWavePeriods); ++w)
        for (std::uint32_t i = 0; i < kWavePeriods[w].Length; ++i)
            words[w][i] = WordsOf(kWavePeriods[w].Colours[i]);
    return words;
}();

// A wave's colours, as words, from its first; small, so the writer keeps it in registers.
class TWaveWords {
  public:
    TWaveWords() = default;
    explicit TWaveWords(TLineScheme scheme) {
        const std::size_t w = WaveIndex(scheme);
        Words = kWaveWords[w].data();
        Period = kWavePeriods[w].Length;
    }
    TColourWords Next() {
        const TColourWords words = Words[Phase];
        Phase = Phase + 1 == Period ? 0 : Phase + 1;
        return words;
    }

  private:
    const TColourWords* Words = kWaveWords[0].data();
    std::uint32_t Phase = 0;
    std::uint32_t Period = kWavePeriods[0].Length;
};
