#include "linewriter.h"

namespace {

// The output gathers up to this much before it is written (unless input would block first).
constexpr std::size_t kWriteSize = 512 << 10;

const char* UnitName(TCountUnit unit) {
    return unit == TCountUnit::Bytes ? "bytes" : "UTF-16 units";
}

} // namespace

TLineWriter::TLineWriter(const TOptions& options)
    : Request(options.Request), Delimiter(options.Delimiter), Out(kWriteSize),
      Composer(options.Seed ? *options.Seed : ClockSeed()) {}

void TLineWriter::Begin() {
    ++Record;
    Composer.Begin(Request, Out);
}

void TLineWriter::Piece(std::string_view piece) {
    Composer.Write(piece);
}

void TLineWriter::End(std::string_view rest) {
    try {
        Composer.End(rest);
    } catch (const TLineTooLong& e) {
        ++Refused;
        const TChatLimit& limit = Request.Limit;
        std::fprintf(stderr, "%s: message %zu does not fit the limit of %zu %s: ", kProgram, Record,
                     limit.Max, UnitName(limit.Unit));
        if (e.Needed)
            std::fprintf(stderr, "its line needs at least %zu\n", e.Needed);
        else
            std::fprintf(stderr, "the message alone is longer\n");
        return;
    }
    char* p = Out.Room(1);
    *p++ = Delimiter;
    Out.Commit(p);
    Out.EndLine();
}

void TLineWriter::Abandon() {
    // A line too long for the buffer has gone out in part already and cannot be taken back:
    // the characters read so far follow it, but no closing tags and no line end, so that no
    // reader takes it for a whole line.
    Out.DropPartLine();
    Out.Flush();
}
