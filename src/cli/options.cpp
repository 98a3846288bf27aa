#include "options.h"

#include "text/printable.h"

#include <getopt.h>

#include <string_view>

namespace {

// Within 80 columns.
constexpr const char* kUsage =
    "Usage: pestroslov-cli [OPTIONS] [--] [MESSAGE...]\n"
    "Turns a chat message into one line of HTML (or another markup) with every\n"
    "character in its own colour. With MESSAGE words, they are joined by spaces into\n"
    "one message; without, every line of standard input is a message. One line is\n"
    "written for each message.\n"
    "\n"
    "  -s, --scheme NAME   gold (default), silver, pink, green, random, tags, own\n"
    "                      (in any case)\n"
    "      --colors LIST   own colours: 2 to 16 stops, comma-separated, each #RRGGBB\n"
    "                      or #RGB; a gradient from the first to the last character\n"
    "  -f, --format NAME   the line's markup: html (default), css, bbcode,\n"
    "                      minimessage, ampersand, spigot, section, irc, irc99, ansi,\n"
    "                      ansi256, json, template\n"
    "      --element TEXT  template: your own element, {c} the character (once),\n"
    "                      {hex} RRGGBB, {r} {g} {b} 0-255, {{ and }} braces\n"
    "      --escape HOW    template: how {c} is written: none (default, as typed),\n"
    "                      html for an HTML element (& < > \" ' as entities), json\n"
    "                      for a JSON string (\"{c}\": quotes, backslashes, controls)\n"
    "      --size TEXT     font size text, default 3; verbatim, may be empty\n"
    "      --open TAGS     opening tags, default the markup's bold (<b>); may be\n"
    "                      empty\n"
    "      --close TAGS    closing tags, default the markup's (</b>); may be empty;\n"
    "                      for irc, irc99, ansi, ansi256 in C escapes: \\x02, \\e[1m\n"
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

enum {
    kOptSize = 256,
    kOptOpen,
    kOptClose,
    kOptSeed,
    kOptVersion,
    kOptColors,
    kOptLimit,
    kOptCount,
    kOptElement,
    kOptEscape
};

const option kLongOptions[] = {
    {"scheme", required_argument, nullptr, 's'},
    {"colors", required_argument, nullptr, kOptColors},
    {"format", required_argument, nullptr, 'f'},
    {"element", required_argument, nullptr, kOptElement},
    {"escape", required_argument, nullptr, kOptEscape},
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
    return "'" + PrintableText(text) + "'";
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

std::string MarkupNames() {
    std::string names;
    for (std::size_t i = 0; i < std::size(kMarkups); ++i)
        names += std::string(i == 0 ? "" : i + 1 == std::size(kMarkups) ? " or " : ", ") +
                 std::string(kMarkups[i].Name);
    return names;
}

// What the options say so far; a scheme and own colours, and a markup with its tags and
// element, are settled together at the end.
struct TGiven {
    TOptions Options;
    std::optional<TLineScheme> Scheme;
    bool Colors = false;
    std::optional<TMarkup> Markup;
    std::optional<std::string> Element, Tags[2];
    std::optional<TElementEscape> Escape;
    bool Size = false;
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
    case 'f':
        given.Markup = FindMarkup(value);
        if (!given.Markup)
            throw TMisuse{"unknown format " + Quoted(value) + ": use " + MarkupNames()};
        break;
    case kOptElement:
        given.Element = FrameText("--element", value);
        break;
    case kOptEscape:
        given.Escape = FindElementEscape(value);
        if (!given.Escape)
            throw TMisuse{"unknown escape " + Quoted(value) + ": use none, html or json"};
        break;
    case kOptSize:
        request.SizeText = FrameText("--size", value);
        given.Size = true;
        break;
    case kOptOpen:
        given.Tags[0] = FrameText("--open", value);
        break;
    case kOptClose:
        given.Tags[1] = FrameText("--close", value);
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

// The tags as bytes: the markup's own unless given; in C escapes where its codes do not print.
std::string SettleTags(const TGiven& given, const TMarkupInfo& info, int which) {
    const char* option = which == 0 ? "--open" : "--close";
    if (!given.Tags[which])
        return std::string(which == 0 ? info.OpenTags : info.CloseTags);
    if (!info.EscapedTags)
        return *given.Tags[which];
    std::string error;
    const auto bytes = ReadEscapes(*given.Tags[which], &error);
    if (!bytes)
        throw TMisuse{std::string(option) + " " + Quoted(*given.Tags[which]) + ": " + error};
    return FrameText(option, *bytes);
}

// The markup, its element and its tags.
void SettleMarkup(TGiven& given) {
    TLineRequest& request = given.Options.Request;
    if (given.Element && given.Markup && *given.Markup != TMarkup::Template)
        throw TMisuse{"--element gives the template format, not " +
                      std::string(MarkupInfo(*given.Markup).Name)};
    request.Markup = given.Element ? TMarkup::Template : given.Markup.value_or(TMarkup::Html);
    if (request.Markup == TMarkup::Template) {
        if (!given.Element)
            throw TMisuse{"format 'template' needs its element: --element TEXT"};
        if (const auto error = TemplateError(*given.Element))
            throw TMisuse{"element " + Quoted(*given.Element) + ": " + *error};
        request.Element = *given.Element;
    }
    if (given.Escape && request.Markup != TMarkup::Template)
        throw TMisuse{"--escape is for the template's {c}, not the " +
                      std::string(MarkupInfo(request.Markup).Name) + " format"};
    request.ElementEscape = given.Escape.value_or(TElementEscape::None);
    const TMarkupInfo& info = MarkupInfo(request.Markup);
    request.OpenTags = SettleTags(given, info, 0);
    request.CloseTags = SettleTags(given, info, 1);
    for (int which = 0; which < 2; ++which) {
        const std::string& tags = which == 0 ? request.OpenTags : request.CloseTags;
        const auto error = TagsError(request.Markup, which == 0 ? tags : std::string(),
                                     which == 1 ? tags : std::string());
        if (error)
            throw TMisuse{std::string(which == 0 ? "--open " : "--close ") +
                          Quoted(given.Tags[which].value_or(tags)) + ": " + *error};
    }
    // Under -z a NUL ends a record: one in the frame would split a line in two.
    if (given.Options.Delimiter == '\0') {
        const std::pair<const char*, const std::string*> frame[] = {
            {"--open", &request.OpenTags},
            {"--close", &request.CloseTags},
            {"--element", &request.Element}};
        for (const auto& [option, text] : frame)
            if (text->find('\0') != std::string::npos)
                throw TMisuse{std::string(option) + " holds a NUL (\\x00), which ends a record "
                                                    "under -z"};
    }
}

// The scheme, the markup, the words and a warning for a seed that changes nothing.
TParsedArgs Settle(TGiven given, int argc, char** argv) {
    TOptions& options = given.Options;
    SettleMarkup(given);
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
    const TMarkupInfo& markup = MarkupInfo(options.Request.Markup);
    if (given.Size && !markup.HasSize)
        parsed.Err += std::string(kProgram) + ": warning: --size changes nothing: the " +
                      std::string(markup.Name) + " format has no size\n";
    parsed.Options = std::move(options);
    return parsed;
}

TParsedArgs Parse(int argc, char** argv) {
    TGiven given;
    optind = 0; // GNU getopt starts afresh, so the parser can run more than once
    opterr = 0; // we word our own one-line errors
    for (int c; (c = getopt_long(argc, argv, ":s:f:zh", kLongOptions, nullptr)) != -1;) {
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
                .Err = std::string(kProgram) + ": " + PrintableText(misuse.Problem) +
                       " (try --help)\n"};
    }
}
