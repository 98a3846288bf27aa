// The command-line composer, run as a real process.
#include "composer.h"
#include "htmlreader.h"
#include "process.h"
#include "streamed.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature and GCC through __SANITIZE_ADDRESS__, so both are asked. The
// inner #if stands on its own line because a compiler without __has_feature could not parse the
// call even behind a defined() check.
#define PESTROSLOV_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PESTROSLOV_ASAN 1
#endif

namespace {

using namespace std::string_literals;

// Puts the program's path in front of the arguments, so each case lists just what a user would
// type after the name. The vector is taken by value, which leaves the caller's list untouched by
// the insert.
TProcessResult Cli(std::vector<std::string> args, const std::string& input = {},
                   TStdout out = TStdout::Pipe) {
    args.insert(args.begin(), CLI_PATH);
    return RunProcess(args, input, out);
}

// Builds an expected line through the library instead of a literal. The default size and tags
// equal what the program writes without options (see WorkedGold), so they must change together
// with the program's defaults. Seed 0 matters just for the random scheme, where callers may
// compare the length but not the colours.
std::string Line(TLineScheme scheme, const std::string& message, const std::string& size = "3",
                 const std::string& open = "<b>", const std::string& close = "</b>") {
    return ComposeLineSeeded({.SizeText = size, .OpenTags = open, .CloseTags = close, .Message = message, .Scheme = scheme}, 0);
}

// One successful run: the arguments and standard input given, and the exact standard output
// wanted.
struct TCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char* Name;
    std::vector<std::string> Args;
    // Input and Out are std::string so that they can hold NUL bytes. A row with a NUL inside needs
    // the s suffix on its literal; a plain literal would be cut at the first NUL.
    std::string Input;
    std::string Out;
};

// In the wave rows the lit channels climb by 0x14 per character: 50, 64, 78 for "abc". The tags
// rows expect the open tags, the message, the close tags twice and </font>; with both tags empty
// that leaves "m</font>". An empty word is still a message and gets a line, while empty standard
// input gets none.
const TCase kCases[] = {
    {"WorkedGold",
     {"abc"},
     "",
     "<font size=3><b><font color=\"#505000\">a</font><font color=\"#646400\">b</font>"
     "<font color=\"#787800\">c</font></b></font>\n"},
    {"WorkedSilver",
     {"-s", "silver", "abc"},
     "",
     "<font size=3><b><font color=\"#005050\">a</font><font color=\"#006464\">b</font>"
     "<font color=\"#007878\">c</font></b></font>\n"},
    {"WorkedPink",
     {"--scheme", "pink", "abc"},
     "",
     "<font size=3><b><font color=\"#500050\">a</font><font color=\"#640064\">b</font>"
     "<font color=\"#780078\">c</font></b></font>\n"},
    {"WorkedGreen",
     {"--scheme=green", "abc"},
     "",
     "<font size=3><b><font color=\"#005000\">a</font><font color=\"#006400\">b</font>"
     "<font color=\"#007800\">c</font></b></font>\n"},
    {"WorkedTags", {"-stags", "abc"}, "", "<b>abc</b></b></font>\n"},
    {"WorkedEmptyGold", {""}, "", "<font size=3><b></b></font>\n"},
    {"WordsJoinedBySpaces", {"-s", "tags", "a", "b  c", "d"}, "", "<b>a b  c d</b></b></font>\n"},
    {"DashDashLetsMessageStartWithDash",
     {"-s", "tags", "--", "-x", "--y"},
     "",
     "<b>-x --y</b></b></font>\n"},
    {"EmptySizeAndTags",
     {"--size=", "--open", "", "--close=", "-s", "tags", "m"},
     "",
     "m</font>\n"},
    {"EmptySizeInWave",
     {"--size", "", "--open=<i>", "--close=</i>", "x"},
     "",
     "<font size=><i><font color=\"#505000\">x</font></i></font>\n"},
    {"StdinLines",
     {"-s", "tags"},
     "one\r\ntwo\n\nlast",
     "<b>one</b></b></font>\n<b>two</b></b></font>\n<b></b></b></font>\n<b>last</b></b></font>\n"},
    {"StdinOnlyLastCrDropped",
     {"-s", "tags"},
     "a\r\r\nb\r",
     "<b>a\r</b></b></font>\n<b>b\r</b></b></font>\n"},
    {"EmptyStdinWritesNothing", {}, "", ""},
    {"NullSeparated",
     {"-z", "-s", "tags"},
     "a\r\nb\0c\r\0"s,
     "<b>a\r\nb</b></b></font>\0<b>c\r</b></b></font>\0"s},
    {"NullWithWords", {"--null", "-s", "tags", "w"}, "", "<b>w</b></b></font>\0"s},
    // One message, one line: a break inside a word is a space, as a paste into the window.
    {"BreaksInWordsAreSpaces",
     {"-s", "tags", "a\nb", "c\r\nd\re\u2028f"},
     "",
     "<b>a b c d e f</b></b></font>\n"},
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter,
// in place of a dump of the struct.
void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliCase : public ::testing::TestWithParam<TCase> {};

// Standard error must be empty too, so a warning on any of these command lines fails the case even
// when the output is right.
TEST_P(CliCase, WritesTheLines) {
    const auto r = Cli(GetParam().Args, GetParam().Input);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, GetParam().Out);
    EXPECT_EQ(r.Err, "");
}

INSTANTIATE_TEST_SUITE_P(Modes, CliCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Takes both ends of the seed's range, 4294967295 and 0, and both spellings of the option. Seed 0
// has to act as a given seed, not as the absence of one.
TEST(Cli, SeedGivesTheLibrarysRandomLine) {
    const auto r = Cli({"-s", "random", "--seed", "4294967295", "Привет"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out,
              ComposeLineSeeded({.Message = "Привет", .Scheme = lsRandom}, 4294967295u) + "\n");
    EXPECT_EQ(Cli({"-s", "random", "--seed=0", "Привет"}).Out,
              ComposeLineSeeded({.Message = "Привет", .Scheme = lsRandom}, 0) + "\n");
}

TEST(Cli, RandomWithoutSeedIsWellFormed) {
    const auto r = Cli({"-s", "random", "ab"});
    EXPECT_EQ(r.ExitCode, 0);
    // The colours are unknown without a seed, but each is written as # and six digits, so the
    // length does not depend on them. The extra 1 is the line end.
    EXPECT_EQ(r.Out.size(), Line(lsRandom, "ab").size() + 1);
}

// A batch draws its random colours from one stream: the same message twice in a row gets
// different colours, with a seed or without, and a seed reproduces the whole run.
TEST(Cli, RandomBatchRunsOnAndSeedReproducesTheRun) {
    const std::string input = "hello\nhello\nПривет\n";
    const auto clock = Cli({"-s", "random"}, input);
    ASSERT_EQ(clock.ExitCode, 0) << clock.Err;
    const auto seeded = Cli({"-s", "random", "--seed", "7"}, input);
    ASSERT_EQ(seeded.ExitCode, 0) << seeded.Err;
    for (const auto* run : {&clock, &seeded}) {
        // If the output has no line end, first is npos and first + 1 wraps to 0, so the second
        // search fails as well. The single assertion on second therefore covers zero and one line
        // ends before substr uses either position.
        const std::size_t first = run->Out.find('\n');
        const std::size_t second = run->Out.find('\n', first + 1);
        ASSERT_NE(second, std::string::npos);
        // The length second - first - 1 leaves out the line end, so two equal lines would compare
        // equal here and fail.
        EXPECT_NE(run->Out.substr(0, first), run->Out.substr(first + 1, second - first - 1));
    }
    // The first line of a seeded batch is the same as that message composed alone with the seed;
    // the later lines go on from where its draws stopped.
    EXPECT_EQ(seeded.Out.substr(0, seeded.Out.find('\n') + 1),
              ComposeLineSeeded({.Message = "hello", .Scheme = lsRandom}, 7) + "\n");
    // Eleven digits are more than the largest seed has, yet the leading zeros do not count and the
    // run must be the same as with 7.
    EXPECT_EQ(Cli({"-s", "random", "--seed=00000000007"}, input).Out, seeded.Out);
    EXPECT_NE(Cli({"-s", "random", "--seed", "8"}, input).Out, seeded.Out);
}

// Runs the program with standard input read from a file, so every read but the last
// returns a whole block and line ends fall where the test puts them.
TProcessResult CliOnFile(const std::vector<std::string>& args, const std::string& input) {
    // mkstemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char path[] = "/tmp/pestroslov-cli-input-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    // mkstemp also leaves the file open. The descriptor is not needed, since the contents are
    // written by name below.
    close(fd);
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before the shell opens it.
    std::ofstream(path, std::ios::binary) << input;
    // The word after the script is the shell's $0, so the path arrives as $1. After the shift,
    // "$@" is the program and its arguments, passed on unsplit. exec replaces the shell, so the
    // exit code is the program's own.
    std::vector<std::string> shell = {"/bin/sh", "-c", "f=$1; shift; exec \"$@\" <\"$f\"",
                                      "sh",      path, CLI_PATH};
    shell.insert(shell.end(), args.begin(), args.end());
    auto r = RunProcess(shell);
    std::remove(path);
    return r;
}

// Lines longer than the 64 KiB block, with their CR LF and characters astride the blocks'
// edges, come out as ComposeLine makes them.
TEST(Cli, LinesAcrossBlocks) {
    // Has to match the size of the program's reads. With another size the test could still pass,
    // but the edges worked out below would no longer fall between two reads.
    constexpr std::size_t kBlock = 64 << 10;
    const std::string y = "\u0443\u0301"; // a letter with its accent: one character, 4 bytes
    // Offsets, with blocks of 65536: the first CR is byte 65535 and its LF byte 65536. The b's
    // start at 65537, so the second CR is byte 131071 and the c opens block 3. The d's end at
    // 196605, the first accented letter's base takes 196606 and 196607, and its accent begins
    // block 4. Changing any length shifts everything after it.
    const std::string input = std::string(kBlock - 1, 'a') + "\r\n" + // CR ends block 1
                              std::string(kBlock - 2, 'b') + "\rc" +  // CR then a letter
                              std::string(kBlock - 3, 'd') + y + y +  // accent astride
                              std::string(3 * kBlock, 'e') + "\r";    // ends without LF
    const auto r = CliOnFile({"-s", "green"}, input);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Just the CR before an LF is dropped: the one before c and the one at the end of input stay
    // in the message. The whole outputs are compared inside EXPECT_TRUE because EXPECT_EQ would
    // print megabytes on a failure.
    EXPECT_TRUE(r.Out == Line(lsGreen, std::string(kBlock - 1, 'a')) + "\n" +
                             Line(lsGreen, std::string(kBlock - 2, 'b') + "\rc" +
                                               std::string(kBlock - 3, 'd') + y + y +
                                               std::string(3 * kBlock, 'e') + "\r") +
                             "\n");
}

// A script that writes one line and waits for its answer gets it while its input is open.
TEST(Cli, CoprocessGetsEachAnswerAtOnce) {
    TCoprocess cli({CLI_PATH, "-s", "tags"});
    cli.Write("hello\n");
    EXPECT_EQ(cli.ReadUntil('\n', 60), "<b>hello</b></b></font>\n");
    // The second exchange shows that answers keep coming after the first, and that a CR LF is
    // recognised when input arrives a line at a time.
    cli.Write("Привет\r\n");
    EXPECT_EQ(cli.ReadUntil('\n', 60), "<b>Привет</b></b></font>\n");
    EXPECT_EQ(cli.Finish(), 0);
}

// Standard input that cannot be read is exit 1 with a message, like output that cannot
// be written.
TEST(Cli, ReadFailureExitsOne) {
    // A directory can be opened for reading, so the redirection succeeds and the error comes from
    // the program's first read. The word after the script is $0, here the program itself.
    const auto r = RunProcess({"/bin/sh", "-c", "exec \"$0\" <.", CLI_PATH});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "pestroslov-cli: cannot read standard input: Is a directory\n");
}

// Running out of memory is exit 1 with one line, not an abort. The address space is set
// just above what the program needs to start, below what composing needs.
TEST(Cli, OutOfMemoryExitsOne) {
#ifdef PESTROSLOV_ASAN
    // AddressSanitizer reserves a huge range of addresses for its shadow memory at startup, so no
    // limit low enough for this test would let the program start.
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#else
    // prlimit sets the address-space limit and then runs the program in its own place, so the test
    // process keeps its own limits and the exit code comes through.
    auto limited = [](std::size_t bytes, std::vector<std::string> args,
                      const std::string& input = {}) {
        args.insert(args.begin(),
                    {"/usr/bin/prlimit", "--as=" + std::to_string(bytes), "--", CLI_PATH});
        return RunProcess(args, input);
    };
    // Bisection keeps one rule: with low bytes the program fails to start, with high bytes it
    // starts. The answer depends on the machine and its libraries, which is why it is searched for
    // and not written down.
    std::size_t low = 1 << 20, high = std::size_t(1) << 32; // fails, then starts
    // Checks the upper end of that rule first. If the program could not start even here, the
    // search would run to the top and prove nothing.
    ASSERT_EQ(limited(high, {"--version"}).ExitCode, 0);
    // The gap begins at 4095 MiB and halves each time, so 16 runs bring it to 65520 bytes, under
    // the 64 KiB at which the loop stops.
    while (high - low > (64 << 10)) {
        const std::size_t middle = low + (high - low) / 2;
        (limited(middle, {"--version"}).ExitCode == 0 ? high : low) = middle;
    }
    // high is now the smallest limit known to let --version run, which leaves little to spare, so
    // the allocations for composing are the ones that fail.
    const auto r = limited(high, {"-s", "pink"}, "hello\n");
    EXPECT_EQ(r.ExitCode, 1) << "started with " << high << " bytes";
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "pestroslov-cli: out of memory\n");
#endif
}

// Messages larger than the read buffer, split across reads, must arrive whole.
TEST(Cli, LargeInputPassesThroughWhole) {
    const std::string big(3 << 20, 'x');
    // Each letter takes two bytes and the run of them starts at odd offset 3145731 in the input,
    // so a read ending at a multiple of 64 KiB cuts a letter in half.
    const std::string cyrillic = [] {
        std::string s;
        for (int i = 0; i < 700000; ++i)
            s += "ж";
        return s;
    }();
    // Short messages on both sides of the large ones show that nothing is left over from one
    // message to the next; the last has no line end and must be answered too.
    const auto r = Cli({"-s", "pink"}, "a\n" + big + "\n" + cyrillic + "\nz");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(r.Out == Line(lsPink, "a") + "\n" + Line(lsPink, big) + "\n" +
                             Line(lsPink, cyrillic) + "\n" + Line(lsPink, "z") + "\n");
}

// One refused command line. Name follows the same rules as in TCase.
struct TUsageError {
    const char* Name;
    std::vector<std::string> Args;
    const char* Problem; // the message between the program's name and "(try --help)"
};

// Problem texts are compared whole, including the lists of schemes, formats and matching options
// in their order, so adding or reordering any of these means editing rows here. A long option may
// be shortened while it stays unambiguous: --he is --help, but --s matches three. Options are also
// read after words, as the rows with "hello" show.
const TUsageError kUsageErrors[] = {
    {"UnknownLongOption", {"--colour", "x"}, "unknown option '--colour'"},
    {"UnknownLongOptionAfterWords", {"hello", "--bogus"}, "unknown option '--bogus'"},
    {"UnknownLongOptionWithValue", {"--bogus=1", "x"}, "unknown option '--bogus'"},
    {"UnknownShortOption", {"-q", "x"}, "unknown option '-q'"},
    {"UnknownShortOptionInGroup", {"-zq", "x"}, "unknown option '-q'"},
    {"AmbiguousOption", {"--s", "x"}, "option '--s' is ambiguous: --scheme, --size, --seed"},
    {"UnknownScheme",
     {"-s", "purple", "x"},
     "unknown scheme 'purple': use gold, silver, pink, green, random, tags or own"},
    {"SchemeByCaption",
     {"-s", "S+тэги", "x"},
     "unknown scheme 'S+тэги': use gold, silver, pink, green, random, tags or own"},
    {"ColorsWithAnotherScheme",
     {"--colors", "#f00,#00f", "-s", "pink", "x"},
     "--colors gives own colours, not the pink scheme"},
    {"OwnWithoutColors", {"-s", "own", "x"}, "scheme 'own' needs its colours: --colors LIST"},
    {"OneStop", {"--colors", "#f00", "x"}, "colors '#f00' give 1 stop: 2 to 16 are needed"},
    {"SeventeenStops",
     {"--colors=#000,#111,#222,#333,#444,#555,#666,#777,#888,#999,#aaa,#bbb,#ccc,#ddd,#eee,"
      "#fff,#000",
      "x"},
     "colors '#000,#111,#222,#333,#444,#555,#666,#777,#888,#999,#aaa,#bbb,#ccc,#ddd,#eee,#fff,"
     "#000' give 17 stops: 2 to 16 are needed"},
    {"StopWithoutHash", {"--colors", "#f00,00f", "x"}, "colour '00f' is not #RRGGBB or #RGB"},
    {"StopNotHex", {"--colors", "#ff000g,#00f", "x"}, "colour '#ff000g' is not #RRGGBB or #RGB"},
    {"StopFourDigits", {"--colors", "#ff00,#00f", "x"}, "colour '#ff00' is not #RRGGBB or #RGB"},
    {"EmptyStop", {"--colors", "#f00,,#00f", "x"}, "colour '' is not #RRGGBB or #RGB"},
    {"StopWithInnerSpace",
     {"--colors", "#f00,# 00f", "x"},
     "colour '# 00f' is not #RRGGBB or #RGB"},
    {"LimitNotANumber", {"--limit", "500b", "x"}, "limit '500b' is not a whole number"},
    {"LimitPastTheLargest",
     {"--limit", "10000001", "x"},
     "limit '10000001' is past the largest, 10000000"},
    {"LimitFarPastTheLargest",
     {"--limit=000099999999999999999999999", "x"},
     "limit '000099999999999999999999999' is past the largest, 10000000"},
    // A value is echoed on one line, and a terminal reads no escape sequence from it.
    {"ControlCharactersEscaped",
     {"-s", "gold\n\x1B[31m\x7F\t", "x"},
     "unknown scheme 'gold\\n\\x1B[31m\\x7F\\t': use gold, silver, pink, green, random, tags or "
     "own"},
    {"OptionNameEscaped", {"--bo\ngus=1", "x"}, "unknown option '--bo\\ngus'"},
    {"BreakInOpen", {"--open", "<b>\n<i>", "x"}, "--open '<b>\\n<i>' holds a line break"},
    {"BreakInSize", {"--size=3\r", "x"}, "--size '3\\r' holds a line break"},
    {"SeparatorInClose", {"--close", "</b>\u2029", "x"}, "--close '</b>\u2029' holds a line break"},
    {"LimitNegative", {"--limit=-1", "x"}, "limit '-1' is not a whole number"},
    {"CountUnknown", {"--count", "chars", "x"}, "count 'chars' is not utf16 or bytes"},
    {"AmbiguousC", {"--c", "x"}, "option '--c' is ambiguous: --colors, --close, --count"},
    {"MissingScheme", {"-s"}, "option '-s' needs a value"},
    {"MissingLongScheme", {"x", "--scheme"}, "option '--scheme' needs a value"},
    {"MissingSize", {"--size"}, "option '--size' needs a value"},
    {"MissingSeed", {"--seed"}, "option '--seed' needs a value"},
    {"MissingSeedAfterWords", {"hello", "--seed"}, "option '--seed' needs a value"},
    {"NegativeSeed", {"--seed", "-1", "x"}, "seed '-1' is not a whole number from 0 to 4294967295"},
    {"SeedTooLarge",
     {"--seed=4294967296", "x"},
     "seed '4294967296' is not a whole number from 0 to 4294967295"},
    {"SeedTooLargeAfterZeros",
     {"--seed=0004294967296", "x"},
     "seed '0004294967296' is not a whole number from 0 to 4294967295"},
    {"SeedNotANumber",
     {"--seed", "12a", "x"},
     "seed '12a' is not a whole number from 0 to 4294967295"},
    {"SeedEmpty", {"--seed=", "x"}, "seed '' is not a whole number from 0 to 4294967295"},
    {"SeedWithSign", {"--seed", "+5", "x"}, "seed '+5' is not a whole number from 0 to 4294967295"},
    {"ValueForFlag", {"--null=1", "x"}, "option '--null' takes no value"},
    {"ValueForAbbreviatedFlag", {"--he=1"}, "option '--help' takes no value"},
    {"UnknownFormat",
     {"-f", "markdown", "x"},
     "unknown format 'markdown': use html, css, bbcode, minimessage, ampersand, spigot, section, "
     "irc, irc99, ansi, ansi256, json or template"},
    {"MissingFormat", {"x", "--format"}, "option '--format' needs a value"},
    {"TemplateWithoutElement",
     {"--format=template", "x"},
     "format 'template' needs its element: --element TEXT"},
    {"ElementWithAnotherFormat",
     {"--element", "<{c}>", "-f", "irc", "x"},
     "--element gives the template format, not irc"},
    {"ElementWithoutCharacter",
     {"--element", "[#{hex}]", "x"},
     "element '[#{hex}]': no {c}: the element must hold its character"},
    {"ElementCharacterTwice",
     {"--element", "{c}{c}", "x"},
     "element '{c}{c}': {c} more than once: the element holds its character once"},
    {"ElementUnknownPlaceholder",
     {"--element", "{c}{rgb}", "x"},
     "element '{c}{rgb}': unknown placeholder {rgb}: it takes {c}, {hex}, {r}, {g}, {b}"},
    {"ElementBraceNotClosed",
     {"--element", "{c}{hex", "x"},
     "element '{c}{hex': a '{' is not closed: write {{ for a brace"},
    {"ElementBreak", {"--element", "{c}\n", "x"}, "--element '{c}\\n' holds a line break"},
    {"BadEscapeInTags", {"-f", "irc", "--open", "\\q", "x"}, "--open '\\q': unknown escape \\q"},
    {"EscapedBreakInTags",
     {"-f", "ansi", "--close", "\\e[0m\\n", "x"},
     "--close '\\x1B[0m\\n' holds a line break"},
};

void PrintTo(const TUsageError& c, std::ostream* os) {
    *os << c.Name;
}

class CliUsageError : public ::testing::TestWithParam<TUsageError> {};

// Standard input holds a ready message, yet standard output must stay empty: the command line is
// rejected before anything is composed. Comparing all of standard error also rules out a second
// line.
TEST_P(CliUsageError, ExitsTwoWithOneLineNamingTheWord) {
    const auto r = Cli(GetParam().Args, "input\n");
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, std::string("pestroslov-cli: ") + GetParam().Problem + " (try --help)\n");
}

INSTANTIATE_TEST_SUITE_P(Args, CliUsageError, ::testing::ValuesIn(kUsageErrors),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Cli, SeedWithLeadingZerosIsItsNumber) {
    // Length alone must not make a seed too large: the second text has 31 digits but its value is
    // still the 32-bit maximum. "000" must remain 0 and not become an empty number once its zeros
    // are skipped.
    const std::pair<const char*, std::uint32_t> seeds[] = {
        {"00000000001", 1}, {"0000000000000000000004294967295", 4294967295u}, {"000", 0}};
    for (const auto& [text, value] : seeds)
        EXPECT_EQ(Cli({"-s", "random", "--seed", text, "Привет"}).Out,
                  ComposeLineSeeded({.Message = "Привет", .Scheme = lsRandom}, value) + "\n")
            << text;
}

TEST(Cli, WriteFailuresExitOne) {
    // A closed descriptor and /dev/full fail for different reasons, so the checks below look for
    // "cannot write" and leave the system's own explanation free.
    for (TStdout out : {TStdout::Closed, TStdout::DevFull}) {
        const auto words = Cli({"hello"}, "", out);
        EXPECT_EQ(words.ExitCode, 1);
        EXPECT_NE(words.Err.find("cannot write"), std::string::npos) << words.Err;
        // A message of 5 MiB makes far more output than a short word does, so a failure in the
        // middle of composing is covered as well as one on a small output.
        const auto piped = Cli({}, std::string(5 << 20, 'y') + "\n", out);
        EXPECT_EQ(piped.ExitCode, 1);
        EXPECT_NE(piped.Err.find("cannot write"), std::string::npos) << piped.Err;
    }
}

TEST(Cli, HelpAndVersion) {
    const auto help = Cli({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("Usage: pestroslov-cli"), std::string::npos);
    EXPECT_EQ(Cli({"-h"}).Out, help.Out);
    const auto version = Cli({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    // rfind with position 0 can match just at the start, so this is a prefix check that leaves the
    // version itself free.
    EXPECT_EQ(version.Out.rfind("pestroslov-cli ", 0), 0u) << version.Out;
    // Help is output like any other: if it cannot be written, the exit code must say so.
    EXPECT_EQ(Cli({"--help"}, "", TStdout::DevFull).ExitCode, 1);
}

// Own colours and the chat's limit, as the composer makes them.
TEST(Cli, OwnColoursAndLimit) {
    const std::vector<TRgb> stops = {{255, 0, 0}, {0x11, 0x22, 0x33}, {0, 0, 255}};
    // Builds the expected line with its line end. Stops are passed for the own scheme alone, and
    // the fixed seed 3 has no effect on the other schemes, which draw no colours.
    auto line = [&](TLineScheme scheme, const std::string& message, TChatLimit limit = {}) {
        return ComposeLineSeeded(
                   {.Message = message, .Scheme = scheme, .Stops = scheme == lsOwn ? stops
                                                                                   : std::vector<TRgb>{},
                    .Limit = limit},
                   3) + "\n";
    };
    // Spells the same three stops in mixed forms: #F00 is short for #FF0000, and digits may be in
    // either case.
    const std::string colors = "--colors=#F00,#112233,#0000ff";
    // --colors alone selects the own scheme; the next check names it as well, in capitals.
    EXPECT_EQ(Cli({colors, "Привет, мир"}).Out, line(lsOwn, "Привет, мир"));
    EXPECT_EQ(Cli({"-s", "OWN", colors}, "ab\nПривет 👋🏽\n").Out,
              line(lsOwn, "ab") + line(lsOwn, "Привет 👋🏽"));
    // A message of more than a mebibyte is written as it goes (its line is 30 times that),
    // between short ones.
    std::string huge;
    // Grows to at least 1572864 bytes. The repeated piece holds a skin-toned emoji, a combining
    // accent and a flag, characters of several code points that must stay whole wherever the input
    // is divided.
    while (huge.size() < (3u << 20) / 2)
        huge += "Привет, 👋🏽 e\u0301 🇩🇪 hello ";
    EXPECT_TRUE(Cli({colors}, "ab\n" + huge + "\nПривет\n").Out ==
                line(lsOwn, "ab") + line(lsOwn, huge) + line(lsOwn, "Привет"));
    // A limit in both units, with every kind of scheme, streaming input and words alike.
    const std::string message = "Привет, мир! 👋🏽";
    // The units differ for this message: it is 17 UTF-16 units but 30 bytes, as a Cyrillic letter
    // is 1 unit or 2 bytes and the emoji 4 units or 8 bytes. Mixing up the units would change how
    // much fits under 300.
    for (const auto& [unit, name] : {std::pair{TCountUnit::Utf16, "utf16"}, {TCountUnit::Bytes, "bytes"}})
        for (const auto& [scheme, args] :
             {std::pair{lsGold, std::vector<std::string>{}},
              {lsRandom, {"-s", "random", "--seed", "3"}},
              {lsOwn, {colors}},
              {lsTags, {"-s", "tags"}}}) {
            std::vector<std::string> a = args;
            a.insert(a.end(), {"--limit", "300", "--count", name});
            const TChatLimit limit{300, unit};
            const auto r = Cli(a, message + "\n" + message + "\n");
            EXPECT_EQ(r.ExitCode, 0) << name << " " << r.Err;
            // One random stream runs through the whole run.
            TLineComposer composer(3);
            std::string expected;
            // Both messages go through the one composer, so under the random scheme the second
            // line continues the draws. A fresh composer for each would repeat the first line's
            // colours and not match.
            for (int i = 0; i < 2; ++i) {
                const TLineRequest req{.Message = message, .Scheme = scheme,
                                       .Stops = scheme == lsOwn ? stops : std::vector<TRgb>{},
                                       .Limit = limit};
                expected += Composed(composer, req) + "\n";
            }
            EXPECT_EQ(r.Out, expected) << name << " " << SchemeInfo(scheme).Name;
        }
}

// A message that cannot fit is named on stderr and gets no line; the others are answered,
// and the run ends with 1.
TEST(Cli, MessageThatCannotFitIsNamedAndSkipped) {
    const std::string longer(200, 'x');
    // The frame takes 27 units and each colour element 29 more, besides its text. "ok" fits with
    // an element per letter (87), "fine" has room for at most two elements (89), and 200 letters
    // need 27 + 29 + 200 = 256 even in one.
    const auto r = Cli({"--limit", "100"}, "ok\n" + longer + "\nfine\n" + std::string(400, 'y') + "\n");
    EXPECT_EQ(r.ExitCode, 1);
    const TChatLimit limit{100, TCountUnit::Utf16};
    EXPECT_EQ(r.Out, ComposeLineSeeded({.Message = "ok", .Limit = limit}, 0) + "\n" +
                         ComposeLineSeeded({.Message = "fine", .Limit = limit}, 0) + "\n");
    // Messages are numbered by their place in the input, answered ones included, so the refused
    // ones are 2 and 4.
    EXPECT_EQ(r.Err,
              "pestroslov-cli: message 2 does not fit the limit of 100 UTF-16 units: its line "
              "needs at least 256\n"
              "pestroslov-cli: message 4 does not fit the limit of 100 UTF-16 units: the message "
              "alone is longer\n");
    // "<b>abc</b></b></font>" is 21 bytes, one over the limit. Words on the command line count as
    // message 1.
    const auto tags = Cli({"-s", "tags", "--limit=20", "--count=bytes", "abc"});
    EXPECT_EQ(tags.ExitCode, 1);
    EXPECT_EQ(tags.Out, "");
    EXPECT_EQ(tags.Err, "pestroslov-cli: message 1 does not fit the limit of 20 bytes: its line "
                        "needs at least 21\n");
}

// Refusals are written in blocks, and none is lost: each of many refused messages is named,
// in order, between answered ones.
TEST(Cli, ManyRefusalsAllSaid) {
    std::string input;
    // The greeting is 21 bytes, so with the 56 of the frame and one element its line needs 77 and
    // is refused at 70, while "ok" fits in 58. Refused messages have the odd numbers, the last
    // being 99999.
    for (int i = 0; i < 50000; ++i)
        input += "Привет, чат!\nok\n";
    const auto r = Cli({"--limit", "70", "--count", "bytes"}, input);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 50000);
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 50000);
    EXPECT_TRUE(r.Err.starts_with("pestroslov-cli: message 1 does not fit the limit of 70 bytes"));
    EXPECT_TRUE(r.Err.ends_with("pestroslov-cli: message 99999 does not fit the limit of 70 bytes: "
                                "its line needs at least 77\n"));
}

// Under a limit characters share an element, and still a browser finds no element in the
// line but the frame's and the colours', and shows the typed text.
TEST(Cli, TypedMarkupStaysTextUnderALimit) {
    // Holds tags, ready-made character references, the frame's own closing tags and an unfinished
    // comment. If references were not escaped, the third message would read back as different
    // text.
    const std::vector<std::string> messages = {
        "<img src=x onerror=alert(1)>", "<script>alert(1)</script>",
        "&lt;b&gt;not bold&lt;/b&gt; &#60;i&#62; &amp;", "</font></b><a href=x>link</a><!--"};
    std::string input;
    for (const std::string& m : messages)
        input += m + "\n";
    for (const char* scheme : {"gold", "random", "own"})
        for (std::size_t limit = 60; limit < 1400; limit += 23) {
            std::vector<std::string> args = {"-s", scheme, "--limit", std::to_string(limit)};
            if (std::string_view(scheme) == "own")
                args.push_back("--colors=#f00,#00f");
            const auto r = Cli(args, input);
            std::size_t from = 0, lines = 0;
            // Visits each piece that ends in a line end; end is set in the condition before the
            // body or the step uses it. Text after the last line end would not be counted as a
            // line.
            for (std::size_t end; (end = r.Out.find('\n', from)) != std::string::npos;
                 from = end + 1) {
                const std::string line = r.Out.substr(from, end - from);
                const TReadBack read = ReadBack(line);
                EXPECT_EQ(read.Strays, std::vector<std::string>{}) << line;
                EXPECT_TRUE(std::find(messages.begin(), messages.end(), read.Text) !=
                            messages.end())
                    << line;
                ++lines;
            }
            // Each message must leave one line, on standard output or on standard error. This
            // works because these runs print no warnings: none of them passes a seed.
            EXPECT_EQ(lines + std::count(r.Err.begin(), r.Err.end(), '\n'), messages.size())
                << scheme << " " << limit << ": every message answered or refused";
            // Without this the test could pass by refusing everything; above 1300 units all the
            // messages have to be answered.
            if (limit > 1300) {
                EXPECT_EQ(lines, messages.size()) << scheme;
            }
            // Leaves after the first bad run, as the neighbouring limits would mostly repeat the
            // same failure.
            if (HasFailure())
                return;
        }
}

// Scheme names in any case; a seed that a scheme does not use is warned about, and the run
// goes on.
TEST(Cli, SchemeNamesInAnyCaseAndIdleSeedWarned) {
    EXPECT_EQ(Cli({"-s", "PINK", "abc"}).Out, Line(lsPink, "abc") + "\n");
    EXPECT_EQ(Cli({"--scheme=Gold", "abc"}).Out, Line(lsGold, "abc") + "\n");
    const auto seeded = Cli({"-s", "Silver", "--seed", "5", "abc"});
    EXPECT_EQ(seeded.ExitCode, 0);
    EXPECT_EQ(seeded.Out, Line(lsSilver, "abc") + "\n");
    // The warning goes to standard error and the exit code stays 0, so a script that reads the
    // output sees no difference.
    EXPECT_EQ(seeded.Err,
              "pestroslov-cli: warning: --seed changes nothing: the silver scheme draws no colours\n");
    EXPECT_EQ(Cli({"-s", "random", "--seed", "5", "abc"}).Err, "");
}

TEST(Cli, HelpFitsEightyColumns) {
    const auto help = Cli({"--help"}).Out;
    std::size_t from = 0, number = 1;
    // Widths are counted in bytes, which equals columns for ASCII text; a letter of several bytes
    // would count more than once.
    for (std::size_t end; (end = help.find('\n', from)) != std::string::npos; from = end + 1, ++number)
        EXPECT_LE(end - from, 80u) << "line " << number << ": " << help.substr(from, end - from);
}

// A reader that stops early (`| head -1`) ends the program quietly, by SIGPIPE as the
// standard tools end.
TEST(Cli, ClosedPipeEndsQuietly) {
    // PIPESTATUS is a bash feature, hence bash and not sh, and it must be read straight after the
    // pipeline. Index 2 is the program, after yes and the first head. Death by SIGPIPE, signal 13,
    // shows as 128 + 13 = 141, and the cat adds whatever the program wrote to standard error.
    const auto r = RunProcess(
        {"/bin/bash", "-c",
         "yes 'Привет, chat!' | head -n 200000 | \"$0\" 2>\"$1\" | head -n 1 >/dev/null; "
         "echo \"${PIPESTATUS[2]}\"; cat \"$1\"",
         CLI_PATH, testing::TempDir() + "/closed-pipe-err"});
    EXPECT_EQ(r.Out, "141\n") << "exit status, then what the program said";
}

// Runs the command line on `input` with its reads failing after `failAt` bytes.
TProcessResult CliFailingRead(const std::string& input, std::size_t failAt,
                              const std::string& options = "") {
    char path[] = "/tmp/pestroslov-cli-input-XXXXXX";
    const int fd = mkstemp(path);
    // Without the file there is nothing to run on, so a default result goes back and the caller's
    // checks report it.
    if (fd < 0)
        return {};
    close(fd);
    // In the script below, $4 is unquoted so that empty options add no argument at all. Quoted, it
    // would pass an empty word, which the program takes as its message, and standard input would
    // not be read.
    std::ofstream(path, std::ios::binary) << input;
    // Preloaded into the program alone, not the shell that starts it.
    const auto r = RunProcess({"/bin/sh", "-c",
                               "LD_PRELOAD=\"$2\" FAIL_READ_AFTER=\"$3\" exec \"$0\" $4 <\"$1\"",
                               CLI_PATH, path, FAILING_READ_PATH, std::to_string(failAt), options});
    std::remove(path);
    return r;
}

// A read that fails after good ones: every whole message read before it is answered, then
// the message and exit 1; never half a line.
TEST(Cli, ReadErrorAnswersTheWholeMessagesFirst) {
    std::string input, expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string message = "Сообщение " + std::to_string(i) + " 👋🏽";
        input += message + "\n";
    }
    // The first messages are 30 bytes each with their line end, so a failure at 100 leaves three
    // whole ones and part of a fourth. The other two points lie beyond one and beyond several 64
    // KiB blocks, and all are before the end of the input.
    for (const std::size_t failAt : {std::size_t(100), std::size_t(70000), std::size_t(400000)}) {
        std::string expected;
        // Takes the messages whose line end is among the first failAt bytes. The search gives npos
        // when none is left, which is not below failAt, so the loop ends there too.
        for (std::size_t from = 0, end; (end = input.find('\n', from)) < failAt; from = end + 1)
            expected += Line(lsGold, input.substr(from, end - from)) + "\n";
        const auto r = CliFailingRead(input, failAt);
        EXPECT_EQ(r.ExitCode, 1) << failAt;
        EXPECT_EQ(r.Err, "pestroslov-cli: cannot read standard input: Input/output error\n");
        // Sizes are compared first because they print briefly; the contents check after it says
        // just true or false.
        EXPECT_EQ(r.Out.size(), expected.size()) << failAt;
        EXPECT_TRUE(r.Out == expected) << failAt;
    }
}

// A read that fails inside a message whose line has begun to go out (a line longer than the
// output's buffer): what was read follows it, but the line is not ended, neither closing
// tags nor its line end or NUL, so a reader cannot take it for a whole one.
TEST(Cli, ReadErrorInsideALongLineLeavesItUnended) {
    const std::string message = std::string(300000, 'a') + "Привет 👋🏽";
    for (const char* options : {"", "-z"}) {
        const std::string whole = Line(lsGold, message);
        // The separator is appended as a single char, so the NUL for -z really goes into the
        // input. The failure at 200000 falls among the a's, well before the end of the message.
        const auto r = CliFailingRead(message + (*options ? '\0' : '\n'), 200000, options);
        EXPECT_EQ(r.ExitCode, 1) << options;
        EXPECT_EQ(r.Err, "pestroslov-cli: cannot read standard input: Input/output error\n");
        // Each a becomes an element of 30 bytes, so the part that was read is worth about 6 MB of
        // output; a million is a loose lower bound that still proves the line had begun to go out.
        EXPECT_GT(r.Out.size(), 1000000u) << options << ": the part that went out";
        EXPECT_LT(r.Out.size(), whole.size()) << options;
        EXPECT_TRUE(whole.starts_with(r.Out)) << options << ": the line's beginning, no more";
        // A finished line would end in </b></font>. Ending in a</font> means the last colour
        // element is complete and the frame is still open.
        EXPECT_TRUE(r.Out.ends_with("a</font>")) << options << ": whole elements, unended";
    }
}

} // namespace
