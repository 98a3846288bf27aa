// The markups' readers of the previews (src/readers), found by the markups' table: every
// markup's line in several schemes read back to the message, each character in the colour and
// weight that the tests' own readers (markupreaders.h, written from each target's rules) see;
// then what the previews rely on: the cut of a long line between characters, the count of
// characters, and the game's JSON text read as the game reads it.
#include "characters.h"
#include "composer.h"
#include "everymarkup.h"
#include "markupreaders.h"
#include "readers.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::u16string Utf16(std::string_view utf8) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()),
                          static_cast<std::size_t>(text.length()));
}

std::string Utf8(std::u16string_view utf16) {
    std::string out;
    icu::UnicodeString(false, reinterpret_cast<const UChar*>(utf16.data()),
                       static_cast<int32_t>(utf16.size()))
        .toUTF8String(out);
    return out;
}

// A character of a reading: its code point, colour and weight.
struct TShownUnit {
    char32_t Character;
    std::optional<TRgb> Colour;
    bool Bold;
    bool operator==(const TShownUnit&) const = default;
};

std::vector<TShownUnit> Units(const MarkupReaders::TReading& reading) {
    std::vector<TShownUnit> out;
    for (const MarkupReaders::TRun& run : reading.Runs) {
        const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(run.Text.data()),
                                      static_cast<int32_t>(run.Text.size()));
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
            out.push_back(
                {static_cast<char32_t>(text.char32At(i)), run.Style.Colour, run.Style.Bold});
    }
    return out;
}

std::vector<TShownUnit> Units(const markupreaders::TReading& reading) {
    std::vector<TShownUnit> out;
    for (const markupreaders::TPiece& piece : reading.Pieces) {
        const std::u16string text = Utf16(piece.Text);
        const icu::UnicodeString unicode(false, reinterpret_cast<const UChar*>(text.data()),
                                         static_cast<int32_t>(text.size()));
        for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1))
            out.push_back({static_cast<char32_t>(unicode.char32At(i)), piece.Colour, piece.Bold});
    }
    return out;
}

std::string Describe(const std::vector<TShownUnit>& units) {
    std::string out;
    for (const TShownUnit& u : units) {
        std::u16string c;
        if (u.Character >= 0x10000) {
            c += static_cast<char16_t>(0xD800 + ((u.Character - 0x10000) >> 10));
            c += static_cast<char16_t>(0xDC00 + ((u.Character - 0x10000) & 0x3FF));
        } else {
            c += static_cast<char16_t>(u.Character);
        }
        out += Utf8(c) + "{" + (u.Colour ? FormatRgb(*u.Colour) : "-") + (u.Bold ? "*" : "") + "}";
    }
    return out;
}

// Each markup's codes typed as text, characters of every kind, and controls.
const std::string kFamily = "\U0001F469\u200D\U0001F469\u200D\U0001F467";
const std::string kMessages[] = {
    "Hello, chat!",
    "\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440 " + kFamily +
        " \U0001F1FA\U0001F1E6 e\u0301 \u0915\u094D\u0924",
    "<b>x</b> \\<red> \\\\ <#FF0000> [b]y[/b] [color=#FF0000]r[/color] [[ ]]",
    "&l&cred &#FF0000 &x&F&F&0&0&0&0 && & \u00A7l\u00A7c \u00A7",
    "\x02"
    "b\x02 \x03"
    "04red\x03 \x0F \x1D\x1F\x04"
    "FF0000 ,5 \x1B[31mred\x1B[0m \t \x01",
    "\"quoted\" \\ {\"text\":\"x\",\"color\":\"red\"} \"},{\"text\":\"",
};

struct TSchemeCase {
    const char* Name;
    TLineScheme Scheme;
    double Limit; // the chat's limit as a share of the line's length without one; 0: none
};
const TSchemeCase kSchemeCases[] = {
    {"gold", lsGold, 0},
    {"random", lsRandom, 0},
    {"own", lsOwn, 0},
    {"pink, several characters an element", lsPink, 0.5},
};

TLineRequest Request(TMarkup markup, const std::string& message, const TSchemeCase& scheme) {
    const TMarkupInfo& info = MarkupInfo(markup);
    TLineRequest r;
    r.OpenTags = info.OpenTags;
    r.CloseTags = info.CloseTags;
    r.Message = message;
    r.Scheme = scheme.Scheme;
    r.Stops = {{255, 0, 0}, {0, 160, 0}, {0, 0, 255}};
    r.Markup = markup;
    if (markup == TMarkup::Template)
        r.Element = "[c=#{hex}]{c}[/c]";
    return r;
}

class EveryMarkup : public ::testing::TestWithParam<TMarkup> {};

// A markup a browser reads is the HTML reader's; every other has a reader here.
TEST_P(EveryMarkup, HasItsReader) {
    const TMarkupInfo& info = MarkupInfo(GetParam());
    EXPECT_EQ(MarkupReaders::ReaderOf(GetParam()) == nullptr, info.ReadsAsHtml);
}

// Each character of the message comes back in order, in the colour and weight the tests' own
// reader of the markup sees; the user's own element is shown as it is written.
TEST_P(EveryMarkup, ReadsTheLineBackWithItsColours) {
    const TMarkup markup = GetParam();
    const TMarkupInfo& info = MarkupInfo(markup);
    if (info.ReadsAsHtml)
        GTEST_SKIP() << "read by the HTML reader";
    for (const TSchemeCase& scheme : kSchemeCases)
        for (const std::string& message : kMessages) {
            SCOPED_TRACE(std::string(scheme.Name) + ": " + message);
            TLineRequest r = Request(markup, message, scheme);
            if (scheme.Limit > 0) {
                const std::u16string whole = Utf16(ComposeLineSeeded(r, 7));
                r.Limit = {static_cast<std::size_t>(whole.size() * scheme.Limit),
                           TCountUnit::Utf16};
            }
            std::string line;
            try {
                line = ComposeLineSeeded(r, 7);
            } catch (const TLineTooLong&) {
                continue; // no line at this limit: nothing to read
            }
            const std::u16string utf16 = Utf16(line);
            const MarkupReaders::TReading read = MarkupReaders::ReadLine(markup, utf16);
            EXPECT_FALSE(read.Cut);
            if (markup == TMarkup::Template) {
                EXPECT_EQ(Utf8(read.Runs.at(0).Text), line);
                continue;
            }
            markupreaders::TReadOptions options;
            const markupreaders::TReading expected =
                markupreaders::ReadLine(info.Name, line, options);
            const std::vector<TShownUnit> units = Units(read);
            EXPECT_EQ(Describe(units), Describe(Units(expected))) << line;
            std::string text;
            for (const MarkupReaders::TRun& run : read.Runs)
                text += Utf8(run.Text);
            EXPECT_EQ(text, markupreaders::Visible(info.Name, message));
            EXPECT_EQ(read.Visible, MarkupReaders::CountCharacters(Utf16(text)));
            if (scheme.Limit == 0 && scheme.Scheme != lsRandom) {
                // Every character in a colour of its own scheme's.
                for (const TShownUnit& u : units)
                    EXPECT_TRUE(u.Colour.has_value()) << Describe(units);
            }
            if (HasFailure())
                return;
        }
}

INSTANTIATE_TEST_SUITE_P(Markups, EveryMarkup, ::testing::ValuesIn(AllMarkups()), MarkupName);

// A long line is shown up to a length, cut between two characters as a reader sees them,
// while the count is of the whole line.
struct TCutCase {
    const char* Name;
    TMarkup Markup;
    std::string Line;
    std::size_t Shown;
    std::string Text; // of the runs
    std::size_t Visible;
};
const TCutCase kCutCases[] = {
    {"inside a run", TMarkup::BbCode, "[color=#FF0000]abcdef[/color]", 18, "abc", 6},
    {"an emoji sequence kept whole", TMarkup::Ampersand, "&#FF0000x" + kFamily + "y", 12, "x", 3},
    {"an emoji sequence ends there", TMarkup::Ampersand, "&#FF0000x" + kFamily + "y", 17,
     "x" + kFamily, 3},
    {"a code past the cut", TMarkup::Irc,
     "ab\x03"
     "04cd",
     2, "ab", 4},
    {"nothing to cut", TMarkup::Ansi, "\x1B[1mab", 100, "ab", 2},
    {"the whole line plain", TMarkup::Template, "e\u0301e\u0301e\u0301", 3, "e\u0301", 3},
};

class Cut : public ::testing::TestWithParam<TCutCase> {};

TEST_P(Cut, ShowsTheFirstPartAndCountsTheWhole) {
    const TCutCase& c = GetParam();
    const MarkupReaders::TReading read = MarkupReaders::ReadLine(c.Markup, Utf16(c.Line), c.Shown);
    std::string text;
    for (const MarkupReaders::TRun& run : read.Runs)
        text += Utf8(run.Text);
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(read.Cut, c.Shown < Utf16(c.Line).size());
    EXPECT_EQ(read.Visible, c.Visible);
}

INSTANTIATE_TEST_SUITE_P(Lines, Cut, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::to_string(info.index); });

// Characters counted as a reader sees them, whatever the pieces they come in.
TEST(Characters, CountedAcrossPieces) {
    const std::u16string text = Utf16("a" + kFamily + "e\u0301\U0001F1FA\U0001F1E6\r\n");
    EXPECT_EQ(MarkupReaders::CountCharacters(text), 5u);
    MarkupReaders::TCharacterCounter counter;
    for (const char16_t unit : text)
        counter.Add(unit);
    EXPECT_EQ(counter.Total(), 5u);
    MarkupReaders::TCharacterCounter pieces;
    pieces.Add(std::u16string_view(text).substr(0, 4));
    pieces.Add(std::u16string_view(text).substr(4));
    EXPECT_EQ(pieces.Total(), 5u);
    EXPECT_EQ(MarkupReaders::CountCharacters(u""), 0u);
}

// The game's JSON text as the game reads it: what each line shows, "{#RRGGBB*}" after each
// run of a colour (or "-") and weight.
struct TJsonCase {
    const char* Name;
    std::string Line;
    std::string Shown;
};
const TJsonCase kJsonCases[] = {
    {"numbers as the game writes them", R"([1,1.5,1e6,-0,0.1,1e20,1e-7,2.50,1.0,.5,1.])",
     "1"
     "1.5"
     "1000000"
     "0"
     "0.1"
     "1e+20"
     "1e-07"
     "2.5"
     "1"
     "0.5"
     "1"
     "{-}"},
    {"integers beyond 64 bits", R"([9223372036854775807," ",9223372036854775808])",
     "9223372036854775807 9223372036854776000{-}"},
    {"a number too large is no JSON", "[1e400]", "[1e400]{-}"},
    {"a number too small is no JSON", "[1e-400]", "[1e-400]{-}"},
    {"no number", "[01]", "[01]{-}"},
    {"true and false as text, null as nothing", "[true,null,false]", "truefalse{-}"},
    {"the last of a member given twice",
     R"({"text":"a","color":"red","color":"#00FF00","bold":true,"bold":false})", "a{#00FF00}"},
    {"the text before its extra, wherever they stand",
     R"({"extra":[{"text":"b","bold":true}],"color":"gold","text":"a"})", "a{#FFAA00}b{#FFAA00*}"},
    {"escapes undone, an unknown one is the character", R"(["\"\\\/\b\u0041\x"])", "\"\\/\bAx{-}"},
    {"white space of JSON around values", " [ \"a\" ,\t\"b\"\r\n] ", "ab{-}"},
    {"a form feed is no white space", "\f[\"a\"]", "\f[\"a\"]{-}"},
    {"an escaped key", R"({"t\u0065xt":"a","col\u006Fr":"red"})", "a{#FF5555}"},
    {"a trailing comma", R"(["a",])", R"(["a",]{-})"},
    {"a key that is no string", R"({text:"a"})", R"({text:"a"}{-})"},
    {"a short \\u", R"(["\u12"])", R"(["\u12"]{-})"},
    {"a string never closed", R"(["a)", R"(["a{-})"},
    {"1,023 lists deep", std::string(1023, '[') + "\"x\"" + std::string(1023, ']'), "x{-}"},
    {"1,024 deep is too deep", std::string(1024, '[') + "\"x\"" + std::string(1024, ']'),
     std::string(1024, '[') + "\"x\"" + std::string(1024, ']') + "{-}"},
    {"objects deep in extra",
     R"({"text":"a","color":"red","extra":[{"text":"b","extra":[{"text":"c","bold":true}]}]})",
     "ab{#FF5555}c{#FF5555*}"},
};

class JsonText : public ::testing::TestWithParam<TJsonCase> {};

TEST_P(JsonText, ReadsAsTheGame) {
    const TJsonCase& c = GetParam();
    const MarkupReaders::TReading read = MarkupReaders::ReadLine(TMarkup::Json, Utf16(c.Line));
    std::string shown;
    for (std::size_t i = 0; i < read.Runs.size(); ++i) {
        const MarkupReaders::TStyle& style = read.Runs[i].Style;
        shown += Utf8(read.Runs[i].Text);
        if (i + 1 == read.Runs.size() || !(read.Runs[i + 1].Style == style))
            shown += "{" + (style.Colour ? FormatRgb(*style.Colour) : "-"s) +
                     (style.Bold ? "*" : "") + "}";
    }
    EXPECT_EQ(shown, c.Shown);
}

INSTANTIATE_TEST_SUITE_P(Lines, JsonText, ::testing::ValuesIn(kJsonCases),
                         [](const auto& info) { return std::to_string(info.index); });

// Where each text of the composer's JSON line ends in the line: a long line is cut there.
TEST(JsonText, EachTextEndsWhereItStands) {
    TLineRequest r;
    r.Markup = TMarkup::Json;
    r.Message = "a\"\\\u00E9:\",\"";
    r.OpenTags = r.CloseTags = "";
    const std::u16string line = Utf16(ComposeLineSeeded(r, 7));
    struct TEnds : MarkupReaders::TSink {
        std::vector<std::pair<std::u16string, std::size_t>> Runs;
        void Run(std::u16string_view text, const MarkupReaders::TStyle&, std::size_t end) override {
            Runs.emplace_back(text, end);
        }
    } sink;
    MarkupReaders::Read(TMarkup::Json, line, sink);
    ASSERT_EQ(sink.Runs.size(), 8u);
    std::size_t last = 0;
    for (const auto& [text, end] : sink.Runs) {
        // The closing quote of the string that holds the text, after the one before.
        EXPECT_EQ(line.at(end), u'"') << Utf8(text);
        EXPECT_GT(end, last) << Utf8(text);
        last = end;
    }
}

} // namespace
