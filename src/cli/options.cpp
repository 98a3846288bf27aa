/*
 * Turns the command line into a TParsedArgs: either the options and message words to run with, or
 * texts to print and an exit code. Parse walks the arguments with getopt_long and has Take store
 * most values as raw text in a TGiven. Settle then checks the options against one another, has
 * ReadRequest turn the texts into a request, and collects the words. It finds them through
 * getopt's global optind, so it must run after that loop. A usage error met on the way is thrown
 * as TMisuse, and ParseOptions turns it into an error line and exit code 2.
 */
#include "options.h"

#include "english.h"
#include "requestreader.h"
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

// Codes for the long options without a short letter. They start at 256, above any character value,
// so they cannot collide with 's', 'f', 'z', 'h' or getopt's own ':' and '?' in the switches of
// Parse and Take.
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

// With a null flag pointer, getopt_long returns the last column, so a long option and its short
// letter reach the same case. The row of nulls must stay last: getopt_long and the loop in
// OptionProblem both stop at the null name. A new row also needs a case in Take, which silently
// ignores codes it does not know.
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
    // Holds neither the program's name nor a line end; ParseOptions adds both, with the hint to
    // try --help.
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
    // Tested before the single CR, so that a CR LF pair counts as one break and becomes one space,
    // not two.
    if (text.starts_with("\r\n"))
        return 2;
    if (text.starts_with('\r') || text.starts_with('\n'))
        return 1;
    // Each of these two separators takes three bytes in UTF-8, hence the 3.
    if (text.starts_with("\u2028") || text.starts_with("\u2029"))
        return 3;
    return 0;
}

// A message word with its line breaks made spaces, as the window's field takes a paste.
std::string OneLine(std::string_view word) {
    // Works byte by byte: a break of n bytes gives one space, any other byte is copied. Multibyte
    // characters survive because their bytes are copied in order. For example "a\r\nb" becomes "a
    // b", while "a\n\nb" keeps two spaces.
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

// A whole number from 0 to `max`, leading zeros allowed, no sign.
enum class TNumber { Ok, NotANumber, TooLarge };
// `value` is meaningful only after Ok: it is left untouched for text that is not a number or has
// too many digits, yet overwritten when the number is merely above `max`. Empty text is
// NotANumber. With a `max` of 4294967295, "007" gives 7 and "4294967296" gives TooLarge.
TNumber ParseNumber(std::string_view text, std::uint64_t max, std::uint64_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != text.npos)
        return TNumber::NotANumber;
    // Keeps one digit, so "000" still reads as 0. The zeros must go before the length test, or a
    // small number padded to twenty digits would count as too large.
    while (text.size() > 1 && text.front() == '0')
        text.remove_prefix(1);
    // Nineteen digits make at most 9999999999999999999, which is below 2^64 (about 1.8e19), so the
    // multiplication below cannot overflow.
    if (text.size() > 19)
        return TNumber::TooLarge;
    value = 0;
    for (const char c : text)
        value = value * 10 + static_cast<unsigned>(c - '0');
    return value > max ? TNumber::TooLarge : TNumber::Ok;
}

// Joins the table's names for an error text: nothing before the first, " or " before the last, a
// comma before the others, so three names read "a, b or c". Built from kSchemes, the text follows
// the table when a scheme is added.
std::string SchemeNames() {
    std::string names;
    for (std::size_t i = 0; i < std::size(kSchemes); ++i)
        names += std::string(i == 0 ? "" : i + 1 == std::size(kSchemes) ? " or " : ", ") +
                 std::string(kSchemes[i].Name);
    return names;
}

// The option as the user wrote it: a long one up to its '=', a short one as its letter.
std::string OptionAsTyped(std::string_view arg, int letter) {
    // The long form must be tested first: for a long option `letter` can be a code from 256 up,
    // which does not fit a char. Without an '=' the search gives npos and the whole argument is
    // taken.
    if (arg.starts_with("--"))
        return std::string(arg.substr(0, arg.find('=')));
    return std::string("-") + static_cast<char>(letter);
}

// What is wrong with an option that getopt refused: unknown, ambiguous, or given a value
// it does not take.
std::string OptionProblem(std::string_view arg, int letter) {
    // `stem` below is a view into this string, so it must live as long as the function does.
    const std::string name = OptionAsTyped(arg, letter);
    if (!arg.starts_with("--"))
        return "unknown option " + Quoted(name);
    const std::string_view stem = std::string_view(name).substr(2);
    std::string matches;
    int count = 0;
    // Repeats getopt's matching of shortened names to learn why it refused. "--co" begins colors
    // and count, so it is ambiguous; "--nul=1" begins only null, so the name was understood and
    // the value must be the trouble.
    for (const option* o = kLongOptions; o->name; ++o) {
        // An exact name beats longer names that begin with it, so matches gathered earlier are
        // thrown away.
        if (stem == o->name) {
            matches = o->name;
            count = 1;
            break;
        }
        // The postfix increment leaves the first match without a separator. The messages below
        // supply its leading "--", giving "--colors, --count".
        if (std::string_view(o->name).starts_with(stem))
            matches += (count++ ? ", --" : "") + std::string(o->name);
    }
    if (count == 0)
        return "unknown option " + Quoted(name);
    if (count > 1)
        return "option " + Quoted(name) + " is ambiguous: --" + matches;
    return "option '--" + matches + "' takes no value";
}

// Runs as soon as the option is met, unlike the values kept as text until Settle. So "--seed x
// --seed 5" is refused, while "--limit x --limit 5" goes by the 5.
std::uint32_t ParseSeed(const char* text) {
    std::uint64_t seed = 0;
    if (ParseNumber(text, 0xFFFFFFFFu, seed) != TNumber::Ok)
        throw TMisuse{"seed " + Quoted(text) + " is not a whole number from 0 to 4294967295"};
    return static_cast<std::uint32_t>(seed);
}

// Joined the same way as SchemeNames, over kMarkups.
std::string MarkupNames() {
    std::string names;
    for (std::size_t i = 0; i < std::size(kMarkups); ++i)
        names += std::string(i == 0 ? "" : i + 1 == std::size(kMarkups) ? " or " : ", ") +
                 std::string(kMarkups[i].Name);
    return names;
}

// What the options say so far: the request's fields as typed, and which were given; a
// scheme and own colours, and a markup with its element, are settled together at the end.
struct TGiven {
    TOptions Options;
    TRequestTexts Texts;
    // These flags tell a value the user typed from a default in Texts; Settle needs the difference
    // to refuse contradictory options.
    bool Scheme = false, Colors = false, Markup = false, Element = false, Escape = false;
    // Serves only the warning that --size has no effect in the chosen format.
    bool Size = false;
};

// Takes one option that has a value, or a flag.
void Take(int option, const char* value, TGiven& given) {
    // Assignment, not appending, is what makes the last of several equal options win. Names and
    // texts are not checked here, so a faulty value that a later one replaces goes unnoticed,
    // except for the seed.
    TRequestTexts& t = given.Texts;
    switch (option) {
    case 's':
        t.Scheme = value;
        given.Scheme = true;
        break;
    case kOptColors:
        t.Stops = value;
        given.Colors = true;
        break;
    case 'f':
        t.Markup = value;
        given.Markup = true;
        break;
    case kOptElement:
        t.Element = value;
        given.Element = true;
        break;
    case kOptEscape:
        t.Escape = value;
        given.Escape = true;
        break;
    case kOptSize:
        t.Size = value;
        given.Size = true;
        break;
    case kOptOpen:
        t.OpenTags = value;
        break;
    case kOptClose:
        t.CloseTags = value;
        break;
    case kOptLimit:
        t.Limit = value;
        break;
    case kOptCount:
        t.Unit = value;
        break;
    case kOptSeed:
        given.Options.Seed = ParseSeed(value);
        break;
    case 'z':
        given.Options.Delimiter = '\0';
        break;
    }
}

// The options' names for the fields, as the errors say them.
std::string OptionOf(TRequestField field) {
    // Only fields that reach the common endings of Worded need a name here; the others are worded
    // inside its switch.
    switch (field) {
    case TRequestField::Size: return "--size";
    case TRequestField::OpenTags: return "--open";
    case TRequestField::CloseTags: return "--close";
    case TRequestField::Element: return "--element";
    default: return "";
    }
}

// A request's fault as the command line says it, the option or its value named first.
std::string Worded(const TRequestError& e, const TRequestTexts& t) {
    // A fault in the tags quotes them as typed; a line break, as the bytes they stand for.
    const std::optional<std::string>& tags =
        e.Field == TRequestField::OpenTags ? t.OpenTags : t.CloseTags;
    // `tags` refers to the closing tags for fields that are not tags at all, so the field has to
    // be tested too. The last test covers tags the user did not give: there is then nothing typed
    // to quote, and the error's own text is used.
    const bool typed = (e.Field == TRequestField::OpenTags || e.Field == TRequestField::CloseTags) &&
                       e.Fault != TRequestFault::LineBreak && tags;
    const std::string value = Quoted(typed ? *tags : e.Text);
    switch (e.Field) {
    case TRequestField::Scheme:
        return "unknown scheme " + value + ": use " + SchemeNames();
    case TRequestField::Markup:
        return "unknown format " + value + ": use " + MarkupNames();
    case TRequestField::Escape:
        return "unknown escape " + value + ": use none, html or json";
    case TRequestField::Unit:
        return "count " + value + " is not utf16 or bytes";
    case TRequestField::Limit:
        return "limit " + value + " " + EnglishFault(e);
    case TRequestField::Stops:
        // A wrong number of stops concerns the whole list, so the list is quoted.
        if (e.Fault == TRequestFault::StopCount)
            return "colors " + value + " give " + EnglishFault(e);
        return EnglishFault(e);
    case TRequestField::Element:
        // These two faults leave the switch for the shared endings, which name the option
        // --element instead of quoting the entire element.
        if (e.Fault == TRequestFault::NulEndsRecord || e.Fault == TRequestFault::LineBreak)
            break;
        return "element " + Quoted(t.Element) + ": " + EnglishFault(e);
    default:
        break;
    }
    if (e.Fault == TRequestFault::NulEndsRecord)
        return OptionOf(e.Field) + " " + EnglishFault(e);
    if (e.Fault == TRequestFault::LineBreak)
        return OptionOf(e.Field) + " " + value + " " + EnglishFault(e);
    return OptionOf(e.Field) + " " + value + ": " + EnglishFault(e);
}

// The scheme, the markup, the words and a warning for a seed that changes nothing.
TParsedArgs Settle(TGiven given, int argc, char** argv) {
    TOptions& options = given.Options;
    TRequestTexts& t = given.Texts;
    // The format's name is checked first because the next test dereferences FindMarkup's result,
    // which is empty for an unknown name.
    if (given.Markup && !FindMarkup(t.Markup))
        throw TMisuse{Worded({TRequestField::Markup, TRequestFault::UnknownName, t.Markup}, t)};
    if (given.Element && given.Markup && FindMarkup(t.Markup) != TMarkup::Template)
        throw TMisuse{"--element gives the template format, not " +
                      std::string(MarkupInfo(*FindMarkup(t.Markup)).Name)};
    // An element alone selects the template, so "--element TEXT" works without "-f template".
    if (given.Element)
        t.Markup = "template";
    // Looked up only now, since the line above may have changed the name.
    const auto markup = FindMarkup(t.Markup);
    if (markup == TMarkup::Template && !given.Element)
        throw TMisuse{"format 'template' needs its element: --element TEXT"};
    if (given.Escape && markup && *markup != TMarkup::Template)
        throw TMisuse{"--escape is for the template's {c}, not the " +
                      std::string(MarkupInfo(*markup).Name) + " format"};
    const auto scheme = FindScheme(t.Scheme);
    if (given.Colors && given.Scheme && scheme && *scheme != lsOwn)
        throw TMisuse{"--colors gives own colours, not the " +
                      std::string(SchemeInfo(*scheme).Name) + " scheme"};
    if (given.Scheme && scheme == lsOwn && !given.Colors)
        throw TMisuse{"scheme 'own' needs its colours: --colors LIST"};
    // Colours alone select the own scheme. A scheme name that is not known stays as typed, so that
    // ReadRequest judges it instead of the colours hiding the mistake.
    if (given.Colors && (!given.Scheme || scheme))
        t.Scheme = "own";
    const TReadRequest read =
        ReadRequest(t, {.NulEndsRecord = options.Delimiter == '\0'});
    if (const auto* error = std::get_if<TRequestError>(&read))
        throw TMisuse{Worded(*error, t)};
    options.Request = std::get<TLineRequest>(read);
    // GNU getopt_long moves the words behind the options by default, so they begin at optind even
    // when typed between options. An empty word "" is still added, so main composes one empty
    // message instead of reading standard input.
    for (int i = optind; i < argc; ++i)
        options.Words.push_back(OneLine(argv[i]));

    TParsedArgs parsed;
    const TSchemeInfo& info = SchemeInfo(options.Request.Scheme);
    // A warning does not stop the run: Err is filled along with Options, and main prints it before
    // composing. This one assigns and the next appends, so their order matters.
    if (options.Seed && info.Kind != TSchemeKind::Random)
        parsed.Err = std::string(kProgram) + ": warning: --seed changes nothing: the " +
                     std::string(info.Name) + " scheme draws no colours\n";
    const TMarkupInfo& markupInfo = MarkupInfo(options.Request.Markup);
    if (given.Size && !markupInfo.HasSize)
        parsed.Err += std::string(kProgram) + ": warning: --size changes nothing: the " +
                      std::string(markupInfo.Name) + " format has no size\n";
    // Comes last because the move empties `options`, whose seed and request are read above.
    parsed.Options = std::move(options);
    return parsed;
}

TParsedArgs Parse(int argc, char** argv) {
    TGiven given;
    optind = 0; // GNU getopt starts afresh, so the parser can run more than once
    opterr = 0; // we word our own one-line errors
    // The leading ':' in the option string makes getopt return ':' for a missing value instead of
    // '?', so the two errors can be worded apart.
    for (int c; (c = getopt_long(argc, argv, ":s:f:zh", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        case 'h':
            // Returns at once, without Settle: "-f nonsense --help" still prints the help, while a
            // bad seed before it has already thrown. Options stays unset, which tells main to
            // write Out and stop.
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

// Only TMisuse is caught here; other exceptions, such as running out of memory, pass on to main,
// which reports them with exit status 1.
TParsedArgs ParseOptions(int argc, char** argv) {
    try {
        return Parse(argc, argv);
    } catch (const TMisuse& misuse) {
        return {.ExitCode = 2,
                .Err = std::string(kProgram) + ": " + PrintableText(misuse.Problem) +
                       " (try --help)\n"};
    }
}
