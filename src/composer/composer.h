// The line composer: turns a chat message into one line of HTML in which every character
// stands in its own coloured <font> element.
//
// How data flows through the program:
//   window (src/window) or command line (src/cli)
//     -> TLineRequest {size, tags, message, scheme}
//     -> ComposeLine (here; no Qt, no I/O), or TLineStream for a message arriving in pieces
//          (the command line), both writing the line (composer.cpp) character by
//          character (characters.h finds where each character ends)
//     -> the finished line: into the memo and onto the clipboard, or to stdout.
//
// Text is UTF-8 in std::string. A "character" is one extended grapheme cluster, so a
// letter with its accents, an emoji sequence or a flag gets one colour and is never split.
// A byte that is not valid UTF-8 is a character of its own and is copied unchanged.
#pragma once

#include "characters.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

enum TLineScheme { lsGold, lsSilver, lsPink, lsGreen, lsRandom, lsTags };

struct TLineRequest {
    std::string SizeText;
    std::string OpenTags;
    std::string CloseTags;
    std::string Message;
    TLineScheme Scheme = lsGold;
};

// Where lsRandom takes its seed from; replaceable so tests can watch the reseeding.
using TSeedClock = std::uint32_t (*)();

// Milliseconds since midnight, UTC, of the system clock.
std::uint32_t UtcMillisecondsOfDay();

// Composes the line. lsRandom is reseeded from `clock` at the start of every composition.
// Never fails: every request, the empty message included, gives a line.
std::string ComposeLine(const TLineRequest& request, TSeedClock clock = UtcMillisecondsOfDay);

// The same with an explicit seed for lsRandom: a given seed gives the same line everywhere.
std::string ComposeLineSeeded(const TLineRequest& request, std::uint32_t seed);

// Writes a line into the caller's memory while its message arrives in pieces cut anywhere
// (even inside a character): Begin with the request's frame, Write every piece, End. The
// bytes are exactly ComposeLineSeeded's, however the message is cut; a character whose end
// is not yet certain is held back (at most TCharacters::kLongestCharacter bytes and the
// start of a UTF-8 sequence).
// Before each call the caller makes room at `out` for as many bytes as the matching *Room
// says; each call returns the end of what it wrote.
//
// lsRandom draws from one stream that only Seed restarts, so the lines after one Seed
// continue it: the first is ComposeLineSeeded(request, seed), the next ones differ.
class TLineStream {
  public:
    TLineStream() { Seed(0); }
    void Seed(std::uint32_t seed) { Engine.seed(seed); }

    // `frame` gives everything but the message; it must stay alive until End.
    static std::size_t BeginRoom(const TLineRequest& frame);
    char* Begin(const TLineRequest& frame, char* out);
    std::size_t WriteRoom(std::size_t pieceSize) const;
    char* Write(std::string_view piece, char* out);
    std::size_t EndRoom(std::size_t restSize = 0) const;
    char* End(char* out);
    // Write(rest) and End in one: the message's last character needs no holding back.
    char* End(std::string_view rest, char* out);

  private:
    friend std::string ComposeLineSeeded(const TLineRequest& request, std::uint32_t seed);
    // Writes the characters of `text` that are certain; `taken` says how far that reached.
    char* Put(std::string_view text, bool last, char* out, std::size_t& taken);
    template <TLineScheme Scheme, bool ByLeadBytes>
    char* PutAs(std::string_view text, bool last, char* out, std::size_t& taken);

    const TLineRequest* Frame = nullptr;
    int Rgb[3] = {};
    int Counter = 0;
    int Step = 0;
    std::mt19937 Engine;
    // When set, the characters are known: one UTF-8 sequence each, but for these.
    const std::vector<TCharacters::TOther>* Known = nullptr;
    std::string Held; // the end of what came so far, not yet certain to be whole characters
    TCharacters Characters;
};
