/*
 * Checks the lines the composer writes byte for byte: the frame, one coloured element per
 * character as a reader sees it, the colours of each scheme, and how a length limit makes
 * characters share elements. Elements takes a finished line apart again, so that most checks
 * compare colours and characters instead of raw markup. The same request is also sent through the
 * streaming classes in pieces, and the result must equal the line composed whole. Random colours
 * are made repeatable by a seed or a fake clock. Messages with markup in them are read back as a
 * browser would, to show that nothing typed turns into an element.
 */
#include "composer.h"
#include "detail/coloursources.h"
#include "detail/linestream.h"
#include "htmlreader.h"
#include "streamed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// One coloured element of a line: six hex digits without the #, and the text between its tags.
// Under a limit Character holds a run of several characters.
struct TElement {
    std::string Colour;
    std::string Character;
};

// Splits a coloured line into its elements, checking the frame around them.
std::vector<TElement> Elements(const std::string& line, const TLineRequest& r) {
    // The frame that each colour scheme writes. The plain lsTags line does not begin with it, so
    // such a line cannot be passed through here.
    const std::string head = "<font size=" + r.SizeText + ">" + r.OpenTags;
    const std::string tail = r.CloseTags + "</font>";
    EXPECT_EQ(line.substr(0, head.size()), head);
    EXPECT_GE(line.size(), head.size() + tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
    std::vector<TElement> out;
    std::size_t at = head.size();
    const std::size_t end = line.size() - tail.size();
    const std::string open = "<font color=\"#";
    // Walks the elements from the end of the head to the start of the tail. The four parts are 14
    // bytes of opening tag, 6 hex digits, 2 bytes that close the tag, and 7 of the closing tag: 29
    // bytes besides the text, the figure the limit tests below reckon with.
    while (at < end) {
        EXPECT_EQ(line.compare(at, open.size(), open), 0) << "at byte " << at;
        at += open.size();
        TElement e{line.substr(at, 6), {}};
        // Uppercase digits only, since the tests compare colours as strings.
        EXPECT_TRUE(std::regex_match(e.Colour, std::regex("[0-9A-F]{6}"))) << e.Colour;
        at += 6;
        EXPECT_EQ(line.compare(at, 2, "\">"), 0);
        at += 2;
        // The text ends at the first closing tag after it. This works because an element holds
        // either a single character or, when shared, text with its < written as an entity, so the
        // text cannot contain a closing tag itself.
        const std::size_t close = line.find("</font>", at);
        e.Character = line.substr(at, close - at);
        at = close + 7;
        out.push_back(e);
        // After a mismatch the position no longer means anything, and going on could loop or flood
        // the report. HasFailure looks at the whole test so far, so an earlier failed check also
        // ends this walk after one element.
        if (::testing::Test::HasFailure())
            break;
    }
    return out;
}

// Leaves the size, the tags, the stops and the limit at their defaults. The expected lines below
// show the first three of these as 3, <b> and </b>.
TLineRequest Request(TLineScheme scheme, std::string message) {
    return TLineRequest{.Message = std::move(message), .Scheme = scheme};
}

// Channel 0, 1 or 2 as a number, read from two digits at twice its index: of 8C53A2, channel 1 is
// 53, which is 83.
int Channel(const std::string& colour, int c) {
    return std::stoi(colour.substr(static_cast<std::size_t>(c) * 2, 2), nullptr, 16);
}

// A request and the exact bytes its line must have.
struct TExample {
    const char* Name;
    TLineRequest Req;
    const char* Line;
};

// The waves begin at 80, 100, 120, which are 50, 64 and 78 in hex. The lsTags rows pin a different
// shape: no opening font tag, then the open tags, the message, the close tags twice and the
// closing font tag. Without a limit, markup in the message goes into the line as typed, one
// character to an element.
const TExample kExamples[] = {
    {"Gold", Request(lsGold, "abc"),
     "<font size=3><b><font color=\"#505000\">a</font><font color=\"#646400\">b</font>"
     "<font color=\"#787800\">c</font></b></font>"},
    {"Silver", Request(lsSilver, "abc"),
     "<font size=3><b><font color=\"#005050\">a</font><font color=\"#006464\">b</font>"
     "<font color=\"#007878\">c</font></b></font>"},
    {"Pink", Request(lsPink, "abc"),
     "<font size=3><b><font color=\"#500050\">a</font><font color=\"#640064\">b</font>"
     "<font color=\"#780078\">c</font></b></font>"},
    {"Green", Request(lsGreen, "abc"),
     "<font size=3><b><font color=\"#005000\">a</font><font color=\"#006400\">b</font>"
     "<font color=\"#007800\">c</font></b></font>"},
    {"Tags", Request(lsTags, "abc"), "<b>abc</b></b></font>"},
    {"GoldEmpty", Request(lsGold, ""), "<font size=3><b></b></font>"},
    {"RandomEmpty", Request(lsRandom, ""), "<font size=3><b></b></font>"},
    {"TagsEmpty", Request(lsTags, ""), "<b></b></b></font>"},
    {"EmptySizeAndTags",
     {.SizeText = "", .OpenTags = "", .CloseTags = "", .Message = "a", .Scheme = lsGreen},
     "<font size=><font color=\"#005000\">a</font></font>"},
    {"SizeVerbatim", {.SizeText = "+2 x", .OpenTags = "<i>", .CloseTags = "</i>", .Message = "", .Scheme = lsPink}, "<font size=+2 x><i></i></font>"},
    {"MarkupUnescaped", Request(lsGold, "<\"&"),
     "<font size=3><b><font color=\"#505000\"><</font><font color=\"#646400\">\"</font>"
     "<font color=\"#787800\">&</font></b></font>"},
    {"TagsKeepsMessageAsIs",
     {.SizeText = "7", .OpenTags = "[", .CloseTags = "]", .Message = "<a href=\"x\">\r\n", .Scheme = lsTags},
     "[<a href=\"x\">\r\n]]</font>"},
};

// GoogleTest finds this overload by the argument's type and prints the name in its messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const TExample& e, std::ostream* os) {
    *os << e.Name;
}

class ComposeExample : public ::testing::TestWithParam<TExample> {};

// The seed makes no difference to these rows: the only random one has an empty message and so no
// colour in it.
TEST_P(ComposeExample, GivesTheExactLine) {
    EXPECT_EQ(ComposeLineSeeded(GetParam().Req, 1), GetParam().Line);
}

// The name becomes part of the test's name, so it has to be unique within the table and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Lines, ComposeExample, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.Name); });

// One scheme's wave, written out as plain numbers so that the expectation does not depend on the
// code that computes it.
struct TWaveCase {
    TLineScheme Scheme;
    std::vector<int> Moving; // channels that follow the wave; the others stay 0
    std::vector<int> Period; // one full period of a moving channel
};

TEST(Wave, ChannelsFollowTheirPeriodForLongMessages) {
    // Up from 80 to 200 in steps of 20 and down again, without repeating either end: 12 values.
    // Pink climbs one step further, to 220, which makes its period 14.
    const std::vector<int> gold = {80, 100, 120, 140, 160, 180, 200, 180, 160, 140, 120, 100};
    const std::vector<int> pink = {80,  100, 120, 140, 160, 180, 200,
                                   220, 200, 180, 160, 140, 120, 100};
    const TWaveCase cases[] = {
        {lsGold, {0, 1}, gold},
        {lsSilver, {1, 2}, gold},
        {lsPink, {0, 2}, pink},
        {lsGreen, {1}, gold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Scheme);
        // A hundred characters cover eight full periods of 12 and seven of 14, so an error at the
        // wrap would show more than once.
        const auto r = Request(c.Scheme, std::string(100, 'x'));
        const auto elements = Elements(ComposeLine(r), r);
        ASSERT_EQ(elements.size(), 100u);
        for (std::size_t i = 0; i < elements.size(); ++i)
            for (int ch = 0; ch < 3; ++ch) {
                const bool moves =
                    std::find(c.Moving.begin(), c.Moving.end(), ch) != c.Moving.end();
                // The last character has index 99: for gold 99 % 12 is 3, which gives 140, and for
                // pink 99 % 14 is 1, which gives 100. A channel that does not move must stay at 0
                // throughout.
                EXPECT_EQ(Channel(elements[i].Colour, ch),
                          moves ? c.Period[i % c.Period.size()] : 0)
                    << "character " << i + 1 << " channel " << ch;
            }
    }
}

// The last colour of a message that ends right at a turn. Gold's seventh character is the peak,
// 200 or C8, and the eighth is already back at 180 or B4; pink peaks one later with 220 or DC.
// Green's thirteenth has index 12, a full period, and so is 80 or 50 again.
TEST(Wave, TurningPoints) {
    const struct {
        TLineScheme Scheme;
        std::size_t Length;
        const char* Last;
    } cases[] = {
        {lsGold, 7, "C8C800"}, {lsGold, 8, "B4B400"},   {lsPink, 8, "DC00DC"},
        {lsPink, 9, "C800C8"}, {lsGreen, 13, "005000"}, {lsSilver, 14, "006464"},
    };
    for (const auto& c : cases) {
        const auto r = Request(c.Scheme, std::string(c.Length, '.'));
        const auto elements = Elements(ComposeLine(r), r);
        ASSERT_EQ(elements.size(), c.Length);
        EXPECT_EQ(elements.back().Colour, c.Last) << c.Scheme << " x" << c.Length;
    }
}

// No position in the wave may survive from one call to the next, or the second line would begin
// where the first one ended.
TEST(Wave, EveryCompositionStartsAfresh) {
    const auto r = Request(lsPink, "hello");
    EXPECT_EQ(ComposeLine(r), ComposeLine(r));
}

// A message and the pieces it must be cut into, in order.
struct TSegmentation {
    const char* Name;
    std::string Message;
    std::vector<std::string> Characters;
};

// A byte that is not part of valid UTF-8 is a character of its own, so a sequence cut short, an
// overlong form or a surrogate falls apart into single bytes. InvalidByte is written as two
// literals because the b would otherwise be read as another digit of the hex escape. NulAndTab
// gives its length, as a string built from the bare literal would end at the NUL.
const TSegmentation kSegmentation[] = {
    {"Cyrillic", "Привет", {"П", "р", "и", "в", "е", "т"}},
    {"CombiningMarks", "e\u0301a\u0308\u0323x", {"e\u0301", "a\u0308\u0323", "x"}},
    {"MarkAfterAsciiAtEnd", "ab\u0301", {"a", "b\u0301"}},
    {"LeadingMark", "\u0301a", {"\u0301", "a"}},
    {"ZwjFamily",
     "\U0001F468\u200D\U0001F469\u200D\U0001F467!",
     {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "!"}},
    {"SkinTone", "\U0001F44D\U0001F3FD", {"\U0001F44D\U0001F3FD"}},
    {"Keycap", "1\uFE0F\u20E3", {"1\uFE0F\u20E3"}},
    {"Flags",
     "\U0001F1F7\U0001F1FA\U0001F1FA\U0001F1E6\U0001F1F7",
     {"\U0001F1F7\U0001F1FA", "\U0001F1FA\U0001F1E6", "\U0001F1F7"}},
    {"FlagsAfterAscii", "a\U0001F1F7\U0001F1FA", {"a", "\U0001F1F7\U0001F1FA"}},
    {"Hangul", "\u1100\u1161\u11A8\uAC00", {"\u1100\u1161\u11A8", "\uAC00"}},
    {"CrLf", "a\r\nb", {"a", "\r\n", "b"}},
    {"CrLfThenMark", "\r\n\u0301", {"\r\n", "\u0301"}},
    {"LoneCrAndLf", "\r\r\n\n", {"\r", "\r\n", "\n"}},
    {"NulAndTab", std::string("a\0\tb", 4), {"a", std::string(1, '\0'), "\t", "b"}},
    {"InvalidByte",
     "a\xFF"
     "b",
     {"a", "\xFF", "b"}},
    {"TruncatedSequence", "\xE2\x82", {"\xE2", "\x82"}},
    {"TruncatedAtEnd", "\xD0\x9F\xD0", {"\xD0\x9F", "\xD0"}},
    {"Overlong", "\xC0\xAF", {"\xC0", "\xAF"}},
    {"Surrogate", "\xED\xA0\x80", {"\xED", "\xA0", "\x80"}},
    {"BeyondUnicode", "\xF4\x90\x80\x80", {"\xF4", "\x90", "\x80", "\x80"}},
    {"InvalidByteBeforeMark", "\xFF\u0301", {"\xFF", "\u0301"}},
    {"MarkThenInvalidByte", "e\u0301\xFF", {"e\u0301", "\xFF"}},
    // Indic conjuncts (rule GB9c, Unicode 15.1): the lines of GraphemeBreakTest-15.1.0.txt
    // that show the rule, and two words as a reader sees them.
    {"Conjunct_0915_0924", "\u0915\u0924", {"\u0915", "\u0924"}},
    {"Conjunct_0915x094Dx0924", "\u0915\u094D\u0924", {"\u0915\u094D\u0924"}},
    {"Conjunct_0915x094Dx094Dx0924", "\u0915\u094D\u094D\u0924", {"\u0915\u094D\u094D\u0924"}},
    {"Conjunct_0915x094Dx200Dx0924", "\u0915\u094D\u200D\u0924", {"\u0915\u094D\u200D\u0924"}},
    {"Conjunct_0915x093Cx200Dx094Dx0924",
     "\u0915\u093C\u200D\u094D\u0924",
     {"\u0915\u093C\u200D\u094D\u0924"}},
    {"Conjunct_0915x093Cx094Dx200Dx0924",
     "\u0915\u093C\u094D\u200D\u0924",
     {"\u0915\u093C\u094D\u200D\u0924"}},
    {"Conjunct_0915x094Dx0924x094Dx092F",
     "\u0915\u094D\u0924\u094D\u092F",
     {"\u0915\u094D\u0924\u094D\u092F"}},
    {"Conjunct_0915x094D_0061", "\u0915\u094Da", {"\u0915\u094D", "a"}},
    {"Conjunct_0061x094D_0924", "a\u094D\u0924", {"a\u094D", "\u0924"}},
    {"Conjunct_003Fx094D_0924", "?\u094D\u0924", {"?\u094D", "\u0924"}},
    {"ConjunctNamaste", "नमस्ते", {"न", "म", "स्ते"}},
    {"ConjunctKshatriya", "क्षत्रिय", {"क्ष", "त्रि", "य"}},
    // Code points no character is assigned to yet still have Unicode's default properties: a
    // reserved emoji code point is pictographic (GB11), a reserved default-ignorable one is a
    // control (GB4, GB5), and any other is a plain letter that marks attach to (GB9).
    {"ReservedEmojiAfterZwj", "\U0001F468\u200D\U0001FC00", {"\U0001F468\u200D\U0001FC00"}},
    {"ReservedEmojiAfterZwjLast",
     "\U0001F6D1\u200D\U0001FFFD!",
     {"\U0001F6D1\u200D\U0001FFFD", "!"}},
    {"ReservedIgnorable2065", "e\u2065\u0301", {"e", "\u2065", "\u0301"}},
    {"ReservedIgnorableFFF0", "a\uFFF0\u0301", {"a", "\uFFF0", "\u0301"}},
    {"ReservedIgnorableE0080", "a\U000E0080\u0301", {"a", "\U000E0080", "\u0301"}},
    {"Reserved0378TakesMarks", "\u0378\u094D\u0378\u200D", {"\u0378\u094D", "\u0378\u200D"}},
};

void PrintTo(const TSegmentation& e, std::ostream* os) {
    *os << e.Name;
}

class Segmentation : public ::testing::TestWithParam<TSegmentation> {};

// Every scheme must cut the message the same way, and the pieces must add up to it.
TEST_P(Segmentation, OneElementPerCharacterInEveryColourScheme) {
    // lsTags is left out because it writes no elements, and lsOwn because Request gives it no
    // stops, without which it throws.
    for (TLineScheme scheme : {lsGold, lsSilver, lsPink, lsGreen, lsRandom}) {
        // Random colours come from the clock here and differ between runs. That does no harm,
        // since only the characters are compared.
        const auto r = Request(scheme, GetParam().Message);
        std::vector<std::string> characters;
        for (const auto& e : Elements(ComposeLine(r), r))
            characters.push_back(e.Character);
        EXPECT_EQ(characters, GetParam().Characters) << "scheme " << scheme;
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, Segmentation, ::testing::ValuesIn(kSegmentation),
                         [](const auto& info) { return std::string(info.param.Name); });

// Only contrived text has a character longer than TCharacters::kLongestCharacter bytes: it
// is cut at the last code point that fits, and the rest begins anew.
TEST(Characters, LongestCharacterIsCut) {
    // A combining acute accent takes two bytes in UTF-8, so the thousand of them make 2000 bytes,
    // all attaching to the a before them.
    std::string marks;
    for (int i = 0; i < 1000; ++i)
        marks += "\u0301";
    // The figures below are worked out for this length, so changing the constant stops the build
    // here instead of failing in a puzzling way.
    static_assert(TCharacters::kLongestCharacter == 1024);
    const auto r = Request(lsGold, "a" + marks + "b");
    const auto elements = Elements(ComposeLine(r), r);
    ASSERT_EQ(elements.size(), 3u);
    // The a and 511 marks make 1023 bytes, and one mark more would make 1025, beyond the 1024
    // allowed. The remaining 489 marks, 978 bytes, form a character without a base, and the b
    // starts the third.
    EXPECT_EQ(elements[0].Character, "a" + marks.substr(0, 1022)); // 1023 bytes
    EXPECT_EQ(elements[1].Character, marks.substr(1022));
    EXPECT_EQ(elements[2].Character, "b");
}

// For units of several bytes, which the repeating constructor of std::string cannot take.
std::string Repeated(const std::string& unit, std::size_t times) {
    std::string s;
    for (std::size_t i = 0; i < times; ++i)
        s += unit;
    return s;
}

// A message to be streamed. It needs no expected line, as the one composed whole serves for that.
struct TStreamCase {
    const char* Name;
    std::string Message;
};

// Chosen so that a cut often falls where the bytes so far do not tell whether the character has
// ended: between CR and LF, between the two halves of a flag, before a joiner or a mark, or inside
// a UTF-8 sequence. CutShortAtEnd stops one byte short of an emoji, so only the end of the message
// settles what those bytes are.
const TStreamCase kStreamCases[] = {
    {"Empty", ""},
    {"Ascii", "Hello, chat! <3"},
    {"Cyrillic", "Привет, мир!"},
    {"CombiningRuns", "e\u0301\u0323a\u0308\u0301\u0302x\u0301"},
    {"ZwjChains",
     "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 \U0001F44D\U0001F3FD"},
    {"Flags", "\U0001F1F7\U0001F1FA\U0001F1FA\U0001F1E6\U0001F1F7a"},
    {"InvalidBytes", "a\xFF\xD0\xE2\x82\xED\xA0\x80\xF4\x90\x80\x80\xD0\x9F\xC0\xAF\xE2\x82"},
    {"CrLf", "\r\n\r\r\na\r\n\u0301\r"},
    {"Conjuncts", "नमस्ते क्षत्रिय"},
    {"Hangul", "\u1100\u1161\u11A8\uAC00\u11A8"},
    {"CutShortAtEnd", "ab\xF0\x9F\x91"},
};

void PrintTo(const TStreamCase& c, std::ostream* os) {
    *os << c.Name;
}

class Stream : public ::testing::TestWithParam<TStreamCase> {};

// A message cut once at every byte, and cut into single bytes, gives ComposeLine's bytes.
TEST_P(Stream, EveryCutGivesTheSameLine) {
    const std::string& message = GetParam().Message;
    for (TLineScheme scheme : {lsGold, lsPink, lsRandom, lsTags}) {
        const TLineRequest r{.Message = message, .Scheme = scheme};
        const std::string whole = ComposeLineSeeded(r, 99);
        // Both ends are included: a cut at 0 makes the first piece empty, and one at the message's
        // size the last. With endAlone the end arrives without text, so whatever was held back has
        // to come out then.
        for (std::size_t cut = 0; cut <= message.size(); ++cut)
            for (bool endAlone : {false, true})
                ASSERT_EQ(Streamed(r, 99, {cut}, endAlone), whole)
                    << "scheme " << scheme << " cut at " << cut << (endAlone ? ", End alone" : "");
        std::vector<std::size_t> everyByte;
        // Starts at 1 and stops before the size, so that each piece is exactly one byte. An empty
        // message gets no cuts at all.
        for (std::size_t cut = 1; cut < message.size(); ++cut)
            everyByte.push_back(cut);
        EXPECT_EQ(Streamed(r, 99, everyByte, true), whole)
            << "scheme " << scheme << " byte by byte";
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, Stream, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Long messages, and a character longer than the longest allowed, cut at random places.
TEST(Stream, RandomCutsOfLongMessages) {
    // Each repetition ends in an invalid byte, so the next one starts right after a broken
    // sequence.
    const std::string mixed =
        Repeated("Hi \U0001F44B\U0001F3FD ой \U0001F1F7\U0001F1FA "
                 "\U0001F468\u200D\U0001F469\u200D\U0001F467 e\u0301! नमस्ते\r\n\xFF",
                 300);
    // The a with its marks is 6001 bytes and the Indic letter with its signs 2103. Both are over
    // the 1024 a character may have, so the forced cuts have to fall at the same bytes however the
    // pieces arrive.
    const std::string marks = "a" + Repeated("\u0301", 3000) + "\u0915" + Repeated("\u094D", 700);
    // A fixed seed, and the standard fixes this generator's output, so a failing round comes back
    // on the next run.
    std::mt19937 random(1);
    for (const std::string& message : {mixed, marks})
        for (TLineScheme scheme : {lsSilver, lsRandom}) {
            const TLineRequest r{.SizeText = "", .OpenTags = "", .CloseTags = "", .Message = message, .Scheme = scheme};
            const std::string whole = ComposeLineSeeded(r, 5);
            for (int round = 0; round < 40; ++round) {
                // The set sorts the positions, which have to ascend, and drops those drawn twice,
                // so a round has at most as many cuts as count says.
                std::set<std::size_t> cuts;
                const int count = 1 + static_cast<int>(random() % 200);
                for (int i = 0; i < count; ++i)
                    cuts.insert(random() % (message.size() + 1));
                // Odd rounds send the end alone, even ones send it together with the last piece.
                ASSERT_EQ(Streamed(r, 5, {cuts.begin(), cuts.end()}, round % 2), whole)
                    << "scheme " << scheme << " round " << round;
            }
        }
}

// One stream, seeded once, colours a batch: the first line is ComposeLineSeeded's, and the
// next ones go on drawing where it stopped; the waves start afresh on every line.
TEST(Stream, RandomColoursRunOnAcrossLines) {
    TLineComposer stream(2024);
    const auto ab = Request(lsRandom, "ab"), cd = Request(lsRandom, "cd");
    const std::string first = Composed(stream, ab, {});
    const std::string second = Composed(stream, cd, {1});
    EXPECT_EQ(first, ComposeLineSeeded(ab, 2024));
    // The four-letter line holds the first four colours of this seed in a row. The line for ab
    // used up two of them, so cd must get the third and fourth.
    const auto four =
        Elements(ComposeLineSeeded(Request(lsRandom, "abcd"), 2024), Request(lsRandom, "abcd"));
    const auto next = Elements(second, cd);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].Colour, four[2].Colour);
    EXPECT_EQ(next[1].Colour, four[3].Colour);
    // The same request again draws the fifth and sixth colours, so it must not repeat the first
    // line.
    EXPECT_NE(Composed(stream, ab, {}), first);

    const auto gold = Request(lsGold, "hello");
    EXPECT_EQ(Composed(stream, gold, {2}), ComposeLine(gold));
    EXPECT_EQ(Composed(stream, gold, {3}), ComposeLine(gold));
}

TEST(Random, ChannelsStayWithinSixtyTo255AndCoverTheRange) {
    // With 60000 draws over 196 values, each should turn up about 300 times, so a missing one
    // points to the range and not to chance. The seed is fixed, so the result is the same on each
    // run.
    const auto r = Request(lsRandom, std::string(20000, 'x'));
    std::set<int> seen;
    for (const auto& e : Elements(ComposeLineSeeded(r, 7), r))
        for (int c = 0; c < 3; ++c) {
            const int v = Channel(e.Colour, c);
            ASSERT_GE(v, 60);
            ASSERT_LE(v, 255);
            seen.insert(v);
        }
    // 255 - 60 + 1 = 196, both ends included.
    EXPECT_EQ(seen.size(), 196u) << "every value from 60 to 255 should turn up";
}

TEST(Random, SeedReproducesItsLine) {
    const auto r = Request(lsRandom, "Привет, мир!");
    const std::string line = ComposeLineSeeded(r, 12345);
    EXPECT_EQ(ComposeLineSeeded(r, 12345), line);
    EXPECT_NE(ComposeLineSeeded(r, 12346), line);
    // The draws come from PCG's RXS M XS 64 and Lemire's bounded draw, both fully specified,
    // so this line is the same with every compiler and standard library (worked out with a
    // separate implementation of the two).
    EXPECT_EQ(ComposeLineSeeded(Request(lsRandom, "ab"), 42),
              "<font size=3><b><font color=\"#9E4478\">a</font>"
              "<font color=\"#5988CD\">b</font></b></font>");
}

// A colour with a draw to be made again takes the next draw whole, and the stream goes on
// from there: seed 13 meets one at element 37 (colours worked out by a separate
// implementation).
TEST(Random, DrawnAgainKeepsTheStream) {
    // Uses the colour source directly, without a line around it. The 39 colours reach index 38, so
    // the checks cover the colour before the repeated draw, that colour itself and the one after,
    // which would be off if the stream had lost its place.
    TRandomColours colours(13);
    std::vector<TRgb> got;
    for (int i = 0; i < 39; ++i)
        got.push_back(colours.Next());
    EXPECT_EQ(got[36], (TRgb{0x57, 0xA8, 0x84}));
    EXPECT_EQ(got[37], (TRgb{0x58, 0xD7, 0x4C}));
    EXPECT_EQ(got[38], (TRgb{0x91, 0x97, 0xA4}));
}

// FakeClock takes no arguments, so the test sets its tick and reads the number of its calls
// through these two globals. A test that uses them has to set both first, as they keep their
// values.
std::uint32_t gClockValue;
int gClockCalls;
std::uint32_t FakeClock() {
    ++gClockCalls;
    return gClockValue;
}

TEST(Random, ClockReseedsEveryComposition) {
    const auto r = Request(lsRandom, "abcdef");
    gClockCalls = 0;
    gClockValue = 1000;
    const std::string first = ComposeLine(r, FakeClock);
    EXPECT_EQ(ComposeLine(r, FakeClock), first) << "the same tick gives the same colours";
    gClockValue = 1001;
    const std::string next = ComposeLine(r, FakeClock);
    // One reading for each of the three compositions: a line takes its seed once, not once per
    // character.
    EXPECT_EQ(gClockCalls, 3);
    // The tick itself is the seed, so a line made by the clock can be made again from the number.
    EXPECT_EQ(first, ComposeLineSeeded(r, 1000));
    EXPECT_EQ(next, ComposeLineSeeded(r, 1001));
    EXPECT_NE(first, next);
}

TEST(Random, RealClockIsMillisecondsOfTheDay) {
    // A day has 24 * 60 * 60 * 1000 = 86400000 milliseconds, and the last of them is one less.
    EXPECT_LT(UtcMillisecondsOfDay(), 86400000u);
}

// Own colours: the stops met exactly at the ends and wherever a character falls on one, the
// colours between mixed in OKLab. The expected colours were worked out apart from this code,
// from the published OKLab matrices with sRGB's transfer function.
struct TGradient {
    // Stops, a message, and the colour expected for each of its characters, in the form Elements
    // gives them: six digits without the #.
    const char* Name;
    std::vector<TRgb> Stops;
    std::string Message;
    std::vector<std::string> Colours;
};

// Takes the result without looking whether there is one, so the text must be a form that ParseRgb
// accepts: a # and three or six hex digits.
TRgb Hex(const char* text) {
    return *ParseRgb(text);
}

// Character i of n lies at i * (stops - 1) / (n - 1) along the stops. With three stops, the third
// of five characters is at 2 * 2 / 4 = 1, exactly on the middle stop, while the second of four is
// at 1 * 2 / 3, between the first two. A single character takes the first stop. Later tests use
// the first row, red to blue, by its index, so it has to stay in front.
const TGradient kGradients[] = {
    {"RedToBlueMiddleStaysVivid", {Hex("#FF0000"), Hex("#0000FF")}, "abc", {"FF0000", "8C53A2", "0000FF"}},
    {"RedToBlueFive",
     {Hex("#F00"), Hex("#00F")},
     "abcde",
     {"FF0000", "C6496D", "8C53A2", "5147D2", "0000FF"}},
    {"ThreeStopsOddMiddleIsExact",
     {Hex("#FF8000"), Hex("#FF3399"), Hex("#6633FF")},
     "Приве",
     {"FF8000", "FF626B", "FF3399", "B14BCF", "6633FF"}},
    {"ThreeStopsFallBetween",
     {Hex("#00FF00"), Hex("#FF00FF"), Hex("#FFFF00")},
     "abcd",
     {"00FF00", "DD93D0", "FF8CD5", "FFFF00"}},
    {"BlackToWhite", {Hex("#000"), Hex("#fff")}, "abcd", {"000000", "363636", "949494", "FFFFFF"}},
    {"OneCharacterTakesTheFirstStop", {Hex("#123456"), Hex("#ABCDEF")}, "x", {"123456"}},
    {"TwoCharactersTakeTheEnds", {Hex("#123456"), Hex("#ABCDEF"), Hex("#FEDCBA")}, "xy", {"123456", "FEDCBA"}},
    {"ClustersAreCharacters",
     {Hex("#FF0000"), Hex("#0000FF")},
     "\U0001F469\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F468e\u0301\U0001F1F7\U0001F1FA",
     {"FF0000", "8C53A2", "0000FF"}},
    {"SixteenStopsEachMetExactly",
     {Hex("#000"), Hex("#111"), Hex("#222"), Hex("#333"), Hex("#444"), Hex("#555"), Hex("#666"),
      Hex("#777"), Hex("#888"), Hex("#999"), Hex("#AAA"), Hex("#BBB"), Hex("#CCC"), Hex("#DDD"),
      Hex("#EEE"), Hex("#FFF")},
     "abcdefghijklmnop",
     {"000000", "111111", "222222", "333333", "444444", "555555", "666666", "777777", "888888",
      "999999", "AAAAAA", "BBBBBB", "CCCCCC", "DDDDDD", "EEEEEE", "FFFFFF"}},
};

void PrintTo(const TGradient& g, std::ostream* os) {
    *os << g.Name;
}

class OwnColours : public ::testing::TestWithParam<TGradient> {};

// Comparing the whole list of colours also checks how many elements there are, and the joined
// characters show that no byte was lost or moved.
TEST_P(OwnColours, FollowTheGradient) {
    const TGradient& g = GetParam();
    const TLineRequest r{.Message = g.Message, .Scheme = lsOwn, .Stops = g.Stops};
    std::vector<std::string> colours;
    std::string characters;
    for (const auto& e : Elements(ComposeLine(r), r)) {
        colours.push_back(e.Colour);
        characters += e.Character;
    }
    EXPECT_EQ(colours, g.Colours);
    EXPECT_EQ(characters, g.Message);
}

INSTANTIATE_TEST_SUITE_P(Gradients, OwnColours, ::testing::ValuesIn(kGradients),
                         [](const auto& info) { return std::string(info.param.Name); });

// Stepping along the gradient lands where a jump to each element does, for every share of
// elements to segments (fewer elements than stops included).
TEST(OwnColours, NextStepsWhereAtJumps) {
    const std::vector<TRgb> stops = {Hex("#FF8000"), Hex("#FF3399"), Hex("#6633FF"),
                                     Hex("#000"),    Hex("#FFF"),    Hex("#00FF7F")};
    // Takes the first two stops, then three, up to all six, which gives one to five segments.
    for (std::size_t segments = 1; segments < stops.size(); ++segments) {
        const std::vector<TRgb> some(stops.begin(), stops.begin() + segments + 1);
        for (std::size_t n : {1u, 2u, 3u, 4u, 5u, 7u, 13u, 100u, 1001u}) {
            // Next and At are asked on the same object, and C++ does not fix which argument is
            // evaluated first, so At must leave the place of the walk alone.
            TOwnColours gradient(some, n);
            // Two steps beyond the last element, so the two must also agree past the end.
            for (std::size_t i = 0; i < n + 2; ++i)
                ASSERT_EQ(gradient.Next(), gradient.At(i))
                    << segments << " segments, element " << i << " of " << n;
        }
    }
}

// One stream writes own colours in one walk as Plan and Whole write them: lines of one
// length again (their colours kept), other stops, a line too long to keep its colours.
TEST(OwnColours, OneWalkWritesTheWholeLine) {
    std::string longer;
    while (longer.size() < 5000)
        longer += "Привет, 👋🏽 e\u0301 \xFF!";
    // The stream and the buffer are shared by all the lines on purpose: a colour or byte left over
    // from an earlier line would show in a later one. The second round meets the same requests
    // again after the stream has been through the other gradients.
    TLineStream stream;
    std::string line;
    for (int round = 0; round < 2; ++round)
        for (const TGradient& g : kGradients)
            for (const std::string& message : {std::string(g.Message), longer, std::string()}) {
                const TLineRequest r{.Message = message, .Scheme = lsOwn, .Stops = g.Stops};
                ASSERT_TRUE(TLineStream::InOneWalk(r));
                // OneWalk writes through a bare pointer, so the room has to be there beforehand.
                // It returns the end of what it wrote, and the string is then cut down to that.
                line.resize(TLineStream::OneWalkRoom(r));
                line.resize(static_cast<std::size_t>(stream.OneWalk(r, line.data()) - line.data()));
                EXPECT_EQ(line, ComposeLine(r)) << g.Name << ", " << message.size() << " bytes";
            }
    // The line for ab takes 27 for the frame, 2 for the text and 2 * 29 for the elements, 87 in
    // all, and would fit in 100. So it is the limit as such that rules out the single walk, and
    // asking for it all the same throws.
    const TLineRequest limited{.Message = "ab", .Scheme = lsOwn, .Stops = kGradients[0].Stops,
                               .Limit = {.Max = 100}};
    EXPECT_FALSE(TLineStream::InOneWalk(limited));
    EXPECT_THROW(stream.OneWalk(limited, line.data()), std::logic_error);
}

// HTML's writer itself, no composer around it: composes through `stream` with the message
// cut at `cuts` (ascending positions); the last piece goes to End, or when `endAlone` to
// Write before End. With `plan`, begins with it (own colours, streamed once counted).
std::string Streamed(TLineStream& stream, const TLineRequest& r,
                     const std::vector<std::size_t>& cuts, bool endAlone = false,
                     const TLineStream::TPlan* plan = nullptr) {
    std::string out;
    // Lengthens the string by the room asked for and returns where the new part starts. That
    // pointer holds only until the next resize, so each call asks for room anew.
    auto room = [&](std::size_t n) {
        const std::size_t used = out.size();
        out.resize(used + n);
        return out.data() + used;
    };
    // Cuts the string back to the end that the writer returned, dropping the room it did not use.
    // It must run before the next piece, which would otherwise be written behind the gap.
    auto commit = [&](char* end) { out.resize(static_cast<std::size_t>(end - out.data())); };
    commit(plan ? stream.Begin(r, *plan, room(TLineStream::BeginRoom(r)))
                : stream.Begin(r, room(TLineStream::BeginRoom(r))));
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        // Relies on ascending cuts: a smaller one after a larger would make cut - from wrap
        // around. Equal cuts are fine and give an empty piece.
        const std::string_view piece = std::string_view(r.Message).substr(from, cut - from);
        commit(stream.Write(piece, room(stream.WriteRoom(piece.size()))));
        from = cut;
    }
    const std::string_view rest = std::string_view(r.Message).substr(from);
    if (endAlone) {
        commit(stream.Write(rest, room(stream.WriteRoom(rest.size()))));
        commit(stream.End(room(stream.EndRoom())));
    } else {
        commit(stream.End(rest, room(stream.EndRoom(rest.size()))));
    }
    return out;
}

// Counted first, own colours and a limit stream like any line: cut anywhere, even inside a
// character, the pieces make the line Whole makes.
TEST(OwnColours, StreamedOnceCounted) {
    std::string message;
    while (message.size() < 3000)
        message += "Привет, 👋🏽 e\u0301 \xFF! 🇩🇪 ";
    std::mt19937 random(3);
    for (const TGradient& g : kGradients) {
        const TLineRequest r{.Message = message, .Scheme = lsOwn, .Stops = g.Stops};
        const std::string whole = ComposeLine(r);
        TLineStream stream;
        // The plan is made once, from the whole message, and serves both lines below. The second
        // line begins on the same stream, so it also shows that a finished line leaves nothing
        // behind.
        const TLineStream::TPlan plan = stream.Plan(r);
        std::set<std::size_t> cuts;
        for (int i = 0; i < 40; ++i)
            cuts.insert(random() % (message.size() + 1));
        EXPECT_EQ(Streamed(stream, r, {cuts.begin(), cuts.end()}, false, &plan), whole) << g.Name;
        EXPECT_EQ(Streamed(stream, r, {}, true, &plan), whole) << g.Name;
    }
    // The message has over 1300 characters, which at 29 units for each element come to some 38000.
    // Limits of 3000 and 20000 therefore make characters share elements, and 200000 leaves each
    // its own.
    for (const std::size_t max : {3000u, 20000u, 200000u}) {
        // The tag and the entity at the end bring characters into the message that have to be
        // escaped once elements are shared.
        const TLineRequest limited{.Message = message + "<a href=x>&amp;",
                                   .Scheme = lsOwn,
                                   .Stops = kGradients[0].Stops,
                                   .Limit = {.Max = max}};
        TLineStream stream;
        const TLineStream::TPlan plan = stream.Plan(limited, false);
        std::set<std::size_t> cuts;
        for (int i = 0; i < 40; ++i)
            cuts.insert(random() % (limited.Message.size() + 1));
        EXPECT_EQ(Streamed(stream, limited, {cuts.begin(), cuts.end()}, false, &plan),
                  ComposeLine(limited))
            << max;
    }
    // The colours of a gradient depend on how many characters there are, so beginning such a line
    // without a plan throws instead of guessing.
    TLineStream stream;
    std::string line(100, '\0');
    EXPECT_THROW(
        stream.Begin({.Message = "ab", .Scheme = lsOwn, .Stops = kGradients[0].Stops}, line.data()),
        std::logic_error);
}

// The command line's entry: whatever the scheme, the limit and where the message is cut, the
// lines one composer writes are ComposeLineSeeded's, the random colours running on from line
// to line; a line that cannot fit writes nothing and is named.
TEST(Composer, OneEntryForEveryWay) {
    std::string chat;
    while (chat.size() < 9000)
        chat += "Привет, 👋🏽 e\u0301 \xFF! <b>&amp; 🇩🇪 ";
    // From an empty message to one of 2 MiB. The text of the last two is by itself longer than
    // 3000 units, so the two small limits refuse them. Under 10 million the longest still fits,
    // though only with shared elements, as the whole line would take about 63 million.
    const std::string messages[] = {"", "a", "Hello, <i>chat</i> & all", chat,
                                    std::string(2 << 20, 'x') + "é"};
    const std::vector<TRgb> stops = {Hex("#F00"), Hex("#0F0"), Hex("#00F")};
    std::mt19937 random(11);
    // One composer for every request, each made at the same place in turn.
    TLineComposer composer(77);
    // Makes the expected lines from the same seed. It goes through the same requests in the same
    // order as the composer, so their random colours stay in step only if a refused line uses up
    // the same draws in both.
    TLineStream reference;
    reference.Seed(77);
    for (const TLineScheme scheme : {lsGold, lsRandom, lsTags, lsOwn})
        for (const std::size_t max : {0u, 200u, 3000u, 10'000'000u}) {
            for (const std::string& message : messages) {
                const TLineRequest r{
                    .Message = message, .Scheme = scheme, .Stops = stops, .Limit = {max}};
                const std::string where = std::string(SchemeInfo(scheme).Name) + " max " +
                                          std::to_string(max) + ", " +
                                          std::to_string(message.size()) + " bytes";
                std::vector<std::size_t> cuts;
                for (int i = 0; i < 10; ++i)
                    cuts.push_back(random() % (message.size() + 1));
                // Cuts have to ascend. Positions drawn twice are kept here and make empty pieces.
                std::sort(cuts.begin(), cuts.end());
                std::string expected;
                try {
                    // The plan throws when the line cannot fit, which sends the request to the
                    // handler below.
                    expected = reference.WholeLine(r, reference.Plan(r));
                } catch (const TLineTooLong& e) {
                    TStringSink sink;
                    // Begin stands outside the inner try: the refusal is expected from End, which
                    // is given the whole message as one piece.
                    composer.Begin(r, sink);
                    try {
                        composer.End(message);
                        ADD_FAILURE() << where << ": a line that cannot fit was made";
                    } catch (const TLineTooLong& refused) {
                        // The composer may refuse without having worked out the length needed, and
                        // then it reports 0.
                        EXPECT_TRUE(refused.Needed == e.Needed || refused.Needed == 0) << where;
                    }
                    // The refusal must come before the first byte reaches the sink, or the reader
                    // would be left with half a line.
                    EXPECT_EQ(sink.Out, "") << where;
                    continue;
                }
                EXPECT_EQ(Composed(composer, r, cuts), expected) << where;
                // Once a line differs the random colours may be out of step, and the failures
                // after it would say nothing new.
                if (HasFailure())
                    return;
            }
        }
}

TEST(OwnColours, NeedTwoToSixteenStops) {
    // One below and one above the range, and none at all. With two stops an empty message is
    // allowed and gives the bare frame, as there is no character to colour.
    for (std::size_t n : {0u, 1u, 17u}) {
        const TLineRequest r{.Message = "ab", .Scheme = lsOwn, .Stops = std::vector<TRgb>(n)};
        EXPECT_THROW(ComposeLine(r), std::invalid_argument) << n;
    }
    EXPECT_EQ(ComposeLine({.Message = "", .Scheme = lsOwn, .Stops = {Hex("#000"), Hex("#fff")}}),
              "<font size=3><b></b></font>");
}

TEST(OwnColours, ParseAndFormat) {
    // In the short form each digit is doubled, so a becomes AA. Either case is read, and FormatRgb
    // below writes uppercase with a leading zero where one is needed.
    EXPECT_EQ(ParseRgb("#aBc"), (TRgb{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(ParseRgb("#01fE9a"), (TRgb{0x01, 0xFE, 0x9A}));
    // Wrong numbers of digits, a missing #, letters that are not hex, and spaces before or between
    // the digits.
    for (const char* bad : {"", "#", "abc", "#ab", "#abcd", "#abcde", "#abcdefa", "#ggg", " #abc", "#ab c1"})
        EXPECT_FALSE(ParseRgb(bad)) << bad;
    EXPECT_EQ(FormatRgb({0x0A, 0xBC, 0xFF}), "#0ABCFF");
}

// The chat's limit: the most elements that fit, the characters shared out in runs that
// differ by at most one, and the line without a limit when every character fits.
std::size_t Utf16Length(const std::string& s) {
    std::size_t units = 0;
    // Every byte that is not a continuation byte starts a code point and counts one, and a lead
    // byte from F0 up counts one more, because those code points take a surrogate pair. The 12
    // bytes of six Cyrillic letters give 6, and a four-byte emoji gives 2. This holds for valid
    // UTF-8 only.
    for (unsigned char c : s)
        units += ((c & 0xC0) != 0x80) + (c >= 0xF0);
    return units;
}

TEST(Limit, MostElementsThatFit) {
    const std::string messages[] = {
        "Hello, chat!", "Привет, как дела?",
        "Hi \U0001F44B\U0001F3FD \U0001F1F7\U0001F1FA \U0001F468\u200D\U0001F469\u200D\U0001F467 ok",
        std::string(500, 'x')};
    for (const TCountUnit unit : {TCountUnit::Utf16, TCountUnit::Bytes})
        for (const std::string& message : messages)
            for (const TLineScheme scheme : {lsGold, lsPink, lsRandom, lsOwn}) {
                const std::vector<TRgb> stops = {Hex("#F00"), Hex("#0F0"), Hex("#00F")};
                const TLineRequest free{.Message = message, .Scheme = scheme, .Stops = stops};
                const std::string unlimited = ComposeLineSeeded(free, 9);
                const std::size_t characters = Elements(unlimited, free).size();
                const auto length = [&](const std::string& line) {
                    return unit == TCountUnit::Bytes ? line.size() : Utf16Length(line);
                };
                // The length with all the characters in one element, reached by taking away 29 for
                // each element but one. For the twelve characters of the first message the full
                // line is 27 + 12 + 12 * 29 = 387 and the least 387 - 11 * 29 = 68. This works
                // because the messages here contain no character that sharing would turn into an
                // entity.
                const std::size_t least = length(unlimited) - 29 * (characters - 1);
                const std::size_t full = length(unlimited);
                // Around one element, around the full line, and steps between.
                std::set<std::size_t> maxes = {least, least + 1, least + 28, least + 29,
                                               least + 30, full - 29, full - 1, full, full + 40};
                // Seven more limits spread evenly between the two ends.
                for (std::size_t step = 1; step < 8; ++step)
                    maxes.insert(least + (full - least) * step / 8);
                for (const std::size_t max : maxes) {
                    TLineRequest r = free;
                    r.Limit = {max, unit};
                    TLineFit fit;
                    const std::string line = ComposeLineSeeded(r, 9, &fit);
                    const auto elements = Elements(line, r);
                    const std::string where = message.substr(0, 20) + " " +
                                              std::string(SchemeInfo(scheme).Name) + " max " +
                                              std::to_string(max);
                    EXPECT_LE(length(line), max) << where;
                    EXPECT_EQ(fit.Length, length(line)) << where;
                    EXPECT_EQ(fit.Elements, elements.size()) << where;
                    EXPECT_EQ(fit.Characters, characters) << where;
                    // One more element costs 29, so a shared line is only right if 29 more would
                    // go over the limit. When nothing is shared, the line must equal the one made
                    // without a limit.
                    if (elements.size() < characters)
                        EXPECT_GT(length(line) + 29, max) << where << ": one more would fit";
                    else
                        EXPECT_EQ(line, unlimited) << where;
                    // Runs as even as possible, in order, no character split.
                    std::string joined;
                    std::size_t shortest = SIZE_MAX, longest = 0, total = 0;
                    for (const auto& e : elements) {
                        joined += e.Character;
                        TLineFit one;
                        // Composes the run as a message of its own just to learn how many
                        // characters it has. The clock is passed only to reach the parameter after
                        // it, since the colours are thrown away.
                        ComposeLine({.Message = e.Character}, UtcMillisecondsOfDay, &one);
                        const std::size_t n = one.Characters;
                        shortest = std::min(shortest, n);
                        longest = std::max(longest, n);
                        total += n;
                    }
                    EXPECT_EQ(joined, message) << where;
                    EXPECT_EQ(total, characters) << where;
                    // Twelve characters in five elements, for example, must be runs of 2 and 3.
                    EXPECT_LE(longest - shortest, 1u) << where;
                    if (HasFailure())
                        return;
                }
            }
}

// Shared out, the colours step once per element, as for single characters.
TEST(Limit, ColoursStepOncePerElement) {
    const std::string message(100, 'a');
    // The sum in order: the start of the font tag, the size, its bracket, the open tag, the text,
    // the close tag, the closing font tag, and ten elements of 29. That is 417, exactly enough for
    // ten elements of ten characters.
    const TLineRequest r{.Message = message, .Limit = {11 + 1 + 1 + 3 + 100 + 4 + 7 + 29 * 10}};
    const auto elements = Elements(ComposeLine(r), r);
    ASSERT_EQ(elements.size(), 10u);
    const char* gold[] = {"505000", "646400", "787800", "8C8C00", "A0A000",
                          "B4B400", "C8C800", "B4B400", "A0A000", "8C8C00"};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(elements[i].Colour, gold[i]);
        EXPECT_EQ(elements[i].Character, std::string(10, 'a'));
    }
    const std::vector<TRgb> stops = {Hex("#F00"), Hex("#00F")};
    // 27 for the frame, 9 for the text and 3 * 29 leave room for exactly three elements. The
    // gradient is then spread over three elements instead of nine characters, which gives the same
    // colours as the message abc in the table above.
    const TLineRequest own{.Message = "abcdefghi", .Scheme = lsOwn, .Stops = stops,
                           .Limit = {11 + 1 + 1 + 3 + 9 + 4 + 7 + 29 * 3, TCountUnit::Bytes}};
    std::vector<std::string> colours, runs;
    for (const auto& e : Elements(ComposeLine(own), own)) {
        colours.push_back(e.Colour);
        runs.push_back(e.Character);
    }
    EXPECT_EQ(colours, (std::vector<std::string>{"FF0000", "8C53A2", "0000FF"}));
    EXPECT_EQ(runs, (std::vector<std::string>{"abc", "def", "ghi"}));
}

TEST(Limit, NothingFits) {
    // Six letters need at least 62 units even in one shared element, well over 40. The exception
    // carries both that figure and the limit that was set.
    const TLineRequest r{.Message = "Привет", .Limit = {40}};
    try {
        ComposeLine(r);
        FAIL() << "a line was made";
    } catch (const TLineTooLong& e) {
        EXPECT_EQ(e.Needed, 11u + 1 + 1 + 3 + 6 + 4 + 7 + 29);
        EXPECT_EQ(e.Limit.Max, 40u);
    }
    // In bytes the Cyrillic letters count twice.
    TLineRequest bytes = r;
    // The 62 that would do in UTF-16 units falls short in bytes, as each of the six letters takes
    // one byte more. Adding 6 makes it exactly enough for one element.
    bytes.Limit = {11 + 1 + 1 + 3 + 6 + 4 + 7 + 29, TCountUnit::Bytes};
    EXPECT_THROW(ComposeLine(bytes), TLineTooLong);
    bytes.Limit.Max += 6;
    EXPECT_EQ(Elements(ComposeLine(bytes), bytes).size(), 1u);
    // The plain message is only checked.
    const TLineRequest tags{.Message = "abc", .Scheme = lsTags, .Limit = {21}};
    EXPECT_EQ(ComposeLine(tags), "<b>abc</b></b></font>");
    EXPECT_THROW(ComposeLine({.Message = "abcd", .Scheme = lsTags, .Limit = {21}}), TLineTooLong);
    // An empty message needs only its frame.
    EXPECT_EQ(ComposeLine({.Limit = {27}}), "<font size=3><b></b></font>");
    // The frame alone takes 27, so this is one short.
    EXPECT_THROW(ComposeLine({.Limit = {26}}), TLineTooLong);
}

// Typed markup stays text: whether each character has its own element or characters share
// one under a limit, a browser's parser finds no element but the frame's and the colours',
// and shows the message's text. The many ampersands make the line without a limit shorter
// than lines of fewer elements with their entities.
const std::string kHostileMessages[] = {
    "<img src=x onerror=alert(1)>",
    "<script>alert(1)</script>",
    "&lt;b&gt;not bold&lt;/b&gt; &#60;i&#62; &amp;",
    "</font></b><a href=\"javascript:alert(1)\">click</a><font>",
    "<body onload=alert(1)><!-- hidden --><![CDATA[x]]>",
    "1 < 2 && 3 > 2; a<b &c",
    "<\u0301img src=x onerror=alert(1)> &\u0301amp;",
    "line\r\nbreak\rand\0nul <b>x</b>"s,
    "\x01\x1B[31mred\x7F\u0085 <u>&#x3C;</u>",
    "\U0001F468\u200D\U0001F469\u200D\U0001F467<i>family</i>\U0001F1F7\U0001F1FA",
    "&&&&&&&&&&&&&&&&&&&&&&&&",
    "<<<<<<<<<<<<<<<<<<<<<<<<",
    "<style>*{display:none}</style>x <",
};

TEST(Limit, TypedMarkupStaysText) {
    const std::vector<TRgb> stops = {Hex("#F00"), Hex("#0F0"), Hex("#00F")};
    for (const std::string& message : kHostileMessages)
        for (const TLineScheme scheme : {lsGold, lsSilver, lsPink, lsGreen, lsRandom, lsOwn})
            for (const TCountUnit unit : {TCountUnit::Utf16, TCountUnit::Bytes}) {
                const TLineRequest free{.Message = message, .Scheme = scheme, .Stops = stops};
                // Only the count of characters is used from this: it must stay the same whatever
                // the limit.
                TLineFit all;
                const std::string unlimited = ComposeLineSeeded(free, 5, &all);
                // Every limit from where one element fits to past the whole line.
                for (std::size_t max = 40; max <= unlimited.size() + 40; ++max) {
                    TLineRequest r = free;
                    r.Limit = {max, unit};
                    TLineFit fit;
                    std::string line;
                    try {
                        line = ComposeLineSeeded(r, 5, &fit);
                    } catch (const TLineTooLong& e) {
                        // Limits too small for this message are skipped, but the length reported
                        // as needed must then really be above the limit that was refused.
                        EXPECT_GT(e.Needed, max);
                        continue;
                    }
                    const std::string where = message + " " + std::string(SchemeInfo(scheme).Name) +
                                              " max " + std::to_string(max);
                    const std::size_t length =
                        unit == TCountUnit::Bytes ? line.size() : Utf16Length(line);
                    EXPECT_LE(length, max) << where;
                    EXPECT_EQ(fit.Length, length) << where;
                    EXPECT_EQ(fit.Characters, all.Characters) << where;
                    // With one character to each element nothing is escaped, even though a limit
                    // is set. A lone < or & is harmless there, because the closing tag that
                    // follows it keeps a parser from reading a tag or an entity.
                    if (fit.Elements == fit.Characters) {
                        EXPECT_EQ(line, unlimited) << where;
                    }
                    // Reads the line back as HTML: Strays must be empty, so no element has come
                    // from the message, and the text must be what the message itself would show.
                    const TReadBack read = ReadBack(line);
                    EXPECT_EQ(read.Strays, std::vector<std::string>{}) << where;
                    EXPECT_EQ(read.Text, ShownText(message)) << where;
                    if (HasFailure())
                        return;
                }
                const TReadBack read = ReadBack(unlimited);
                EXPECT_EQ(read.Strays, std::vector<std::string>{}) << message;
                EXPECT_EQ(read.Text, ShownText(message)) << message;
            }
}

// The least a line needs: one element with the entities, or the one character alone. Where
// the entities cost more than an element, the whole line is shorter than lines of a few
// elements less, and it is made as soon as it fits.
TEST(Limit, EntitiesCounted) {
    // Finds the least length by asking for a line of 1, which is too short even for the frame, and
    // reading the figure from the exception. The 0 is returned only if nothing was thrown, and
    // then matches no expectation.
    const auto needed = [](const std::string& message) {
        try {
            ComposeLine({.Message = message, .Limit = {1}});
        } catch (const TLineTooLong& e) {
            return e.Needed;
        }
        return std::size_t(0);
    };
    // 27 in all, the frame with the default size and tags.
    const std::size_t frame = 11 + 1 + 1 + 3 + 4 + 7;
    EXPECT_EQ(needed("<a>"), frame + 3 + 3 + 29); // one element: "&lt;a>"
    EXPECT_EQ(needed("&"), frame + 1 + 29);       // one character: no entity
    // Each ampersand becomes five characters, four more than it was, so one shared element needs
    // 27 + 4 + 16 + 29 = 76.
    EXPECT_EQ(needed("&&&&"), frame + 4 + 4 * 4 + 29);
    const auto elements = [](std::size_t max) {
        TLineFit fit;
        ComposeLine({.Message = std::string(10, '&'), .Limit = {max}}, UtcMillisecondsOfDay, &fit);
        return fit.Elements;
    };
    // The whole line takes 27 + 10 + 290 = 327. With one unit less sharing begins, and then all
    // ten ampersands become entities and cost 40 more. Nine elements would come to 338 with the
    // frame, longer than the whole line, so the count drops straight to eight, which take 309.
    EXPECT_EQ(elements(frame + 10 + 10 * 29), 10u);
    EXPECT_EQ(elements(frame + 10 + 10 * 29 - 1), 8u); // nine would need 311
    // The limit is 105, just enough for two elements with two entities each. Three elements would
    // take 134 and four unshared characters 147.
    const TLineRequest r{.Message = "&&&&", .Limit = {frame + 4 + 16 + 2 * 29}};
    EXPECT_EQ(ComposeLine(r), "<font size=3><b><font color=\"#505000\">&amp;&amp;</font>"
                              "<font color=\"#646400\">&amp;&amp;</font></b></font>");
}

TEST(Schemes, OneTableForNamesAndCaptions) {
    for (const TSchemeInfo& info : kSchemes) {
        // Compares addresses: SchemeInfo must return the entry of the table itself and not a copy.
        EXPECT_EQ(&SchemeInfo(info.Scheme), &info);
        EXPECT_EQ(FindScheme(info.Name), info.Scheme);
        std::string upper(info.Name);
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, which a plain char can hold.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(FindScheme(upper), info.Scheme);
    }
    // Only a full name counts, so a shortened one finds nothing.
    EXPECT_FALSE(FindScheme("gol"));
    EXPECT_FALSE(FindScheme("S+тэги"));
}

} // namespace
