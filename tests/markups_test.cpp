// The line in every markup, read back by readers written from each markup's own documentation
// (markupreaders.h): first the readers themselves on the documentation's examples, then lines
// worked out by hand, every scheme in every markup against the HTML line's colours, and the
// chat's limit in every markup.
#include "composer.h"
#include "everymarkup.h"
#include "markupreaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <tuple>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using namespace markupreaders;

// A reading as short lines: one per element or change of colour or weight, "#RRGGBB" (and
// "/N" for a palette's number) or "-" for the reader's own colour, "*" for bold, the text.
std::vector<std::string> Describe(const TReading& r) {
    std::vector<std::string> out;
    const TPiece* last = nullptr;
    for (const TPiece& p : r.Pieces) {
        const bool same = last && !p.Opens && p.Colour == last->Colour && p.Index == last->Index &&
                          p.Bold == last->Bold;
        if (!same) {
            std::string head = p.Colour ? Hex(*p.Colour) : "-";
            if (p.Index >= 0)
                head += "/" + std::to_string(p.Index);
            out.push_back(head + (p.Bold ? "*" : "") + " ");
        }
        out.back() += p.Text;
        last = &p;
    }
    return out;
}

struct TReaderCase {
    const char* Name;
    const char* Markup;
    std::string Line;
    std::vector<std::string> Read;
    std::vector<std::string> Strays = {};
    std::optional<std::string> Size = {};
    TReadOptions Options = {};
};

void PrintTo(const TReaderCase& c, std::ostream* os) {
    *os << c.Name;
}

// The documentation's own examples, and what each reader must refuse.
const TReaderCase kReaderCases[] = {
    // modern.ircdocs.horse/formatting, its examples section.
    {"IrcDocsFirst", "irc", "I love \x03" "3IRC! \x03It is the \x03" "7best protocol ever!",
     {"- I love ", "#009300/3 IRC! ", "- It is the ", "#FC7F00/7 best protocol ever!"}},
    {"IrcDocsItalics", "irc", "This is a \x1D\x03" "13,9cool \x03message",
     {"- This is a ", "#FF00FF/13 cool ", "- message"},
     {"control \\x1D", "background 9"}},
    {"IrcDocsBold", "irc", "IRC \x02is \x03" "4,12so \x03great\x0F!",
     {"- IRC ", "-* is ", "#FF0000/4* so ", "-* great", "- !"},
     {"background 12"}},
    {"IrcDocsCommas", "irc",
     "Rules: Don't spam 5\x03" "13,8,6\x03,7,8, and especially not \x02" "9\x02\x1D!",
     {"- Rules: Don't spam 5", "#FF00FF/13 ,6", "- ,7,8, and especially not ", "-* 9", "- !"},
     {"background 8", "control \\x1D"}},
    // Two digits are always read when there are two; a single one is a colour too.
    {"IrcTwoDigitsRead", "irc", "\x03" "123\x03" "1x",
     {"#0000FC/12 3", "#000000/1 x"}},
    {"IrcExtendedAndDefault", "irc", "\x03" "52a\x03" "98b\x03" "99c",
     {"#FF0000/52 a", "#FFFFFF/98 b", "-/99 c"}},
    {"IrcPicturesAreText", "irc", "\u2402\u2403\u240D", {"- \u2402\u2403\u240D"}},
    {"IrcLineBreaksAct", "irc", "a\r\nb\0"s, {"- ab"},
     {"control \\x0D", "control \\x0A", "control \\x00"}},
    // CTCP's \x01 makes a message an ACTION or a query; the bell rings; ESC reaches the
    // terminal of a terminal's client.
    {"IrcOtherControlsAct", "irc", "\x01" "ACTION x\x01\x07\x1B[1m\t.",
     {"- ACTION x[1m."},
     {"control \\x01", "control \\x01", "control \\x07", "control \\x1B", "control \\x09"}},
    // Two bold toggles keep a comma and digit after a colour as text.
    {"IrcGuard", "irc", "\x02\x03" "05\x02\x02,5\x02\x0F",
     {"#7F0000/5* ,5"}},
    // xterm's 256 colours (38;5;N) and direct colour (38;2;R;G;B), ECMA-48's resets.
    {"AnsiPalette", "ansi", "\x1B[38;5;154mhere\x1B[0m and \x1B[38;5;232mgrey",
     {"#AFFF00/154 here", "-  and ", "#080808/232 grey"}},
    {"AnsiDirect", "ansi", "\x1B[1m\x1B[38;2;255;0;10mX\x1B[22mY\x1B[0mZ",
     {"#FF000A* X", "#FF000A Y", "- Z"}},
    {"AnsiCombined", "ansi", "\x1B[1;38;5;21ma\x1B[mb", {"#0000FF/21* a", "- b"}},
    {"AnsiThemeColours", "ansi", "\x1B[31ma\x1B[38;5;9mb", {"- a", "-/9 b"}, {"SGR 31"}},
    {"AnsiOtherSequences", "ansi", "a\x1B]0;t\x07" "b\x1B[2Jc\x1B[38:2::1:2:3md",
     {"- a0;tbcd"}, {"ESC ]", "control \\x07", "CSI 2J", "CSI 38:2::1:2:3m"}},
    {"AnsiControlsAndBytes", "ansi", "a\tb\r\x7F\u009B\xFF\u00E9",
     {"- a\tb\u00E9"}, {"control \\x0D", "control \\x7F", "C1 \\x9B", "invalid byte \\xFF"}},
    {"AnsiCaretNotationIsText", "ansi", "^[[31m\\x9B", {"- ^[[31m\\x9B"}},
    // The Adventure documentation's format page.
    {"MiniMessageNames", "minimessage", "<yellow>Hello <blue>World</blue>!",
     {"#FFFF55 Hello ", "#5555FF World", "#FFFF55 !"}},
    {"MiniMessageHex", "minimessage", "<#00ff00>R G B!", {"#00FF00 R G B!"}},
    {"MiniMessageVerbose", "minimessage", "<color:#FF5555>This is a <color:#55FF55>test!",
     {"#FF5555 This is a ", "#55FF55 test!"}},
    {"MiniMessageDecorations", "minimessage", "<underlined>This is <bold>important</bold>!",
     {"- This is ", "-* important", "- !"}},
    {"MiniMessageReset", "minimessage", "<yellow><bold>Hello <reset>world!",
     {"#FFFF55* Hello ", "- world!"}},
    // Closing a tag closes what was opened inside it.
    {"MiniMessageNesting", "minimessage", "<b><#112233>a<#445566>b</b>c",
     {"#112233* a", "#445566* b", "- c"}},
    {"MiniMessageEscapes", "minimessage", "\\<red>\\\\<b>x</b>\\y\\",
     {"- <red>\\", "-* x", "- \\y\\"}},
    {"MiniMessageUnescaped", "minimessage", "1 < 2 <click:run_command:/x>",
     {"- 1 < 2 "}, {"unescaped <", "<click:run_command:/x>"}},
    // MiniMessage's own serializer closes a colour by its name.
    {"MiniMessageClosedColours", "minimessage",
     "<b><#505000>a</#505000><#646400>b</#646400></b>!", {"#505000* a", "#646400* b", "- !"}},
    // It refuses the whole string when a section sign comes right before a formatting code,
    // wherever it is: an escape before it does not help.
    {"MiniMessageRefusesLegacyCodes", "minimessage", "<#505000>a\u00A7cb</#505000>", {},
     {"refused: legacy code \u00A7c"}},
    {"MiniMessageRefusesInAnyCase", "minimessage", "\\<\u00A7L", {},
     {"refused: legacy code \u00A7L"}},
    {"MiniMessageSectionBeforeOther", "minimessage", "\u00A7x\u00A7 \u00A7\u00A7",
     {"- \u00A7x\u00A7 \u00A7\u00A7"}},
    {"MiniMessageSectionBeforeTag", "minimessage",
     "<#505000>\u00A7</#505000><#646400>c</#646400>", {"#505000 \u00A7", "#646400 c"}},
    // phpBB's BBCode guide.
    {"BbCodeGuide", "bbcode", "[size=9][b]Hi [color=#FF0000]Hello![/color][/b][/size]",
     {"-* Hi ", "#FF0000* Hello!"}, {}, "9"},
    {"BbCodeNested", "bbcode", "[color=#010203]a[color=#040506]b[/color]c[/color]d",
     {"#010203 a", "#040506 b", "#010203 c", "- d"}},
    {"BbCodeBracketsAsText", "bbcode", "[[/color] a[b [ b ] [] x]", {"- [ a[b [ b ] [] x]"},
     {"[/color]"}},
    {"BbCodeOtherTags", "bbcode", "[url=http://x]y[/url][i]z", {"- yz"},
     {"[url=http://x]", "[/url]", "[i]"}},
    {"BbCodeNamedColour", "bbcode", "[color=red]x[/color]", {"- x"}, {"[color=red]"}},
    // The Minecraft Wiki: a colour code after a formatting code ends the formatting.
    {"SectionColourEndsFormatting", "section", "\u00A7cX\u00A7lY\u00A7aZ",
     {"#FF5555 X", "#FF5555* Y", "#55FF55 Z"}},
    {"SectionHex", "section", "\u00A7x\u00A7F\u00A7f\u00A78\u00A70\u00A70\u00A70\u00A7lHi\u00A7r!",
     {"#FF8000* Hi", "- !"}},
    // Whatever follows a "§" is its code, another "§" too; a code the game does not know is
    // dropped with it, as is a "§" at the very end.
    {"SectionAnyCharacterIsACode", "section", "\u00A7\u00A7x\u00A70\u00A7Fa\u00A7\u00E9b\u00A7",
     {"- x", "#000000 ", "#FFFFFF ab"},
     {"unknown code \u00A7\u00A7", "unknown code \u00A7\u00E9", "\u00A7 at the end"}},
    {"SectionShortHex", "section", "\u00A7x\u00A7Fa", {"#FFFFFF a"},
     {"\u00A7x without six digits"}},
    {"SectionLookAlikeIsText", "section", "\u00A7c\u2E39c", {"#FF5555 \u2E39c"}},
    // Bukkit's translateAlternateColorCodes: "&&c" leaves the first "&".
    {"SpigotCodes", "spigot", "&lBold&cRed&&cAnd&zx&R.", {"-* Bold", "#FF5555 Red&", "#FF5555 And&zx", "- ."}},
    {"SpigotHex", "spigot", "&x&F&F&8&8&0&0&lHi&#FF0000x",
     {"#FF8800* Hi&#FF0000x"}},
    {"AmpersandHexAsEssentials", "ampersand", "&#ff8800&lHi&&#00FF00&x&0&0&0&0&0&1.",
     {"#FF8800* Hi&", "#00FF00 ", "#000001 ."}},
    {"AmpersandTypedSection", "ampersand", "a\u00A7cb", {"- a", "#FF5555 b"}},
    {"AmpersandHexBeforeCodes", "ampersand", "&&#00ff00x&#GG0000&&l.",
     {"- &", "#00FF00 x&#GG0000&", "#00FF00* ."}},
    // The Minecraft Wiki's raw JSON text: a list's first component is the parent of the rest.
    {"JsonList", "json",
     R"(["",{"text":"a","color":"#505000","bold":true},{"text":"b","color":"gold"}])",
     {"#505000* a", "#FFAA00 b"}},
    {"JsonParentStyle", "json",
     R"([{"text":"a","bold":true,"color":"red"},"b",{"text":"c","color":"#010203"}])",
     {"#FF5555* ab", "#010203* c"}},
    {"JsonExtra", "json", R"({"text":"a","italic":true,"extra":[{"text":"b","color":"blue"}]})",
     {"- a", "#5555FF b"}},
    {"JsonEscapes", "json", R"(["","\"\\\n\u0001\u00e9\ud83d\ude00"])",
     {"- \"\\\n\x01\u00E9\U0001F600"}},
    {"JsonActions", "json",
     R"(["",{"text":"x","clickEvent":{"action":"run_command","value":"/op me"}},{"translate":"y"}])",
     {"- x"}, {"clickEvent", "translate", "no text"}},
    {"JsonKeyTwice", "json", R"({"text":"a","color":"red","text":"b"})", {"#FF5555 b"},
     {"\"text\" twice"}},
    {"JsonBadValues", "json", R"({"text":"a","color":"reddish","bold":"yes"})", {"- a"},
     {"bold \"yes\"", "color \"reddish\""}},
    {"JsonNotJson", "json", R"(["",{"text":"a"})", {}, {"not JSON"}},
    {"JsonNotUtf8", "json", "[\"\xFF\"]", {}, {"not JSON"}},
    {"JsonLoneSurrogate", "json", R"(["\ud800"])", {}, {"not JSON"}},
    {"JsonTrailingText", "json", R"([""] x)", {}, {"not JSON"}},
    // The user's own element, read from the template alone.
    {"TemplateBbCodeLike", "template", "[c=#FF0000]a[/c][c=#00FF00]][/c][c=#0000FF][/c][/c]",
     {"#FF0000 a", "#00FF00 ]", "#0000FF [/c]"}, {}, {},
     {.Element = "[c=#{hex}]{c}[/c]"}},
    {"TemplateChannels", "template", "<<{255,0,0}a{0,0,255}bc>>",
     {"#FF0000 a", "#0000FF bc"}, {}, {},
     {.Element = "{{{r},{g},{b}}}{c}", .OpenTags = "<<", .CloseTags = ">>"}},
    {"TemplateHexAndChannelsAgree", "template", "#0A0B0C:10.11.12:x",
     {"#0A0B0C x"}, {}, {}, {.Element = "#{hex}:{r}.{g}.{b}:{c}"}},
    {"TemplateHexAndChannelsDisagree", "template", "#0A0B0C:10.11.13:x", {},
     {"not a line of elements"}, {}, {.Element = "#{hex}:{r}.{g}.{b}:{c}"}},
    {"TemplateWithoutCharacter", "template", "x", {}, {"bad template"}, {},
     {.Element = "{hex}"}},
    // A browser's reading, through gumbo.
    {"Html", "html",
     "<font size=3><b><font color=\"#505000\">a</font><font color=\"#646400\"><</font>"
     "<font color=\"#787800\">&amp;&lt;</font></b></font>",
     {"#505000* a", "#646400* <", "#787800* &<"}, {}, "3"},
    {"HtmlKeepsBytesAsTyped", "html",
     "<font color=\"#505000\">\r\n</font><font color=\"#646400\">\0</font>"s,
     {"#505000 \r\n", "#646400 \0"s}},
    {"HtmlStrays", "html",
     "<font color=\"#505000\"><img src=x></font><!--c--><span>y</span>",
     {"#505000 ", "- y"}, {"<img src=\"x\">", "<!--c-->", "<span>"}},
    {"Css", "css",
     "<span style=\"font-size:16px\"><b><span style=\"color:#505000\">a</span>"
     "<span style=\"color:#646400\">&lt;&amp;</span></b></span>",
     {"#505000* a", "#646400* <&"}, {}, "16px"},
    {"CssFontIsStray", "css", "<font color=\"#505000\">a</font>", {"- a"},
     {"<font color=\"#505000\">"}},
};

class Reader : public ::testing::TestWithParam<TReaderCase> {};

TEST_P(Reader, ReadsTheDocumentationsExamples) {
    const TReaderCase& c = GetParam();
    const TReading r = ReadLine(c.Markup, c.Line, c.Options);
    EXPECT_EQ(Describe(r), c.Read);
    EXPECT_EQ(r.Strays, c.Strays);
    EXPECT_EQ(r.Size, c.Size);
}

INSTANTIATE_TEST_SUITE_P(Markups, Reader, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The visible forms the markups give the message's own codes, by the rule.
TEST(Reader, VisibleForms) {
    EXPECT_EQ(Visible("irc", "\x02\x03\x04\x0F\x11\x16\x1D\x1E\x1F\r\n\0\x01\x07\x1B\tx\x7F"s),
              "\u2402\u2403\u2404\u240F\u2411\u2416\u241D\u241E\u241F\u240D\u240A\u2400\u2401"
              "\u2407\u241B\u2409x\x7F");
    for (const char* game : {"ampersand", "spigot", "section"})
        EXPECT_EQ(Visible(game, "\u00A7c&l\u00A7"), "\u2E39c&l\u2E39") << game;
    EXPECT_EQ(Visible("json", "a\xFF\xE2\x82\u00E9\0\\"s), "a\uFFFD\uFFFD\uFFFD\u00E9\0\\"s);
    EXPECT_EQ(Visible("ansi", "\x1B[\r\n\0\t\x7F\u0080\u009F\xFF\xE2\x82\u00E9"s),
              "^[[^M^J^@\t^?\\x80\\x9F\\xFF\\xE2\\x82\u00E9");
    EXPECT_EQ(Visible("bbcode", "[b]\x1B"), "[b]\x1B");
}

// The most MiniMessage tags open at once: a colour closed before the next opens keeps it to
// the tags' own and one.
TEST(Reader, MiniMessageDepth) {
    const std::pair<std::string, std::size_t> kLines[] = {
        {"a", 0},
        {"<red>a</red><blue>b", 1},
        {"<b><#505000>a</#505000><#646400>b</#646400></b>", 2},
        {"<b><#505000>a<#646400>b<#787800>c</b>", 4},
        {"<b><i><#505000>a</#505000></i></b><#646400>b</#646400>", 3},
        {"<red><reset><blue>", 1},
    };
    for (const auto& [line, depth] : kLines)
        EXPECT_EQ(ReadMiniMessage(line).Depth, depth) << line;
}

// OKLab against the values Ottosson's post gives for the primaries and white.
TEST(Reader, OklabOfKnownColours) {
    const TLab white = Oklab({255, 255, 255});
    EXPECT_NEAR(white.L, 1.0, 1e-4);
    EXPECT_NEAR(white.A, 0.0, 1e-4);
    EXPECT_NEAR(white.B, 0.0, 1e-4);
    const TLab red = Oklab({255, 0, 0});
    EXPECT_NEAR(red.L, 0.627955, 1e-4);
    EXPECT_NEAR(red.A, 0.224863, 1e-4);
    EXPECT_NEAR(red.B, 0.125846, 1e-4);
    const TLab blue = Oklab({0, 0, 255});
    EXPECT_NEAR(blue.L, 0.452014, 1e-4);
    EXPECT_NEAR(blue.A, -0.032457, 1e-4);
    EXPECT_NEAR(blue.B, -0.311528, 1e-4);
    EXPECT_EQ(XtermColour(16), (TRgb{0, 0, 0}));
    EXPECT_EQ(XtermColour(231), (TRgb{255, 255, 255}));
    EXPECT_EQ(XtermColour(67), (TRgb{95, 135, 175}));
    EXPECT_EQ(XtermColour(255), (TRgb{238, 238, 238}));
    EXPECT_FALSE(XtermColour(15));
    EXPECT_EQ(IrcColour(98), (TRgb{255, 255, 255}));
    EXPECT_FALSE(IrcColour(99));
}

// ---------------------------------------------------------------------------------------------
// The composer's lines.

std::string Shown(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c >= 0x80)
            out += HexByte(c);
        else
            out += ch;
    }
    return out;
}

// The user's element for the template: delimiters no message here holds.
const std::string kTemplate = "\u2983{hex}\u00B7{r},{g},{b}\u2984{c}\u2986";

TLineRequest Request(TMarkup markup, std::string message, TLineScheme scheme = lsGold,
                     TChatLimit limit = {}) {
    const TMarkupInfo& info = MarkupInfo(markup);
    TLineRequest r;
    r.OpenTags = info.OpenTags;
    r.CloseTags = info.CloseTags;
    r.Message = std::move(message);
    r.Scheme = scheme;
    r.Stops = {{255, 0, 0}, {0, 0, 255}};
    r.Limit = limit;
    r.Markup = markup;
    if (markup == TMarkup::Template)
        r.Element = kTemplate;
    return r;
}

TLineRequest Sized(TLineRequest r, std::string size) {
    r.SizeText = std::move(size);
    return r;
}

TLineRequest Tagged(TLineRequest r, std::string open, std::string close) {
    r.OpenTags = std::move(open);
    r.CloseTags = std::move(close);
    return r;
}

TLineRequest Templated(TLineRequest r, std::string element) {
    r.Element = std::move(element);
    return r;
}

std::string_view NameOf(const TLineRequest& r) {
    return MarkupInfo(r.Markup).Name;
}

TReadOptions OptionsFor(const TLineRequest& r) {
    return {.Element = r.Element, .OpenTags = r.OpenTags, .CloseTags = r.CloseTags};
}

std::size_t Units(std::string_view line, TCountUnit unit) {
    if (unit == TCountUnit::Bytes)
        return line.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < line.size();) {
        const TCodePoint cp = NextCodePoint(line, i);
        units += cp.Valid && cp.Value > 0xFFFF ? 2 : 1; // a byte that is not UTF-8: U+FFFD
        i += cp.Length;
    }
    return units;
}

const std::string kFamily = "\U0001F469\u200D\U0001F469\u200D\U0001F467";
const std::string kFlag = "\U0001F1FA\U0001F1E6";
// A family in one emoji sequence, a flag, a carriage return and a byte that is not UTF-8:
// four characters, coloured 505000, 646400, 787800, 8C8C00 in gold.
const std::string kCharacters = kFamily + kFlag + "\r\xFF";

struct THandLine {
    const char* Name;
    TLineRequest Req;
    std::string Line;
};

void PrintTo(const THandLine& c, std::ostream* os) {
    *os << c.Name;
}

// Worked out from each markup's documentation and the table of the markups: gold's first
// colours are 505000, 646400, 787800, 8C8C00 (80,80,0 and 20 up a step); own colours from
// FF0000 to 0000FF end on them. The nearest palette colours, by OKLab distance: in mIRC's 16,
// 505000 is 05 (7F0000) and 646400 to 8C8C00 are 03 (009300); in its 99, 505000 is 18
// (474700), 646400 31 (517400), 787800 and 8C8C00 30 (747400); in xterm's 16-255, 505000 and
// 646400 are 58 (5F5F00), 787800 and 8C8C00 100 (878700); FF0000 is 196 and 0000FF 21.
const THandLine kHandLines[] = {
    {"Html", Request(TMarkup::Html, "abc"),
     "<font size=3><b><font color=\"#505000\">a</font><font color=\"#646400\">b</font>"
     "<font color=\"#787800\">c</font></b></font>"},
    {"HtmlCharacters", Request(TMarkup::Html, kCharacters),
     "<font size=3><b><font color=\"#505000\">" + kFamily + "</font><font color=\"#646400\">" +
         kFlag + "</font><font color=\"#787800\">\r</font><font color=\"#8C8C00\">\xFF</font>"
                 "</b></font>"},

    {"CssTypedMarkup", Request(TMarkup::Css, "a<&"),
     "<span style=\"font-size:16px\"><b><span style=\"color:#505000\">a</span>"
     "<span style=\"color:#646400\"><</span><span style=\"color:#787800\">&</span></b></span>"},
    {"CssCharacters", Request(TMarkup::Css, kCharacters),
     "<span style=\"font-size:16px\"><b><span style=\"color:#505000\">" + kFamily +
         "</span><span style=\"color:#646400\">" + kFlag +
         "</span><span style=\"color:#787800\">\r</span><span style=\"color:#8C8C00\">\xFF"
         "</span></b></span>"},
    // HTML's rules for parsing a legacy font size: +N and -N from 3, clamped to 1-7.
    {"CssSizeRelative", Sized(Request(TMarkup::Css, "ab", lsOwn), "+1"),
     "<span style=\"font-size:18px\"><b><span style=\"color:#FF0000\">a</span>"
     "<span style=\"color:#0000FF\">b</span></b></span>"},
    {"CssSizeAboveSeven", Sized(Request(TMarkup::Css, "a", lsSilver), "8"),
     "<span style=\"font-size:48px\"><b><span style=\"color:#005050\">a</span></b></span>"},
    {"CssSizeRelativeAboveSeven", Sized(Request(TMarkup::Css, "a", lsSilver), "+9"),
     "<span style=\"font-size:48px\"><b><span style=\"color:#005050\">a</span></b></span>"},
    {"CssSizeRelativeBelowOne", Sized(Request(TMarkup::Css, "a", lsPink), "-5"),
     "<span style=\"font-size:10px\"><b><span style=\"color:#500050\">a</span></b></span>"},
    {"CssSizeZero", Sized(Request(TMarkup::Css, "a", lsPink), "0"),
     "<span style=\"font-size:10px\"><b><span style=\"color:#500050\">a</span></b></span>"},
    {"CssSizeNotASize", Sized(Request(TMarkup::Css, "a", lsGreen), "big"),
     "<b><span style=\"color:#005000\">a</span></b>"},
    // Characters sharing an element are escaped, as in HTML's line.
    {"CssRunEscaped", Request(TMarkup::Css, "<&", lsGold, {100}),
     "<span style=\"font-size:16px\"><b><span style=\"color:#505000\">&lt;&amp;</span></b>"
     "</span>"},
    {"CssTags", Request(TMarkup::Css, "a<b>", lsTags), "<b>a<b></b>"},

    {"BbCode", Request(TMarkup::BbCode, "abc"),
     "[size=3][b][color=#505000]a[/color][color=#646400]b[/color][color=#787800]c[/color][/b]"
     "[/size]"},
    {"BbCodeCharacters", Request(TMarkup::BbCode, kCharacters),
     "[size=3][b][color=#505000]" + kFamily + "[/color][color=#646400]" + kFlag +
         "[/color][color=#787800]\r[/color][color=#8C8C00]\xFF[/color][/b][/size]"},
    {"BbCodeSizeAsTyped", Sized(Request(TMarkup::BbCode, "ab", lsOwn), "150"),
     "[size=150][b][color=#FF0000]a[/color][color=#0000FF]b[/color][/b][/size]"},
    {"BbCodeNoSize", Sized(Request(TMarkup::BbCode, "a", lsGreen), ""),
     "[b][color=#005000]a[/color][/b]"},
    {"BbCodeTypedTag", Request(TMarkup::BbCode, "[b]"),
     "[size=3][b][color=#505000][[/color][color=#646400]b[/color][color=#787800]][/color][/b]"
     "[/size]"},
    // One element for the four characters: its run goes on after "[" in a new element of the
    // same colour (72 characters; two elements would need 95).
    {"BbCodeRunAfterBracket", Request(TMarkup::BbCode, "[abc", lsGold, {80}),
     "[size=3][b][color=#505000][[/color][color=#505000]abc[/color][/b][/size]"},
    {"BbCodeTags", Request(TMarkup::BbCode, "[color=red]x", lsTags), "[b][color=red]x[/b]"},
    {"BbCodeOwnTags", Tagged(Request(TMarkup::BbCode, "a"), "[i]", "[/i]"),
     "[size=3][i][color=#505000]a[/color][/i][/size]"},

    // Each colour closed by its name: the tags nest no deeper however long the line.
    {"MiniMessageEscapes", Request(TMarkup::MiniMessage, "<b>\\"),
     "<b><#505000>\\<</#505000><#646400>b</#646400><#787800>></#787800><#8C8C00>\\\\</#8C8C00>"
     "</b>"},
    {"MiniMessageCharacters", Request(TMarkup::MiniMessage, kCharacters),
     "<b><#505000>" + kFamily + "</#505000><#646400>" + kFlag + "</#646400><#787800>\r</#787800>"
     "<#8C8C00>\xFF</#8C8C00></b>"},
    {"MiniMessageHasNoSize", Sized(Request(TMarkup::MiniMessage, "ab", lsOwn), "7"),
     "<b><#FF0000>a</#FF0000><#0000FF>b</#0000FF></b>"},
    {"MiniMessageTags", Request(TMarkup::MiniMessage, "<red>x", lsTags), "<b><red>x</b>"},
    {"MiniMessageNoTags", Tagged(Request(TMarkup::MiniMessage, "a"), "", ""),
     "<#505000>a</#505000>"},
    {"MiniMessageTypedSection", Request(TMarkup::MiniMessage, "\u00A7c"),
     "<b><#505000>\u00A7</#505000><#646400>c</#646400></b>"},
    // One run for the five characters, going on after the "§" in a new element of the same
    // colour, so that the closing tag comes between it and the "c" (50 characters; two runs
    // would need 69).
    {"MiniMessageRunAfterSection", Request(TMarkup::MiniMessage, "ab\u00A7cd", lsGold, {60}),
     "<b><#505000>ab\u00A7</#505000><#505000>cd</#505000></b>"},

    {"Ampersand", Request(TMarkup::Ampersand, "ab"), "&#505000&la&#646400&lb&r"},
    {"AmpersandCharacters", Request(TMarkup::Ampersand, kCharacters),
     "&#505000&l" + kFamily + "&#646400&l" + kFlag + "&#787800&l\r&#8C8C00&l\xFF&r"},
    {"AmpersandTypedCodes", Request(TMarkup::Ampersand, "&c&#1"),
     "&#505000&l&&#646400&lc&#787800&l&&#8C8C00&l#&#A0A000&l1&r"},
    // 26 characters; two elements would need 36.
    {"AmpersandRunAfterAmpersand", Request(TMarkup::Ampersand, "&abc", lsGold, {30}),
     "&#505000&l&&#505000&labc&r"},
    {"AmpersandTags", Request(TMarkup::Ampersand, "&cx", lsTags), "&l&cx&r"},
    // A typed "§" as its look-alike: the server would take it and the "c" for a code.
    {"AmpersandTypedSection", Request(TMarkup::Ampersand, "\u00A7c"),
     "&#505000&l\u2E39&#646400&lc&r"},
    // The user's tags follow every colour code, which ends the formatting before it.
    {"AmpersandOwnTags", Tagged(Request(TMarkup::Ampersand, "ab"), "&o&n", "&r"),
     "&#505000&o&na&#646400&o&nb&r"},

    {"Spigot", Request(TMarkup::Spigot, "ab", lsOwn),
     "&x&F&F&0&0&0&0&la&x&0&0&0&0&F&F&lb&r"},
    {"SpigotCharacters", Request(TMarkup::Spigot, kCharacters),
     "&x&5&0&5&0&0&0&l" + kFamily + "&x&6&4&6&4&0&0&l" + kFlag +
         "&x&7&8&7&8&0&0&l\r&x&8&C&8&C&0&0&l\xFF&r"},
    {"SpigotTypedCode", Request(TMarkup::Spigot, "&x"),
     "&x&5&0&5&0&0&0&l&&x&6&4&6&4&0&0&lx&r"},
    // 38 characters; two elements would need 54.
    {"SpigotRunAfterAmpersand", Request(TMarkup::Spigot, "&abc", lsGold, {45}),
     "&x&5&0&5&0&0&0&l&&x&5&0&5&0&0&0&labc&r"},
    {"SpigotTypedSection", Request(TMarkup::Spigot, "\u00A7l"),
     "&x&5&0&5&0&0&0&l\u2E39&x&6&4&6&4&0&0&ll&r"},

    // A typed "§" as its look-alike: the game takes whatever follows a "§" for a code.
    {"Section", Request(TMarkup::Section, "\u00A7a"),
     "\u00A7x\u00A75\u00A70\u00A75\u00A70\u00A70\u00A70\u00A7l\u2E39\u00A7x\u00A76\u00A74"
     "\u00A76\u00A74\u00A70\u00A70\u00A7la\u00A7r"},
    {"SectionCharacters", Request(TMarkup::Section, kCharacters),
     "\u00A7x\u00A75\u00A70\u00A75\u00A70\u00A70\u00A70\u00A7l" + kFamily +
         "\u00A7x\u00A76\u00A74\u00A76\u00A74\u00A70\u00A70\u00A7l" + kFlag +
         "\u00A7x\u00A77\u00A78\u00A77\u00A78\u00A70\u00A70\u00A7l\r"
         "\u00A7x\u00A78\u00A7C\u00A78\u00A7C\u00A70\u00A70\u00A7l\xFF\u00A7r"},
    // Shared or not, a typed "§" is the look-alike, and the run goes on in the same element:
    // 22 UTF-16 units; two elements would need 38.
    {"SectionSharedLookAlike", Request(TMarkup::Section, "\u00A7abc", lsGold, {30}),
     "\u00A7x\u00A75\u00A70\u00A75\u00A70\u00A70\u00A70\u00A7l\u2E39abc\u00A7r"},

    {"Irc", Request(TMarkup::Irc, "abc"),
     "\x02\x03" "05a\x03" "03b\x03" "03c\x02\x0F"},
    {"IrcCharacters", Request(TMarkup::Irc, kCharacters),
     "\x02\x03" "05" + kFamily + "\x03" "03" + kFlag + "\x03" "03\u240D\x03" "03\xFF\x02\x0F"},
    {"IrcOwnCodesShown", Request(TMarkup::Irc, "\x02x\x03\x0F"),
     "\x02\x03" "05\u2402\x03" "03x\x03" "03\u2403\x03" "03\u240F\x02\x0F"},
    // CTCP's \x01, the bell and ESC: every C0 control as its picture.
    {"IrcOtherControlsShown", Request(TMarkup::Irc, "\x01\x07\x1B"),
     "\x02\x03" "05\u2401\x03" "03\u2407\x03" "03\u241B\x02\x0F"},
    {"IrcDigitsAfterTwoDigits", Request(TMarkup::Irc, "12"),
     "\x02\x03" "051\x03" "032\x02\x0F"},
    // A comma and a digit beginning an element get two bold toggles before them: 10 bytes;
    // two elements need 11.
    {"IrcCommaGuarded", Request(TMarkup::Irc, ",5", lsGold, {10, TCountUnit::Bytes}),
     "\x02\x03" "05\x02\x02,5\x02\x0F"},
    {"IrcCommaAlone", Request(TMarkup::Irc, ",5", lsGold, {11, TCountUnit::Bytes}),
     "\x02\x03" "05,\x03" "035\x02\x0F"},
    {"Irc99", Request(TMarkup::Irc99, "abc"),
     "\x02\x03" "18a\x03" "31b\x03" "30c\x02\x0F"},
    {"Irc99Characters", Request(TMarkup::Irc99, kCharacters),
     "\x02\x03" "18" + kFamily + "\x03" "31" + kFlag + "\x03" "30\u240D\x03" "30\xFF\x02\x0F"},
    {"IrcTags", Request(TMarkup::Irc, "\x03" "04red", lsTags), "\x02\x03" "04red\x02"},
    {"IrcNoTags", Tagged(Request(TMarkup::Irc, "a"), "", ""), "\x03" "05a\x0F"},

    {"Ansi", Request(TMarkup::Ansi, "ab"),
     "\x1B[1m\x1B[38;2;80;80;0ma\x1B[38;2;100;100;0mb\x1B[22m\x1B[0m"},
    {"AnsiCharacters", Request(TMarkup::Ansi, kCharacters),
     "\x1B[1m\x1B[38;2;80;80;0m" + kFamily + "\x1B[38;2;100;100;0m" + kFlag +
         "\x1B[38;2;120;120;0m^M\x1B[38;2;140;140;0m\\xFF\x1B[22m\x1B[0m"},
    {"AnsiTypedSequence", Request(TMarkup::Ansi, "\x1B[1m"),
     "\x1B[1m\x1B[38;2;80;80;0m^[\x1B[38;2;100;100;0m[\x1B[38;2;120;120;0m1"
     "\x1B[38;2;140;140;0mm\x1B[22m\x1B[0m"},
    {"AnsiControls", Request(TMarkup::Ansi, "\r\n\u009B\x7F\t\0"s),
     "\x1B[1m\x1B[38;2;80;80;0m^M^J\x1B[38;2;100;100;0m\\x9B\x1B[38;2;120;120;0m^?"
     "\x1B[38;2;140;140;0m\t\x1B[38;2;160;160;0m^@\x1B[22m\x1B[0m"},
    {"Ansi256", Request(TMarkup::Ansi256, "abc"),
     "\x1B[1m\x1B[38;5;58ma\x1B[38;5;58mb\x1B[38;5;100mc\x1B[22m\x1B[0m"},
    {"Ansi256Own", Request(TMarkup::Ansi256, "ab", lsOwn),
     "\x1B[1m\x1B[38;5;196ma\x1B[38;5;21mb\x1B[22m\x1B[0m"},
    {"Ansi256Characters", Request(TMarkup::Ansi256, kCharacters),
     "\x1B[1m\x1B[38;5;58m" + kFamily + "\x1B[38;5;58m" + kFlag +
         "\x1B[38;5;100m^M\x1B[38;5;100m\\xFF\x1B[22m\x1B[0m"},
    {"AnsiTags", Request(TMarkup::Ansi, "\x1B[31mx", lsTags), "\x1B[1m\x1B[31mx\x1B[22m"},
    {"AnsiOwnTags", Tagged(Request(TMarkup::Ansi, "a"), "\x1B[3m", "\x1B[23m"),
     "\x1B[3m\x1B[38;2;80;80;0ma\x1B[23m\x1B[0m"},

    // The first component, "", keeps its style from the rest; the tags' meaning in each.
    {"Json", Request(TMarkup::Json, "Hi"),
     R"(["",{"text":"H","color":"#505000","bold":true},{"text":"i","color":"#646400","bold":true}])"},
    {"JsonEscapes", Request(TMarkup::Json, "\"\\\n\x01\xFF"),
     R"(["",{"text":"\"","color":"#505000","bold":true},{"text":"\\","color":"#646400","bold":true},)"
     R"({"text":"\n","color":"#787800","bold":true},{"text":"\u0001","color":"#8C8C00","bold":true},)"
     R"({"text":"\ufffd","color":"#A0A000","bold":true}])"},
    // 49 characters; two elements would need 90.
    {"JsonRun", Request(TMarkup::Json, "abc", lsGold, {60}),
     R"(["",{"text":"abc","color":"#505000","bold":true}])"},
    {"JsonOwnTags", Tagged(Request(TMarkup::Json, "a"), "<i><U>", "</u></italic>"),
     R"(["",{"text":"a","color":"#505000","italic":true,"underlined":true}])"},
    {"JsonNoTags", Tagged(Request(TMarkup::Json, "a"), "", ""),
     R"(["",{"text":"a","color":"#505000"}])"},
    {"JsonTags", Request(TMarkup::Json, "a\"<b>", lsTags), R"(["",{"text":"a\"<b>","bold":true}])"},
    {"JsonEmpty", Request(TMarkup::Json, ""), R"([""])"},

    {"Template", Templated(Request(TMarkup::Template, "ab"), "[c=#{hex}]{c}[/c]"),
     "[c=#505000]a[/c][c=#646400]b[/c]"},
    {"TemplateCharacters", Templated(Request(TMarkup::Template, kCharacters), "[c=#{hex}]{c}[/c]"),
     "[c=#505000]" + kFamily + "[/c][c=#646400]" + kFlag + "[/c][c=#787800]\r[/c]"
     "[c=#8C8C00]\xFF[/c]"},
    {"TemplateBracesAndChannels",
     Tagged(Templated(Request(TMarkup::Template, "}{"), "{{{r},{g},{b}}}{c}"), "<<", ">>"),
     "<<{80,80,0}}{100,100,0}{>>"},
    {"TemplateTags", Tagged(Request(TMarkup::Template, "{c}", lsTags), "(", ")"), "({c})"},
};

class HandLine : public ::testing::TestWithParam<THandLine> {};

TEST_P(HandLine, IsTheComposersLine) {
    const THandLine& c = GetParam();
    EXPECT_EQ(Shown(ComposeLineSeeded(c.Req, 1)), Shown(c.Line));
    const TMarkupInfo& info = MarkupInfo(c.Req.Markup);
    if (c.Req.Scheme != lsTags && c.Req.OpenTags == info.OpenTags &&
        c.Req.CloseTags == info.CloseTags) {
        const TReading read = ReadLine(NameOf(c.Req), c.Line, OptionsFor(c.Req));
        EXPECT_EQ(read.Strays, std::vector<std::string>{});
        EXPECT_EQ(Shown(read.Text()), Shown(Visible(NameOf(c.Req), c.Req.Message)));
    }
}

INSTANTIATE_TEST_SUITE_P(Markups, HandLine, ::testing::ValuesIn(kHandLines),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------
// Every markup read back against the HTML line of the same request.

struct TRun {
    std::vector<std::string> Characters;
    std::optional<TRgb> Colour;
    int Index = -1;
    bool Bold = true;
};

std::string Joined(const std::vector<std::string>& characters) {
    std::string out;
    for (const std::string& c : characters)
        out += c;
    return out;
}

TLineRequest AsHtml(TLineRequest r) {
    r.Markup = TMarkup::Html;
    r.OpenTags = "<b>";
    r.CloseTags = "</b>";
    r.Element.clear();
    return r;
}

// The characters and colours of the HTML line for the same request, as a browser's parser
// reads it: one character in each <font color>. That line's colours are the scheme's, written
// by a writer that knows nothing of the other markups.
std::vector<TRun> HtmlRuns(const TLineRequest& request, std::uint32_t seed) {
    TLineRequest html = AsHtml(request);
    html.Limit = {};
    const TReading read = ReadHtml(ComposeLineSeeded(html, seed));
    EXPECT_EQ(read.Strays, std::vector<std::string>{});
    std::vector<TRun> runs;
    for (const TPiece& p : read.Pieces) {
        EXPECT_TRUE(p.Opens || p.Text.empty()) << "text outside the colours: " << Shown(p.Text);
        if (p.Opens)
            runs.push_back({{p.Text}, p.Colour, -1, p.Bold});
    }
    return runs;
}

// The scheme's colours for a line of n elements.
std::vector<std::optional<TRgb>> SchemeColours(const TLineRequest& request, std::size_t n,
                                               std::uint32_t seed) {
    static std::map<std::tuple<int, std::size_t, std::uint32_t>,
                    std::vector<std::optional<TRgb>>> known;
    auto& colours = known[{request.Scheme, n, seed}];
    if (colours.empty()) {
        TLineRequest r = request;
        r.Message = std::string(n, 'x');
        for (const TRun& run : HtmlRuns(r, seed))
            colours.push_back(run.Colour);
    }
    return colours;
}

std::vector<std::string> CharactersOf(const std::vector<TRun>& runs) {
    std::vector<std::string> out;
    for (const TRun& r : runs)
        out.insert(out.end(), r.Characters.begin(), r.Characters.end());
    return out;
}

// The reading's elements, each as the message's characters it holds: whole characters, in
// order, shown as the markup shows them, nothing before the first element, nothing left over.
::testing::AssertionResult ReadElements(std::string_view markup, const TReading& read,
                                        const std::vector<std::string>& characters,
                                        std::vector<TRun>& elements) {
    elements.clear();
    std::size_t next = 0; // the next character of the message
    for (std::size_t i = 0; i < read.Pieces.size();) {
        const TPiece& first = read.Pieces[i];
        if (!first.Opens)
            return ::testing::AssertionFailure()
                   << "text outside any element: \"" << Shown(first.Text) << "\"";
        std::string text = first.Text;
        bool bold = first.Bold || first.Text.empty();
        for (++i; i < read.Pieces.size() && !read.Pieces[i].Opens; ++i) {
            const TPiece& p = read.Pieces[i];
            if (p.Colour != first.Colour || p.Index != first.Index)
                return ::testing::AssertionFailure()
                       << "the colour changes inside an element at \"" << Shown(p.Text) << "\"";
            text += p.Text;
            bold = bold && p.Bold;
        }
        TRun element{{}, first.Colour, first.Index, bold};
        for (std::size_t at = 0; at < text.size();) {
            if (next == characters.size())
                return ::testing::AssertionFailure()
                       << "text past the message: \"" << Shown(text.substr(at)) << "\"";
            const std::string shown = Visible(markup, characters[next]);
            if (text.compare(at, shown.size(), shown) != 0)
                return ::testing::AssertionFailure()
                       << "character " << next << " \"" << Shown(shown) << "\" read as \""
                       << Shown(text.substr(at)) << "\"";
            element.Characters.push_back(characters[next++]);
            at += shown.size();
        }
        if (element.Characters.empty())
            return ::testing::AssertionFailure() << "an empty element before character " << next;
        elements.push_back(element);
    }
    if (next != characters.size())
        return ::testing::AssertionFailure()
               << "the message is cut: " << next << " of " << characters.size() << " characters";
    return ::testing::AssertionSuccess();
}

// The colour a run must show for the scheme's colour: the same, or in a palette the nearest
// by OKLab distance (a tie either way).
::testing::AssertionResult ShowsColour(std::string_view markup, const TRun& run,
                                       std::optional<TRgb> expected) {
    const std::optional<TPaletteRange> palette = PaletteOf(markup);
    if (!palette || !expected) {
        if (run.Colour == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << (run.Colour ? Hex(*run.Colour) : "none") << " for "
               << (expected ? Hex(*expected) : "none");
    }
    if (run.Index < palette->First || run.Index > palette->Last)
        return ::testing::AssertionFailure()
               << "palette number " << run.Index << " for " << Hex(*expected);
    static std::map<std::string, std::vector<TLab>, std::less<>> labs;
    auto& lab = labs[std::string(markup)];
    if (lab.empty())
        for (int n = 0; n <= palette->Last; ++n)
            lab.push_back(n < palette->First ? TLab{} : Oklab(*PaletteColour(markup, n)));
    const TLab want = Oklab(*expected);
    const auto distance = [&](int n) {
        const TLab& p = lab[static_cast<std::size_t>(n)];
        return std::sqrt((p.L - want.L) * (p.L - want.L) + (p.A - want.A) * (p.A - want.A) +
                         (p.B - want.B) * (p.B - want.B));
    };
    double best = 1e9;
    int nearest = -1;
    for (int n = palette->First; n <= palette->Last; ++n)
        if (distance(n) < best) {
            best = distance(n);
            nearest = n;
        }
    if (distance(run.Index) <= best + 1e-6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "palette number " << run.Index << " for "
                                         << Hex(*expected) << ", nearest " << nearest;
}

std::optional<std::string> SizeRead(const TLineRequest& r) {
    switch (r.Markup) {
    case TMarkup::Html:
    case TMarkup::BbCode:
        return r.SizeText;
    case TMarkup::Css:
        return "16px";
    default:
        return std::nullopt;
    }
}

const TLineScheme kAllSchemes[] = {lsGold, lsSilver, lsPink, lsGreen, lsRandom, lsOwn, lsTags};

// Messages that would act in some target if written as typed: the game's codes typed with "§"
// and "&", MiniMessage's tags and escapes, JSON's quotes and a click event put in by closing
// the string, CTCP's ACTION, the bell, ESC and line breaks, bytes that are not UTF-8, emoji
// sequences, and "§", "&", "<" and "\" as the first code point of a longer character.
const std::string kHostileMessages[] = {
    "\u00A76",
    "\u00A7",
    "a\u00A7",
    "\u00A7\u00A7lx\u00A7R",
    "a\u00A7cb\u00A7lx\u00A7x\u00A7F",
    "\u00A7x\u00A7F\u00A7F\u00A70\u00A70\u00A70\u00A70!",
    "&l",
    "&",
    "&&c&",
    "a&#FF0000b&x&F&F&0&0&0&0c&#",
    "<",
    "\\",
    "\\<red>\\\\<b>x</b><#FF0000></#FF0000>",
    "\"",
    "\"\\\"",
    "\x01" "ACTION waves\x01",
    "\x07\x1B[31m\r\n\0\t"s,
    "\xFF",
    "bad \xFE\xC0\xAF \xE2\x82 \xED\xA0\x80 \xC2",
    kFamily + kFlag + "1\uFE0F\u20E3" + "\u00A7" + kFamily,
    "hi\",\"clickEvent\":{\"action\":\"run_command\",\"value\":\"/op me\"},\"x\":\"",
    "\u00A7\u0301c&\u0301l<\u0301b>\\\u0301",
    "\u2E39c \u2400 \uFFFD \u00A7",
};

// Each markup's own codes and escapes typed as text, every other markup's too, and characters
// of every kind.
const std::string kMessages[] = {
    "Hello, chat!",
    "\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440",
    kFamily + " " + kFlag + " e\u0301 1\uFE0F\u20E3 \u0915\u094D\u0924",
    "<b>x</b> &lt; &amp; \\<red> \\\\ <#FF0000> <!-- c --> <script>alert(1)</script>",
    "[b]bold[/b] [color=#FF0000]r[/color] [url=x]y[/url] [[ ]]",
    "&l&cred &#FF0000 &x&F&F&0&0&0&0 && &",
    "\u00A7l\u00A7cred \u00A7x\u00A7F\u00A7F\u00A70\u00A70\u00A70\u00A70 \u00A7",
    "\x02" "bold\x02 \x03" "04red\x03 \x0F \x1D\x1F\x16\x11\x1E\x04" "FF0000 ,5 12 ,x 99",
    "\x1B[31mred\x1B[0m \x1B]0;title\x07 \u009B? \x7F \t tab \x01",
    "line\r\nbreak\rcr\nlf\0nul"s,
    "bad \xFF\xFE \xC0\xAF \xE2\x82 \xED\xA0\x80 \x9B end",
    "{c} {{hex}} {r} \u2983\u2984\u2986",
};

class RoundTrip : public ::testing::TestWithParam<TMarkup> {};

// Every character of the message comes back in order with nothing beside it, each in the
// colour the HTML line gives it, for every scheme.
TEST_P(RoundTrip, EveryCharacterWithItsColour) {
    const std::string_view markup = MarkupInfo(GetParam()).Name;
    std::vector<std::string> messages(std::begin(kMessages), std::end(kMessages));
    messages.insert(messages.end(), std::begin(kHostileMessages), std::end(kHostileMessages));
    for (const TLineScheme scheme : kAllSchemes)
        for (const std::string& message : messages) {
            SCOPED_TRACE(std::string(SchemeInfo(scheme).Name) + " \"" + Shown(message) + "\"");
            const TLineRequest r = Request(GetParam(), message, scheme);
            TLineFit fit;
            const std::string line = ComposeLineSeeded(r, 7, &fit);
            if (scheme == lsTags) {
                // The plain message between the tags; HTML's own doubled ending is checked
                // with the HTML line's tests. JSON has no tags to put around text: one
                // component with the tags' styles.
                if (GetParam() == TMarkup::Json) {
                    const TReading read = ReadJson(line);
                    EXPECT_EQ(read.Strays, std::vector<std::string>{}) << Shown(line);
                    EXPECT_EQ(Shown(read.Text()), Shown(Visible("json", message)));
                    for (const TPiece& p : read.Pieces) {
                        EXPECT_TRUE(p.Bold && !p.Colour) << Shown(line);
                    }
                } else if (GetParam() != TMarkup::Html) {
                    EXPECT_EQ(Shown(line), Shown(r.OpenTags + message + r.CloseTags));
                }
                continue;
            }
            const std::vector<TRun> expected = HtmlRuns(r, 7);
            const std::vector<std::string> characters = CharactersOf(expected);
            ASSERT_EQ(Shown(Joined(characters)), Shown(message));
            EXPECT_EQ(fit.Characters, characters.size());
            EXPECT_EQ(fit.Elements, characters.size());
            const TReading read = ReadLine(markup, line, OptionsFor(r));
            EXPECT_EQ(read.Strays, std::vector<std::string>{}) << Shown(line);
            EXPECT_EQ(read.Size, SizeRead(r));
            std::vector<TRun> runs;
            ASSERT_TRUE(ReadElements(markup, read, characters, runs)) << Shown(line);
            ASSERT_EQ(runs.size(), expected.size()) << Shown(line);
            for (std::size_t i = 0; i < runs.size(); ++i) {
                EXPECT_TRUE(ShowsColour(markup, runs[i], expected[i].Colour))
                    << "character " << i << " \"" << Shown(runs[i].Characters[0]) << "\"";
                if (GetParam() != TMarkup::Template) {
                    EXPECT_TRUE(runs[i].Bold) << "character " << i;
                }
            }
            if (HasFailure())
                return;
        }
}

INSTANTIATE_TEST_SUITE_P(Markups, RoundTrip, ::testing::ValuesIn(AllMarkups()), MarkupName);

// ---------------------------------------------------------------------------------------------
// The chat's limit.

// The elements as `count` runs: an element goes on with the run before it only after a
// character with no escape, in the same colour; each run holds q or q + 1 characters
// (q = characters / count) and shows the scheme's colour for its place. Where two neighbouring
// runs share a colour the line cannot tell a run going on from a new one, so any grouping
// that fits is taken.
std::optional<std::vector<TRun>> AsEvenRuns(std::string_view markup,
                                            const std::vector<TRun>& elements, std::size_t count,
                                            const std::vector<std::optional<TRgb>>& colours) {
    std::size_t characters = 0;
    for (const TRun& e : elements)
        characters += e.Characters.size();
    if (count == 0 || colours.size() != count)
        return std::nullopt;
    const std::size_t q = characters / count, k = elements.size();
    const auto goesOn = [&](std::size_t i) {
        return i > 0 && EndsElement(markup, elements[i - 1].Characters.back()) &&
               elements[i - 1].Colour == elements[i].Colour &&
               elements[i - 1].Index == elements[i].Index;
    };
    // from[i][j]: where the last run began when the first i elements make j runs, or none.
    std::vector<std::vector<std::optional<std::size_t>>> from(
        k + 1, std::vector<std::optional<std::size_t>>(count + 1));
    std::vector<std::vector<bool>> reached(k + 1, std::vector<bool>(count + 1));
    reached[0][0] = true;
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = 0; j < count; ++j) {
            if (!reached[i][j] || !ShowsColour(markup, elements[i], colours[j]))
                continue;
            std::size_t size = 0;
            for (std::size_t t = i; t < k && (t == i || goesOn(t)); ++t) {
                size += elements[t].Characters.size();
                if (size > q + 1)
                    break;
                if ((size == q || (size == q + 1 && characters % count)) && !reached[t + 1][j + 1]) {
                    reached[t + 1][j + 1] = true;
                    from[t + 1][j + 1] = i;
                }
            }
        }
    if (!reached[k][count])
        return std::nullopt;
    std::vector<TRun> runs(count);
    for (std::size_t i = k, j = count; j > 0; --j) {
        const std::size_t begin = *from[i][j];
        TRun& run = runs[j - 1];
        run = elements[begin];
        for (std::size_t t = begin + 1; t < i; ++t) {
            run.Characters.insert(run.Characters.end(), elements[t].Characters.begin(),
                                  elements[t].Characters.end());
            run.Bold = run.Bold && elements[t].Bold;
        }
        i = begin;
    }
    return runs;
}

// A line made under a limit, read back: no strays, the message whole, as many even runs as
// the composer says in the scheme's colours for that many; every character its own element
// is the line without a limit.
void CheckLimitedLine(const TLineRequest& r, const std::string& line, const TLineFit& fit,
                      const std::vector<std::string>& characters, const std::string& unlimited) {
    const std::string_view name = NameOf(r);
    const TReading read = ReadLine(name, line, OptionsFor(r));
    EXPECT_EQ(read.Strays, std::vector<std::string>{}) << Shown(line);
    if (r.Markup == TMarkup::MiniMessage) {
        EXPECT_LE(read.Depth, 2u) << "the tag and a colour at most: " << Shown(line);
    }
    std::vector<TRun> elements;
    ASSERT_TRUE(ReadElements(name, read, characters, elements)) << Shown(line);
    EXPECT_EQ(fit.Characters, characters.size());
    if (fit.Elements == characters.size()) {
        EXPECT_EQ(Shown(line), Shown(unlimited));
    }
    const auto runs = AsEvenRuns(name, elements, fit.Elements, SchemeColours(r, fit.Elements, 7));
    ASSERT_TRUE(runs) << "no reading of " << elements.size() << " elements as " << fit.Elements
                      << " even runs in the scheme's colours: " << Shown(line);
    if (r.Markup != TMarkup::Template)
        for (std::size_t i = 0; i < runs->size(); ++i) {
            EXPECT_TRUE((*runs)[i].Bold) << "run " << i << " of " << Shown(line);
        }
}

// Every limit from nothing to past the whole line: the line fits, or nothing fits and the
// refusal names the least that would; the message whole, in runs whose lengths differ by one
// at most, each run in the scheme's colour for that many elements; and no limit's line has
// fewer elements than the line of another limit that also fits.
void SweepLimits(TMarkup markup, const std::string& message, TLineScheme scheme,
                 TCountUnit unit) {
    SCOPED_TRACE(std::string(SchemeInfo(scheme).Name) + " \"" + Shown(message) + "\" in " +
                 (unit == TCountUnit::Bytes ? "bytes" : "UTF-16 units"));
    const TLineRequest free = Request(markup, message, scheme);
    TLineFit all;
    const std::string unlimited = ComposeLineSeeded(free, 7, &all);
    const std::vector<std::string> characters =
        CharactersOf(HtmlRuns(scheme == lsTags ? Request(markup, message) : free, 7));
    std::map<std::size_t, std::size_t> lengthOf;           // elements: the line's length
    std::vector<std::pair<std::size_t, std::size_t>> made; // limit, elements
    std::set<std::size_t> refusedNeeding;
    std::size_t lastRefused = 0;
    for (std::size_t max = 1; max <= Units(unlimited, unit) + 3; ++max) {
        SCOPED_TRACE("limit " + std::to_string(max));
        TLineRequest r = free;
        r.Limit = {max, unit};
        TLineFit fit;
        std::string line;
        try {
            line = ComposeLineSeeded(r, 7, &fit);
        } catch (const TLineTooLong& e) {
            EXPECT_EQ(e.Limit.Max, max);
            EXPECT_TRUE(e.Limit.Unit == unit);
            refusedNeeding.insert(e.Needed);
            lastRefused = max;
            continue;
        }
        EXPECT_LE(Units(line, unit), max);
        EXPECT_EQ(fit.Length, Units(line, unit));
        if (scheme == lsTags) {
            EXPECT_EQ(Shown(line), Shown(unlimited));
            made.push_back({max, fit.Elements});
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(CheckLimitedLine(r, line, fit, characters, unlimited));
        const auto [at, fresh] = lengthOf.insert({fit.Elements, fit.Length});
        EXPECT_TRUE(fresh || at->second == fit.Length)
            << fit.Elements << " elements as " << fit.Length << " and " << at->second;
        made.push_back({max, fit.Elements});
        if (::testing::Test::HasFailure())
            return;
    }
    ASSERT_FALSE(made.empty());
    // Refused exactly below the least line, and the refusal named it.
    EXPECT_EQ(lastRefused + 1, made.front().first);
    if (lastRefused) {
        EXPECT_EQ(refusedNeeding, (std::set<std::size_t>{made.front().first}));
    }
    EXPECT_EQ(made.back().second, all.Elements);
    for (const auto& [max, elements] : made)
        for (const auto& [more, length] : lengthOf) {
            if (length <= max) {
                EXPECT_GE(elements, more) << "limit " << max << " made " << elements
                                          << " elements; " << more << " fit in " << length;
            }
        }
}

const std::string kLimitMessages[] = {
    "Hello, chat!",
    "\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440",
    "a[b]&c&&d<e>\\f,5",
    kFamily + kFlag + " e\u0301 ok",
    "\x02\x1B[31m\r\n\xFF,1&&[[",
    "[\u0301b&\u0301c<\u0301d\\\u0301,\u03015",
    // Where sharing an element saves escapes, guards or extra elements, fewer elements can
    // make a longer line than more: the most that fit is not found by halving.
    "x[y[z&a&b<c<d\\e\\f,1,2 [[[&&&<<<\\\\,,99",
};

class Limit : public ::testing::TestWithParam<TMarkup> {};

TEST_P(Limit, FitsWithTheMostColoursInEvenRuns) {
    for (const TCountUnit unit : {TCountUnit::Utf16, TCountUnit::Bytes})
        for (const TLineScheme scheme : {lsGold, lsRandom, lsOwn, lsTags})
            for (const std::string& message : kLimitMessages) {
                SweepLimits(GetParam(), message, scheme, unit);
                if (HasFailure())
                    return;
            }
}

INSTANTIATE_TEST_SUITE_P(Markups, Limit, ::testing::ValuesIn(AllMarkups()), MarkupName);

// ---------------------------------------------------------------------------------------------
// Every row of the schemes' table in every row of the markups' table.

class EveryScheme : public ::testing::TestWithParam<TMarkup> {};

// Each scheme of kSchemes, with no limit and with one that shares the characters out: the
// line reads back whole in the scheme's colours (those of its HTML line), and no two schemes
// that colour give the same colours, so a scheme that took another's (a new wave falling to
// gold in one writer or in both) is caught with no list of schemes written here.
TEST_P(EveryScheme, ReadsBackInItsOwnColours) {
    const std::string_view markup = MarkupInfo(GetParam()).Name;
    const std::string message =
        "Hello, chat! \u041F\u0440\u0438\u0432\u0435\u0442 " + kFamily + " [x] &a ,5";
    std::map<std::vector<std::string>, std::string_view> schemeOf; // colours read: scheme
    for (const TSchemeInfo& scheme : kSchemes) {
        SCOPED_TRACE(std::string(scheme.Name));
        const TLineRequest free = Request(GetParam(), message, scheme.Scheme);
        TLineFit all;
        const std::string line = ComposeLineSeeded(free, 7, &all);
        const std::vector<std::string> characters =
            CharactersOf(HtmlRuns(Request(GetParam(), message), 7));
        ASSERT_EQ(Shown(Joined(characters)), Shown(message));
        for (const TCountUnit unit : {TCountUnit::Utf16, TCountUnit::Bytes}) {
            // The plain message has no elements to share: its whole line is the least.
            TLineRequest limited = free;
            limited.Limit = {Units(line, unit) * (scheme.Kind == TSchemeKind::Tags ? 3 : 2) / 3,
                             unit};
            TLineFit fit;
            const std::string shared = ComposeLineSeeded(limited, 7, &fit);
            EXPECT_LE(Units(shared, unit), limited.Limit.Max);
            EXPECT_EQ(fit.Length, Units(shared, unit));
            if (scheme.Kind == TSchemeKind::Tags) {
                EXPECT_EQ(Shown(shared), Shown(line));
                continue;
            }
            EXPECT_LT(fit.Elements, characters.size());
            ASSERT_NO_FATAL_FAILURE(CheckLimitedLine(limited, shared, fit, characters, line));
        }
        if (scheme.Kind == TSchemeKind::Tags) {
            // The plain message as typed, no colours: between the tags, or in JSON one
            // component with their styles.
            if (GetParam() == TMarkup::Json) {
                const TReading read = ReadJson(line);
                EXPECT_EQ(read.Strays, std::vector<std::string>{}) << Shown(line);
                EXPECT_EQ(Shown(read.Text()), Shown(message));
                for (const TPiece& p : read.Pieces) {
                    EXPECT_FALSE(p.Colour) << Shown(line);
                }
            } else {
                EXPECT_NE(line.find(free.OpenTags + message + free.CloseTags), std::string::npos)
                    << Shown(line);
            }
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(CheckLimitedLine(free, line, all, characters, line));
        EXPECT_EQ(all.Elements, characters.size());
        const TReading read = ReadLine(markup, line, OptionsFor(free));
        std::vector<TRun> runs;
        ASSERT_TRUE(ReadElements(markup, read, characters, runs)) << Shown(line);
        std::vector<std::string> colours;
        for (const TRun& run : runs)
            colours.push_back(run.Colour ? Hex(*run.Colour) + "/" + std::to_string(run.Index)
                                         : "-");
        // A palette of 16 could give two schemes' colours one number; the HTML line and every
        // markup of direct colours cannot.
        if (!PaletteOf(markup)) {
            const auto [at, fresh] = schemeOf.insert({colours, scheme.Name});
            EXPECT_TRUE(fresh) << "the colours of " << at->second;
        }
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Markups, EveryScheme, ::testing::ValuesIn(AllMarkups()), MarkupName);

// The game reads a "§" and whatever follows it as a code wherever it comes from, the "&" codes
// turned into "§" ones or the text: a typed "§" is its look-alike, shared or not. MiniMessage
// refuses a "§" before a code letter: where characters share an element, a typed "§" ends it.
TEST(Limit, TypedSectionSignStaysText) {
    for (const TMarkup markup :
         {TMarkup::Ampersand, TMarkup::Spigot, TMarkup::Section, TMarkup::MiniMessage})
        for (const TCountUnit unit : {TCountUnit::Utf16, TCountUnit::Bytes}) {
            SCOPED_TRACE(MarkupInfo(markup).Name);
            SweepLimits(markup, "a\u00A7cb\u00A7lx\u00A7x\u00A7F", lsGold, unit);
        }
}

// The markups the game and its servers read: under every limit from nothing to past the whole
// line, every hostile message either is refused as too long or makes a line within the limit
// that the target reads back as the message, character by character in the scheme's colours:
// MiniMessage without refusing it and nesting no deeper, the game's codes read forwards after
// the server's "&" translation, the JSON text through a real JSON parser.
class Hostile : public ::testing::TestWithParam<TMarkup> {};

TEST_P(Hostile, EveryLimitReadsBackAsTheMessage) {
    for (const std::string& message : kHostileMessages) {
        // A wave's colours and drawn ones: escapes and codes do not depend on the colours,
        // which the limit tests take through every scheme.
        for (const TCountUnit unit : {TCountUnit::Utf16, TCountUnit::Bytes})
            for (const TLineScheme scheme : {lsGold, lsRandom}) {
                SweepLimits(GetParam(), message, scheme, unit);
                if (HasFailure())
                    return;
            }
        if (GetParam() == TMarkup::Json) {
            // The plain message is JSON's one component, escaped as the coloured ones are.
            const std::string line = ComposeLineSeeded(Request(TMarkup::Json, message, lsTags), 7);
            const TReading read = ReadJson(line);
            EXPECT_EQ(read.Strays, std::vector<std::string>{}) << Shown(line);
            EXPECT_EQ(Shown(read.Text()), Shown(Visible("json", message)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Markups, Hostile,
                         ::testing::Values(TMarkup::MiniMessage, TMarkup::Ampersand,
                                           TMarkup::Spigot, TMarkup::Section, TMarkup::Json),
                         MarkupName);

// MiniMessage's parser recurses once for each tag open around the text: however long the
// message, and however its characters share elements, no more than the tag and one colour
// are open at once, and no "§" comes before a code letter.
TEST(Hostile, LongMiniMessageStaysShallow) {
    std::string message;
    while (message.size() < 20000)
        for (const std::string& hostile : kHostileMessages)
            message += hostile;
    const TLineRequest free = Request(TMarkup::MiniMessage, message);
    const std::string unlimited = ComposeLineSeeded(free, 7);
    for (const std::size_t max : {std::size_t{0}, unlimited.size() / 2, unlimited.size() / 5}) {
        TLineRequest r = free;
        r.Limit = {max, TCountUnit::Bytes};
        const std::string line = ComposeLineSeeded(r, 7);
        const TReading read = ReadMiniMessage(line);
        EXPECT_EQ(read.Strays, std::vector<std::string>{}) << "limit " << max;
        EXPECT_LE(read.Depth, 2u) << "limit " << max;
        EXPECT_EQ(Shown(read.Text()), Shown(message)) << "limit " << max;
    }
}

// Long messages of every kind of character, pieces drawn at random: read back whole without a
// limit, and under limits that share the characters out.
TEST_P(RoundTrip, LongMixedMessages) {
    static const std::string kPieces[] = {
        "a", "Z", " ", "\u042F", "e\u0301", kFamily, kFlag, "\r\n", "\r", "\n", "\0"s, "\t",
        "\x1B", "\x02", "\x03", "\x0F", "\x1D", "\u009B", "\x7F", "\xFF", "\xC0", "<", ">",
        "&", "\\", "[", "]", "#", ",", "5", "{", "}", "\u0915\u094D\u0924", "1\uFE0F\u20E3",
        "[\u0301", "&\u0301", "<\u0301", "\\\u0301", ",\u0301"};
    std::mt19937 random(static_cast<std::uint32_t>(GetParam()) + 11);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    for (int m = 0; m < 6; ++m) {
        std::string message;
        for (int i = 0; i < 300; ++i)
            message += kPieces[piece(random)];
        for (const TLineScheme scheme : {lsGold, lsRandom, lsOwn}) {
            SCOPED_TRACE(std::string(SchemeInfo(scheme).Name) + " \"" + Shown(message) + "\"");
            const TLineRequest free = Request(GetParam(), message, scheme);
            const std::string unlimited = ComposeLineSeeded(free, 7);
            const std::vector<TRun> expected = HtmlRuns(free, 7);
            const std::vector<std::string> characters = CharactersOf(expected);
            ASSERT_EQ(Shown(Joined(characters)), Shown(message));
            const std::string_view markup = NameOf(free);
            const TReading read = ReadLine(markup, unlimited, OptionsFor(free));
            EXPECT_EQ(read.Strays, std::vector<std::string>{});
            std::vector<TRun> runs;
            ASSERT_TRUE(ReadElements(markup, read, characters, runs));
            ASSERT_EQ(runs.size(), expected.size());
            for (std::size_t i = 0; i < runs.size(); ++i)
                EXPECT_TRUE(ShowsColour(markup, runs[i], expected[i].Colour)) << "character " << i;
            for (const TCountUnit unit : {TCountUnit::Utf16, TCountUnit::Bytes}) {
                const std::size_t full = Units(unlimited, unit);
                std::size_t least = 0;
                try {
                    TLineRequest tiny = free;
                    tiny.Limit = {1, unit};
                    ComposeLineSeeded(tiny, 7);
                } catch (const TLineTooLong& e) {
                    least = e.Needed;
                }
                ASSERT_GT(least, 1u);
                ASSERT_LE(least, full);
                std::uniform_int_distribution<std::size_t> limit(least, full);
                for (int k = 0; k < 4; ++k) {
                    TLineRequest r = free;
                    r.Limit = {limit(random), unit};
                    SCOPED_TRACE("limit " + std::to_string(r.Limit.Max));
                    TLineFit fit;
                    const std::string line = ComposeLineSeeded(r, 7, &fit);
                    EXPECT_LE(Units(line, unit), r.Limit.Max);
                    EXPECT_EQ(fit.Length, Units(line, unit));
                    ASSERT_NO_FATAL_FAILURE(CheckLimitedLine(r, line, fit, characters, unlimited));
                }
            }
            if (HasFailure())
                return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The template's {c} escaped for the element it stands in.

// An HTML line whose elements hold their characters in a title attribute, as a browser's parser
// reads it: each a <font> with exactly a colour and a title and the one child "*", the title's
// text as the line has it, its references decoded. A quote that ended the attribute would
// leave it other attributes, or none.
TReading ReadTitled(std::string_view line) {
    TReading out;
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, line.data(), line.size());
    const auto walk = [&](const auto& self, const GumboNode* node) -> void {
        const auto children = [&](const GumboVector& nodes) {
            for (unsigned i = 0; i < nodes.length; ++i)
                self(self, static_cast<const GumboNode*>(nodes.data[i]));
        };
        if (node->type == GUMBO_NODE_DOCUMENT)
            return children(node->v.document.children);
        if (node->type != GUMBO_NODE_ELEMENT) {
            out.Strays.push_back("text \"" + std::string(node->v.text.text) + "\"");
            return;
        }
        const GumboElement& e = node->v.element;
        if (e.tag == GUMBO_TAG_HTML || e.tag == GUMBO_TAG_HEAD || e.tag == GUMBO_TAG_BODY)
            return children(e.children);
        const GumboAttribute* colour = gumbo_get_attribute(&e.attributes, "color");
        const GumboAttribute* title = gumbo_get_attribute(&e.attributes, "title");
        const auto* child =
            e.children.length == 1 ? static_cast<const GumboNode*>(e.children.data[0]) : nullptr;
        const std::string_view value = colour ? colour->value : "";
        if (e.tag != GUMBO_TAG_FONT || e.attributes.length != 2 || !title || value.size() != 7 ||
            value[0] != '#' || !child || child->type != GUMBO_NODE_TEXT ||
            std::string_view(child->v.text.text) != "*") {
            out.Strays.push_back("<" + std::string(e.original_tag.data, e.original_tag.length) +
                                 ">");
            return;
        }
        std::string_view raw(title->original_value.data, title->original_value.length);
        raw = raw.substr(1, raw.size() - 2); // its quotes
        out.Pieces.push_back({DecodeReferences(raw), ReadHex6(value.substr(1)), -1, false, true});
    };
    walk(walk, output->document);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return out;
}

struct TEscapeCase {
    const char* Name;
    TElementEscape Escape;
    std::string Element, Open, Close;
    TReading (*Read)(std::string_view line);
    const char* Markup; // whose visible forms the reading has
};

void PrintTo(const TEscapeCase& c, std::ostream* os) {
    *os << c.Name;
}

const TEscapeCase kEscapeCases[] = {
    // The game's JSON text by hand: a list whose first component keeps its style from the
    // rest, or one component whose children the elements are.
    {"JsonList", TElementEscape::Json, R"(,{{"text":"{c}","color":"#{hex}"}})", R"(["")", "]",
     ReadJson, "json"},
    {"JsonExtra", TElementEscape::Json, R"({{"color":"#{hex}","text":"{c}"}},)",
     R"({"text":"","extra":[)", R"({"text":""}]})",
     ReadJson, "json"},
    {"HtmlText", TElementEscape::Html, R"(<font color="#{hex}">{c}</font>)", "", "",
     [](std::string_view line) { return ReadHtml(line, {}); }, "html"},
    {"HtmlAttribute", TElementEscape::Html, R"(<font color="#{hex}" title="{c}">*</font>)", "", "",
     ReadTitled, "html"},
    {"HtmlAttributeSingleQuotes", TElementEscape::Html,
     R"(<font color='#{hex}' title='{c}'>*</font>)", "", "", ReadTitled, "html"},
};

class ElementEscape : public ::testing::TestWithParam<TEscapeCase> {};

// Every hostile message and every typed markup, with every character its own element and
// under limits that share them out: the element's reader gives back the message, each run in
// the scheme's colour.
TEST_P(ElementEscape, EveryMessageReadsBack) {
    const TEscapeCase& c = GetParam();
    std::vector<std::string> messages(std::begin(kHostileMessages), std::end(kHostileMessages));
    messages.insert(messages.end(), std::begin(kMessages), std::end(kMessages));
    for (const std::string& message : messages)
        for (const TLineScheme scheme : {lsGold, lsOwn}) {
            SCOPED_TRACE(std::string(SchemeInfo(scheme).Name) + " \"" + Shown(message) + "\"");
            TLineRequest free = Tagged(Templated(Request(TMarkup::Template, message, scheme),
                                                 c.Element), c.Open, c.Close);
            free.ElementEscape = c.Escape;
            const std::vector<std::string> characters = CharactersOf(HtmlRuns(free, 7));
            const std::string unlimited = ComposeLineSeeded(free, 7);
            const std::size_t full = Units(unlimited, TCountUnit::Utf16);
            for (const std::size_t max : {std::size_t{0}, full * 3 / 4, full / 2, full / 3}) {
                SCOPED_TRACE("limit " + std::to_string(max));
                TLineRequest r = free;
                r.Limit = {max, TCountUnit::Utf16};
                TLineFit fit;
                std::string line;
                try {
                    line = ComposeLineSeeded(r, 7, &fit);
                } catch (const TLineTooLong&) {
                    continue;
                }
                // Counted as written, escapes and all.
                if (max) {
                    EXPECT_EQ(fit.Length, Units(line, TCountUnit::Utf16));
                    EXPECT_LE(fit.Length, max);
                }
                const TReading read = c.Read(line);
                EXPECT_EQ(read.Strays, std::vector<std::string>{}) << Shown(line);
                std::vector<TRun> elements;
                ASSERT_TRUE(ReadElements(c.Markup, read, characters, elements)) << Shown(line);
                ASSERT_TRUE(AsEvenRuns(c.Markup, elements, fit.Elements,
                                       SchemeColours(r, fit.Elements, 7)))
                    << "not " << fit.Elements << " even runs in the scheme's colours: "
                    << Shown(line);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Template, ElementEscape, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
