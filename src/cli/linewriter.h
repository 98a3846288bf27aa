// The messages of one run, composed one after another straight into the output buffer;
// the random colours draw from one stream, seeded once. A message arriving in pieces is
// composed piece by piece, so memory stays bounded; own colours and a limit need the whole
// message, which is gathered first (with a limit, never more than could fit).
#pragma once

#include "options.h"
#include "output.h"
#include "records.h"

#include <cstddef>
#include <cstdio>
#include <string>

class TLineWriter final : public TRecordSink {
  public:
    explicit TLineWriter(const TOptions& options);
    void Begin() override;
    void Piece(std::string_view piece) override;
    void End(std::string_view rest = {}) override;
    void Idle() override {
        Out.FlushLines();
        std::fflush(stderr);
    }

    // A read failed in the middle of a message: the whole lines go out; a line that went out
    // in part already is left unended.
    void Abandon();
    void Finish() {
        Out.Flush();
        std::fflush(stderr);
    }
    // Some message could not fit the limit (each said so on stderr).
    bool Failed() const { return Refused > 0; }

  private:
    void Compose(std::string_view piece);
    // The message's last piece and the line's end, on a streamed line.
    void EndStreamed(std::string_view rest);
    const TLineRequest& Request;
    const char Delimiter;
    const bool Gathers;
    const std::size_t Most; // of a gathered message's bytes; beyond, it cannot fit
    TLineStream Stream;
    TOutput Out;
    TLineRequest Gathered;  // the request with the message being gathered
    bool Overflowed = false; // it went past Most
    std::size_t Record = 0;  // the number of the message being composed, from 1
    std::size_t Refused = 0;
};
