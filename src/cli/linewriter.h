// The messages of one run, composed one after another straight into the output buffer;
// the random colours draw from one stream, seeded once. The composer chooses how each line
// is written; a message whose line cannot fit the limit is named on stderr and skipped.
#pragma once

#include "options.h"
#include "output.h"
#include "records.h"

#include <cstddef>
#include <cstdio>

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
    const TLineRequest& Request;
    const char Delimiter;
    TOutput Out;
    TLineComposer Composer;
    std::size_t Record = 0; // the number of the message being composed, from 1
    std::size_t Refused = 0;
};
