#include "composer.h"

#include <utf8proc.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string_view>

namespace {

// Constant parameters of one brightness wave.
struct TColourWave {
    int Start[3];       // red, green, blue
    bool Moves[3];      // which channels follow the wave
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

struct THexTable {
    char Pair[256][2];
    constexpr THexTable() : Pair{} {
        constexpr char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            Pair[i][0] = digits[i >> 4];
            Pair[i][1] = digits[i & 15];
        }
    }
};
constexpr THexTable kHex;

using Byte = unsigned char;

// Finds where the character starting at `s` ends (s < end). `state` carries utf8proc's
// grapheme state between calls; it may be reset to 0 at any break.
const Byte* CharacterEndSlow(const Byte* s, const Byte* end, utf8proc_int32_t& state) {
    utf8proc_int32_t cp;
    utf8proc_ssize_t n = utf8proc_iterate(s, end - s, &cp);
    if (n < 0) {
        state = 0;
        return s + 1;
    }
    const Byte* q = s + n;
    while (q < end) {
        utf8proc_int32_t next;
        utf8proc_ssize_t m = utf8proc_iterate(q, end - q, &next);
        if (m < 0) {
            state = 0;
            break;
        }
        if (utf8proc_grapheme_break_stateful(cp, next, &state))
            break;
        cp = next;
        q += m;
    }
    return q;
}

// Two ASCII bytes in a row always break, except CR LF; anything else asks utf8proc.
inline const Byte* CharacterEnd(const Byte* s, const Byte* end, utf8proc_int32_t& state) {
    if (s[0] < 0x80) {
        if (s + 1 == end)
            return end;
        if (s[1] < 0x80) {
            state = 0;
            return s + ((s[0] == '\r' && s[1] == '\n') ? 2 : 1);
        }
    }
    return CharacterEndSlow(s, end, state);
}

std::size_t CountCharacters(std::string_view text) {
    auto s = reinterpret_cast<const Byte*>(text.data());
    const Byte* end = s + text.size();
    utf8proc_int32_t state = 0;
    std::size_t count = 0;
    while (s < end) {
        s = CharacterEnd(s, end, state);
        ++count;
    }
    return count;
}

// Writes into a buffer whose exact size was computed beforehand.
class TOutput {
public:
    explicit TOutput(char* p) : P(p) {}
    void Put(std::string_view text) {
        std::memcpy(P, text.data(), text.size());
        P += text.size();
    }
    void PutElement(const int rgb[3], const Byte* ch, std::size_t len) {
        std::memcpy(P, kElementOpen.data(), kElementOpen.size());
        P += kElementOpen.size();
        for (int c = 0; c < 3; ++c) {
            std::memcpy(P, kHex.Pair[rgb[c]], 2);
            P += 2;
        }
        std::memcpy(P, kElementMid.data(), kElementMid.size());
        P += kElementMid.size();
        if (len == 1)
            *P = static_cast<char>(*ch);
        else
            std::memcpy(P, ch, len);
        P += len;
        std::memcpy(P, kFontClose.data(), kFontClose.size());
        P += kFontClose.size();
    }
    char* Position() const { return P; }

private:
    char* P;
};

// Calls emit(first, length) for every character of the message, in order.
template <class Emit> void ForEachCharacter(std::string_view text, Emit emit) {
    auto s = reinterpret_cast<const Byte*>(text.data());
    const Byte* end = s + text.size();
    utf8proc_int32_t state = 0;
    while (s < end) {
        const Byte* e = CharacterEnd(s, end, state);
        emit(s, static_cast<std::size_t>(e - s));
        s = e;
    }
}

void WriteWave(TOutput& out, std::string_view message, const TColourWave& wave) {
    int rgb[3] = {wave.Start[0], wave.Start[1], wave.Start[2]};
    int counter = wave.CounterStart;
    int direction = +1;
    ForEachCharacter(message, [&](const Byte* ch, std::size_t len) {
        out.PutElement(rgb, ch, len);
        if (counter == kCounterLimit) {
            counter = wave.CounterRestart;
            direction = -direction;
        }
        for (int c = 0; c < 3; ++c)
            if (wave.Moves[c])
                rgb[c] += direction * kWaveStep;
        ++counter;
    });
}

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

void WriteRandom(TOutput& out, std::string_view message, std::uint32_t seed) {
    std::mt19937 engine(seed);
    int rgb[3];
    auto draw = [&] {
        for (int& channel : rgb)
            channel = DrawChannel(engine);
    };
    draw();
    ForEachCharacter(message, [&](const Byte* ch, std::size_t len) {
        out.PutElement(rgb, ch, len);
        draw();
    });
}

std::string Compose(const TLineRequest& r, std::uint32_t seed) {
    std::string line;
    if (r.Scheme == lsTags) {
        line.resize(r.OpenTags.size() + r.Message.size() + 2 * r.CloseTags.size() +
                    kFontClose.size());
        TOutput out(line.data());
        for (std::string_view piece : {std::string_view(r.OpenTags), std::string_view(r.Message),
                                       std::string_view(r.CloseTags),
                                       std::string_view(r.CloseTags), kFontClose})
            out.Put(piece);
        return line;
    }

    const std::size_t characters = CountCharacters(r.Message);
    line.resize(kSizeOpen.size() + r.SizeText.size() + 1 + r.OpenTags.size() +
                characters * kElementOverhead + r.Message.size() + r.CloseTags.size() +
                kFontClose.size());
    TOutput out(line.data());
    out.Put(kSizeOpen);
    out.Put(r.SizeText);
    out.Put(">");
    out.Put(r.OpenTags);
    if (r.Scheme == lsRandom)
        WriteRandom(out, r.Message, seed);
    else
        WriteWave(out, r.Message, kWaves[r.Scheme]);
    out.Put(r.CloseTags);
    out.Put(kFontClose);
    return line;
}

} // namespace

std::uint32_t UtcMillisecondsOfDay() {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const auto midnight = floor<days>(now);
    return static_cast<std::uint32_t>((now - midnight).count());
}

std::string ComposeLine(const TLineRequest& request, TSeedClock clock) {
    return Compose(request, request.Scheme == lsRandom ? clock() : 0);
}

std::string ComposeLineSeeded(const TLineRequest& request, std::uint32_t seed) {
    return Compose(request, seed);
}
