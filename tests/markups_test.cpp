// The line in every markup, read back by readers written from each markup's own documentation
// (markupreaders.h): first the readers themselves on the documentation's examples, then lines
// worked out by hand, every scheme in every markup against the HTML line's colours, and the
// chat's limit in every markup.
#include "markupreaders.h"

#include <gtest/gtest.h>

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
    {"SectionNotACode", "section", "\u00A7\u00A7x\u00A70\u00A70\u00A70\u00A70\u00A7F\u00A7Fa\u00A7",
     {"- \u00A7", "#0000FF a\u00A7"}},
    {"SectionShortHex", "section", "\u00A7x\u00A7Fa", {"- a"},
     {"\u00A7x without six digits"}},
    // Bukkit's translateAlternateColorCodes: "&&c" leaves the first "&".
    {"SpigotCodes", "spigot", "&lBold&cRed&&cAnd&zx&R.", {"-* Bold", "#FF5555 Red&", "#FF5555 And&zx", "- ."}},
    {"SpigotHex", "spigot", "&x&F&F&8&8&0&0&lHi&#FF0000x",
     {"#FF8800* Hi&#FF0000x"}},
    {"AmpersandHexAsEssentials", "ampersand", "&#ff8800&lHi&&#00FF00&x&0&0&0&0&0&1.",
     {"#FF8800* Hi&", "#00FF00 ", "#000001 ."}},
    {"AmpersandTypedSection", "ampersand", "a\u00A7cb", {"- a", "#FF5555 b"}},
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
    EXPECT_EQ(Visible("irc", "\x02\x03\x04\x0F\x11\x16\x1D\x1E\x1F\r\n\0\x01x"s),
              "\u2402\u2403\u2404\u240F\u2411\u2416\u241D\u241E\u241F\u240D\u240A\u2400\x01x");
    EXPECT_EQ(Visible("ansi", "\x1B[\r\n\0\t\x7F\u0080\u009F\xFF\xE2\x82\u00E9"s),
              "^[[^M^J^@\t^?\\x80\\x9F\\xFF\\xE2\\x82\u00E9");
    EXPECT_EQ(Visible("bbcode", "[b]\x1B"), "[b]\x1B");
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

} // namespace
