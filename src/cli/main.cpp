// pestroslov-cli: the line composer for scripts and pipes.
#include "linewriter.h"
#include "options.h"
#include "records.h"

#include "text/printable.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <new>
#include <string_view>

namespace {

void Print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

} // namespace

int main(int argc, char** argv) {
    // A write error must be seen at the write: a closed pipe is then ended quietly on
    // purpose (output.cpp), any other one gets its message.
    std::signal(SIGPIPE, SIG_IGN);
    // Refusals of many messages are many lines: written in blocks, not a write each. They go
    // out whenever the output does (TLineWriter's Idle and Finish) and at exit.
    std::setvbuf(stderr, nullptr, _IOFBF, 64 << 10);
    try {
        const TParsedArgs parsed = ParseOptions(argc, argv);
        Print(stderr, parsed.Err);
        if (!parsed.Options) {
            TOutput out(parsed.Out.size());
            out.Put(parsed.Out);
            out.Flush();
            return parsed.ExitCode;
        }
        const TOptions& options = *parsed.Options;
        TLineWriter writer(options);
        if (!options.Words.empty()) {
            writer.Begin();
            for (std::size_t i = 0; i < options.Words.size(); ++i) {
                if (i > 0)
                    writer.Piece(" ");
                writer.Piece(options.Words[i]);
            }
            writer.End();
        } else if (const int error = ReadRecords(options.Delimiter, writer)) {
            writer.Abandon();
            errno = error;
            IoError("cannot read standard input");
        }
        writer.Finish();
        return writer.Failed() ? 1 : 0;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", kProgram);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, PrintableText(e.what()).c_str());
        return 1;
    }
}
