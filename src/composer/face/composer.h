// The line composer: turns a chat message into one line in which every character stands in
// an element of its own colour, in HTML (<font>) or another markup (CSS, BBCode, MiniMessage,
// the game's codes and JSON text, IRC, terminals, the user's own element).
//
// How data flows through the program:
//   window (src/window), command line (src/cli) or page (web/)
//     -> the fields as typed, read by ReadRequest (requestreader.h) into a TLineRequest
//          {size, tags, message, scheme, own colours, the chat's limit, markup, element}, or
//          a typed TRequestError that each face words (src/words)
//     -> ComposeLine for a whole message (the window, the page), or TLineComposer for
//          messages arriving in pieces (the command line); here, no Qt, no I/O
//     -> the finished line: into the memo and onto the clipboard, or to stdout.
//
// This folder (face/) is all a caller sees; the rest of src/composer is the composer's own.
// Inside, HTML's line is written by detail/linestream, every other markup's by
// markups/markupstream with each markup's element in markups/elementform, its loops compiled
// from the table of markups (markups/markups.h); the limit's elements are planned by
// markups/lineplanner (HTML's by its writer's own formula); detail/lineshare holds what the two
// writers share (when a line streams, the own colours' check, where a run ends). Every writer
// takes each element's colour from the scheme's colour source (detail/coloursources: the
// waves' table, random, own) and finds where each character ends with detail/characters;
// text/ (UTF-8) is under them all.
//
// Text is UTF-8 in std::string. A "character" is one extended grapheme cluster, so a
// letter with its accents, an emoji sequence or a flag gets one colour and is never split.
// A byte that is not valid UTF-8 is a character of its own; HTML's line copies it unchanged,
// the other markups write it as their target can take it.
#pragma once

#include "request.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The longest character, in bytes: a cluster longer than this (only contrived text has one,
// hundreds of combining marks) is cut here and the rest begins anew.
inline constexpr std::size_t kLongestCharacter = 1024;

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

// Where TLineComposer writes: it asks for room, writes there and says how far it wrote, so a
// line of any length goes out in pieces through the caller's buffer.
class TLineSink {
  public:
    // Room for at least `bytes` bytes, good until the next call.
    virtual char* Room(std::size_t bytes) = 0;
    virtual void Commit(char* end) = 0;

  protected:
    ~TLineSink() = default;
};

class TLineStream;
class TMarkupStream;

// Lines one after another, for messages that arrive in pieces cut anywhere (even inside a
// character): Begin, Write the pieces, End. The bytes are ComposeLineSeeded's. It chooses its
// own way: a line that needs only its frame is written as the pieces come; own colours and a
// limit need the characters counted first, so the message is kept until End (with a limit,
// no more of it than could fit) and its line then written in pieces. Memory stays within
// about twice the longest message kept, whatever its text.
//
// The random colours draw from one stream, seeded once: the first line is
// ComposeLineSeeded(request, seed), the next ones go on where it stopped.
class TLineComposer {
  public:
    explicit TLineComposer(std::uint32_t seed);
    ~TLineComposer();
    TLineComposer(const TLineComposer&) = delete;
    TLineComposer& operator=(const TLineComposer&) = delete;

    // `frame` gives everything but the message; it and `sink` must stay alive until End.
    void Begin(const TLineRequest& frame, TLineSink& sink);
    void Write(std::string_view piece);
    // The rest of the message, and the line's end. When the limit is too short for the
    // message, nothing of its line has been written and TLineTooLong is thrown.
    void End(std::string_view rest = {});

  private:
    void WriteNow(std::string_view piece);
    void EndNow(std::string_view rest);
    void EndKept();
    std::unique_ptr<TLineStream> Stream;
    std::unique_ptr<TMarkupStream> Markups; // every markup but HTML's
    bool InMarkup = false;
    TLineSink* Sink = nullptr;
    bool Keeps = false;      // the message is kept until End
    std::size_t Most = 0;    // of a kept message's bytes; beyond, it cannot fit
    bool Overflowed = false; // it went past Most, and was let go
    TLineRequest Kept;       // the frame with the message kept so far
};
