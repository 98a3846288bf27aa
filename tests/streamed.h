// The line as TLineComposer writes it when the message arrives cut into pieces: shared by
// the composer tests, the command-line tests and the fuzzer, which hold it to ComposeLine's
// bytes. Only the composer's face.
#pragma once

#include "composer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A sink that keeps what it is given, asking for room in pieces no larger than needed, so a
// writer that asks for too little is caught by the sanitizers.
class TStringSink final : public TLineSink {
  public:
    char* Room(std::size_t bytes) override {
        Out.resize(Used + bytes);
        return Out.data() + Used;
    }
    void Commit(char* end) override {
        Used = static_cast<std::size_t>(end - Out.data());
        Out.resize(Used);
    }
    std::string Out;

  private:
    std::size_t Used = 0;
};

// The line TLineComposer writes for `r`, the message cut at `cuts` (ascending positions).
inline std::string Composed(TLineComposer& composer, const TLineRequest& r,
                            const std::vector<std::size_t>& cuts = {}) {
    TStringSink sink;
    composer.Begin(r, sink);
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        composer.Write(std::string_view(r.Message).substr(from, cut - from));
        from = cut;
    }
    composer.End(std::string_view(r.Message).substr(from));
    return sink.Out;
}

// Composes with a composer of its own seeded with `seed`, the message cut at `cuts`; the last
// piece goes to End, or when `endAlone` to Write before an empty End.
inline std::string Streamed(const TLineRequest& r, std::uint32_t seed,
                            const std::vector<std::size_t>& cuts, bool endAlone = false) {
    TLineComposer composer(seed);
    if (!endAlone)
        return Composed(composer, r, cuts);
    std::vector<std::size_t> all = cuts;
    all.push_back(r.Message.size());
    return Composed(composer, r, all);
}
