// pestroslov-cli: the line composer for scripts and pipes.
#include "composer.h"

#include <getopt.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char* kProgram = "pestroslov-cli";
// Input is read in blocks of this size, so memory stays bounded however long a line is.
constexpr std::size_t kReadSize = 64 << 10;
// A message is composed in pieces of at most this size, and the output gathers up to this
// much before it is written (unless input would block first): small enough that the
// buffer stays in the processor's cache.
constexpr std::size_t kPieceSize = 4 << 10;
constexpr std::size_t kWriteSize = 512 << 10;

constexpr const char* kUsage =
    "Usage: pestroslov-cli [OPTIONS] [--] [MESSAGE...]\n"
    "Turns a chat message into one line of HTML with every character in its own colour.\n"
    "With MESSAGE words, they are joined by spaces into one message; without, every line\n"
    "of standard input is a message. One line of HTML is written for each message.\n"
    "\n"
    "  -s, --scheme NAME   gold (default), silver, pink, green, random, tags\n"
    "      --size TEXT     font size text, default 3; verbatim, may be empty\n"
    "      --open TAGS     opening tags, default <b>; may be empty\n"
    "      --close TAGS    closing tags, default </b>; may be empty\n"
    "      --seed N        random scheme: seed 0..4294967295 instead of the clock\n"
    "  -z, --null          input messages end with NUL; each output line ends with NUL\n"
    "  -h, --help          this help\n"
    "      --version       the version\n"
    "\n"
    "Exit status: 0 on success, 1 when reading or writing fails or memory runs out,\n"
    "2 on a usage error.\n";

[[noreturn]] void UsageError(const std::string& problem) {
    std::fprintf(stderr, "%s: %s (try --help)\n", kProgram, problem.c_str());
    std::exit(2);
}

[[noreturn]] void IoError(const char* what) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, what, std::strerror(errno));
    std::exit(1);
}

std::optional<TLineScheme> ParseScheme(std::string_view name) {
    constexpr std::pair<std::string_view, TLineScheme> names[] = {
        {"gold", lsGold},   {"silver", lsSilver}, {"pink", lsPink},
        {"green", lsGreen}, {"random", lsRandom}, {"tags", lsTags},
    };
    for (const auto& [n, scheme] : names)
        if (n == name)
            return scheme;
    return std::nullopt;
}

std::optional<std::uint32_t> ParseSeed(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    while (text.size() > 1 && text.front() == '0')
        text.remove_prefix(1);
    if (text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Buffered writes straight to fd 1, so a failure is seen at the write that failed. The
// composer writes into the buffer in place: Room, then Commit.
class TOutput {
  public:
    explicit TOutput(std::size_t capacity)
        : Buffer(std::make_unique_for_overwrite<char[]>(capacity)), Capacity(capacity) {}
    // Where n bytes may be written; what was there before is written out first if need be.
    char* Room(std::size_t n) {
        if (Capacity - Used < n) {
            Flush();
            if (n > Capacity) { // only a huge frame given on the command line needs more
                Buffer = std::make_unique_for_overwrite<char[]>(n);
                Capacity = n;
            }
        }
        return Buffer.get() + Used;
    }
    void Commit(char* end) { Used = static_cast<std::size_t>(end - Buffer.get()); }
    void Put(std::string_view text) {
        Commit(std::copy(text.begin(), text.end(), Room(text.size())));
    }
    bool Empty() const { return Used == 0; }
    void Flush() {
        std::string_view text(Buffer.get(), Used);
        while (!text.empty()) {
            ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                IoError("cannot write standard output");
            }
            text.remove_prefix(static_cast<std::size_t>(n));
        }
        Used = 0;
    }

  private:
    std::unique_ptr<char[]> Buffer;
    std::size_t Capacity;
    std::size_t Used = 0;
};

[[noreturn]] void PrintAndExit(std::string_view text) {
    TOutput out(text.size());
    out.Put(text);
    out.Flush();
    std::exit(0);
}

struct TOptions {
    TLineRequest Request{"3", "<b>", "</b>", "", lsGold};
    std::optional<std::uint32_t> Seed;
    char Delimiter = '\n';
};

// A seed for the run's random colours when none is given: the clock's nanoseconds, so runs
// started one after another differ.
std::uint32_t ClockSeed() {
    const auto ns = std::chrono::system_clock::now().time_since_epoch().count();
    const auto bits = static_cast<std::uint64_t>(ns);
    return static_cast<std::uint32_t>(bits ^ (bits >> 32));
}

// Composes the messages of one run, one after another, straight into the output buffer;
// the random colours draw from one stream, seeded once.
class TComposer {
  public:
    explicit TComposer(const TOptions& options)
        : Request(options.Request), Delimiter(options.Delimiter), Out(kWriteSize) {
        Stream.Seed(options.Seed ? *options.Seed : ClockSeed());
    }
    void Begin() { Out.Commit(Stream.Begin(Request, Out.Room(TLineStream::BeginRoom(Request)))); }
    void Piece(std::string_view piece) {
        while (!piece.empty()) {
            const std::string_view part = piece.substr(0, kPieceSize);
            Out.Commit(Stream.Write(part, Out.Room(Stream.WriteRoom(part.size()))));
            piece.remove_prefix(part.size());
        }
    }
    // Ends the message with its last piece.
    void End(std::string_view rest = {}) {
        if (rest.size() > kPieceSize) {
            Piece(rest.substr(0, rest.size() - kPieceSize));
            rest.remove_prefix(rest.size() - kPieceSize);
        }
        char* p = Stream.End(rest, Out.Room(Stream.EndRoom(rest.size()) + 1));
        *p++ = Delimiter;
        Out.Commit(p);
    }
    TOutput& Output() { return Out; }

  private:
    const TLineRequest& Request;
    const char Delimiter;
    TLineStream Stream;
    TOutput Out;
};

// Whether a read of standard input would return at once; if not, what is composed goes out
// first, so a program that writes a line and waits gets its answer.
bool InputReady() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    int n;
    while ((n = ::poll(&in, 1, 0)) < 0 && errno == EINTR) {
    }
    return n > 0;
}

// Each delimited record of standard input is one message; a last one without a delimiter
// counts too. In line mode a CR before the LF belongs to the line break, not the message.
// Every block read is composed where it lies: a message is never gathered whole.
void ComposeInput(TComposer& composer, char delimiter) {
    const auto block = std::make_unique_for_overwrite<char[]>(kReadSize);
    TOutput& out = composer.Output();
    bool inMessage = false;
    bool heldCr = false; // a CR that ended a block: the line break's, if an LF comes next
    for (;;) {
        if (!out.Empty() && !InputReady())
            out.Flush();
        const ssize_t n = ::read(STDIN_FILENO, block.get(), kReadSize);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            IoError("cannot read standard input");
        }
        if (n == 0)
            break;
        std::string_view data(block.get(), static_cast<std::size_t>(n));
        while (!data.empty()) {
            if (!inMessage) {
                composer.Begin();
                inMessage = true;
            }
            const std::size_t at = data.find(delimiter);
            std::string_view piece = data.substr(0, at);
            if (heldCr) {
                heldCr = false;
                if (at != 0)
                    composer.Piece("\r");
            }
            if (delimiter == '\n' && piece.ends_with('\r')) {
                piece.remove_suffix(1);
                heldCr = at == std::string_view::npos;
            }
            if (at == std::string_view::npos) {
                composer.Piece(piece);
                break;
            }
            composer.End(piece);
            inMessage = false;
            data.remove_prefix(at + 1);
        }
    }
    if (inMessage) {
        if (heldCr)
            composer.Piece("\r"); // no line break ended it, so the CR is the message's own
        composer.End();
    }
}

enum { kOptSize = 256, kOptOpen, kOptClose, kOptSeed, kOptVersion };

// The option as the user wrote it: a long one up to its '=', a short one as its letter.
std::string OptionAsTyped(std::string_view arg, int letter) {
    if (arg.starts_with("--"))
        return std::string(arg.substr(0, arg.find('=')));
    return std::string("-") + static_cast<char>(letter);
}

// What is wrong with an option that getopt refused: unknown, ambiguous, or given a value
// it does not take.
std::string OptionProblem(std::string_view arg, int letter, const option* longOptions) {
    const std::string name = OptionAsTyped(arg, letter);
    if (!arg.starts_with("--"))
        return "unknown option '" + name + "'";
    const std::string_view stem = std::string_view(name).substr(2);
    std::string matches;
    int count = 0;
    for (const option* o = longOptions; o->name; ++o) {
        if (stem == o->name) {
            matches = o->name;
            count = 1;
            break;
        }
        if (std::string_view(o->name).starts_with(stem)) {
            matches += (count++ ? ", --" : "") + std::string(o->name);
        }
    }
    if (count == 0)
        return "unknown option '" + name + "'";
    if (count > 1)
        return "option '" + name + "' is ambiguous: --" + matches;
    return "option '--" + matches + "' takes no value";
}

TOptions ParseOptions(int argc, char** argv) {
    static const option longOptions[] = {
        {"scheme", required_argument, nullptr, 's'},
        {"size", required_argument, nullptr, kOptSize},
        {"open", required_argument, nullptr, kOptOpen},
        {"close", required_argument, nullptr, kOptClose},
        {"seed", required_argument, nullptr, kOptSeed},
        {"null", no_argument, nullptr, 'z'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, kOptVersion},
        {nullptr, 0, nullptr, 0},
    };
    TOptions options;
    opterr = 0; // we word our own one-line errors
    for (;;) {
        const int c = getopt_long(argc, argv, ":s:zh", longOptions, nullptr);
        if (c == -1)
            break;
        switch (c) {
        case 's':
            if (auto scheme = ParseScheme(optarg))
                options.Request.Scheme = *scheme;
            else
                UsageError(std::string("unknown scheme '") + optarg +
                           "': use gold, silver, pink, green, random or tags");
            break;
        case kOptSize:
            options.Request.SizeText = optarg;
            break;
        case kOptOpen:
            options.Request.OpenTags = optarg;
            break;
        case kOptClose:
            options.Request.CloseTags = optarg;
            break;
        case kOptSeed:
            options.Seed = ParseSeed(optarg);
            if (!options.Seed)
                UsageError(std::string("seed '") + optarg +
                           "' is not a whole number from 0 to 4294967295");
            break;
        case 'z':
            options.Delimiter = '\0';
            break;
        case 'h':
            PrintAndExit(kUsage);
        case kOptVersion:
            PrintAndExit(std::string(kProgram) + " " + PESTROSLOV_VERSION + "\n");
        case ':':
            UsageError("option '" + OptionAsTyped(argv[optind - 1], optopt) + "' needs a value");
        default:
            UsageError(OptionProblem(argv[optind - 1], optopt, longOptions));
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    // A closed pipe must give an error message and exit 1, not a silent death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const TOptions options = ParseOptions(argc, argv);
        TComposer composer(options);
        if (optind < argc) {
            composer.Begin();
            for (int i = optind; i < argc; ++i) {
                if (i > optind)
                    composer.Piece(" ");
                composer.Piece(argv[i]);
            }
            composer.End();
        } else {
            ComposeInput(composer, options.Delimiter);
        }
        composer.Output().Flush();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", kProgram);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return 1;
    }
    return 0;
}
