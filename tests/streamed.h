// The line as TLineStream and TLineComposer write it when the message arrives cut into pieces:
// shared by the composer tests, the command-line tests and the fuzzer, which hold it to
// ComposeLine's bytes.
#pragma once

#include "composer.h"
#include "detail/linestream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Composes through `stream` with the message cut at `cuts` (ascending positions); the last
// piece goes to End, or when `endAlone` to Write before End. With `plan`, begins with it
// (own colours, streamed once counted).
inline std::string Streamed(TLineStream& stream, const TLineRequest& r,
                            const std::vector<std::size_t>& cuts, bool endAlone = false,
                            const TLineStream::TPlan* plan = nullptr) {
    std::string out;
    auto room = [&](std::size_t n) {
        const std::size_t used = out.size();
        out.resize(used + n);
        return out.data() + used;
    };
    auto commit = [&](char* end) { out.resize(static_cast<std::size_t>(end - out.data())); };
    commit(plan ? stream.Begin(r, *plan, room(TLineStream::BeginRoom(r)))
                : stream.Begin(r, room(TLineStream::BeginRoom(r))));
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        const std::string_view piece = std::string_view(r.Message).substr(from, cut - from);
        commit(stream.Write(piece, room(stream.WriteRoom(piece.size()))));
        from = cut;
    }
    const std::string_view rest = std::string_view(r.Message).substr(from);
    if (endAlone) {
        commit(stream.Write(rest, room(stream.WriteRoom(rest.size()))));
        commit(stream.End(room(stream.EndRoom())));
    } else {
        commit(stream.End(rest, room(stream.EndRoom(rest.size()))));
    }
    return out;
}

inline std::string Streamed(const TLineRequest& r, std::uint32_t seed,
                            const std::vector<std::size_t>& cuts, bool endAlone = false) {
    TLineStream stream;
    stream.Seed(seed);
    return Streamed(stream, r, cuts, endAlone);
}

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
