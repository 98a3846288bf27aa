#include "output.h"

#include "options.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void IoError(const char* what) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, what, std::strerror(errno));
    std::exit(1);
}

TOutput::TOutput(std::size_t capacity)
    : Buffer(std::make_unique_for_overwrite<char[]>(capacity)), Capacity(capacity) {}

char* TOutput::Room(std::size_t n) {
    if (Capacity - Used < n) {
        FlushLines();
        if (Capacity - Used < n) { // a line longer than the buffer goes out in parts
            PartWritten = PartWritten || Used > 0;
            Flush();
        }
        if (n > Capacity) { // only a huge frame given on the command line needs more
            Buffer = std::make_unique_for_overwrite<char[]>(n);
            Capacity = n;
        }
    }
    return Buffer.get() + Used;
}

void TOutput::Put(std::string_view text) {
    Commit(std::copy(text.begin(), text.end(), Room(text.size())));
}

void TOutput::Write(std::size_t bytes) {
    std::string_view text(Buffer.get(), bytes);
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EPIPE) {
                // The reader stopped early (`| head`): not an error to the user. End as the
                // standard tools do, by SIGPIPE, with no message.
                std::fflush(stderr); // what was said about earlier messages
                std::signal(SIGPIPE, SIG_DFL);
                std::raise(SIGPIPE);
            }
            IoError("cannot write standard output");
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    std::memmove(Buffer.get(), Buffer.get() + bytes, Used - bytes);
    Used -= bytes;
    Whole -= std::min(Whole, bytes);
}

void TOutput::FlushLines() {
    if (Whole > 0)
        Write(Whole);
}

void TOutput::Flush() {
    if (Used > 0) {
        PartWritten = PartWritten || Used > Whole;
        Write(Used);
    }
}

void TOutput::DropPartLine() {
    if (!PartWritten)
        Used = Whole;
}
