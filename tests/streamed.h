// The line as TLineStream writes it when the message arrives cut into pieces: shared by the
// composer tests and the fuzzer, which both hold it to ComposeLine's bytes.
#pragma once

#include "composer.h"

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
