// pestroslov-cli: the line composer for scripts and pipes.
#include "composer.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char* kProgram = "pestroslov-cli";
constexpr std::size_t kBufferSize = 1 << 20;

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
    "Exit status: 0 on success, 1 when reading or writing fails, 2 on a usage error.\n";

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
    if (text.empty() || text.size() > 10)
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

// Buffered writes straight to fd 1, so a failure is seen at the write that failed.
class TWriter {
  public:
    TWriter() { Buffer.reserve(kBufferSize); }
    void Put(std::string_view text) {
        if (Buffer.size() + text.size() > kBufferSize) {
            Flush();
            if (text.size() >= kBufferSize) {
                WriteAll(text);
                return;
            }
        }
        Buffer.append(text);
    }
    void Flush() {
        WriteAll(Buffer);
        Buffer.clear();
    }

  private:
    static void WriteAll(std::string_view text) {
        while (!text.empty()) {
            ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                IoError("cannot write standard output");
            }
            text.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    std::string Buffer;
};

[[noreturn]] void PrintAndExit(std::string_view text) {
    TWriter out;
    out.Put(text);
    out.Flush();
    std::exit(0);
}

struct TOptions {
    TLineRequest Request{"3", "<b>", "</b>", "", lsGold};
    std::optional<std::uint32_t> Seed;
    char Delimiter = '\n';
};

class TComposer {
  public:
    explicit TComposer(const TOptions& options) : Options(options), Request(options.Request) {}
    void Message(std::string_view message) {
        Request.Message.assign(message);
        Out.Put(Options.Seed ? ComposeLineSeeded(Request, *Options.Seed) : ComposeLine(Request));
        Out.Put(std::string_view(&Options.Delimiter, 1));
    }
    void Finish() { Out.Flush(); }

  private:
    const TOptions& Options;
    TLineRequest Request;
    TWriter Out;
};

// Each delimited record of standard input is one message; a last one without a delimiter
// counts too. In line mode a CR before the LF belongs to the line break, not the message.
void ComposeInput(TComposer& composer, char delimiter) {
    std::string pending;
    std::string chunk(kBufferSize, '\0');
    auto finish = [&](std::string_view record) {
        if (delimiter == '\n' && record.ends_with('\r'))
            record.remove_suffix(1);
        composer.Message(record);
    };
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            IoError("cannot read standard input");
        }
        if (n == 0)
            break;
        std::string_view data(chunk.data(), static_cast<std::size_t>(n));
        for (std::size_t at; (at = data.find(delimiter)) != std::string_view::npos;) {
            if (pending.empty()) {
                finish(data.substr(0, at));
            } else {
                pending.append(data.substr(0, at));
                finish(pending);
                pending.clear();
            }
            data.remove_prefix(at + 1);
        }
        pending.append(data);
    }
    if (!pending.empty())
        composer.Message(pending); // no line break ended it, so a CR here is the message's own
}

enum { kOptSize = 256, kOptOpen, kOptClose, kOptSeed, kOptVersion };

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
        const int previous = optind;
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
            UsageError(std::string("option '") + argv[previous] + "' needs a value");
        default:
            if (std::string_view(argv[previous]).starts_with("--"))
                UsageError(std::string("unknown option or unexpected value '") + argv[previous] +
                           "'");
            UsageError(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    // A closed pipe must give an error message and exit 1, not a silent death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const TOptions options = ParseOptions(argc, argv);
    TComposer composer(options);
    if (optind < argc) {
        std::string message = argv[optind];
        for (int i = optind + 1; i < argc; ++i)
            message.append(" ").append(argv[i]);
        composer.Message(message);
    } else {
        ComposeInput(composer, options.Delimiter);
    }
    composer.Finish();
    return 0;
}
