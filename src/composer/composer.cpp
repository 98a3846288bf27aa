#include "composer.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <random>
#include <string_view>

namespace {

// Constant parameters of one brightness wave.
struct TColourWave {
    int Start[3];  // red, green, blue
    bool Moves[3]; // which channels follow the wave
    int CounterStart;
    int CounterRestart;
};

constexpr TColourWave kWaves[] = {
    /* lsGold   */ {{80, 80, 0}, {true, true, false}, 4, 4},
    /* lsSilver */ {{0, 80, 80}, {false, true, true}, 4, 4},
    /* lsPink   */ {{80, 0, 80}, {true, false, true}, 3, 3},
    /* lsGreen  */ {{0, 80, 0}, {false, true, false}, 4, 4},
};
constexpr int kWaveStep = 20;
constexpr int kCounterLimit = 10;

constexpr int kRandomLow = 60;
constexpr int kRandomHigh = 255;

constexpr std::string_view kSizeOpen = "<font size=";
constexpr std::string_view kElementOpen = "<font color=\"#";
constexpr std::string_view kElementMid = "\">";
constexpr std::string_view kFontClose = "</font>";
// Bytes of one colour element besides its character: opener, six hex digits, "\">", closer.
constexpr std::size_t kElementOverhead =
    kElementOpen.size() + 6 + kElementMid.size() + kFontClose.size();

// Two upper-case hex digits of every channel value, the first in the low byte.
struct THexTable {
    std::uint16_t Word[256];
    constexpr THexTable() : Word{} {
        constexpr char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i)
            Word[i] = static_cast<std::uint16_t>(digits[i >> 4] | digits[i & 15] << 8);
    }
};
constexpr THexTable kHex;

using Byte = unsigned char;

// Little-endian packing of up to eight bytes, so a piece of an element is one store.
constexpr std::uint64_t Pack(std::string_view bytes) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        word |= std::uint64_t(static_cast<Byte>(bytes[i])) << (8 * i);
    return word;
}

inline void Store(char* p, std::uint64_t word) {
    if constexpr (std::endian::native != std::endian::little)
        word = __builtin_bswap64(word);
    std::memcpy(p, &word, 8);
}

// Bytes past the exact end that an element's last word store may touch; cut off at the end.
constexpr std::size_t kSlack = 8;

// Writes into a buffer whose exact size (plus kSlack) was computed beforehand.
class TOutput {
  public:
    explicit TOutput(char* p) : P(p) {}
    char* End() const { return P; }
    void Put(std::string_view text) {
        std::memcpy(P, text.data(), text.size());
        P += text.size();
    }
    // One colour element: the opener with the hex colour, the character, the closer.
    void PutElement(int red, int green, int blue, const Byte* ch, std::size_t len) {
        static_assert(kElementOpen.size() == 14 && kElementMid.size() == 2);
        constexpr std::uint64_t open0 = Pack("<font co"), open1 = Pack("lor=\"#"),
                                mid = Pack("\">") << 32, close = Pack("</font>"),
                                closeRest = Pack("/font>"), closeFirst = Pack("<") << 56;
        const std::uint64_t r = kHex.Word[red], g = kHex.Word[green], b = kHex.Word[blue];
        Store(P, open0);
        Store(P + 8, open1 | r << 48);
        if (len == 1) {
            Store(P + 16, g | b << 16 | mid | std::uint64_t(*ch) << 48 | closeFirst);
            Store(P + 24, closeRest);
            P += 30;
            return;
        }
        if (len == 2) { // Cyrillic, Greek, accented Latin: the character fits the same word
            Store(P + 16,
                  g | b << 16 | mid | std::uint64_t(ch[0]) << 48 | std::uint64_t(ch[1]) << 56);
            Store(P + 24, close);
            P += 31;
            return;
        }
        Store(P + 16, g | b << 16 | mid);
        P += 22;
        std::memcpy(P, ch, len);
        P += len;
        Store(P, close);
        P += kFontClose.size();
    }

  private:
    char* P;
};

// Uniform integer in [low, high] from mt19937's raw output by rejection, so the result is
// the same with every standard library (uniform_int_distribution's is not).
int DrawChannel(std::mt19937& engine) {
    constexpr std::uint32_t span = kRandomHigh - kRandomLow + 1;
    constexpr std::uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % span + 1) % span;
    std::uint32_t r;
    do {
        r = static_cast<std::uint32_t>(engine());
    } while (r > limit);
    return kRandomLow + static_cast<int>(r % span);
}

// A line of many megabytes is written into freshly mapped memory, and faulting it in 4 KiB
// pages costs more than composing it; asking for huge pages cuts the faults 512-fold.
void PreferHugePages(char* p, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = 2 << 20;
    if (size < 4 * kHuge)
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + size) & ~(kHuge - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // only a hint
#else
    (void)p;
    (void)size;
#endif
}

// Sizes the line without first zero-filling it where the library allows: every byte gets
// written anyway, and for long messages the fill costs as much as a pass of the writing.
template <class Write> void Fill(std::string& line, std::size_t size, Write write) {
#if defined(__cpp_lib_string_resize_and_overwrite)
    // Returns `size`, not the length handed in: GCC 12's library may hand in a larger one.
    line.resize_and_overwrite(size, [&](char* p, std::size_t) {
        PreferHugePages(p, size);
        write(p);
        return size;
    });
#else
    line.resize(size);
    write(line.data());
#endif
}

} // namespace

std::uint32_t UtcMillisecondsOfDay() {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const auto midnight = floor<days>(now);
    return static_cast<std::uint32_t>((now - midnight).count());
}

// Room for the elements of `bytes` bytes of message: at most one element per byte.
constexpr std::size_t ElementsRoom(std::size_t bytes) {
    return bytes * (kElementOverhead + 1) + kSlack;
}

std::size_t TLineStream::BeginRoom(const TLineRequest& frame) {
    if (frame.Scheme == lsTags)
        return frame.OpenTags.size();
    return kSizeOpen.size() + frame.SizeText.size() + 1 + frame.OpenTags.size();
}

char* TLineStream::Begin(const TLineRequest& frame, char* out) {
    Frame = &frame;
    Held.clear();
    Known = nullptr;
    TOutput o(out);
    if (frame.Scheme != lsTags) {
        if (frame.Scheme != lsRandom) {
            const TColourWave& wave = kWaves[frame.Scheme];
            std::copy(wave.Start, wave.Start + 3, Rgb);
            Counter = wave.CounterStart;
            Step = kWaveStep;
        }
        o.Put(kSizeOpen);
        o.Put(frame.SizeText);
        o.Put(">");
    }
    o.Put(frame.OpenTags);
    return o.End();
}

std::size_t TLineStream::WriteRoom(std::size_t pieceSize) const {
    return Frame->Scheme == lsTags ? pieceSize : ElementsRoom(Held.size() + pieceSize);
}

char* TLineStream::Write(std::string_view piece, char* out) {
    if (Frame->Scheme == lsTags)
        return std::copy(piece.begin(), piece.end(), out);
    std::size_t taken;
    // The held-back character is settled with as little of the piece as decides it; the
    // rest of the piece is walked where it lies.
    while (!Held.empty()) {
        if (piece.empty())
            return out;
        const std::size_t held = Held.size();
        const std::size_t added = std::min(piece.size(), TCharacters::kLongestCharacter + 8);
        Held.append(piece.substr(0, added));
        out = Put(Held, false, out, taken);
        if (taken >= held) {
            piece.remove_prefix(taken - held);
            Held.clear();
            break;
        }
        Held.erase(0, taken);
        if (added == piece.size())
            return out;
        Held.resize(held - taken);
    }
    out = Put(piece, false, out, taken);
    Held.assign(piece.substr(taken));
    return out;
}

std::size_t TLineStream::EndRoom(std::size_t restSize) const {
    if (Frame->Scheme == lsTags)
        return restSize + 2 * Frame->CloseTags.size() + kFontClose.size();
    return ElementsRoom(Held.size() + restSize) + Frame->CloseTags.size() + kFontClose.size();
}

char* TLineStream::End(std::string_view rest, char* out) {
    if (Frame->Scheme == lsTags || !Held.empty())
        return End(Write(rest, out));
    std::size_t taken;
    return End(Put(rest, true, out, taken));
}

char* TLineStream::End(char* out) {
    if (Frame->Scheme != lsTags && !Held.empty()) {
        std::size_t taken;
        out = Put(Held, true, out, taken);
        Held.clear();
    }
    TOutput o(out);
    o.Put(Frame->CloseTags);
    if (Frame->Scheme == lsTags)
        o.Put(Frame->CloseTags);
    o.Put(kFontClose);
    return o.End();
}

template <TLineScheme Scheme, bool LeadBytes>
char* TLineStream::PutAs(std::string_view text, bool last, char* out, std::size_t& taken) {
    TOutput o(out);
    auto walk = [&](auto emit) __attribute__((always_inline)) {
        if constexpr (LeadBytes) {
            const auto begin = reinterpret_cast<const Byte*>(text.data());
            const Byte* end = begin + text.size();
            const Byte* s = begin;
            for (const TCharacters::TOther& other : *Known) {
                for (const Byte* to = begin + other.At; s < to;) {
                    const std::size_t length = TCharacters::SequenceLength(*s);
                    emit(s, length);
                    s += length;
                }
                emit(s, other.Length);
                s += other.Length;
            }
            while (s < end) {
                const std::size_t length = TCharacters::SequenceLength(*s);
                emit(s, length);
                s += length;
            }
            taken = text.size();
        } else {
            taken = Characters.Walk(text, last, emit);
        }
    };
    if constexpr (Scheme == lsRandom) {
        walk([&](const Byte* ch, std::size_t length) {
            const int red = DrawChannel(Engine), green = DrawChannel(Engine);
            o.PutElement(red, green, DrawChannel(Engine), ch, length);
        });
    } else {
        // The channels are plain variables, not an array: the compiler would otherwise add
        // them up as a vector and read each back from memory, a stall at every character.
        constexpr TColourWave wave = kWaves[Scheme];
        int red = Rgb[0], green = Rgb[1], blue = Rgb[2];
        int counter = Counter;
        int step = Step;
        walk([&](const Byte* ch, std::size_t length) {
            o.PutElement(red, green, blue, ch, length);
            if (counter == kCounterLimit) {
                counter = wave.CounterRestart;
                step = -step;
            }
            red += wave.Moves[0] ? step : 0;
            green += wave.Moves[1] ? step : 0;
            blue += wave.Moves[2] ? step : 0;
            ++counter;
        });
        Rgb[0] = red;
        Rgb[1] = green;
        Rgb[2] = blue;
        Counter = counter;
        Step = step;
    }
    return o.End();
}

char* TLineStream::Put(std::string_view text, bool last, char* out, std::size_t& taken) {
    const auto as = [&]<TLineScheme Scheme>() {
        return Known ? PutAs<Scheme, true>(text, last, out, taken)
                     : PutAs<Scheme, false>(text, last, out, taken);
    };
    switch (Frame->Scheme) {
    case lsGold:
        return as.template operator()<lsGold>();
    case lsSilver:
        return as.template operator()<lsSilver>();
    case lsPink:
        return as.template operator()<lsPink>();
    case lsGreen:
        return as.template operator()<lsGreen>();
    default:
        return as.template operator()<lsRandom>();
    }
}

std::string ComposeLine(const TLineRequest& request, TSeedClock clock) {
    return ComposeLineSeeded(request, request.Scheme == lsRandom ? clock() : 0);
}

std::string ComposeLineSeeded(const TLineRequest& r, std::uint32_t seed) {
    std::string line;
    if (r.Scheme == lsTags) {
        Fill(line,
             r.OpenTags.size() + r.Message.size() + 2 * r.CloseTags.size() + kFontClose.size(),
             [&](char* p) {
                 TOutput out(p);
                 for (std::string_view piece : {r.OpenTags, r.Message, r.CloseTags, r.CloseTags})
                     out.Put(piece);
                 out.Put(kFontClose);
             });
        return line;
    }

    // The exact size first, so the line is written once, in place; the count notes the
    // characters that are not one UTF-8 sequence, so the writing needs no rules again.
    TLineStream stream;
    stream.Seed(seed);
    std::vector<TCharacters::TOther> others;
    const TCharacters::TCount count = stream.Characters.Count(r.Message, &others);
    const std::size_t size = TLineStream::BeginRoom(r) + count.Characters * kElementOverhead +
                             r.Message.size() + r.CloseTags.size() + kFontClose.size();
    Fill(line, size + kSlack, [&](char* p) {
        p = stream.Begin(r, p);
        stream.Known = &others;
        std::size_t taken;
        p = stream.Put(r.Message, true, p, taken);
        stream.End(p);
    });
    line.resize(size); // cuts the slack; shrinking keeps the one allocation
    return line;
}
