// Standard output for the command line: buffered writes straight to fd 1, so a failure is
// seen at the write that failed. The composer writes into the buffer in place: Room, then
// Commit. Whole lines go out as soon as the caller flushes; a line still being written stays
// in the buffer unless the buffer fills, so output never ends in half a line by choice.
#pragma once

#include "composer.h"

#include <cstddef>
#include <memory>
#include <string_view>

// One message and exit 1; errno says why.
[[noreturn]] void IoError(const char* what);

class TOutput final : public TLineSink {
  public:
    explicit TOutput(std::size_t capacity);
    // Where n bytes may be written; what was there before is written out first if need be.
    char* Room(std::size_t n) override;
    void Commit(char* end) override { Used = static_cast<std::size_t>(end - Buffer.get()); }
    void Put(std::string_view text);
    // Everything so far is whole lines.
    void EndLine() { Whole = Used, PartWritten = false; }
    bool HasWholeLines() const { return Whole > 0; }
    // Writes the whole lines; the line being written waits.
    void FlushLines();
    // Writes everything.
    void Flush();
    // Forgets the line being written, unless some of it already went out (a line longer
    // than the buffer): then it is kept, to go out as far as it came.
    void DropPartLine();

  private:
    void Write(std::size_t bytes);
    std::unique_ptr<char[]> Buffer;
    std::size_t Capacity;
    std::size_t Used = 0;
    std::size_t Whole = 0;     // bytes of Buffer that end a line
    bool PartWritten = false;  // the line being written went out in part
};
