#include "linewriter.h"

#include <cstdio>
#include <limits>

namespace {

// A message is composed in pieces of at most this size, and the output gathers up to this
// much before it is written (unless input would block first): small enough that the buffer
// stays in the processor's cache.
constexpr std::size_t kPieceSize = 4 << 10;
constexpr std::size_t kWriteSize = 512 << 10;

// The most bytes a message can have and still fit: the line holds the message whole, and
// a UTF-8 byte is at least a third of a UTF-16 unit.
std::size_t MostBytes(const TChatLimit& limit) {
    if (limit.Max == 0)
        return std::numeric_limits<std::size_t>::max();
    return limit.Unit == TCountUnit::Bytes ? limit.Max : 3 * limit.Max;
}

const char* UnitName(TCountUnit unit) {
    return unit == TCountUnit::Bytes ? "bytes" : "UTF-16 units";
}

} // namespace

TLineWriter::TLineWriter(const TOptions& options)
    : Request(options.Request), Delimiter(options.Delimiter),
      Gathers(!TLineStream::Streams(options.Request)), Most(MostBytes(options.Request.Limit)),
      Out(kWriteSize), Gathered(options.Request) {
    Stream.Seed(options.Seed ? *options.Seed : ClockSeed());
}

void TLineWriter::Begin() {
    ++Record;
    if (Gathers) {
        Gathered.Message.clear();
        Overflowed = false;
        return;
    }
    Out.Commit(Stream.Begin(Request, Out.Room(TLineStream::BeginRoom(Request))));
}

void TLineWriter::Compose(std::string_view piece) {
    while (!piece.empty()) {
        const std::string_view part = piece.substr(0, kPieceSize);
        Out.Commit(Stream.Write(part, Out.Room(Stream.WriteRoom(part.size()))));
        piece.remove_prefix(part.size());
    }
}

void TLineWriter::Piece(std::string_view piece) {
    if (!Gathers)
        return Compose(piece);
    if (Overflowed)
        return;
    if (piece.size() > Most - Gathered.Message.size()) {
        Overflowed = true;
        Gathered.Message = std::string();
        return;
    }
    Gathered.Message.append(piece);
}

void TLineWriter::EndStreamed(std::string_view rest) {
    if (rest.size() > kPieceSize) {
        Compose(rest.substr(0, rest.size() - kPieceSize));
        rest.remove_prefix(rest.size() - kPieceSize);
    }
    char* p = Stream.End(rest, Out.Room(Stream.EndRoom(rest.size()) + 1));
    *p++ = Delimiter;
    Out.Commit(p);
    Out.EndLine();
}

void TLineWriter::End(std::string_view rest) {
    if (!Gathers)
        return EndStreamed(rest);
    Piece(rest);
    const TChatLimit& limit = Request.Limit;
    std::size_t needed = 0; // stays 0 when the message alone is longer than could fit
    if (!Overflowed && TLineStream::InOneWalk(Gathered)) {
        char* p = Stream.OneWalk(Gathered, Out.Room(TLineStream::OneWalkRoom(Gathered) + 1));
        *p++ = Delimiter;
        Out.Commit(p);
        Out.EndLine();
        return;
    }
    if (!Overflowed) {
        try {
            const TLineStream::TPlan plan = Stream.Plan(Gathered);
            if (TLineStream::StreamsWithPlan(Gathered)) {
                // A long message in own colours: written as it goes, in cache-sized pieces,
                // rather than a line of hundreds of megabytes laid out in memory first.
                Out.Commit(Stream.Begin(Gathered, plan, Out.Room(TLineStream::BeginRoom(Gathered))));
                return EndStreamed(Gathered.Message);
            }
            char* p = Stream.Whole(Gathered, plan, Out.Room(TLineStream::Room(plan) + 1));
            *p++ = Delimiter;
            Out.Commit(p);
            Out.EndLine();
            return;
        } catch (const TLineTooLong& e) {
            needed = e.Needed;
        }
    }
    ++Refused;
    std::fprintf(stderr, "%s: message %zu does not fit the limit of %zu %s: ", kProgram, Record,
                 limit.Max, UnitName(limit.Unit));
    if (needed)
        std::fprintf(stderr, "its line needs at least %zu\n", needed);
    else
        std::fprintf(stderr, "the message alone is longer\n");
}

void TLineWriter::Abandon() {
    // A line too long for the buffer has gone out in part already and cannot be taken back:
    // the characters read so far follow it, but no closing tags and no line end, so that no
    // reader takes it for a whole line.
    Out.DropPartLine();
    Out.Flush();
}
