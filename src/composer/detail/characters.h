// The characters of a message: where one ends and the next begins.
//
// A character is one extended grapheme cluster as current Unicode defines it (ICU's rules,
// which keep Indic conjuncts whole and know the properties of unassigned code points), so a
// letter with its accents, an emoji sequence or a flag is never split. A byte that is not
// valid UTF-8 is a character of its own. A cluster longer than kLongestCharacter bytes
// (only contrived text has one: hundreds of combining marks) is cut there and the rest
// begins anew, so text arriving in pieces never needs more than that held back.
//
// The common cases (ASCII, pairs of letters below U+0800, and emoji sequences) are decided
// from tables made from ICU's properties without asking ICU's rules; the text may arrive cut
// anywhere, even inside a UTF-8 sequence.
#pragma once

#include "text/utf8.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class TCharacters {
  public:
    static constexpr std::size_t kLongestCharacter = 1024;

    TCharacters();
    ~TCharacters();
    TCharacters(const TCharacters&) = delete;
    TCharacters& operator=(const TCharacters&) = delete;

    // Calls emit(first, length) for every character of `text`, in order, whose end is certain:
    // all of them when `last`; otherwise it stops before the one that what follows could still
    // lengthen. Returns how many bytes it walked; the rest must be offered again, with what
    // follows it.
    // Inlined into the caller, so that what `emit` writes stays in registers.
    template <class Emit>
    [[gnu::always_inline]] inline std::size_t Walk(std::string_view text, bool last, Emit&& emit);

    // A character that is not one UTF-8 sequence as its lead byte announces.
    struct TOther {
        std::size_t At;
        std::size_t Length;
    };
    // Counts the characters; with `others`, lists those that are not one sequence, so the
    // text can be walked again by lead bytes without the rules, unless the list would take
    // more memory than the text: `listed` says whether they are all there.
    std::size_t Count(std::string_view text, std::vector<TOther>* others = nullptr,
                      bool* listed = nullptr);
    // Calls emit(first, length) for every character of `text`, whose characters are known:
    // one UTF-8 sequence each, but for `others` (as Count listed them). No rules asked.
    template <class Emit>
    [[gnu::always_inline]] static inline void WalkKnown(std::string_view text,
                                                        const std::vector<TOther>& others,
                                                        Emit&& emit);

  private:
    using Byte = unsigned char;
    static constexpr std::uint8_t kNothingJoinsAfter = 1;  // a break follows it, whatever comes
    static constexpr std::uint8_t kNothingJoinsBefore = 2; // after such one it begins anew
    static constexpr std::uint32_t kShortRange = 0x800;

    // Decodes a one- or two-byte sequence; returns its length, or 0 for anything else.
    // (The bytes are read into whole words: spilled as a byte and read back as a word, the
    // lead byte would stall the loop at every character.)
    [[gnu::always_inline]] static int DecodeShort(const Byte* s, const Byte* end, std::uint32_t& cp) {
        const std::uint32_t lead = s[0];
        if (lead < 0x80) {
            cp = lead;
            return 1;
        }
        if (lead - 0xC2 <= 0xDF - 0xC2 && s + 1 < end) {
            const std::uint32_t trail = s[1];
            if ((trail & 0xC0) == 0x80) {
                cp = (lead & 0x1F) << 6 | (trail & 0x3F);
                return 2;
            }
        }
        return 0;
    }

    // How many of the eight bytes at s are ASCII other than CR, from the first.
    static std::size_t AsciiRun(const Byte* s) {
        std::uint64_t word;
        std::memcpy(&word, s, 8);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
        const std::uint64_t cr = word ^ (ones * '\r');
        // The lowest byte flagged is exact in both: a high bit, or a CR (a zero byte of cr).
        const std::uint64_t other = (word & highs) | ((cr - ones) & ~cr & highs);
        return other ? static_cast<std::size_t>(std::countr_zero(other)) / 8 : 8;
    }

    // The end of the character at `at` when it is a common one whose end is plain at once:
    // a pictograph, a flag or any other plain code point, with the emoji extenders after it
    // (variation selectors, skin tones, the keycap mark, tag characters) and ZWJ chains of
    // pictographs (👩‍❤️‍💋‍👨, 🏳️‍🌈, 1️⃣, 🏴󠁧󠁢󠁳󠁣󠁴󠁿). 0 when ICU's rules must decide.
    static std::size_t FastCluster(const Byte* s, std::size_t at, std::size_t n, bool last);

    // The full rules from `at`, a character's start: fills Ends with the ends of the
    // characters that are certain (none when more text is needed).
    void WalkSlowly(const Byte* text, std::size_t at, std::size_t size, bool last);
    std::size_t GatherRun(const Byte* text, std::size_t at, std::size_t size, bool last,
                          std::int32_t& units, bool& endCertain);

    struct TRules;
    std::unique_ptr<TRules> Rules; // ICU's iterator, made when first needed
    const std::uint8_t* Table;     // kNothingJoins* of every code point below kShortRange
    std::vector<std::size_t> Ends;
};

template <class Emit>
inline std::size_t TCharacters::Walk(std::string_view text, bool last, Emit&& emit) {
    const auto s = reinterpret_cast<const Byte*>(text.data());
    const std::size_t n = text.size();
    const Byte* end = s + n;
    std::size_t at = 0;
    while (at < n) {
        // Plain ASCII, eight bytes at a time: a byte followed by another is a character of
        // its own, but for CR before LF.
        while (n - at >= 8) {
            const std::size_t run = AsciiRun(s + at);
            if (run <= 1)
                break;
            for (std::size_t i = 0; i + 1 < run; ++i)
                emit(s + at + i, 1);
            at += run - 1;
            if (run < 8)
                break;
        }
        // Runs of one- and two-byte characters: each is decoded once, as the next one of the
        // pair that decides the break before it, and carried on as the current one. (Branches
        // on the lead bytes, not arithmetic: the next character's start is then known before
        // its bytes are read, so characters do not wait for each other.)
        std::uint32_t a, b;
        if (int la = DecodeShort(s + at, end, a)) {
            const std::uint8_t* table = Table; // a local: what emit writes cannot move it
            std::uint8_t bits = table[a];
            for (;;) {
                const std::size_t next = at + static_cast<std::size_t>(la);
                if (next == n) {
                    if (last) {
                        emit(s + at, static_cast<std::size_t>(la));
                        at = n;
                    }
                    return at;
                }
                const int lb = DecodeShort(s + next, end, b);
                if (!lb)
                    break;
                const std::uint8_t nextBits = table[b];
                if (!(bits & kNothingJoinsAfter) || !(nextBits & kNothingJoinsBefore))
                    break;
                emit(s + at, static_cast<std::size_t>(la));
                at = next;
                la = lb;
                bits = nextBits;
            }
        }
        const int length = Utf8Sequence(s + at, end);
        if (length < 0 || (length == 0 && last)) {
            emit(s + at, 1);
            ++at;
            continue;
        }
        if (length == 0)
            break;
        if (const std::size_t e = FastCluster(s, at, n, last)) {
            emit(s + at, e - at);
            at = e;
            continue;
        }
        WalkSlowly(s, at, n, last);
        if (Ends.empty())
            break;
        for (const std::size_t e : Ends) {
            emit(s + at, e - at);
            at = e;
        }
    }
    return at;
}

template <class Emit>
inline void TCharacters::WalkKnown(std::string_view text, const std::vector<TOther>& others,
                                   Emit&& emit) {
    const auto begin = reinterpret_cast<const Byte*>(text.data());
    const Byte* end = begin + text.size();
    const Byte* s = begin;
    // Branches, not arithmetic, on the lead byte: the next character's start is then known
    // before this one's byte is read, so characters do not wait for each other.
    const auto sequences = [&](const Byte* to) __attribute__((always_inline)) {
        while (s < to) {
            if (*s < 0x80) {
                emit(s, 1);
                ++s;
            } else if (*s - 0xC0u < 0x20u) {
                emit(s, 2);
                s += 2;
            } else {
                const std::size_t length = Utf8SequenceLength(*s);
                emit(s, length);
                s += length;
            }
        }
    };
    for (const TOther& other : others) {
        sequences(begin + other.At);
        emit(s, other.Length);
        s += other.Length;
    }
    sequences(end);
}
