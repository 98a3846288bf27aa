#include "characters.h"

#include "characterrules.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <atomic>
#include <stdexcept>

namespace {

// ICU is asked about at most this much text at once: enough to cut the longest character.
constexpr std::size_t kWindow = TCharacters::kLongestCharacter + 4;

} // namespace

struct TCharacters::TRules {
    TRules() : Iterator(NewCharacterRules()) {}
    ~TRules() { utext_close(&Text); }
    std::unique_ptr<icu::BreakIterator> Iterator;
    UText Text = UTEXT_INITIALIZER;
    // The run in UTF-16, which ICU walks several times faster than UTF-8, and the byte
    // offset of every UTF-16 unit in it (one more for the run's end).
    UChar Units[kWindow + 8];
    std::uint32_t Offsets[kWindow + 9];
};

namespace {

// The table behind the fast paths, from ICU's own properties. A plain letter (no emoji, no
// Prepend) or a control joins nothing after it; a plain letter, a control, CR or LF joins
// nothing before it. No rule joins such a pair, whatever came earlier.
struct TShortTable {
    std::uint8_t Bits[0x800];
    TShortTable(std::uint8_t after, std::uint8_t before) {
        for (UChar32 cp = 0; cp < 0x800; ++cp) {
            const auto gcb = u_getIntPropertyValue(cp, UCHAR_GRAPHEME_CLUSTER_BREAK);
            const bool plain =
                gcb == U_GCB_OTHER && !u_hasBinaryProperty(cp, UCHAR_EXTENDED_PICTOGRAPHIC);
            const bool control = gcb == U_GCB_CONTROL || gcb == U_GCB_LF;
            Bits[cp] =
                static_cast<std::uint8_t>(((plain || control) ? after : 0) |
                                          ((plain || control || gcb == U_GCB_CR) ? before : 0));
        }
    }
};

// What the emoji fast path needs to know of a code point, from ICU's properties.
enum : std::uint8_t {
    kBase = 1,         // may start a character: Grapheme_Cluster_Break Other or a flag half
    kPictograph = 2,   // Extended_Pictographic, Grapheme_Cluster_Break Other
    kRegional = 4,     // a regional indicator, half of a flag
    kZwj = 8,          // ZERO WIDTH JOINER
    kJoinsBefore = 16, // Extend, ZWJ or SpacingMark: joins what comes before it
    kEmojiExtend = 32, // an Extend that only emoji take (see IsEmojiExtend)
};

// Variation selectors, skin tones, the keycap mark and the tag characters of subdivision
// flags: the extenders of emoji sequences, which never take part in the Indic rules.
bool IsEmojiExtend(UChar32 cp) {
    return cp == 0xFE0E || cp == 0xFE0F || (cp >= 0x1F3FB && cp <= 0x1F3FF) || cp == 0x20E3 ||
           (cp >= 0xE0020 && cp <= 0xE007F);
}

std::uint8_t ClassOf(UChar32 cp) {
    const auto gcb = u_getIntPropertyValue(cp, UCHAR_GRAPHEME_CLUSTER_BREAK);
    std::uint8_t bits = 0;
    if (gcb == U_GCB_OTHER || gcb == U_GCB_REGIONAL_INDICATOR)
        bits |= kBase;
    if (gcb == U_GCB_OTHER && u_hasBinaryProperty(cp, UCHAR_EXTENDED_PICTOGRAPHIC))
        bits |= kPictograph;
    if (gcb == U_GCB_REGIONAL_INDICATOR)
        bits |= kRegional;
    if (gcb == U_GCB_ZWJ)
        bits |= kZwj;
    if (gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ || gcb == U_GCB_SPACING_MARK)
        bits |= kJoinsBefore;
    if (gcb == U_GCB_EXTEND && IsEmojiExtend(cp))
        bits |= kEmojiExtend;
    return bits;
}

// The classes of the first two planes, where every emoji lives, asked of ICU a block at a
// time when first needed: the whole table would cost milliseconds at every start, and chat
// text touches a few blocks. Atomic, so that threads filling a block at once are harmless.
class TClassTable {
  public:
    std::uint8_t operator()(char32_t cp) {
        if (cp >= static_cast<char32_t>(kSize))
            return ClassOf(static_cast<UChar32>(cp));
        const std::size_t block = cp >> kBlockBits;
        if (!Ready[block].load(std::memory_order_acquire))
            Fill(block);
        return Bits[cp].load(std::memory_order_relaxed);
    }

  private:
    static constexpr UChar32 kSize = 0x20000;
    static constexpr int kBlockBits = 7;
    void Fill(std::size_t block) {
        const auto first = static_cast<UChar32>(block << kBlockBits);
        for (UChar32 cp = first; cp < first + (1 << kBlockBits); ++cp)
            Bits[cp].store(ClassOf(cp), std::memory_order_relaxed);
        Ready[block].store(true, std::memory_order_release);
    }
    std::atomic<std::uint8_t> Bits[kSize] = {};
    std::atomic<bool> Ready[kSize >> kBlockBits] = {};
};

char32_t Decode(const unsigned char* s, int length) {
    switch (length) {
    case 1:
        return s[0];
    case 2:
        return (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
    case 3:
        return (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
    default:
        return (s[0] & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 |
               (s[3] & 0x3Fu);
    }
}

} // namespace

std::size_t TCharacters::FastCluster(const Byte* s, std::size_t at, std::size_t n, bool last) {
    static TClassTable classOf;
    const Byte* end = s + n;
    std::size_t p = at;
    char32_t cp = 0;
    // The code point at p: its length, 0 when the text ends before it is whole, -1 invalid.
    const auto read = [&] {
        const int length = Utf8Sequence(s + p, end);
        if (length > 0)
            cp = Decode(s + p, length);
        return length;
    };
    int length = read();
    if (length <= 0)
        return 0;
    std::uint8_t bits = classOf(cp);
    if (!(bits & kBase))
        return 0;
    const bool pictograph = bits & kPictograph;
    p += static_cast<std::size_t>(length);
    if ((bits & kRegional) && p < n) { // a flag: the pair is one character
        length = read();
        if (length == 0)
            return 0;
        if (length > 0 && (classOf(cp) & kRegional))
            p += static_cast<std::size_t>(length);
    }
    for (;;) {
        if (p == n)
            return last ? p : 0;
        length = read();
        if (length < 0)
            return p; // nothing joins an invalid byte
        if (length == 0)
            return 0;
        bits = classOf(cp);
        if (bits & kEmojiExtend) {
            p += static_cast<std::size_t>(length);
            continue;
        }
        if (bits & kZwj) { // a pictograph after it joins the chain
            if (!pictograph)
                return 0;
            p += static_cast<std::size_t>(length);
            if (p == n)
                return 0;
            length = read();
            if (length <= 0 || !(classOf(cp) & kPictograph))
                return 0;
            p += static_cast<std::size_t>(length);
            continue;
        }
        if (bits & kJoinsBefore)
            return 0;
        return p; // anything else begins a character of its own
    }
}

std::unique_ptr<icu::BreakIterator> NewCharacterRules() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> rules(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !rules)
        throw std::runtime_error(std::string("ICU's character rules are missing: ") +
                                 u_errorName(status));
    return rules;
}

TCharacters::TCharacters() {
    static const TShortTable table(kNothingJoinsAfter, kNothingJoinsBefore);
    static_assert(sizeof table.Bits == kShortRange);
    Table = table.Bits;
}

TCharacters::~TCharacters() = default;

// The run of whole, valid code points from `at`, into the rules' text as UTF-16 with each
// unit's offset; returns where it ends, and says whether a character surely ends with it: so
// it does before an invalid byte and at the end of the last piece.
std::size_t TCharacters::GatherRun(const Byte* text, std::size_t at, std::size_t size, bool last,
                                   std::int32_t& units, bool& endCertain) {
    TRules& rules = *Rules;
    std::size_t run = at;
    units = 0;
    endCertain = false;
    char32_t prior = 0; // the code point before the last
    for (;;) {
        if (run == size) {
            endCertain = last;
            break;
        }
        if (run - at >= kWindow)
            break;
        const Byte* s = text + run;
        const int length = Utf8Sequence(s, text + size);
        if (length <= 0) {
            endCertain = length < 0 || last;
            break;
        }
        const auto offset = static_cast<std::uint32_t>(run - at);
        char32_t cp = s[0];
        if (length == 2)
            cp = (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
        else if (length == 3)
            cp = (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
        else if (length == 4)
            cp = (s[0] & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
        if (cp < 0x10000) {
            rules.Offsets[units] = offset;
            rules.Units[units++] = static_cast<UChar>(cp);
        } else {
            rules.Offsets[units] = offset;
            rules.Units[units++] = static_cast<UChar>(0xD7C0 + (cp >> 10));
            rules.Offsets[units] = offset;
            rules.Units[units++] = static_cast<UChar>(0xDC00 | (cp & 0x3FF));
        }
        run += static_cast<std::size_t>(length);
        // The run ends at an ASCII character that surely begins a character of its own
        // (only CR before LF and a Prepend before anything hold on to what follows), so
        // the fast paths take over again after the few characters that needed the rules.
        if (cp < 0x80 && cp != '\n' && offset > 0 && prior != '\r' &&
            u_getIntPropertyValue(static_cast<UChar32>(prior), UCHAR_GRAPHEME_CLUSTER_BREAK) !=
                U_GCB_PREPEND) {
            endCertain = run == size && last;
            break;
        }
        prior = cp;
    }
    rules.Offsets[units] = static_cast<std::uint32_t>(run - at);
    return run;
}

void TCharacters::WalkSlowly(const Byte* text, std::size_t at, std::size_t size, bool last) {
    Ends.clear();
    if (!Rules)
        Rules = std::make_unique<TRules>();
    TRules& rules = *Rules;
    std::int32_t units;
    bool endCertain;
    const std::size_t run = GatherRun(text, at, size, last, units, endCertain);

    UErrorCode status = U_ZERO_ERROR;
    utext_openUChars(&rules.Text, rules.Units, units, &status);
    rules.Iterator->setText(&rules.Text, status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("ICU cannot read the text: ") + u_errorName(status));

    // The rules look back only within a cluster, and ahead only at the next code point, so
    // every break before the run's last code point stands whatever follows the run.
    auto cut = [&](std::size_t start) { // the longest character's end: a code point's start
        std::size_t e = start + kLongestCharacter;
        while ((text[e] & 0xC0) == 0x80)
            --e;
        Ends.push_back(e);
    };
    std::size_t previous = at;
    for (std::int32_t b = rules.Iterator->next(); b != icu::BreakIterator::DONE;
         b = rules.Iterator->next()) {
        const std::size_t e = at + rules.Offsets[b];
        if (e == run && !endCertain)
            break;
        if (e - previous > kLongestCharacter)
            return cut(previous);
        Ends.push_back(e);
        previous = e;
    }
    if (!endCertain && run - previous > kLongestCharacter)
        cut(previous);
}

std::size_t TCharacters::Count(std::string_view text, std::vector<TOther>* others, bool* listed) {
    if (listed)
        *listed = others != nullptr;
    // Plain ASCII, the usual chat message, needs no segmentation: only CR LF joins.
    unsigned high = 0;
    std::size_t crlf = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        high |= static_cast<Byte>(text[i]);
        crlf += text[i] == '\r' && text[i + 1] == '\n';
    }
    if (!text.empty())
        high |= static_cast<Byte>(text.back());
    if (high < 0x80 && (crlf == 0 || !others))
        return text.size() - crlf;

    std::size_t count = 0;
    const auto begin = reinterpret_cast<const Byte*>(text.data());
    // The list takes no more memory than the text: past that (text of mostly invalid bytes,
    // say), it is given up and the text walked with the rules again.
    const std::size_t most = text.size() / sizeof(TOther);
    Walk(text, true, [&](const Byte* first, std::size_t length) {
        ++count;
        if (others && length != Utf8SequenceLength(*first)) [[unlikely]] {
            if (others->size() < most) {
                others->push_back({static_cast<std::size_t>(first - begin), length});
            } else {
                std::vector<TOther>().swap(*others);
                others = nullptr;
                if (listed)
                    *listed = false;
            }
        }
    });
    return count;
}
