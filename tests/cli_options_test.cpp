// The command line's option parser, called as a function on a table of argument lists.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TParsedArgs Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "pestroslov-cli");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return ParseOptions(static_cast<int>(args.size()), argv.data());
}

struct TRun {
    const char* Name;
    std::vector<std::string> Args;
    TLineRequest Request; // the message stays empty: words come in Words
    std::vector<std::string> Words;
    std::optional<std::uint32_t> Seed;
    char Delimiter;
};

const TRun kRuns[] = {
    {"Defaults", {}, {}, {}, {}, '\n'},
    {"Frame",
     {"--size", "+1", "--open=<i>", "--close", "", "-z"},
     {.SizeText = "+1", .OpenTags = "<i>", .CloseTags = ""},
     {},
     {},
     '\0'},
    {"SchemeAnyCase",
     {"-s", "rAnDoM", "--seed", "0042", "a b", "c"},
     {.Scheme = lsRandom},
     {"a b", "c"},
     42u,
     '\n'},
    {"ColorsSelectOwn",
     {"--colors", "#FF8000,#0af,#123456", "hi"},
     {.Scheme = lsOwn, .Stops = {{255, 128, 0}, {0, 0xAA, 0xFF}, {0x12, 0x34, 0x56}}},
     {"hi"},
     {},
     '\n'},
    {"OwnNamedWithColors",
     {"--colors=#000,#fff", "--scheme", "Own"},
     {.Scheme = lsOwn, .Stops = {{0, 0, 0}, {255, 255, 255}}},
     {},
     {},
     '\n'},
    {"LimitInUtf16ByDefault",
     {"--limit", "500"},
     {.Limit = {500, TCountUnit::Utf16}},
     {},
     {},
     '\n'},
    {"LimitInBytes",
     {"--count=bytes", "--limit=512", "-s", "tags"},
     {.Scheme = lsTags, .Limit = {512, TCountUnit::Bytes}},
     {},
     {},
     '\n'},
    {"LimitZeroIsNone", {"--limit", "0"}, {}, {}, {}, '\n'},
    {"DashDash", {"--", "-s", "x"}, {}, {"-s", "x"}, {}, '\n'},
    // As the settings file writes them: with spaces after the commas.
    {"ColorsWithSpaces",
     {"--colors", "#FF0000, #0000FF ,  #0f0"},
     {.Scheme = lsOwn, .Stops = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}}},
     {},
     {},
     '\n'},
    {"LargestLimit", {"--limit", "10000000"}, {.Limit = {10'000'000}}, {}, {}, '\n'},
    {"LastValueWins",
     {"--limit", "5", "-s", "pink", "--limit=7", "--scheme", "green", "--open", "<i>",
      "--open=<u>"},
     {.OpenTags = "<u>", .Scheme = lsGreen, .Limit = {7}},
     {},
     {},
     '\n'},
    // A markup brings its own tags; for those whose codes do not print, typed as C escapes.
    {"FormatBringsItsTags",
     {"-f", "BBCode"},
     {.OpenTags = "[b]", .CloseTags = "[/b]", .Markup = TMarkup::BbCode},
     {},
     {},
     '\n'},
    {"IrcTagsInEscapes",
     {"--format=irc", "--open", "\\x02\\x1D", "--close=\\x0f"},
     {.OpenTags = "\x02\x1D", .CloseTags = "\x0F", .Markup = TMarkup::Irc},
     {},
     {},
     '\n'},
    {"AnsiDefaultTags",
     {"-f", "ansi256"},
     {.OpenTags = "\x1B[1m", .CloseTags = "\x1B[22m", .Markup = TMarkup::Ansi256},
     {},
     {},
     '\n'},
    {"HtmlTagsAsTyped", {"--open", "\\x02"}, {.OpenTags = "\\x02"}, {}, {}, '\n'},
    {"ElementSelectsTemplate",
     {"--element", "[c={hex}]{c}[/c]", "-f", "template"},
     {.OpenTags = "", .CloseTags = "", .Markup = TMarkup::Template, .Element = "[c={hex}]{c}[/c]"},
     {},
     {},
     '\n'},
    {"JsonDefaultTags",
     {"-f", "json"},
     {.OpenTags = "<b>", .CloseTags = "</b>", .Markup = TMarkup::Json},
     {},
     {},
     '\n'},
    {"EscapeForTheTemplate",
     {"--element", "{{\"text\":\"{c}\"}}", "--escape=JSON"},
     {.OpenTags = "",
      .CloseTags = "",
      .Markup = TMarkup::Template,
      .Element = "{{\"text\":\"{c}\"}}",
      .ElementEscape = TElementEscape::Json},
     {},
     {},
     '\n'},
    // Without -z a NUL in the tags of a terminal markup ends nothing.
    {"NulInAnsiTags",
     {"-f", "ansi", "--close", "\\x00"},
     {.OpenTags = "\x1B[1m", .CloseTags = std::string(1, '\0'), .Markup = TMarkup::Ansi},
     {},
     {},
     '\n'},
    {"BreaksInWordsAreSpaces",
     {"a\nb", "c\r\nd", "\r\n", "e\u2028f\u2029"},
     {},
     {"a b", "c d", " ", "e f "},
     {},
     '\n'},
};

void PrintTo(const TRun& run, std::ostream* os) {
    *os << run.Name;
}

class ParseRun : public ::testing::TestWithParam<TRun> {};

TEST_P(ParseRun, GivesTheRequest) {
    const TRun& run = GetParam();
    const TParsedArgs parsed = Parse(run.Args);
    ASSERT_TRUE(parsed.Options) << parsed.Err;
    const TOptions& o = *parsed.Options;
    EXPECT_EQ(o.Request.SizeText, run.Request.SizeText);
    EXPECT_EQ(o.Request.OpenTags, run.Request.OpenTags);
    EXPECT_EQ(o.Request.CloseTags, run.Request.CloseTags);
    EXPECT_EQ(o.Request.Message, "");
    EXPECT_EQ(o.Request.Scheme, run.Request.Scheme);
    EXPECT_EQ(o.Request.Stops, run.Request.Stops);
    EXPECT_EQ(o.Request.Limit.Max, run.Request.Limit.Max);
    EXPECT_EQ(o.Request.Limit.Unit, run.Request.Limit.Unit);
    EXPECT_EQ(o.Request.Markup, run.Request.Markup);
    EXPECT_EQ(o.Request.Element, run.Request.Element);
    EXPECT_EQ(o.Request.ElementEscape, run.Request.ElementEscape);
    EXPECT_EQ(o.Words, run.Words);
    EXPECT_EQ(o.Seed, run.Seed);
    EXPECT_EQ(o.Delimiter, run.Delimiter);
    EXPECT_EQ(parsed.Err, "");
}

INSTANTIATE_TEST_SUITE_P(Options, ParseRun, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.Name); });

// The parser can run again and again in one process (getopt's state is reset).
TEST(ParseOptions, AnswersAndMisuseWithoutRunning) {
    for (int round = 0; round < 2; ++round) {
        const auto help = Parse({"--help"});
        EXPECT_FALSE(help.Options);
        EXPECT_EQ(help.ExitCode, 0);
        EXPECT_EQ(help.Out.rfind("Usage: pestroslov-cli", 0), 0u);
        const auto version = Parse({"x", "--version"});
        EXPECT_EQ(version.Out, std::string("pestroslov-cli ") + PESTROSLOV_VERSION + "\n");
        const auto misuse = Parse({"--limit"});
        EXPECT_FALSE(misuse.Options);
        EXPECT_EQ(misuse.ExitCode, 2);
        EXPECT_EQ(misuse.Err, "pestroslov-cli: option '--limit' needs a value (try --help)\n");
        const auto warned = Parse({"--seed=1", "-s", "tags"});
        ASSERT_TRUE(warned.Options);
        EXPECT_EQ(warned.Err, "pestroslov-cli: warning: --seed changes nothing: the tags scheme "
                              "draws no colours\n");
    }
}

} // namespace
