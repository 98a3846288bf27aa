// The line in every markup, read back by readers written from each markup's own documentation
// (markupreaders.h): first the readers themselves on the documentation's examples, then lines
// worked out by hand, every scheme in every markup against the HTML line's colours, and the
// chat's limit in every markup.
#include "composer.h"
#include "markupreaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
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

    {"MiniMessageEscapes", Request(TMarkup::MiniMessage, "<b>\\"),
     "<b><#505000>\\<<#646400>b<#787800>><#8C8C00>\\\\</b>"},
    {"MiniMessageCharacters", Request(TMarkup::MiniMessage, kCharacters),
     "<b><#505000>" + kFamily + "<#646400>" + kFlag + "<#787800>\r<#8C8C00>\xFF</b>"},
    {"MiniMessageHasNoSize", Sized(Request(TMarkup::MiniMessage, "ab", lsOwn), "7"),
     "<b><#FF0000>a<#0000FF>b</b>"},
    {"MiniMessageTags", Request(TMarkup::MiniMessage, "<red>x", lsTags), "<b><red>x</b>"},

    {"Ampersand", Request(TMarkup::Ampersand, "ab"), "&#505000&la&#646400&lb&r"},
    {"AmpersandCharacters", Request(TMarkup::Ampersand, kCharacters),
     "&#505000&l" + kFamily + "&#646400&l" + kFlag + "&#787800&l\r&#8C8C00&l\xFF&r"},
    {"AmpersandTypedCodes", Request(TMarkup::Ampersand, "&c&#1"),
     "&#505000&l&&#646400&lc&#787800&l&&#8C8C00&l#&#A0A000&l1&r"},
    // 26 characters; two elements would need 36.
    {"AmpersandRunAfterAmpersand", Request(TMarkup::Ampersand, "&abc", lsGold, {30}),
     "&#505000&l&&#505000&labc&r"},
    {"AmpersandTags", Request(TMarkup::Ampersand, "&cx", lsTags), "&l&cx&r"},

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

    {"Section", Request(TMarkup::Section, "\u00A7a"),
     "\u00A7x\u00A75\u00A70\u00A75\u00A70\u00A70\u00A70\u00A7l\u00A7\u00A7x\u00A76\u00A74"
     "\u00A76\u00A74\u00A70\u00A70\u00A7la\u00A7r"},
    {"SectionCharacters", Request(TMarkup::Section, kCharacters),
     "\u00A7x\u00A75\u00A70\u00A75\u00A70\u00A70\u00A70\u00A7l" + kFamily +
         "\u00A7x\u00A76\u00A74\u00A76\u00A74\u00A70\u00A70\u00A7l" + kFlag +
         "\u00A7x\u00A77\u00A78\u00A77\u00A78\u00A70\u00A70\u00A7l\r"
         "\u00A7x\u00A78\u00A7C\u00A78\u00A7C\u00A70\u00A70\u00A7l\xFF\u00A7r"},
    // 38 UTF-16 units (56 bytes); two elements would need 54.
    {"SectionRunAfterSection", Request(TMarkup::Section, "\u00A7abc", lsGold, {45}),
     "\u00A7x\u00A75\u00A70\u00A75\u00A70\u00A70\u00A70\u00A7l\u00A7\u00A7x\u00A75\u00A70"
     "\u00A75\u00A70\u00A70\u00A70\u00A7labc\u00A7r"},

    {"Irc", Request(TMarkup::Irc, "abc"),
     "\x02\x03" "05a\x03" "03b\x03" "03c\x02\x0F"},
    {"IrcCharacters", Request(TMarkup::Irc, kCharacters),
     "\x02\x03" "05" + kFamily + "\x03" "03" + kFlag + "\x03" "03\u240D\x03" "03\xFF\x02\x0F"},
    {"IrcOwnCodesShown", Request(TMarkup::Irc, "\x02x\x03\x0F"),
     "\x02\x03" "05\u2402\x03" "03x\x03" "03\u2403\x03" "03\u240F\x02\x0F"},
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
    if (c.Req.Scheme != lsTags) {
        const TReading read = ReadLine(NameOf(c.Req), c.Line, OptionsFor(c.Req));
        EXPECT_EQ(read.Strays, std::vector<std::string>{});
        EXPECT_EQ(Shown(read.Text()), Shown(Visible(NameOf(c.Req), c.Req.Message)));
    }
}

INSTANTIATE_TEST_SUITE_P(Markups, HandLine, ::testing::ValuesIn(kHandLines),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
