// The line composer: turns a chat message into one line of HTML in which every character
// stands in its own coloured <font> element.
//
// How data flows through the program:
//   window (src/window) or command line (src/cli)
//     -> TLineRequest {size, tags, message, scheme, own colours, the chat's limit}
//     -> ComposeLine (here; no Qt, no I/O), or TLineStream for a message arriving in pieces
//          (the command line); both write through TLineStream (composer.cpp), which takes
//          each element's colour from the scheme's colour source (coloursources.h) and
//          finds where each character ends with characters.h
//     -> the finished line: into the memo and onto the clipboard, or to stdout.
//
// Text is UTF-8 in std::string. A "character" is one extended grapheme cluster, so a
// letter with its accents, an emoji sequence or a flag gets one colour and is never split.
// A byte that is not valid UTF-8 is a character of its own and is copied unchanged.
#pragma once

#include "characters.h"
#include "coloursources.h"
#include "elementwords.h"
#include "schemes.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// How a chat counts the length of what it takes.
enum class TCountUnit {
    Utf16, // UTF-16 code units, as a browser's maxlength and most chats count
    Bytes, // UTF-8 bytes, as IRC and some servers do
};

// The longest line the chat takes; 0 is no limit.
struct TChatLimit {
    // The largest limit taken anywhere (command line, settings file, window): far beyond any
    // chat's, and a line of that length is still made in a moment.
    static constexpr std::size_t kMost = 10'000'000;
    std::size_t Max = 0;
    TCountUnit Unit = TCountUnit::Utf16;
};

// The defaults are the window's start-up values and the command line's.
struct TLineRequest {
    std::string SizeText = "3";
    std::string OpenTags = "<b>";
    std::string CloseTags = "</b>";
    std::string Message = {};
    TLineScheme Scheme = lsGold;
    std::vector<TRgb> Stops = {}; // lsOwn: TOwnColours::kMinStops to kMaxStops colours
    TChatLimit Limit = {};
};

// How a composed line came out: with a limit, several characters may share one colour.
struct TLineFit {
    std::size_t Characters = 0; // of the message
    std::size_t Elements = 0;   // colour elements: Characters unless the limit shared them out
    std::size_t Length = 0;     // of the line, in the limit's unit
};

// Not even one element for the whole message fits the chat's limit: nothing is made.
class TLineTooLong : public std::length_error {
  public:
    TLineTooLong(TChatLimit limit, std::size_t needed);
    TChatLimit Limit = {};
    std::size_t Needed; // the least the line would need, in the limit's unit
};

// Where lsRandom takes its seed from; replaceable so tests can watch the reseeding.
using TSeedClock = std::uint32_t (*)();

// The clock's seeds for the random colours, both here: the window reseeds every Make from
// the milliseconds since midnight, UTC; a run of the command line seeds once from the
// clock's nanoseconds, so runs started one after another differ.
std::uint32_t UtcMillisecondsOfDay();
std::uint32_t ClockSeed();

// Composes the line. lsRandom is reseeded from `clock` at the start of every composition.
// Every request, the empty message included, gives a line, unless the chat's limit is too
// short for it (TLineTooLong); lsOwn without 2 to 16 stops is std::invalid_argument.
std::string ComposeLine(const TLineRequest& request, TSeedClock clock = UtcMillisecondsOfDay,
                        TLineFit* fit = nullptr);

// The same with an explicit seed for lsRandom: a given seed gives the same line everywhere.
std::string ComposeLineSeeded(const TLineRequest& request, std::uint32_t seed,
                              TLineFit* fit = nullptr);

// Writes lines into the caller's memory, one after another.
//
// A message arriving in pieces cut anywhere (even inside a character): Begin with the
// request's frame, Write every piece, End. The bytes are exactly ComposeLineSeeded's, however
// the message is cut; a character whose end is not yet certain is held back (at most
// TCharacters::kLongestCharacter bytes and the start of a UTF-8 sequence). Own colours and
// a limit need the whole message first: for them, Plan and then Whole.
// Before each call the caller makes room at `out` for as many bytes as the matching *Room
// says; each call returns the end of what it wrote.
//
// lsRandom draws from one stream that only Seed restarts, so the lines after one Seed
// continue it: the first is ComposeLineSeeded(request, seed), the next ones differ.
class TLineStream {
  public:
    void Seed(std::uint32_t seed) { Random = TRandomColours(seed); }

    // Whether the message can arrive in pieces: not for own colours or with a limit.
    static bool Streams(const TLineRequest& frame);

    // `frame` gives everything but the message; it must stay alive until End.
    static std::size_t BeginRoom(const TLineRequest& frame);
    char* Begin(const TLineRequest& frame, char* out);
    std::size_t WriteRoom(std::size_t pieceSize) const;
    char* Write(std::string_view piece, char* out);
    std::size_t EndRoom(std::size_t restSize = 0) const;
    char* End(char* out);
    // Write(rest) and End in one: the message's last character needs no holding back.
    char* End(std::string_view rest, char* out);

    // A whole message: what its line takes (throws TLineTooLong when nothing fits) ...
    struct TPlan : TLineFit {
        std::size_t Bytes = 0; // the line's exact size
        std::size_t Escapes = 0; // what the runs' entities add, when characters share colours
        std::vector<TCharacters::TOther> Others; // the characters that are not one sequence
    };
    TPlan Plan(const TLineRequest& request);
    // ... and the line itself, into Room(plan) bytes.
    static std::size_t Room(const TPlan& plan);
    char* Whole(const TLineRequest& request, const TPlan& plan, char* out);
    // ... or, for own colours without a limit, streamed once Plan has counted the characters:
    // Begin with the plan, then Write and End as for any streamed line, so a long line is
    // written as it goes rather than whole. The same bytes as Whole.
    static bool StreamsWithPlan(const TLineRequest& frame);
    char* Begin(const TLineRequest& frame, const TPlan& plan, char* out);

    // Own colours without a limit in one walk, for a message of at most kOneWalkMost bytes:
    // the elements are written as the characters are found and coloured once their number
    // is known. The same bytes as Plan and Whole, into OneWalkRoom(request) bytes.
    static constexpr std::size_t kOneWalkMost = 1 << 20;
    static bool InOneWalk(const TLineRequest& request);
    static std::size_t OneWalkRoom(const TLineRequest& request);
    char* OneWalk(const TLineRequest& request, char* out);

  private:
    // Writes the characters of `text` that are certain; `taken` says how far that reached.
    char* Put(std::string_view text, bool last, char* out, std::size_t& taken);
    template <class Source, bool ByLeadBytes>
    char* PutAs(Source& source, std::string_view text, bool last, char* out,
                std::size_t& taken);
    template <class Source>
    char* PutRuns(Source& source, std::string_view text, const TPlan& plan, char* out);
    char* PutFrameStart(const TLineRequest& frame, char* out);

    const TLineRequest* Frame = nullptr;
    TSchemeKind Kind = TSchemeKind::Wave;
    TWaveWords Wave;
    TRandomColours Random;
    TOwnColours Own;
    TOwnGradients Gradients;
    std::vector<std::uint32_t> ColourAt; // OneWalk: where each element's colour goes
    // When set, the characters are known: one UTF-8 sequence each, but for these.
    const std::vector<TCharacters::TOther>* Known = nullptr;
    std::string Held; // the end of what came so far, not yet certain to be whole characters
    TCharacters Characters;
};
