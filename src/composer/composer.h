// The line composer: turns a chat message into one line of HTML in which every character
// stands in its own coloured <font> element.
//
// How data flows through the program:
//   window (src/window) or command line (src/cli)
//     -> TLineRequest {size, tags, message, scheme}
//     -> ComposeLine (here; no Qt, no I/O)
//     -> the finished line: into the memo and onto the clipboard, or to stdout.
//
// Text is UTF-8 in std::string. A "character" is one extended grapheme cluster, so a
// letter with its accents, an emoji sequence or a flag gets one colour and is never split.
// A byte that is not valid UTF-8 is a character of its own and is copied unchanged.
#pragma once

#include <cstdint>
#include <string>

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
