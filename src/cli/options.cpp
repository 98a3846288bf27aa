#include "options.h"

#include <getopt.h>

#include <string_view>

namespace {

// Within 80 columns.
constexpr const char* kUsage =
    "Usage: pestroslov-cli [OPTIONS] [--] [MESSAGE...]\n"
    "Turns a chat message into one line of HTML with every character in its own\n"
    "colour. With MESSAGE words, they are joined by spaces into one message; without,\n"
    "every line of standard input is a message. One line of HTML is written for each\n"
    "message.\n"
    "\n"
    "  -s, --scheme NAME   gold (default), silver, pink, green, random, tags, own\n"
    "                      (in any case)\n"
    "      --colors LIST   own colours: 2 to 16 stops, comma-separated, each #RRGGBB\n"
    "                      or #RGB; a gradient from the first to the last character\n"
    "      --size TEXT     font size text, default 3; verbatim, may be empty\n"
    "      --open TAGS     opening tags, default <b>; may be empty\n"
    "      --close TAGS    closing tags, default </b>; may be empty\n"
    "      --limit N       the chat's longest line, 0 to 10000000: characters share\n"
    "                      colours so that each line fits; 0 (default) is no limit\n"
    "      --count UNIT    how the limit counts: utf16 (default) or bytes\n"
    "      --seed N        random scheme: seed 0..4294967295 instead of the clock\n"
    "  -z, --null          input messages end with NUL, and so does each output line\n"
    "  -h, --help          this help\n"
    "      --version       the version\n"
    "\n"
    "An option given twice takes its last value. A line break in a MESSAGE word\n"
    "becomes a space; the frame's texts (--size, --open, --close) take none.\n"
    "\n"
    "Exit status: 0 on success, 1 when reading or writing fails, memory runs out or a\n"
    "message cannot fit the limit, 2 on a usage error.\n";

enum { kOptSize = 256, kOptOpen, kOptClose, kOptSeed, kOptVersion, kOptColors, kOptLimit, kOptCount };

const option kLongOptions[] = {
    {"scheme", required_argument, nullptr, 's'},
    {"colors", required_argument, nullptr, kOptColors},
    {"size", required_argument, nullptr, kOptSize},
    {"open", required_argument, nullptr, kOptOpen},
    {"close", required_argument, nullptr, kOptClose},
    {"limit", required_argument, nullptr, kOptLimit},
    {"count", required_argument, nullptr, kOptCount},
    {"seed", required_argument, nullptr, kOptSeed},
    {"null", no_argument, nullptr, 'z'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kOptVersion},
    {nullptr, 0, nullptr, 0},
};

// A usage error: its text names what is wrong.
struct TMisuse {
    std::string Problem;
};

// A value as the user gave it, quoted, with control characters written as escapes, so that
// an error stays one line and a terminal reads no command from it.
std::string Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
        else
            out += c;
    }
    return out + "'";
}

// The length of a line break at the start of `text`: CR LF, CR, LF, or Unicode's line or
// paragraph separator; 0 when it does not start with one.
std::size_t LineBreakAt(std::string_view text) {
    if (text.starts_with("\r\n"))
        return 2;
    if (text.starts_with('\r') || text.starts_with('\n'))
        return 1;
    if (text.starts_with("\u2028") || text.starts_with("\u2029"))
        return 3;
    return 0;
}

// A message word with its line breaks made spaces, as the window's field takes a paste.
std::string OneLine(std::string_view word) {
    std::string out;
    while (!word.empty()) {
        if (const std::size_t n = LineBreakAt(word)) {
            out += ' ';
            word.remove_prefix(n);
        } else {
            out += word.front();
            word.remove_prefix(1);
        }
    }
    return out;
}

// A text of the line's frame: taken as given, but for a line break, which would break the
// line in two.
std::string FrameText(const char* option, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (LineBreakAt(text.substr(i)))
            throw TMisuse{std::string(option) + " " + Quoted(text) + " holds a line break"};
    return std::string(text);
}

// A whole number from 0 to `max`, leading zeros allowed, no sign.
enum class TNumber { Ok, NotANumber, TooLarge };
TNumber ParseNumber(std::string_view text, std::uint64_t max, std::uint64_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != text.npos)
        return TNumber::NotANumber;
    while (text.size() > 1 && text.front() == '0')
        text.remove_prefix(1);
    if (text.size() > 19)
        return TNumber::TooLarge;
    value = 0;
    for (const char c : text)
        value = value * 10 + static_cast<unsigned>(c - '0');
    return value > max ? TNumber::TooLarge : TNumber::Ok;
}

std::string SchemeNames() {
    std::string names;
    for (std::size_t i = 0; i < std::size(kSchemes); ++i)
        names += std::string(i == 0 ? "" : i + 1 == std::size(kSchemes) ? " or " : ", ") +
                 std::string(kSchemes[i].Name);
    return names;
}

// The stops as the settings file writes them too: commas, with spaces around them or not.
std::vector<TRgb> ParseStops(const std::string_view given) {
    std::vector<TRgb> stops;
    std::string_view list = given;
    for (;;) {
        const std::size_t comma = list.find(',');
        std::string_view stop = list.substr(0, comma);
        while (stop.starts_with(' '))
            stop.remove_prefix(1);
        while (stop.ends_with(' '))
            stop.remove_suffix(1);
        const auto colour = ParseRgb(stop);
        if (!colour)
            throw TMisuse{"colour " + Quoted(stop) + " is not #RRGGBB or #RGB"};
        stops.push_back(*colour);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    if (stops.size() < kMinStops || stops.size() > kMaxStops)
        throw TMisuse{"colors " + Quoted(given) + " give " + std::to_string(stops.size()) +
                      (stops.size() == 1 ? " stop" : " stops") + ": 2 to 16 are needed"};
    return stops;
}

// The option as the user wrote it: a long one up to its '=', a short one as its letter.
std::string OptionAsTyped(std::string_view arg, int letter) {
    if (arg.starts_with("--"))
        return std::string(arg.substr(0, arg.find('=')));
    return std::string("-") + static_cast<char>(letter);
}

// What is wrong with an option that getopt refused: unknown, ambiguous, or given a value
// it does not take.
std::string OptionProblem(std::string_view arg, int letter) {
    const std::string name = OptionAsTyped(arg, letter);
    if (!arg.starts_with("--"))
        return "unknown option " + Quoted(name);
    const std::string_view stem = std::string_view(name).substr(2);
    std::string matches;
    int count = 0;
    for (const option* o = kLongOptions; o->name; ++o) {
        if (stem == o->name) {
            matches = o->name;
            count = 1;
            break;
        }
        if (std::string_view(o->name).starts_with(stem))
            matches += (count++ ? ", --" : "") + std::string(o->name);
    }
    if (count == 0)
        return "unknown option " + Quoted(name);
    if (count > 1)
        return "option " + Quoted(name) + " is ambiguous: --" + matches;
    return "option '--" + matches + "' takes no value";
}

std::size_t ParseLimit(const char* text) {
    std::uint64_t limit = 0;
    const TNumber number = ParseNumber(text, TChatLimit::kMost, limit);
    if (number == TNumber::NotANumber)
        throw TMisuse{"limit " + Quoted(text) + " is not a whole number"};
    if (number == TNumber::TooLarge)
        throw TMisuse{"limit " + Quoted(text) + " is past the largest, " +
                      std::to_string(TChatLimit::kMost)};
    return static_cast<std::size_t>(limit);
}

TCountUnit ParseCount(std::string_view text) {
    if (text == "utf16")
        return TCountUnit::Utf16;
    if (text == "bytes")
        return TCountUnit::Bytes;
    throw TMisuse{"count " + Quoted(text) + " is not utf16 or bytes"};
}

std::uint32_t ParseSeed(const char* text) {
    std::uint64_t seed = 0;
    if (ParseNumber(text, 0xFFFFFFFFu, seed) != TNumber::Ok)
        throw TMisuse{"seed " + Quoted(text) + " is not a whole number from 0 to 4294967295"};
    return static_cast<std::uint32_t>(seed);
}

// What the options say so far; a scheme and own colours are settled together at the end.
struct TGiven {
    TOptions Options;
    std::optional<TLineScheme> Scheme;
    bool Colors = false;
};

// Takes one option that has a value, or a flag.
void Take(int option, const char* value, TGiven& given) {
    TLineRequest& request = given.Options.Request;
    switch (option) {
    case 's':
        given.Scheme = FindScheme(value);
        if (!given.Scheme)
            throw TMisuse{"unknown scheme " + Quoted(value) + ": use " + SchemeNames()};
        break;
    case kOptColors:
        given.Colors = true;
        request.Stops = ParseStops(value);
        break;
    case kOptSize:
        request.SizeText = FrameText("--size", value);
        break;
    case kOptOpen:
        request.OpenTags = FrameText("--open", value);
        break;
    case kOptClose:
        request.CloseTags = FrameText("--close", value);
        break;
    case kOptLimit:
        request.Limit.Max = ParseLimit(value);
        break;
    case kOptCount:
        request.Limit.Unit = ParseCount(value);
        break;
    case kOptSeed:
        given.Options.Seed = ParseSeed(value);
        break;
    case 'z':
        given.Options.Delimiter = '\0';
        break;
    }
}

// The scheme, the words and a warning for a seed that changes nothing.
TParsedArgs Settle(TGiven given, int argc, char** argv) {
    TOptions& options = given.Options;
    if (given.Colors && given.Scheme && *given.Scheme != lsOwn)
        throw TMisuse{"--colors gives own colours, not the " +
                      std::string(SchemeInfo(*given.Scheme).Name) + " scheme"};
    if (given.Scheme == lsOwn && !given.Colors)
        throw TMisuse{"scheme 'own' needs its colours: --colors LIST"};
    options.Request.Scheme = given.Colors ? lsOwn : given.Scheme.value_or(lsGold);
    for (int i = optind; i < argc; ++i)
        options.Words.push_back(OneLine(argv[i]));

    TParsedArgs parsed;
    const TSchemeInfo& info = SchemeInfo(options.Request.Scheme);
    if (options.Seed && info.Kind != TSchemeKind::Random)
        parsed.Err = std::string(kProgram) + ": warning: --seed changes nothing: the " +
                     std::string(info.Name) + " scheme draws no colours\n";
    parsed.Options = std::move(options);
    return parsed;
}

TParsedArgs Parse(int argc, char** argv) {
    TGiven given;
    optind = 0; // GNU getopt starts afresh, so the parser can run more than once
    opterr = 0; // we word our own one-line errors
    for (int c; (c = getopt_long(argc, argv, ":s:zh", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        case 'h':
            return {.Out = kUsage};
        case kOptVersion:
            return {.Out = std::string(kProgram) + " " + PESTROSLOV_VERSION + "\n"};
        case ':':
            throw TMisuse{"option " + Quoted(OptionAsTyped(argv[optind - 1], optopt)) +
                          " needs a value"};
        case '?':
            throw TMisuse{OptionProblem(argv[optind - 1], optopt)};
        default:
            Take(c, optarg, given);
        }
    }
    return Settle(std::move(given), argc, argv);
}

} // namespace

TParsedArgs ParseOptions(int argc, char** argv) {
    try {
        return Parse(argc, argv);
    } catch (const TMisuse& misuse) {
        return {.ExitCode = 2,
                .Err = std::string(kProgram) + ": " + misuse.Problem + " (try --help)\n"};
    }
}
