#include "composer.h"

#include <utf8proc.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

// Finds where the character starting at `s` ends (s < end), asking utf8proc about every
// pair of code points. `state` carries utf8proc's grapheme state between calls; it may be
// reset to 0 at any break.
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

// Break properties of the code points below U+0800 (Latin, Greek, Cyrillic, Hebrew, Arabic),
// read once from utf8proc, so the common case needs no call per character.
constexpr std::uint8_t kNothingJoinsAfter = 1;  // a break always follows it, whatever comes
constexpr std::uint8_t kNothingJoinsBefore = 2; // after such a character it always begins anew
constexpr std::uint32_t kShortRange = 0x800;

struct TShortTable {
    std::uint8_t Bits[kShortRange];
    TShortTable() {
        for (utf8proc_int32_t cp = 0; cp < static_cast<utf8proc_int32_t>(kShortRange); ++cp) {
            const int bc = utf8proc_get_property(cp)->boundclass;
            const bool plain = bc == UTF8PROC_BOUNDCLASS_OTHER;
            const bool control = bc == UTF8PROC_BOUNDCLASS_CONTROL || bc == UTF8PROC_BOUNDCLASS_LF;
            Bits[cp] = static_cast<std::uint8_t>(
                ((plain || control) ? kNothingJoinsAfter : 0) |
                ((plain || control || bc == UTF8PROC_BOUNDCLASS_CR) ? kNothingJoinsBefore : 0));
        }
    }
};

const std::uint8_t* ShortTable() {
    static const TShortTable table;
    return table.Bits;
}

// Decodes a one- or two-byte sequence; returns its length, or 0 for anything else.
inline int DecodeShort(const Byte* s, const Byte* end, std::uint32_t& cp) {
    if (s[0] < 0x80) {
        cp = s[0];
        return 1;
    }
    if (s[0] >= 0xC2 && s[0] <= 0xDF && s + 1 < end && (s[1] & 0xC0) == 0x80) {
        cp = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
        return 2;
    }
    return 0;
}

// Decides the common case from the table; anything subtle goes to utf8proc.
inline const Byte* CharacterEnd(const Byte* s, const Byte* end, utf8proc_int32_t& state,
                                const std::uint8_t* table) {
    if (s + 1 < end && (s[0] | s[1]) < 0x80 && s[0] != '\r') {
        state = 0; // two ASCII bytes always break, except CR LF
        return s + 1;
    }
    std::uint32_t a, b;
    if (const int la = DecodeShort(s, end, a)) {
        const Byte* t = s + la;
        if (t == end)
            return end;
        if ((table[a] & kNothingJoinsAfter) && DecodeShort(t, end, b) &&
            (table[b] & kNothingJoinsBefore)) {
            state = 0;
            return t;
        }
    }
    return CharacterEndSlow(s, end, state);
}

// Bytes of the UTF-8 sequence that this lead byte announces (1 for anything else).
inline std::size_t SequenceLength(Byte lead) {
    return 1 + (lead >= 0xC0) + (lead >= 0xE0) + (lead >= 0xF0);
}

// How many characters the message has, and whether each of them is simply one UTF-8
// sequence as its lead byte announces. Most messages are such, and can then be walked
// again by lead bytes alone instead of being segmented twice.
struct TCount {
    std::size_t Characters = 0;
    bool OneSequenceEach = true;
};

TCount CountCharacters(std::string_view text) {
    // Plain ASCII, the usual chat message, needs no segmentation: only CR LF joins.
    unsigned high = 0;
    std::size_t crlf = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        high |= static_cast<Byte>(text[i]);
        crlf += text[i] == '\r' && text[i + 1] == '\n';
    }
    if (!text.empty())
        high |= static_cast<Byte>(text.back());
    if (high < 0x80)
        return {text.size() - crlf, crlf == 0};

    auto s = reinterpret_cast<const Byte*>(text.data());
    const Byte* end = s + text.size();
    const std::uint8_t* table = ShortTable();
    utf8proc_int32_t state = 0;
    TCount count;
    while (s < end) {
        const Byte* e = CharacterEnd(s, end, state, table);
        count.OneSequenceEach &= static_cast<std::size_t>(e - s) == SequenceLength(*s);
        s = e;
        ++count.Characters;
    }
    return count;
}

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
    void Put(std::string_view text) {
        std::memcpy(P, text.data(), text.size());
        P += text.size();
    }
    // One colour element: the opener with the hex colour, the character, the closer.
    void PutElement(const int rgb[3], const Byte* ch, std::size_t len) {
        static_assert(kElementOpen.size() == 14 && kElementMid.size() == 2);
        constexpr std::uint64_t open0 = Pack("<font co"), open1 = Pack("lor=\"#"),
                                mid = Pack("\">") << 32, close = Pack("</font>"),
                                closeRest = Pack("/font>"), closeFirst = Pack("<") << 56;
        const std::uint64_t r = kHex.Word[rgb[0]], g = kHex.Word[rgb[1]], b = kHex.Word[rgb[2]];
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

// Calls emit(first, length) for every character of the message, in order.
template <class Emit>
void ForEachCharacter(std::string_view text, bool oneSequenceEach, Emit emit) {
    auto s = reinterpret_cast<const Byte*>(text.data());
    const Byte* end = s + text.size();
    if (oneSequenceEach) {
        while (s < end) {
            const std::size_t length = SequenceLength(*s);
            emit(s, length);
            s += length;
        }
        return;
    }
    const std::uint8_t* table = ShortTable();
    utf8proc_int32_t state = 0;
    while (s < end) {
        const Byte* e = CharacterEnd(s, end, state, table);
        emit(s, static_cast<std::size_t>(e - s));
        s = e;
    }
}

template <TLineScheme Scheme>
void WriteWave(TOutput& out, std::string_view message, bool oneSequenceEach) {
    constexpr TColourWave wave = kWaves[Scheme];
    int rgb[3] = {wave.Start[0], wave.Start[1], wave.Start[2]};
    int counter = wave.CounterStart;
    int step = kWaveStep;
    ForEachCharacter(message, oneSequenceEach, [&](const Byte* ch, std::size_t len) {
        out.PutElement(rgb, ch, len);
        if (counter == kCounterLimit) {
            counter = wave.CounterRestart;
            step = -step;
        }
        for (int c = 0; c < 3; ++c)
            if (wave.Moves[c])
                rgb[c] += step;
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

void WriteRandom(TOutput& out, std::string_view message, bool oneSequenceEach, std::uint32_t seed) {
    std::mt19937 engine(seed);
    int rgb[3];
    auto draw = [&] {
        for (int& channel : rgb)
            channel = DrawChannel(engine);
    };
    draw();
    ForEachCharacter(message, oneSequenceEach, [&](const Byte* ch, std::size_t len) {
        out.PutElement(rgb, ch, len);
        draw();
    });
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

std::string Compose(const TLineRequest& r, std::uint32_t seed) {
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

    const TCount count = CountCharacters(r.Message);
    const std::size_t size = kSizeOpen.size() + r.SizeText.size() + 1 + r.OpenTags.size() +
                             count.Characters * kElementOverhead + r.Message.size() +
                             r.CloseTags.size() + kFontClose.size();
    Fill(line, size + kSlack, [&](char* p) {
        TOutput out(p);
        out.Put(kSizeOpen);
        out.Put(r.SizeText);
        out.Put(">");
        out.Put(r.OpenTags);
        if (r.Scheme == lsRandom)
            WriteRandom(out, r.Message, count.OneSequenceEach, seed);
        else if (r.Scheme == lsGold)
            WriteWave<lsGold>(out, r.Message, count.OneSequenceEach);
        else if (r.Scheme == lsSilver)
            WriteWave<lsSilver>(out, r.Message, count.OneSequenceEach);
        else if (r.Scheme == lsPink)
            WriteWave<lsPink>(out, r.Message, count.OneSequenceEach);
        else
            WriteWave<lsGreen>(out, r.Message, count.OneSequenceEach);
        out.Put(r.CloseTags);
        out.Put(kFontClose);
    });
    line.resize(size); // cuts the slack; shrinking keeps the one allocation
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
