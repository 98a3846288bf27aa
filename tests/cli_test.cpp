// The command-line composer, run as a real process.
#include "composer.h"
#include "process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TProcessResult Cli(std::vector<std::string> args, const std::string& input = {},
                   TStdout out = TStdout::Pipe) {
    args.insert(args.begin(), CLI_PATH);
    return RunProcess(args, input, out);
}

std::string Line(TLineScheme scheme, const std::string& message, const std::string& size = "3",
                 const std::string& open = "<b>", const std::string& close = "</b>") {
    return ComposeLineSeeded({size, open, close, message, scheme}, 0);
}

struct TCase {
    const char* Name;
    std::vector<std::string> Args;
    std::string Input;
    std::string Out;
};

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
};

void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliCase : public ::testing::TestWithParam<TCase> {};

TEST_P(CliCase, WritesTheLines) {
    const auto r = Cli(GetParam().Args, GetParam().Input);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, GetParam().Out);
    EXPECT_EQ(r.Err, "");
}

INSTANTIATE_TEST_SUITE_P(Modes, CliCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Cli, SeedGivesTheLibrarysRandomLine) {
    const auto r = Cli({"-s", "random", "--seed", "4294967295", "Привет"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out,
              ComposeLineSeeded({"3", "<b>", "</b>", "Привет", lsRandom}, 4294967295u) + "\n");
    EXPECT_EQ(Cli({"-s", "random", "--seed=0", "Привет"}).Out,
              ComposeLineSeeded({"3", "<b>", "</b>", "Привет", lsRandom}, 0) + "\n");
}

TEST(Cli, RandomWithoutSeedIsWellFormed) {
    const auto r = Cli({"-s", "random", "ab"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out.size(), Line(lsRandom, "ab").size() + 1);
}

// Messages larger than the read buffer, split across reads, must arrive whole.
TEST(Cli, LargeInputPassesThroughWhole) {
    const std::string big(3 << 20, 'x');
    const std::string cyrillic = [] {
        std::string s;
        for (int i = 0; i < 700000; ++i)
            s += "ж";
        return s;
    }();
    const auto r = Cli({"-s", "pink"}, "a\n" + big + "\n" + cyrillic + "\nz");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(r.Out == Line(lsPink, "a") + "\n" + Line(lsPink, big) + "\n" +
                             Line(lsPink, cyrillic) + "\n" + Line(lsPink, "z") + "\n");
}

struct TUsageError {
    const char* Name;
    std::vector<std::string> Args;
    const char* Mentions;
};

const TUsageError kUsageErrors[] = {
    {"UnknownLongOption", {"--colour", "x"}, "--colour"},
    {"UnknownShortOption", {"-q", "x"}, "-q"},
    {"UnknownScheme", {"-s", "purple", "x"}, "purple"},
    {"SchemeIsCaseSensitive", {"--scheme=Gold", "x"}, "Gold"},
    {"MissingScheme", {"-s"}, "-s"},
    {"MissingSize", {"--size"}, "--size"},
    {"MissingSeed", {"--seed"}, "--seed"},
    {"NegativeSeed", {"--seed", "-1", "x"}, "-1"},
    {"SeedTooLarge", {"--seed=4294967296", "x"}, "4294967296"},
    {"SeedNotANumber", {"--seed", "12a", "x"}, "12a"},
    {"SeedEmpty", {"--seed=", "x"}, "seed"},
    {"SeedWithSign", {"--seed", "+5", "x"}, "+5"},
    {"ValueForFlag", {"--null=1", "x"}, "--null"},
};

void PrintTo(const TUsageError& c, std::ostream* os) {
    *os << c.Name;
}

class CliUsageError : public ::testing::TestWithParam<TUsageError> {};

TEST_P(CliUsageError, ExitsTwoWithOneLine) {
    const auto r = Cli(GetParam().Args, "input\n");
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "");
    ASSERT_FALSE(r.Err.empty());
    EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << r.Err;
    EXPECT_NE(r.Err.find(GetParam().Mentions), std::string::npos) << r.Err;
}

INSTANTIATE_TEST_SUITE_P(Args, CliUsageError, ::testing::ValuesIn(kUsageErrors),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Cli, WriteFailuresExitOne) {
    for (TStdout out : {TStdout::Closed, TStdout::DevFull}) {
        const auto words = Cli({"hello"}, "", out);
        EXPECT_EQ(words.ExitCode, 1);
        EXPECT_NE(words.Err.find("cannot write"), std::string::npos) << words.Err;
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
    EXPECT_EQ(version.Out.rfind("pestroslov-cli ", 0), 0u) << version.Out;
    EXPECT_EQ(Cli({"--help"}, "", TStdout::DevFull).ExitCode, 1);
}

} // namespace
