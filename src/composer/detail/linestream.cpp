#include "linestream.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <type_traits>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view kSizeOpen = "<font size=";
constexpr std::string_view kElementOpen = "<font color=\"#";
constexpr std::string_view kElementMid = "\">";
constexpr std::string_view kFontClose = "</font>";
// Bytes of one colour element besides its character: opener, six hex digits, "\">", closer.
constexpr std::size_t kElementOverhead =
    kElementOpen.size() + 6 + kElementMid.size() + kFontClose.size();

using Byte = unsigned char;

inline void Store(char* p, std::uint64_t word) {
    if constexpr (std::endian::native != std::endian::little)
        word = __builtin_bswap64(word);
    std::memcpy(p, &word, 8);
}

// The next colour of a source, as an element's words: a wave has them ready.
template <class Source> [[gnu::always_inline]] inline TColourWords WordsOfNext(Source& source) {
    if constexpr (std::is_same_v<Source, TWaveWords>)
        return source.Next();
    else
        return WordsOf(source.Next());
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
    void PutElement(TColourWords colour, const Byte* ch, std::size_t len) {
        static_assert(kElementOpen.size() == 14 && kElementMid.size() == 2);
        constexpr std::uint64_t open0 = Pack("<font co"), close = Pack("</font>"),
                                closeRest = Pack("/font>"), closeFirst = Pack("<") << 56;
        Store(P, open0);
        Store(P + 8, colour.Open);
        if (len <= 2) {
            // One byte or two (Cyrillic, Greek, accented Latin): the character fits the same
            // word as the colour's end, followed by the closer's '<' or its second byte. No
            // branch on which: in mixed text it would be a guess at every character.
            const std::uint64_t two = 0 - std::uint64_t(len == 2);
            const std::uint64_t second = (std::uint64_t(ch[len - 1]) << 56 & two) |
                                         (closeFirst & ~two);
            Store(P + 16, colour.Mid | std::uint64_t(ch[0]) << 48 | second);
            Store(P + 24, (close & two) | (closeRest & ~two));
            P += 29 + len;
            return;
        }
        Store(P + 16, colour.Mid);
        P += 22;
        std::memcpy(P, ch, len);
        P += len;
        Store(P, close);
        P += kFontClose.size();
    }
    // Characters sharing one element are written in three steps, as they come: the opener,
    // the characters with '<' and '&' as entities (so typed markup stays text, as it does one
    // character to an element), the closer.
    void PutOpen(TColourWords colour) {
        Store(P, Pack("<font co"));
        Store(P + 8, colour.Open);
        Store(P + 16, colour.Mid);
        P += 22;
    }
    void PutEscaped(const Byte* ch, std::size_t len) {
        for (const Byte* end = ch + len; ch < end; ++ch) {
            if (*ch == '<')
                Put("&lt;");
            else if (*ch == '&')
                Put("&amp;");
            else
                *P++ = static_cast<char>(*ch);
        }
    }

  private:
    char* P;
};

// A line of many megabytes is written into freshly mapped memory, and faulting it in 4 KiB
// pages costs more than composing it; asking for huge pages cuts the faults 512-fold. Unused
// where the library cannot size a string without filling it (the page's).
[[maybe_unused]] void PreferHugePages(char* p, std::size_t size) {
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

// What writing the message's '<' as "&lt;" and '&' as "&amp;" adds to its length.
std::size_t EscapesIn(std::string_view text) {
    std::size_t added = 0;
    for (const char c : text)
        added += c == '<' ? 3 : c == '&' ? 4 : 0;
    return added;
}

} // namespace

// Room for the elements of `bytes` bytes of message: at most one element per byte.
constexpr std::size_t ElementsRoom(std::size_t bytes) {
    return bytes * (kElementOverhead + 1) + kSlack;
}

std::size_t TLineStream::BeginRoom(const TLineRequest& frame) {
    if (SchemeInfo(frame.Scheme).Kind == TSchemeKind::Tags)
        return frame.OpenTags.size();
    return kSizeOpen.size() + frame.SizeText.size() + 1 + frame.OpenTags.size();
}

// The line's start: the size opener and the opening tags, or the opening tags alone for the
// plain message. The colour source starts afresh, but for the random stream.
char* TLineStream::PutFrameStart(const TLineRequest& frame, char* out) {
    Frame = &frame;
    Kind = SchemeInfo(frame.Scheme).Kind;
    Held.clear();
    Known = nullptr;
    Runs = {}; // a line of its own: runs are set by a plan, never left from the last line
    TOutput o(out);
    if (Kind == TSchemeKind::Wave)
        Wave = TWaveWords(frame.Scheme);
    if (Kind != TSchemeKind::Tags) {
        o.Put(kSizeOpen);
        o.Put(frame.SizeText);
        o.Put(">");
    }
    o.Put(frame.OpenTags);
    return o.End();
}

char* TLineStream::Begin(const TLineRequest& frame, char* out) {
    if (!StreamsUnplanned(frame))
        throw std::logic_error("own colours and a limit need the characters counted: Plan first");
    return PutFrameStart(frame, out);
}

// What a plan settles before the first element: the gradient's length, and the runs when
// characters share elements.
void TLineStream::StartColours(const TLineRequest& frame, const TPlan& plan) {
    if (Kind == TSchemeKind::Own)
        Own = TOwnColours(frame.Stops, plan.Elements);
    Runs = {};
    if (plan.Elements < plan.Characters) {
        Runs.On = true;
        Runs.Characters = plan.Characters;
        Runs.Elements = plan.Elements;
        Runs.RunEnd = Runs.EndOf(0);
    }
}

char* TLineStream::Begin(const TLineRequest& frame, const TPlan& plan, char* out) {
    out = PutFrameStart(frame, out);
    StartColours(frame, plan);
    return out;
}

// Room for the characters of `bytes` bytes: at most one element a byte, or in runs, an
// element a byte at most and each byte at most an entity of five.
static std::size_t PieceRoom(std::size_t bytes, bool runs) {
    return runs ? bytes * (kElementOverhead + 5) + kSlack : ElementsRoom(bytes);
}

std::size_t TLineStream::WriteRoom(std::size_t pieceSize) const {
    return Kind == TSchemeKind::Tags ? pieceSize : PieceRoom(Held.size() + pieceSize, Runs.On);
}

char* TLineStream::Write(std::string_view piece, char* out) {
    if (Kind == TSchemeKind::Tags)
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
    const std::size_t closers = 2 * Frame->CloseTags.size() + kFontClose.size();
    if (Kind == TSchemeKind::Tags)
        return restSize + closers;
    return PieceRoom(Held.size() + restSize, Runs.On) + closers;
}

char* TLineStream::End(std::string_view rest, char* out) {
    if (Kind == TSchemeKind::Tags || !Held.empty())
        return End(Write(rest, out));
    std::size_t taken;
    return End(Put(rest, true, out, taken));
}

char* TLineStream::End(char* out) {
    if (Kind != TSchemeKind::Tags && !Held.empty()) {
        std::size_t taken;
        out = Put(Held, true, out, taken);
        Held.clear();
    }
    // The plain message's line ends with its closing tags twice and a font closer, though
    // it opened no font: that is the line it has always made, and chats take it.
    TOutput o(out);
    o.Put(Frame->CloseTags);
    if (Kind == TSchemeKind::Tags)
        o.Put(Frame->CloseTags);
    o.Put(kFontClose);
    return o.End();
}

template <class Source, bool ByLeadBytes>
char* TLineStream::PutAs(Source& source, std::string_view text, bool last, char* out,
                         std::size_t& taken) {
    // A local copy of the source, so that its state stays in registers through the loop.
    Source colours = source;
    TOutput o(out);
    const auto emit = [&](const Byte* ch, std::size_t length) __attribute__((always_inline)) {
        o.PutElement(WordsOfNext(colours), ch, length);
    };
    if constexpr (ByLeadBytes) {
        TCharacters::WalkKnown(text, *Known, emit);
        taken = text.size();
    } else {
        taken = Characters.Walk(text, last, emit);
    }
    source = colours;
    return o.End();
}

char* TLineStream::Put(std::string_view text, bool last, char* out, std::size_t& taken) {
    const auto as = [&](auto& source) {
        using Source = std::remove_reference_t<decltype(source)>;
        if (Runs.On)
            return Known ? PutRuns<Source, true>(source, text, last, out, taken)
                         : PutRuns<Source, false>(source, text, last, out, taken);
        return Known ? PutAs<Source, true>(source, text, last, out, taken)
                     : PutAs<Source, false>(source, text, last, out, taken);
    };
    switch (Kind) {
    case TSchemeKind::Wave:
        return as(Wave);
    case TSchemeKind::Random:
        return as(Random);
    case TSchemeKind::Own:
        return as(Own);
    case TSchemeKind::Tags:
        break;
    }
    throw std::logic_error("the plain message has no colours");
}

// The characters shared out over Runs.Elements elements, in runs whose lengths differ by at
// most one: run j ends after character Runs.EndOf(j). A run may go on into the next text.
template <class Source, bool ByLeadBytes>
char* TLineStream::PutRuns(Source& source, std::string_view text, bool last, char* out,
                           std::size_t& taken) {
    TOutput o(out);
    const auto emit = [&](const Byte* ch, std::size_t length) {
        if (!Runs.Open) {
            o.PutOpen(WordsOfNext(source));
            Runs.Open = true;
        }
        o.PutEscaped(ch, length);
        if (++Runs.Seen < Runs.RunEnd)
            return;
        o.Put(kFontClose);
        Runs.Open = false;
        Runs.RunEnd = Runs.EndOf(++Runs.Run);
    };
    if constexpr (ByLeadBytes) {
        TCharacters::WalkKnown(text, *Known, emit);
        taken = text.size();
    } else {
        taken = Characters.Walk(text, last, emit);
    }
    return o.End();
}

TLineStream::TPlan TLineStream::Plan(const TLineRequest& r, bool listOthers) {
    CheckOwnStops(r);
    const TSchemeKind kind = SchemeInfo(r.Scheme).Kind;
    const TCountUnit unit = r.Limit.Unit;
    TPlan plan;
    const std::size_t closers = r.CloseTags.size() + kFontClose.size();
    if (kind == TSchemeKind::Tags) {
        plan.Bytes = r.OpenTags.size() + r.Message.size() + r.CloseTags.size() + closers;
        if (r.Limit.Max) {
            // Counted as one text: bytes that are not UTF-8 on their own may be at their
            // meeting.
            plan.Length = LengthIn(r.OpenTags + r.Message + r.CloseTags + r.CloseTags, unit) +
                          kFontClose.size();
            if (plan.Length > r.Limit.Max)
                throw TLineTooLong(r.Limit, plan.Length);
        }
        return plan;
    }
    // The exact size first, so the line is written once, in place; the count notes the
    // characters that are not one UTF-8 sequence, so the writing needs no rules again.
    plan.Characters = Characters.Count(r.Message, listOthers ? &plan.Others : nullptr, &plan.Known);
    plan.Elements = plan.Characters;
    if (r.Limit.Max) {
        // An element adds the same ASCII to the line in either unit.
        // The tags meet only when there is no message between them.
        const std::size_t tags = r.Message.empty()
                                     ? LengthIn(r.OpenTags + r.CloseTags, unit)
                                     : LengthIn(r.OpenTags, unit) + LengthIn(r.CloseTags, unit);
        const std::size_t fixed = kSizeOpen.size() + LengthIn(r.SizeText, unit) + 1 + tags +
                                  LengthIn(r.Message, unit) + kFontClose.size();
        // Every character its own element: the line without a limit, byte for byte.
        const std::size_t whole = fixed + plan.Characters * kElementOverhead;
        if (whole <= r.Limit.Max) {
            plan.Length = whole;
        } else {
            // Fewer elements than characters: runs write '<' and '&' as entities, and those
            // cost the same in either unit. With many of them the whole line can be shorter
            // than one of a few elements less, which is why it was tried on its own.
            plan.Escapes = EscapesIn(r.Message);
            const std::size_t escaped = fixed + plan.Escapes;
            if (plan.Characters < 2 || escaped + kElementOverhead > r.Limit.Max)
                throw TLineTooLong(r.Limit,
                                   plan.Characters < 2 ? whole : escaped + kElementOverhead);
            plan.Elements =
                std::min(plan.Characters - 1, (r.Limit.Max - escaped) / kElementOverhead);
            plan.Length = escaped + plan.Elements * kElementOverhead;
        }
    }
    plan.Bytes =
        BeginRoom(r) + plan.Elements * kElementOverhead + r.Message.size() + plan.Escapes + closers;
    return plan;
}

std::size_t TLineStream::Room(const TPlan& plan) {
    return plan.Bytes + kSlack;
}

char* TLineStream::Whole(const TLineRequest& r, const TPlan& plan, char* out) {
    out = PutFrameStart(r, out);
    if (Kind == TSchemeKind::Tags)
        return End(std::copy(r.Message.begin(), r.Message.end(), out));
    StartColours(r, plan);
    Known = plan.Known ? &plan.Others : nullptr;
    std::size_t taken;
    out = Put(r.Message, true, out, taken);
    Known = nullptr;
    return End(out);
}

std::string TLineStream::WholeLine(const TLineRequest& r, const TPlan& plan) {
    std::string line;
    Fill(line, Room(plan), [&](char* p) { Whole(r, plan, p); });
    line.resize(plan.Bytes); // cuts the slack; shrinking keeps the one allocation
    return line;
}

// Own colours with a usable gradient and no limit: the line that needs only the count of
// characters before it can be written.
static bool OwnWithoutLimit(const TLineRequest& r) {
    return SchemeInfo(r.Scheme).Kind == TSchemeKind::Own && r.Limit.Max == 0 &&
           r.Stops.size() >= kMinStops && r.Stops.size() <= kMaxStops;
}

bool TLineStream::InOneWalk(const TLineRequest& r) {
    return OwnWithoutLimit(r) && r.Message.size() <= kOneWalkMost;
}

std::size_t TLineStream::OneWalkRoom(const TLineRequest& r) {
    return BeginRoom(r) + ElementsRoom(r.Message.size()) + r.CloseTags.size() +
           kFontClose.size();
}

char* TLineStream::OneWalk(const TLineRequest& r, char* out) {
    if (!InOneWalk(r))
        throw std::logic_error("one walk is for own colours without a limit: use Whole");
    out = PutFrameStart(r, out);
    char* const first = out;
    ColourAt.clear();
    TOutput o(out);
    Characters.Walk(r.Message, true, [&](const Byte* ch, std::size_t length) {
        ColourAt.push_back(static_cast<std::uint32_t>(o.End() - first) + 8);
        o.PutElement({}, ch, length);
    });
    // The colour is the element's second word and the first six bytes of its third.
    const std::vector<TRgb>& colours = Gradients.Colours(r.Stops, ColourAt.size());
    const std::uint32_t* at = ColourAt.data(); // locals: the stores below cannot move them
    const TRgb* colour = colours.data();
    for (std::size_t i = 0, n = colours.size(); i < n; ++i) {
        const TColourWords words = WordsOf(colour[i]);
        char* p = first + at[i];
        Store(p, words.Open);
        std::uint64_t third;
        std::memcpy(&third, p + 8, 8);
        if constexpr (std::endian::native != std::endian::little)
            third = __builtin_bswap64(third);
        Store(p + 8, words.Mid | (third & ~((std::uint64_t(1) << 48) - 1)));
    }
    return End(o.End());
}
