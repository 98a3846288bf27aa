#include "records.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

// Input is read in blocks of this size, so memory stays bounded however long a line is.
constexpr std::size_t kReadSize = 64 << 10;

// Whether a read of standard input would return at once.
bool InputReady() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    int n;
    while ((n = ::poll(&in, 1, 0)) < 0 && errno == EINTR) {
    }
    return n > 0;
}

} // namespace

int ReadRecords(char delimiter, TRecordSink& sink) {
    const auto block = std::make_unique_for_overwrite<char[]>(kReadSize);
    bool inRecord = false;
    bool heldCr = false; // a CR that ended a block: the line break's, if an LF comes next
    for (;;) {
        if (!InputReady())
            sink.Idle();
        const ssize_t n = ::read(STDIN_FILENO, block.get(), kReadSize);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        std::string_view data(block.get(), static_cast<std::size_t>(n));
        while (!data.empty()) {
            if (!inRecord) {
                sink.Begin();
                inRecord = true;
            }
            const std::size_t at = data.find(delimiter);
            std::string_view piece = data.substr(0, at);
            if (heldCr) {
                heldCr = false;
                if (at != 0)
                    sink.Piece("\r");
            }
            if (delimiter == '\n' && piece.ends_with('\r')) {
                piece.remove_suffix(1);
                heldCr = at == std::string_view::npos;
            }
            if (at == std::string_view::npos) {
                sink.Piece(piece);
                break;
            }
            sink.End(piece);
            inRecord = false;
            data.remove_prefix(at + 1);
        }
    }
    if (inRecord) {
        if (heldCr)
            sink.Piece("\r"); // no line break ended it, so the CR is the message's own
        sink.End();
    }
    return 0;
}
