// The preview on Qt's offscreen platform: the colours the rendered document gives every
// character against those read from the line's own text; the text, sizes, underline colours
// and glyph runs against tables of what a browser shows; the other markups against tables of
// what their targets show; the counts, following the memo, the backgrounds, the cut of a huge
// line, and the focus staying in the main window.
#include "Unit1.h"
#include "application.h"
#include "composer.h"
#include "linecolours.h"
#include "markups/palettes.h"
#include "memo.h"
#include "preview.h"
#include "previewhtml.h"
#include "previewtext.h"
#include "screenfit.h"
#include "ui_Unit1.h"
#include "ui_preview.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QMenu>
#include <QRawFont>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The same as the rendered document holds it: its blocks' fragments and their formats.
TColouredText ColoursOfDocument(const QTextDocument* document) {
    // Text and Colours grow together, one colour for each UTF-16 unit, so Colours[i] is the colour
    // of Text[i]. The end of a block adds nothing to Text, since only the fragments inside the
    // blocks are read.
    TColouredText result;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // A fragment is a stretch of characters that share one format, so its colour is read
            // once and then repeated for its length.
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // A character without a brush of its own gets "", which keeps text in the page's
            // colour apart from text that was explicitly given black. QColor::name() is in lower
            // case, hence toUpper() for comparing with #RRGGBB.
            const QString colour = format.hasProperty(QTextFormat::ForegroundBrush)
                                       ? format.foreground().color().name().toUpper()
                                       : QString("");
            result.Text += fragment.text();
            // Counted in UTF-16 units and not in characters: an emoji that takes a surrogate pair
            // adds its colour twice.
            for (qsizetype i = 0; i < fragment.text().size(); ++i)
                result.Colours << colour;
        }
    return result;
}

// Counts what a reader would call characters: "e" with a combining acute accent is one, and so is
// a flag made of two regional indicators.
qsizetype Graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and returns each next boundary, then -1 past the end. For "ab" it
    // gives 1, 2, -1, so the count is 2; for an empty text the first answer is already -1 and the
    // count is 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// The number in a count label, whatever separates its thousands.
qsizetype Number(const QLabel* label) {
    // Reads the label's text and not its accessible name: a name such as "Размер в UTF-8: 12"
    // would come out as 812, because every digit is kept. A text with no digit gives 0.
    QString digits = label->text();
    digits.remove(QRegularExpression("[^0-9]"));
    return digits.toLongLong();
}

// The rendered text as a reader sees it, a line or block break as "\n"; an index in it is
// a position in the document.
QString ShownText(const QTextDocument* document) {
    QString text;
    // Each block after the first is preceded by one "\n", just as the document spends one position
    // between blocks. In "a\nb\nc" the letter b is at index 2 and at position 2, so an index found
    // here can go straight to FormatAt and GlyphRunsAt.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        text += (text.isEmpty() && block == document->begin() ? "" : "\n") + block.text();
    // One character is replaced by one character, so the indexes stay equal to the positions.
    return text.replace(QChar::LineSeparator, u'\n');
}

// The format of the character at `position` of the document.
QTextCharFormat FormatAt(const QTextDocument* document, int position) {
    // QTextCursor takes only a non-const document; the cursor is used here for reading alone.
    QTextCursor cursor(const_cast<QTextDocument*>(document));
    // A cursor's charFormat() is that of the character before it, so the cursor has to stand one
    // past the character asked for: for position 0 it is set to 1.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The glyph runs drawn for `length` characters at `position`, once the block is laid out.
QList<QGlyphRun> GlyphRunsAt(const QTextDocument* document, int position, int length) {
    // glyphRuns() counts from the start of the block, so the position in the document is reduced
    // by the block's own: in "a\nb" the letter b is at position 2 of the document and at 0 of its
    // block.
    const QTextBlock block = document->findBlock(position);
    // The call is made for its side effect. The document's layout works lazily, and asking for a
    // block's rectangle makes it lay out the text up to that block; before that the block has no
    // glyph runs to give.
    document->documentLayout()->blockBoundingRect(block);
    return block.layout()->glyphRuns(position - block.position(), length);
}

// Upper case without alpha, the form in which the tables below write their colours.
QString Hex(const QColor& colour) {
    return colour.name().toUpper();
}

// The rendered document in runs of one look: each run's text, then in braces its colour
// ("" none of its own), " b" when bold, " i" italic, " u" underlined, " s" struck through,
// and " on #RRGGBB" for a background of its own.
QString RunsOfDocument(const QTextDocument* document) {
    // Neighbouring fragments of the same look are joined, so the result doesn't depend on how the
    // document splits its text: two red elements "a" and "b" give "ab{#FF0000}". Block breaks
    // leave no trace, and an empty document gives "".
    QString runs, text, look;
    // Writes the run gathered so far with the look it was gathered under. It does nothing while
    // the text is empty, which is the case before the first fragment.
    const auto flush = [&] {
        if (!text.isEmpty())
            runs += text + "{" + look + "}";
        text.clear();
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // The colour comes first and each further mark starts with a space, so bold text
            // without a colour reads "x{ b}" and plain text reads "x{}".
            QString fragmentLook = format.hasProperty(QTextFormat::ForegroundBrush)
                                       ? Hex(format.foreground().color())
                                       : QString();
            // Weights above Bold count as bold too.
            if (format.fontWeight() >= QFont::Bold)
                fragmentLook += " b";
            if (format.fontItalic())
                fragmentLook += " i";
            if (format.fontUnderline())
                fragmentLook += " u";
            if (format.fontStrikeOut())
                fragmentLook += " s";
            if (format.hasProperty(QTextFormat::BackgroundBrush))
                fragmentLook += " on " + Hex(format.background().color());
            // The flush has to come before look is changed, as it writes the old look. For a red x
            // and a red bold y, the y finds " b" added, "x{#FF5555}" is written, and only then
            // does the look become "#FF5555 b".
            if (fragmentLook != look)
                flush();
            look = fragmentLook;
            text += it.fragment().text();
        }
    // The last run has no change of look after it to write it out.
    flush();
    return runs;
}

// Turns a name from a table into the markup. qFatal ends the whole test program, so a name
// misspelt in a row can't pass for a failed comparison, and the value is there when it is
// dereferenced.
TMarkup Markup(const QString& name) {
    const std::optional<TMarkup> markup = FindMarkup(name.toStdString());
    if (!markup)
        qFatal("no markup %s", qPrintable(name));
    return *markup;
}

// The colour a markup with a palette gives the composer's #RRGGBB: its nearest.
QString InPalette(TMarkup markup, const QString& hex) {
    // Text without a colour stays so, and the markups that write a full #RRGGBB keep the colour as
    // it is; only the numbered palettes of irc, irc99 and ansi256 change it.
    if (hex.isEmpty() ||
        (markup != TMarkup::Irc && markup != TMarkup::Irc99 && markup != TMarkup::Ansi256))
        return hex;
    const QColor colour(hex);
    const TRgb rgb{std::uint8_t(colour.red()), std::uint8_t(colour.green()),
                   std::uint8_t(colour.blue())};
    TNearestColour nearest(markup == TMarkup::Ansi256 ? TNearestColour::Xterm256
                           : markup == TMarkup::Irc99 ? TNearestColour::IrcExtended
                                                      : TNearestColour::IrcBasic);
    const int number = nearest.Of(rgb);
    // The colour goes to its number in the palette and back to hex, so what is expected is a
    // colour the palette can show. IrcColour serves the basic and the extended numbers alike.
    const TRgb shown = markup == TMarkup::Ansi256 ? XtermColour(number) : IrcColour(number);
    return Hex(QColor(shown.Red, shown.Green, shown.Blue));
}

// A row of markupsAsTheirTargetsShowThem: a line in a markup, and the runs it shows.
void MarkupRow(const char* name, const char* markup, const char* line, const char* runs) {
    // The row's tag starts with the markup, so one title can be used for several of them: "as the
    // composer writes it" appears under ampersand, spigot and section. The line is a C string, so
    // it can't hold a NUL character.
    QTest::addRow("%s: %s", markup, name) << markup << QString(line) << QString(runs);
}

// clang-format off
void BbCodeRows() {
    MarkupRow("as the composer writes it", "bbcode", "[size=3][b][color=#FF0000]a[/color][color=#00FF00]b[/color][/b][/size]", "a{#FF0000 b}b{#00FF00 b}");
    // The text reads "[b]" but is not a tag: its "[" is alone in the first element and "b]" is in
    // the second. Both elements are red, so they come out as one run.
    MarkupRow("a typed [ ends its element", "bbcode", "[color=#FF0000][[/color][color=#FF0000]b][/color]", "[b]{#FF0000}");
    // The short form doubles each digit: #0F0 is #00FF00.
    MarkupRow("named and short colours, any case", "bbcode", "[COLOR=red]r[/color][color=#0F0]g[/COLOR]", "r{#FF0000}g{#00FF00}");
    MarkupRow("a quoted value", "bbcode", "[color=\"#0000FF\"]q[/color]", "q{#0000FF}");
    MarkupRow("nested colours", "bbcode", "[color=#FF0000]a[color=#0000FF]b[/color]c[/color]", "a{#FF0000}b{#0000FF}c{#FF0000}");
    // The colour tag has no closer of its own before [/b], so it is shown as typed, while the [b]
    // around it still works and makes the whole text bold.
    MarkupRow("a tag left open inside a closed one", "bbcode", "[b][color=#FF0000]x[/b]", "[color=#FF0000]x{ b}");
    MarkupRow("never closed", "bbcode", "[color=#FF0000]x", "[color=#FF0000]x{}");
    MarkupRow("no colour", "bbcode", "[color=]x[/color]", "[color=]x[/color]{}");
    MarkupRow("no size", "bbcode", "[size=big]x[/size]", "[size=big]x[/size]{}");
    MarkupRow("a closer of nothing", "bbcode", "x[/b]", "x[/b]{}");
    MarkupRow("another forum's tag", "bbcode", "[c=#FF0000]x[/c]", "[c=#FF0000]x[/c]{}");
}

void MiniMessageRows() {
    MarkupRow("as the composer writes it", "minimessage", "<b><#FF0000>a</#FF0000><#00FF00>b</#00FF00></b>", "a{#FF0000 b}b{#00FF00 b}");
    // </b> ends the bold although two colours opened after it are still open; those colours were
    // never closed, yet each holds up to the next one.
    MarkupRow("colours left open", "minimessage", "<b><#FF0000>a<#00FF00>b</b>", "a{#FF0000 b}b{#00FF00 b}");
    // Colours nest: when the green one closes, c goes back to red, and when red closes, d has no
    // colour.
    MarkupRow("a closed colour gives back the one around it", "minimessage", "<#FF0000>a<#00FF00>b</#00FF00>c</#FF0000>d", "a{#FF0000}b{#00FF00}c{#FF0000}d{}");
    // The § and the l sit in separate elements, so they don't form the game's bold code, and being
    // of one colour they show as a single run.
    MarkupRow("a typed § closed after it", "minimessage", "<#FF0000>§</#FF0000><#FF0000>l</#FF0000>", "§l{#FF0000}");
    MarkupRow("escapes", "minimessage", "<#FF0000>\\<b>\\\\", "<b>\\{#FF0000}");
    MarkupRow("a backslash before anything else", "minimessage", "a\\b", "a\\b{}");
    MarkupRow("a > after a tag", "minimessage", "<#FF0000>>", ">{#FF0000}");
    // Named colours are the game's own and not HTML's: red is #FF5555 here and #FF0000 in the
    // BBCode rows.
    MarkupRow("a named colour, closed", "minimessage", "<red>x</red>y", "x{#FF5555}y{}");
    MarkupRow("color: and c:", "minimessage", "<color:#00FF00>g</color><c:blue>b", "g{#00FF00}b{#5555FF}");
    MarkupRow("a closer closes what opened inside it", "minimessage", "<red>a<b>b</red>c", "a{#FF5555}b{#FF5555 b}c{}");
    // <!b> turns off the bold that <b> opened, with no closer in the line.
    MarkupRow("bold negated", "minimessage", "<b>a<!b>b", "a{ b}b{}");
    MarkupRow("reset", "minimessage", "<red><b>a<reset>b", "a{#FF5555 b}b{}");
    // The tag is taken as known and disappears, but its letters get no colour; compare <foo>,
    // which stays in the text.
    MarkupRow("a gradient is hidden", "minimessage", "<gradient:#FF0000:#0000FF>x</gradient>", "x{}");
    MarkupRow("an unknown tag", "minimessage", "<foo>x", "<foo>x{}");
    MarkupRow("a tag without >", "minimessage", "<#FF0000x", "<#FF0000x{}");
    MarkupRow("not hex", "minimessage", "<#GG0000>x", "<#GG0000>x{}");
    MarkupRow("a closer of nothing", "minimessage", "x</b>", "x</b>{}");
}

void GameCodeRows() {
    MarkupRow("as the composer writes it", "ampersand", "&#FF0000&la&#00FF00&lb&r", "a{#FF0000 b}b{#00FF00 b}");
    MarkupRow("legacy codes", "ampersand", "&cx&ly", "x{#FF5555}y{#FF5555 b}");
    // The order matters: a colour clears the formats set before it, which is why the composer's
    // codes above put &l after the colour.
    MarkupRow("a colour ends the bold before it", "ampersand", "&l&cx", "x{#FF5555}");
    MarkupRow("&r resets", "ampersand", "&c&lx&ry", "x{#FF5555 b}y{}");
    MarkupRow("capitals", "ampersand", "&C&Lx", "x{#FF5555 b}");
    // The first & is followed by another & and so starts no code: it is text in the default look.
    // The second one begins the colour.
    MarkupRow("a typed & before a code", "ampersand", "&&#FF0000&lx", "&{}x{#FF0000 b}");
    MarkupRow("& that starts no code", "ampersand", "x & y&", "x & y&{}");
    MarkupRow("five hex digits", "ampersand", "&#FF000x", "&#FF000x{}");
    MarkupRow("as the composer writes it", "spigot", "&x&F&F&0&0&0&0&la&r", "a{#FF0000 b}");
    // Six pairs of & and a digit make the colour: f f 8 8 0 0 is #FF8800.
    MarkupRow("small hex digits", "spigot", "&x&f&f&8&8&0&0a", "a{#FF8800}");
    MarkupRow("a typed & before a code", "spigot", "&&x&0&0&F&F&0&0&lx", "&{}x{#00FF00 b}");
    // With four digits in place of six there is no colour, so "&x" is shown. The pairs after it
    // are then legacy codes of their own, and the last, &0, leaves the a black.
    MarkupRow("four digits: &x is text, the rest legacy codes", "spigot", "&x&F&F&0&0a", "&x{}a{#000000}");
    MarkupRow("the &# form is another's", "spigot", "&#FF0000x", "&#FF0000x{}");
    MarkupRow("as the composer writes it", "section", "§x§0§0§F§F§0§0§la§r", "a{#00FF00 b}");
    MarkupRow("legacy codes", "section", "§cx", "x{#FF5555}");
    MarkupRow("& is no code", "section", "&cx", "&cx{}");
    MarkupRow("a typed § before a code", "section", "§§x§0§0§F§F§0§0x", "§{}x{#00FF00}");
    // The look-alike ⸹ must start no code in any of the three, though c and l after it would be
    // codes behind a real § or &.
    for (const char* markup : {"ampersand", "spigot", "section"})
        MarkupRow("the composer's look-alike of a typed § is text", markup, "⸹c⸹l", "⸹c⸹l{}");
    // The look-alike takes the green set before it, and the real §l right after it is still read
    // as bold, keeping the colour.
    MarkupRow("the look-alike before a code", "section", "§x§0§0§F§F§0§0⸹§lx", "⸹{#00FF00}x{#00FF00 b}");
}

void JsonRows() {
    MarkupRow("as the composer writes it", "json", R"(["",{"text":"a","color":"#FF0000","bold":true},{"text":"b","color":"#00ff00","bold":true}])", "a{#FF0000 b}b{#00FF00 b}");
    MarkupRow("a string alone", "json", R"("plain")", "plain{}");
    MarkupRow("an object alone, a named colour", "json", R"({"text":"x","color":"dark_aqua"})", "x{#00AAAA}");
    // The first entry of a list is the parent of the rest: the bare string "b" takes red and bold
    // from it, and c keeps the red but switches the bold off for itself.
    MarkupRow("the list's rest inherit the first's style", "json", R"([{"text":"a","color":"#FF0000","bold":true},"b",{"text":"c","bold":false}])", "ab{#FF0000 b}c{#FF0000}");
    MarkupRow("extra inherits from its parent", "json", R"({"text":"a","color":"#0000FF","extra":["b",{"text":"c","color":"gold"}]})", "ab{#0000FF}c{#FFAA00}");
    // The bold belongs to the child inside extra. c inherits from the list's first entry, the
    // empty string, and so has neither the red nor the bold.
    MarkupRow("a child's extra reaches no sibling", "json", R"(["",{"text":"a","color":"#FF0000","extra":[{"text":"b","bold":true}]},"c"])", "a{#FF0000}b{#FF0000 b}c{}");
    // The inner list is the outer one's first entry, but what b inherits from it is the style of
    // its own first entry, "", not the red of a.
    MarkupRow("a list inside a list", "json", R"([["",{"text":"a","color":"red"}],"b"])", "a{#FF5555}b{}");
    MarkupRow("the other styles, one turned off in a child", "json", R"({"text":"a","italic":true,"underlined":true,"strikethrough":true,"obfuscated":true,"extra":[{"text":"b","italic":false}]})", "a{ i u s}b{ u s}");
    MarkupRow("escapes", "json", R"(["",{"text":"\"<\\\u00a7\u0041\t","color":"#FF0000"}])", "\"<\\§A\t{#FF0000}");
    // null gives no text at all, while 1 and true are shown as written.
    MarkupRow("numbers and booleans are text", "json", R"([1,true,null])", "1true{}");
    // The names are matched with their case, and a hex colour needs exactly six hex digits, so
    // none of the three is coloured and they form one run.
    MarkupRow("a colour the game does not know", "json", R"([{"text":"a","color":"Red"},{"text":"b","color":"#F00"},{"text":"c","color":"#GG0000"}])", "abc{}");
    MarkupRow("a style that is no boolean", "json", R"({"text":"a","bold":"true"})", "a{}");
    MarkupRow("not JSON: as typed", "json", R"({"text":"a")", R"({"text":"a"{})");
    MarkupRow("two values are no JSON", "json", R"("a","b")", R"("a","b"{})");
    MarkupRow("text around it", "json", R"(say ["",{"text":"a"}])", R"(say ["",{"text":"a"}]{})");
}

void IrcRows() {
    // The literals are split after \x03 because a C++ hex escape swallows all the hex digits that
    // follow: "\x0304a" would be a single escape. Here 04 gives #FF0000 and 03 gives #009300.
    MarkupRow("as the composer writes it", "irc", "\x02\x03" "04a\x03" "03b\x02\x0F", "a{#FF0000 b}b{#009300 b}");
    MarkupRow("one digit", "irc", "\x03" "4a", "a{#FF0000}");
    // At most two digits belong to the colour: "123" is colour 12 and the text "3".
    MarkupRow("two digits at most", "irc", "\x03" "123", "3{#0000FC}");
    MarkupRow("a background", "irc", "\x03" "04,08a", "a{#FF0000 on #FFFF00}");
    MarkupRow("a comma before no digit", "irc", "\x03" "04,a", ",a{#FF0000}");
    // The two toggles cancel out and leave no bold, but they part the number from the comma;
    // without them "04,5" would be a foreground and a background, and ",5" would vanish.
    MarkupRow("two bold toggles guard a comma", "irc", "\x03" "04\x02\x02,5", ",5{#FF0000}");
    MarkupRow("\\x03 alone ends the colours", "irc", "\x03" "04a\x03" "b", "a{#FF0000}b{}");
    // 99 counts as a colour code and is hidden, yet it sets no colour: the text stays in the
    // client's own.
    MarkupRow("99, the client's colour", "irc", "\x03" "99a", "a{}");
    MarkupRow("the extended colours", "irc99", "\x03" "40a\x03" "98b", "a{#B50000}b{#FFFFFF}");
    MarkupRow("\\x0F ends everything", "irc", "\x02\x03" "04a\x0F" "b", "a{#FF0000 b}b{}");
    // \x04 takes exactly six hex digits, so the a after FF8800 is text although it is a hex digit
    // itself.
    MarkupRow("a hex colour", "irc", "\x04" "FF8800a", "a{#FF8800}");
    MarkupRow("a typed code's picture", "irc", "\x03" "04\u2402", "\u2402{#FF0000}");
    // The bell \x07 and the reverse code \x16 print nothing and change no look, so the three
    // letters are one run.
    MarkupRow("other controls", "irc", "a\x07" "b\x16" "c", "abc{}");
    MarkupRow("\\x03 ends the line", "irc", "a\x03", "a{}");
}

void TerminalRows() {
    MarkupRow("as the composer writes it", "ansi", "\x1B[1m\x1B[38;2;255;0;0ma\x1B[38;2;0;255;0mb\x1B[22m\x1B[0m", "a{#FF0000 b}b{#00FF00 b}");
    // In the 6×6×6 cube a number is 16 + 36r + 6g + b: 196 is r = 5, pure red, and 21 is b = 5,
    // pure blue. 244 is step 12 of the grey ramp from 232, with the value 8 + 10 × 12 = 128, or
    // #808080.
    MarkupRow("xterm's 256", "ansi256", "\x1B[1m\x1B[38;5;196mr\x1B[38;5;21mb\x1B[38;5;244mg\x1B[22m\x1B[0m", "r{#FF0000 b}b{#0000FF b}g{#808080 b}");
    MarkupRow("the eight colours and the default", "ansi", "\x1B[31mx\x1B[39my", "x{#CD0000}y{}");
    MarkupRow("bright", "ansi", "\x1B[91mx", "x{#FF0000}");
    MarkupRow("several in one", "ansi", "\x1B[1;38;2;0;0;255mx", "x{#0000FF b}");
    // Colons are taken in place of semicolons, both with the empty colour space field
    // (38:2::255:0:0) and without it (38:2:0:0:255). 46 is 16 + 6 × 5, the cube's pure green.
    MarkupRow("colons", "ansi", "\x1B[38:2::255:0:0mx\x1B[38:2:0:0:255my\x1B[38:5:46mz", "x{#FF0000}y{#0000FF}z{#00FF00}");
    MarkupRow("0 resets", "ansi", "\x1B[1;31mx\x1B[0my", "x{#CD0000 b}y{}");
    // A missing number counts as 0, so ESC [ m is a full reset.
    MarkupRow("no number resets", "ansi", "\x1B[1mx\x1B[my", "x{ b}y{}");
    MarkupRow("22 ends bold", "ansi", "\x1B[1mx\x1B[22my", "x{ b}y{}");
    MarkupRow("a background", "ansi", "\x1B[48;2;0;0;255mx", "x{ on #0000FF}");
    // A number out of range is dropped and the colour set before it stays, so x keeps the red of
    // 31.
    MarkupRow("no colour 999", "ansi256", "\x1B[31m\x1B[38;5;999mx", "x{#CD0000}");
    MarkupRow("no channel 256", "ansi", "\x1B[31m\x1B[38;2;256;0;0mx", "x{#CD0000}");
    // Four kinds of sequence are skipped whole: clearing the screen, moving the cursor, a window
    // title ended by \x07, and a choice of character set.
    MarkupRow("other sequences", "ansi", "\x1B[2J\x1B[Hx\x1B]0;title\x07y\x1B(Bz", "xyz{}");
    // U+009B prints nothing and does not open a sequence, or the c after it would be lost.
    MarkupRow("controls", "ansi", "a\x07" "b\u009Bc", "abc{}");
    MarkupRow("the composer's shown controls", "ansi", "^[\\x9B", "^[\\x9B{}");
    MarkupRow("a tab", "ansi", "a\tb", "a\tb{}");
    // A sequence cut off by the end of the line shows nothing, not even its digits.
    MarkupRow("not ended", "ansi", "x\x1B[38;2;1", "x{}");
}

// clang-format on

} // namespace

// Each test, and each row of a table, gets a main window of its own from init(). The usual course
// is to open the preview, put a line in the memo, call Idle() so that the preview catches up, and
// then read the rendered document or the labels.
class TPreviewTest : public QObject {
    Q_OBJECT

  private:
    // Owns the window; C points at its controls, so it is valid only between init() and cleanup().
    std::unique_ptr<TForm1> Form;
    Ui::TForm1* C = nullptr;

    TPreview* Preview() { return Form->Preview(); }
    // Goes through Preview() without a check, so a test uses it only once the preview has been
    // opened.
    Ui::TPreview& P() { return Preview()->Controls(); }
    // Asked of the view on each call, so no test holds on to a document across a change of the
    // line.
    const QTextDocument* Rendered() { return P().View->document(); }
    // Runs the event loop until it blocks once, as a running program does between events.
    static void Idle() {
        // The timer of 10 ms lets events already posted and timers of zero length run first. Tests
        // that change the memo need this before they read the preview.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    void OpenPreview() {
        // The key goes to whichever widget has the focus, as a user's would, so the main window
        // must be active when this is called.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QVERIFY(Preview());
        QVERIFY(QTest::qWaitForWindowExposed(Preview()));
        Idle();
    }
    void Make(int radio, const QString& message) {
        // The radio buttons are found by name, so `radio` has to be 1 to 6. The table of
        // coloursOfEachScheme tells which is which: 1 gold, 2 silver, 3 pink, 4 green, 5 random, 6
        // the user's own tags.
        Form->findChild<QWidget*>(QString("RadioButton%1").arg(radio))
            ->setProperty("checked", true);
        // The message is set before the click, since the click composes the line from it and puts
        // the result in the memo.
        C->Edit3->setText(message);
        C->Button1->click();
        Idle();
    }
    // Compares the rendered document's colours with those of `line`, up to the document's end.
    static void CompareColours(const QTextDocument* document, const QString& line) {
        // The document may hold only the beginning of a huge line, so the text is compared as a
        // prefix. A test that expects the whole line has to compare the two texts as well.
        const TColouredText shown = ColoursOfDocument(document);
        const TColouredText expected = ColoursOfLine(line);
        QVERIFY(!shown.Text.isEmpty());
        QCOMPARE(shown.Text, expected.Text.left(shown.Text.size()));
        for (qsizetype i = 0; i < shown.Text.size(); ++i)
            QVERIFY2(
                shown.Colours[i] == expected.Colours[i],
                qPrintable(QString("character %1 (%2): drawn in \"%3\", its element says \"%4\"")
                               .arg(i)
                               .arg(shown.Text[i])
                               .arg(shown.Colours[i], expected.Colours[i])));
    }

  private slots:
    void init() {
        Form = std::make_unique<TForm1>();
        C = &Form->Controls();
        Form->show();
        // Without an active window there is no focus widget, and OpenPreview() would have nothing
        // to send F3 to.
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }
    void cleanup() { Form.reset(); }

    // clang-format off
    void coloursOfEachScheme_data() {
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("message");
        // A skin tone, a combining accent and a flag are each several code points; all the units
        // of one character must come out in one colour, the one its element names.
        QTest::newRow("gold")   << 1 << "Привет, chat! 👍🏽 e\u0301 🇺🇦";
        QTest::newRow("silver") << 2 << "Серебро и silver";
        QTest::newRow("pink")   << 3 << "Розовый 👨‍👩‍👧 цвет";
        QTest::newRow("green")  << 4 << "Зелень: a\u0308\u0323 ok";
        QTest::newRow("random") << 5 << "Случайно, random!";
        QTest::newRow("tags, the user's own colours")
            << 6 << "plain <font color=\"#12AB34\">own</font> and <font color=#FF00FF>more</font>";
    }
    // clang-format on
    void coloursOfEachScheme() {
        QFETCH(int, radio);
        QFETCH(QString, message);
        OpenPreview();
        Make(radio, message);
        // The memo's text ends in a line break of two characters after the composed line; they are
        // no part of it.
        const QString line = C->Memo1->Text().chopped(2);
        CompareColours(Rendered(), line);
        // CompareColours() accepts a document that is only the beginning of the line; this makes
        // sure that nothing was cut off.
        QCOMPARE(ColoursOfDocument(Rendered()).Text, ColoursOfLine(line).Text);
        if (radio != 6) // every character has a colour of its own
            QVERIFY(!ColoursOfDocument(Rendered()).Colours.contains(""));
        // The dark background changes no colour of the line's own.
        P().DarkBackground->setChecked(true);
        Idle();
        CompareColours(Rendered(), line);
    }

    void backgrounds() {
        OpenPreview();
        // The largest size in bold gives strokes wide enough to have pixels of pure ink, which the
        // exact comparisons below rely on: the pixels at a letter's edge are blended with the
        // background.
        C->Memo1->setPlainText(
            "<font size=7><b>plain <font color=\"#FF0000\">red</font></b></font>");
        Idle();
        QVERIFY(!P().DarkBackground->isChecked()); // light at first
        for (const bool dark : {false, true}) {
            P().DarkBackground->setChecked(dark);
            Idle();
            const QColor base = dark ? TPreview::kDarkBase : TPreview::kLightBase;
            const QColor text = dark ? TPreview::kDarkText : TPreview::kLightText;
            QCOMPARE(P().View->palette().color(QPalette::Base), base);
            QCOMPARE(P().View->palette().color(QPalette::Text), text);
            // Drawn: the background, the plain word near the background's text colour, the
            // coloured one in its own colour whatever the background.
            const QImage image = P().View->viewport()->grab().toImage();
            // The bottom right corner is far from the few words at the top, so its pixel is bare
            // background.
            QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2), base);
            // One pixel of the exact colour is enough for each; blended pixels match neither and
            // are passed over.
            bool plainInk = false, redInk = false;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    plainInk |= pixel == text;
                    redInk |= pixel == QColor(0xFF, 0, 0);
                }
            QVERIFY(plainInk);
            QVERIFY(redInk);
        }
    }

    // clang-format off
    void counts_data() {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<int>("length"); // UTF-16 code units
        QTest::addColumn<int>("bytes");  // UTF-8
        QTest::addColumn<int>("visible");
        QTest::newRow("ASCII")            << "Hello, chat!"             << 12 << 12 << 12;
        QTest::newRow("Cyrillic")         << "Привет, чат"              << 11 << 20 << 11;
        // Three emoji of two units and two joiners of one: 3 × 2 + 2 = 8 units. In UTF-8 it is 3 ×
        // 4 + 2 × 3 = 18 bytes, and a reader sees one picture.
        QTest::newRow("emoji ZWJ family") << "👨‍👩‍👧"                     << 8  << 18 << 1;
        QTest::newRow("flag")             << "🇺🇦"                       << 4  << 8  << 1;
        // Two letters of one byte and three marks of two: 2 + 6 = 8 bytes in 5 units. The marks
        // belong to their letters, so 2 are visible.
        QTest::newRow("combining marks")  << "e\u0301a\u0308\u0323"     << 5  << 8  << 2;
        QTest::newRow("emoji, then a flag")   << "🙂🇷🇺"                 << 6  << 12 << 2;
        // Six code points of three bytes each. The last four form one cluster, which leaves न, म
        // and स्ते.
        QTest::newRow("conjunct, one character") << "नमस्ते"            << 6  << 18 << 3;
        // The codes count towards length and bytes but not as visible: a, &, b, the space and c
        // make 5.
        QTest::newRow("markup hidden")    << "<b>a&amp;b</b> <i>c</i>"  << 23 << 23 << 5;
        // The entity is the combining acute accent, so it joins the e before it: one accented
        // letter and the "!".
        QTest::newRow("numeric entity joins") << "e&#769;!"             << 8  << 8  << 2;
        // The memo's line breaks are not counted in either unit: six characters are typed and four
        // counted.
        QTest::newRow("line breaks dropped")  << "ab\ncd\n"             << 4  << 4  << 4;
        // Of the eight characters a reader sees a, one space and b: the spaces at both ends go,
        // and the two in the middle become one.
        QTest::newRow("spaces: none leads or ends") << "  a  b  "       << 8  << 8  << 3;
        QTest::newRow("spaces around a line break") << "a <BR/> b"      << 9  << 9  << 2;
        QTest::newRow("spaces around a block") << "a <div> b </div> c"  << 18 << 18 << 3;
        QTest::newRow("empty")            << ""                         << 0  << 0  << 0;
        // The sizes are taken from the composed line itself, so the row doesn't depend on how it
        // is written; only the 4 is fixed by hand: H, i, the space and the waving hand.
        const QString gold = QString::fromStdString(
            ComposeLineSeeded({.Message = "Hi 👋🏽", .Scheme = lsGold}, 0));
        QTest::newRow("a composed line")  << gold << int(gold.size()) << int(gold.toUtf8().size()) << 4;
    }
    // clang-format on
    void counts() {
        QFETCH(QString, memo);
        QFETCH(int, length);
        QFETCH(int, bytes);
        QFETCH(int, visible);
        OpenPreview();
        C->Memo1->setPlainText(memo);
        Idle();
        QCOMPARE(Number(P().Length), length);
        QCOMPARE(Number(P().Size), bytes);
        QCOMPARE(Number(P().Visible), visible);
        // A line too long to render is counted by reading it: the same rules.
        const QString line = QString(memo).remove('\n');
        // The empty second argument is the state at the start of a line. Both ways of counting
        // have to agree, or the number would jump when a line grows past what is rendered.
        QCOMPARE(PreviewText::CountPiece(line, {}).Visible, visible);
        QCOMPARE(PreviewText::CountPiece(line, {}).Utf8Bytes, bytes);
        QVERIFY(P().CutNote->isHidden());
    }

    // What a browser shows of a line, read by the HTML standard's tokenizer and CSS's
    // "white-space: normal"; the count of visible characters follows what is shown.
    // clang-format off
    void readAsABrowserReadsIt_data() {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("shown"); // a line or block break as "\n"
        QTest::addColumn<int>("visible");
        // A "<" starts a tag only before a letter, "/", "!" or "?"; otherwise it is text.
        QTest::newRow("< before a digit")        << "<3"             << "<3"          << 2;
        QTest::newRow("< at the end")            << ">_<"            << ">_<"         << 3;
        QTest::newRow("< before a space")        << "1 < 2 <b>x</b>" << "1 < 2 x"     << 7;
        QTest::newRow("< before a tag")          << "<<b>x</b>"      << "<x"          << 2;
        // Here "<" is the whole content of its element, and what follows it is the "<" of the
        // closing tag. It must stay text and take no part of that tag with it.
        QTest::newRow("< alone in a coloured element")
            << "<font color=\"#505000\"><</font><font color=\"#646400\">3</font>" << "<3" << 2;
        QTest::newRow("</> is nothing")          << "a</>b"          << "ab"          << 2;
        // "</" before anything but a letter opens a comment that runs to the next ">", so the 3 is
        // not shown.
        QTest::newRow("</ before a digit: a comment") << "a</3>b"    << "ab"          << 2;
        QTest::newRow("<? is a comment")         << "a<?x>b"         << "ab"          << 2;
        QTest::newRow("a comment")               << "a<!-- <b> -->b" << "ab"          << 2;
        QTest::newRow("entities")                << "&lt;3 &amp;"    << "<3 &"        << 4;
        QTest::newRow("&amp without ;")          << "a &amp b"       << "a & b"       << 5;
        // A name that stands for nothing is shown as typed, and so is the bare & at the end: 5
        // characters, a space and the &, 7 in all.
        QTest::newRow("not an entity")           << "&foo; &"        << "&foo; &"     << 7;
        // White space: a run is one space, none at a line's start or end.
        QTest::newRow("a run of spaces")         << "a   b"          << "a b"         << 3;
        QTest::newRow("leading and trailing")    << "  a b  "        << "a b"         << 3;
        QTest::newRow("tabs")                    << "a\t \tb"        << "a b"         << 3;
        // White space collapses across the borders of elements: the space before <b> and the one
        // inside it are one, and likewise around <i>.
        QTest::newRow("across elements")         << "a <b> b</b> <i> c</i>" << "a b c" << 5;
        QTest::newRow("leading, in elements")    << "<b> </b><i> a</i>" << "a"        << 1;
        QTest::newRow("around a line break")     << "a <br> b"       << "a\nb"        << 2;
        QTest::newRow("no-break spaces stay")    << "a&nbsp;&nbsp;b" << "a\u00A0\u00A0b" << 4;
        QTest::newRow("kept in pre")             << "<pre>a  b</pre>" << "a  b"       << 4;
        QTest::newRow("blocks")                  << "a<div> b </div>c" << "a\nb\nc"   << 3;
        // The contents of both elements are dropped with their tags, and a and b stand next to
        // each other.
        QTest::newRow("hidden elements")         << "a<script>x</script><style>y</style>b"
                                                 << "ab" << 2;
        // A reading with a nested call for each element would go 20,000 calls deep; the line must
        // come through with its one letter.
        QTest::newRow("20,000 nested elements") << QString("<b>").repeated(20000) + "x" << "x" << 1;
        // Each <big> enlarges the one around it by about 1.2 (16 px becomes 19 below). Ten
        // thousand in a row go beyond what a double can hold, so the size needs a bound for the x
        // to be shown.
        QTest::newRow("<big> in <big> 10,000 times") << QString("<big>").repeated(10000) + "x" << "x" << 1;
        // The message has signs that mean something in HTML; they must come back as the six
        // characters typed, whatever form the composer gives them.
        const QString composed = QString::fromStdString(
            ComposeLineSeeded({"3", "<b>", "</b>", ">_< <3", lsGold}, 0));
        QTest::newRow("a composed line with < and >") << composed << ">_< <3" << 6;
    }
    // clang-format on
    void readAsABrowserReadsIt() {
        QFETCH(QString, memo);
        QFETCH(QString, shown);
        QFETCH(int, visible);
        OpenPreview();
        C->Memo1->setPlainText(memo);
        Idle();
        QCOMPARE(ShownText(Rendered()), shown);
        QCOMPARE(Number(P().Visible), visible);
    }

    // <font size> by the legacy font size rules: 1-7 are x-small .. xxx-large, 10 to 48 px
    // at a browser's default 16 px; beyond 7 is 7, below 1 is 1; "+N" and "-N" count from 3;
    // a value without digits is no size, and the text keeps the size around it.
    // clang-format off
    void fontSizes_data() {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<int>("pixels");
        // The pixels for sizes 1 to 7, in order: size n is sizes[n - 1].
        const int sizes[] = {10, 13, 16, 18, 24, 32, 48};
        for (int n = 1; n <= 7; ++n)
            QTest::addRow("size=%d", n) << QString("<font size=%1>M</font>").arg(n) << sizes[n - 1];
        QTest::newRow("size=8")     << "<font size=8>M</font>"      << 48;
        QTest::newRow("size=9")     << "<font size=9>M</font>"      << 48;
        QTest::newRow("size=100")   << "<font size=100>M</font>"    << 48;
        QTest::newRow("size=0")     << "<font size=0>M</font>"      << 10;
        QTest::newRow("size=+1")    << "<font size=+1>M</font>"     << 18;
        // Signed values start from 3: +4 is 7, or 48 px. In the same way -5 gives -2, which is
        // raised to 1, or 10 px.
        QTest::newRow("size=+4")    << "<font size=+4>M</font>"     << 48;
        QTest::newRow("size=+0")    << "<font size=+0>M</font>"     << 16;
        QTest::newRow("size=-1")    << "<font size=-1>M</font>"     << 13;
        QTest::newRow("size=-5")    << "<font size=-5>M</font>"     << 10;
        // Leading white space is skipped before the number.
        QTest::newRow("size=\" 5\"")  << "<font size=\" 5\">M</font>" << 24;
        QTest::newRow("size=5x")    << "<font size=5x>M</font>"     << 24;
        // Reading stops at the first character that is no digit, so 2.9 is 2, or 13 px, and 5x is
        // 5.
        QTest::newRow("size=2.9")   << "<font size=2.9>M</font>"    << 13;
        // x5 does not begin with a digit and so sets no size: the letter keeps the 48 px of the
        // element around it.
        QTest::newRow("size=x5, inside size=7") << "<font size=7><font size=x5>M</font></font>" << 48;
        QTest::newRow("size=\"\", inside size=1") << "<font size=1><font size=\"\">M</font></font>" << 10;
        QTest::newRow("no size")    << "M"                          << 16;
        QTest::newRow("inner size wins") << "<font size=7><b><font size=1>M</font></b></font>" << 10;
        // Monospace text's own default, 13 px, and keyword sizes scaled from it (Chromium's).
        QTest::newRow("code")       << "<code>M</code>"                          << 13;
        // The keyword size is scaled by 13/16 for monospace text: 24 × 13 / 16 = 19.5, rounded to
        // 20. In the next row 48 becomes 39.
        QTest::newRow("code in size=5") << "<font size=5><code>M</code></font>"  << 20;
        QTest::newRow("size=7 in tt") << "<tt><font size=7>M</font></tt>"        << 39;
        // A size given in pixels is not a keyword size, so the scaling does not touch it.
        QTest::newRow("code in 20 px") << "<span style=\"font-size: 20px\"><code>M</code></span>" << 20;
        QTest::newRow("style 50% of size=7") << "<font size=7><span style=\"font-size:50%\">M</span></font>" << 24;
        // 16 × 1.2 = 19.2 is rounded to 19, and for <small> 16 / 1.2 = 13.3 to 13.
        QTest::newRow("big")        << "<big>M</big>"                            << 19;
        QTest::newRow("small")      << "<small>M</small>"                        << 13;
    }
    // clang-format on
    void fontSizes() {
        QFETCH(QString, memo);
        QFETCH(int, pixels);
        OpenPreview();
        C->Memo1->setPlainText(memo);
        Idle();
        QCOMPARE(ShownText(Rendered()), QString("M"));
        // First the size the format asks for; the glyph run below tells the size the letter is
        // really drawn in.
        QCOMPARE(FormatAt(Rendered(), 0).intProperty(QTextFormat::FontPixelSize), pixels);
        const QList<QGlyphRun> runs = GlyphRunsAt(Rendered(), 0, 1);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(qRound(runs[0].rawFont().pixelSize()), pixels);
    }

    // Text colours as a browser reads a <font color> (the legacy colour rules), and the
    // underline in the colour of the element that declares it, not of each letter.
    // clang-format off
    void colourAndUnderline_data() {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("colour");    // "" the page's text colour
        QTest::addColumn<QString>("underline"); // "-" none, "" the page's text colour
        QTest::addColumn<bool>("strike");
        // Text "ab": a at position 0 is red, b at 1 is green, and both lie in the <u> that stands
        // inside the red element, so the line under both is red.
        const QString underlined = "<font color=#FF0000><u>a<font color=#00FF00>b</font></u></font>";
        QTest::newRow("underline, declared in red")   << underlined << 0 << "#FF0000" << "#FF0000" << false;
        QTest::newRow("underline of a green letter in <u> in red") << underlined << 1 << "#00FF00" << "#FF0000" << false;
        // The <u> is outside the coloured element, so its line has the page's colour even under
        // the green letter.
        QTest::newRow("underline in the page's colour") << "<u><font color=#00FF00>b</font></u>" << 0 << "#00FF00" << "" << false;
        // Position 1 is the space between the two letters: the underline must not break there.
        QTest::newRow("underline across a space")   << "<font color=#FF0000><u>a <font color=#00FF00>b</font></u></font>" << 1 << "#FF0000" << "#FF0000" << false;
        // "link" is not a colour but a word for the test: it is looked up in the view's palette,
        // which differs between the backgrounds.
        QTest::newRow("link: its own colour and underline") << "<a href=\"https://example.org\">l</a>" << 0 << "link" << "link" << false;
        // The letter takes the colour of the inner element, while the underline was declared by
        // the link and keeps the link's colour.
        QTest::newRow("link around a coloured letter") << "<a href=\"https://example.org\"><font color=#FF0000>l</font></a>" << 0 << "#FF0000" << "link" << false;
        QTest::newRow("link inside a coloured element") << "<font color=#FF0000><a href=\"https://example.org\">l</a></font>" << 0 << "link" << "link" << false;
        QTest::newRow("underline from a style, in its colour") << "<span style=\"color:#00FF00; text-decoration: underline\">x</span>" << 0 << "#00FF00" << "#00FF00" << false;
        QTest::newRow("underline from a style around green") << "<font color=#FF0000><span style=\"text-decoration:underline\"><font color=#00FF00>x</font></span></font>" << 0 << "#00FF00" << "#FF0000" << false;
        QTest::newRow("strike")                       << "<s>x</s>"                  << 0 << ""        << "-" << true;
        QTest::newRow("plain")                        << "x"                         << 0 << ""        << "-" << false;
        QTest::newRow("color=#505000")                << "<font color=\"#505000\">x</font>" << 0 << "#505000" << "-" << false;
        QTest::newRow("color=505000, no #")           << "<font color=505000>x</font>" << 0 << "#505000" << "-" << false;
        QTest::newRow("color=#abc")                   << "<font color=#abc>x</font>" << 0 << "#AABBCC" << "-" << false;
        QTest::newRow("color=red")                    << "<font color=red>x</font>"  << 0 << "#FF0000" << "-" << false;
        // Letters that are no hex digits become 0: c00c0000000, padded to 12 digits and split in
        // three as c00c, 0000, 0000. The first two digits of each part give #C00000.
        QTest::newRow("color=chucknorris")            << "<font color=chucknorris>x</font>" << 0 << "#C00000" << "-" << false;
        // The ten digits are padded to 123456789000 and split into 1234, 5678 and 9000; the first
        // two of each give #125690.
        QTest::newRow("color=#1234567890 (long)")     << "<font color=#1234567890>x</font>" << 0 << "#125690" << "-" << false;
        QTest::newRow("color=transparent is ignored") << "<font color=#FF0000><font color=transparent>x</font></font>" << 0 << "#FF0000" << "-" << false;
        QTest::newRow("color=\"\" is ignored")        << "<font color=#FF0000><font color=\"\">x</font></font>" << 0 << "#FF0000" << "-" << false;
    }
    // clang-format on
    void colourAndUnderline() {
        QFETCH(QString, memo);
        QFETCH(int, at);
        QFETCH(QString, colour);
        QFETCH(QString, underline);
        QFETCH(bool, strike);
        OpenPreview();
        C->Memo1->setPlainText(memo);
        for (const bool dark : {false, true}) {
            P().DarkBackground->setChecked(dark);
            Idle();
            const QPalette palette = P().View->palette();
            // Resolved within the loop, as "link" and "" stand for different colours on the light
            // and the dark background; an explicit #RRGGBB is the same on both.
            const auto expected = [&](const QString& name) {
                return name == "link"   ? Hex(palette.color(QPalette::Link))
                       : name.isEmpty() ? Hex(palette.color(QPalette::Text))
                                        : name;
            };
            // Read again after each change of background, when Idle() has let the view follow it.
            const QTextCharFormat format = FormatAt(Rendered(), at);
            // Text without a colour of its own takes the background's, and has none set.
            if (colour.isEmpty())
                QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
            else
                QCOMPARE(Hex(format.foreground().color()), expected(colour));
            QCOMPARE(format.fontUnderline(), underline != "-");
            if (underline != "-")
                QCOMPARE(Hex(format.underlineColor()), expected(underline));
            QCOMPARE(format.fontStrikeOut(), strike);
        }
    }

    // The underline as drawn: under a green word in <u> in red, the line is red.
    void underlineDrawnInTheDeclaringColour() {
        OpenPreview();
        C->Memo1->setPlainText(
            "<font size=7 color=#FF0000><u><font color=#00FF00>MMM</font></u></font>");
        Idle();
        const QImage image = P().View->viewport()->grab().toImage();
        // Only exact colours count. The letters are green and the background is white or near it,
        // so pixels of pure red can come only from the line under the letters.
        int red = 0, green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                red += image.pixelColor(x, y) == QColor(0xFF, 0, 0);
                green += image.pixelColor(x, y) == QColor(0, 0xFF, 0);
            }
        QVERIFY2(red > 20, qPrintable(QString::number(red)));     // the underline
        QVERIFY2(green > 20, qPrintable(QString::number(green))); // the letters
    }

    // Each emoji sequence is one glyph of the colour emoji font, as a browser draws it; the
    // letters around it keep the text font.
    // clang-format off
    void emojiSequencesAreOneGlyph_data() {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<int>("visible");
        QTest::newRow("shrug, skin tone, female sign") << "a🤷🏻‍♀️b"         << "🤷🏻‍♀️" << 3;
        QTest::newRow("rainbow flag")         << "a🏳️‍🌈b"                  << "🏳️‍🌈" << 3;
        QTest::newRow("kiss, four people")    << "a👩‍❤️‍💋‍👨b"                 << "👩‍❤️‍💋‍👨" << 3;
        QTest::newRow("family")               << "a👨‍👩‍👧b"                  << "👨‍👩‍👧" << 3;
        QTest::newRow("thumbs up, skin tone") << "a👍🏽b"                    << "👍🏽" << 3;
        QTest::newRow("flag")                 << "a🇺🇦b"                    << "🇺🇦" << 3;
        // A plain digit 1 followed by a variation selector and a keycap mark. Alone the digit
        // would belong to the text font; here all three must become one glyph of the emoji font.
        QTest::newRow("keycap")               << "a1️⃣b"                      << "1️⃣" << 3;
        QTest::newRow("heart with VS16")      << "a❤️b"                      << "❤️" << 3;
        // Looks at the second of two neighbours: joining them, or splitting either, would change
        // its run or the count of 4.
        QTest::newRow("two side by side")     << "a🤷🏻‍♀️🏳️‍🌈b"              << "🏳️‍🌈" << 4;
        const QString composed = QString::fromStdString(
            ComposeLineSeeded({"3", "<b>", "</b>", "a🤷🏻‍♀️🏳️‍🌈b", lsGold}, 0));
        // The composed line gives each character an element of its own, so the sequences lie in
        // formats of different colours; this row and the next look at each of them.
        QTest::newRow("a composed line, in colours") << composed << "🏳️‍🌈" << 4;
        QTest::newRow("a composed line, first") << composed << "🤷🏻‍♀️" << 4;
    }
    // clang-format on
    void emojiSequencesAreOneGlyph() {
        QFETCH(QString, memo);
        QFETCH(QString, sequence);
        QFETCH(int, visible);
        QVERIFY2(QFontDatabase::families().contains(PreviewHtml::kEmojiFamily),
                 "the colour emoji font is missing: run scripts/setup.sh");
        OpenPreview();
        C->Memo1->setPlainText(memo);
        Idle();
        const QString shown = ShownText(Rendered());
        const int at = shown.indexOf(sequence);
        // Greater than 0 and not merely found: the letter a stands before the sequence in each
        // row.
        QVERIFY(at > 0);
        const QList<QGlyphRun> runs = GlyphRunsAt(Rendered(), at, sequence.size());
        // A sequence falling apart would show as several runs or several glyphs, so both counts
        // have to be 1.
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].glyphIndexes().size(), 1);
        QCOMPARE(runs[0].rawFont().familyName(), PreviewHtml::kEmojiFamily);
        // The first and the last character shown, a and b. They must not be drawn into the emoji
        // font along with their neighbour.
        for (const int letter : {0, int(shown.size()) - 1}) {
            const QList<QGlyphRun> around = GlyphRunsAt(Rendered(), letter, 1);
            QCOMPARE(around.size(), 1);
            QVERIFY(around[0].rawFont().familyName() != PreviewHtml::kEmojiFamily);
        }
        QCOMPARE(Number(P().Visible), visible);
    }

    // Read piece by piece, a line counts as read whole, wherever it is cut into pieces.
    void countsInPieces() {
        // The line has what a cut can split: a tag with a quoted attribute that holds a space,
        // runs of spaces inside and between elements, an entity and a combining mark.
        const QString line = "<font size=3><b><font color=\"#505000\">a</font>  &amp; "
                             "<i title=\"x y\">b\u0301c</i>  d</b></font>";
        const PreviewText::TPieceCounts whole = PreviewText::CountPiece(line, {});
        QCOMPARE(whole.Visible, 8); // a, space, &, space, b́, c, space, d
        for (qsizetype cut = 1; cut < line.size(); ++cut) {
            const qsizetype amp = line.indexOf("&amp;");
            // The entity is five characters long, so cuts at amp + 1 to amp + 4 are skipped, while
            // those right before and right after it are tried.
            if (line[cut] == u'\u0301' || (cut > amp && cut < amp + 5))
                continue; // pieces end between characters, outside entities
            const auto first = PreviewText::CountPiece(QStringView(line).left(cut), {});
            // first.Exit carries over what the second piece can't know, such as being inside a tag
            // or just after a space. Without it a cut in the middle of title="x y" would count the
            // rest of the tag as text.
            const auto second = PreviewText::CountPiece(QStringView(line).mid(cut), first.Exit);
            QVERIFY2(first.Visible + second.Visible == whole.Visible,
                     qPrintable(QString::number(cut)));
            QCOMPARE(first.Utf8Bytes + second.Utf8Bytes, whole.Utf8Bytes);
        }
    }

    void followsTheMemo() {
        OpenPreview();
        QTest::keyClicks(C->Memo1, "ab");
        Idle();
        QCOMPARE(Rendered()->toPlainText(), QString("ab"));
        QTest::keyClick(C->Memo1, Qt::Key_Backspace);
        // The b is gone, so the memo holds a<b>c</b>: 1 + 8 = 9 units, of which "ac" is seen.
        QTest::keyClicks(C->Memo1, "<b>c</b>");
        Idle();
        QCOMPARE(Rendered()->toPlainText(), QString("ac"));
        QCOMPARE(Number(P().Length), 9);
        QTest::keyClick(C->Memo1, Qt::Key_Z, Qt::ControlModifier);
        Idle();
        // Checks only that the undo reached the preview; how much text one step takes back is left
        // open.
        QVERIFY(Rendered()->toPlainText() != QString("ac"));

        Make(3, "Есть");
        QCOMPARE(Rendered()->toPlainText(), QString("Есть"));
        C->Button2->click(); // About
        Idle();
        QVERIFY(Rendered()->toPlainText().startsWith("Прога написана"));
        C->Button3->click(); // Cut
        Idle();
        QCOMPARE(Rendered()->toPlainText(), QString());
        QCOMPARE(Number(P().Length), 0);
    }

    void cutOfAHugeLine() {
        OpenPreview();
        const QString unit = "Привет 👋🏽 e\u0301! ";
        // One copy of the unit has 12 visible characters in 16 UTF-16 units, so 16,666 copies make
        // 199,992 visible characters.
        const int units = 200000 / 12;
        Make(3, unit.repeated(units));
        const QString line = C->Memo1->Text().chopped(2);
        // Makes sure the line is far over the limit, so that what follows really tests a cut line.
        QVERIFY(line.size() > 20 * TPreview::kShownLength);
        QVERIFY(P().CutNote->isVisible());
        QVERIFY(P().CutNote->text().contains("показано только"));
        // The shown part is the line's beginning, cut between two elements, every
        // character in its element's colour.
        const QString shown = ColoursOfDocument(Rendered()).Text;
        QVERIFY(shown.size() > 1000);
        // The limit is on the line with its markup, and an element around each character is much
        // longer than the character, so only a small share of the limit is visible text.
        QVERIFY(Rendered()->toPlainText().size() < TPreview::kShownLength / 20);
        CompareColours(Rendered(), line);
        QCOMPARE(Graphemes(shown), Graphemes(unit) * (Graphemes(shown) / Graphemes(unit)) +
                                       Graphemes(shown) % Graphemes(unit));
        // The counts are of the whole line.
        QCOMPARE(Number(P().Length), line.size());
        QCOMPARE(Number(P().Size), line.toUtf8().size());
        // The message's last space ends the line, and a browser shows no space there.
        QCOMPARE(Number(P().Visible), Graphemes(unit) * units - 1);
        // An edit far beyond the shown part still counts.
        QTest::keyClick(C->Memo1, Qt::Key_End, Qt::ControlModifier);
        // keyClick() works with key codes, and the Cyrillic ё has none, so the event is sent with
        // the letter as its text.
        QTest::sendKeyEvent(QTest::Click, C->Memo1, Qt::Key_unknown, QString("ё"), Qt::NoModifier);
        Idle();
        QCOMPARE(Number(P().Length), line.size() + 1);
        // One unit more in the length, but two bytes, as ё takes two in UTF-8.
        QCOMPARE(Number(P().Size), line.toUtf8().size() + 2);
        // The space that ended the line is now followed by a letter and becomes visible: 199,991 +
        // 1 + 1 = 199,993.
        QCOMPARE(Number(P().Visible), Graphemes(unit) * units + 1); // the space, then ё
        // Back to a short line: whole again.
        Make(1, "short");
        QVERIFY(P().CutNote->isHidden());
        QCOMPARE(Rendered()->toPlainText(), QString("short"));
    }

    // Opened on a line longer than it shows, the preview shows its scroll bar at once, at
    // the line's top: a line of a few rows more than the view, and a huge one that is cut.
    void scrollBarFromTheStart_data() {
        QTest::addColumn<int>("units");
        QTest::newRow("3,000 bytes") << 3000 / 30;
        QTest::newRow("cut") << 200000 / 12;
    }
    void scrollBarFromTheStart() {
        QFETCH(int, units);
        // The line is made before the preview is opened, so that the opening itself has to show a
        // long line.
        Make(3, QString("Привет 👋🏽 e\u0301! ").repeated(units));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        // OpenPreview() is not used, as it ends with Idle(): the bar has to be there as soon as
        // the window is exposed, before any later round of events. The same is checked again after
        // Idle().
        QVERIFY(QTest::qWaitForWindowExposed(Preview()));
        const QScrollBar* bar = P().View->verticalScrollBar();
        // A maximum above 0 means that the text is taller than the view.
        QVERIFY(bar->maximum() > 0);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);
        Idle();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);
        // Made again while open: the line shown from its top again.
        P().View->verticalScrollBar()->setValue(bar->maximum());
        Make(2, QString("Серебро ").repeated(units));
        // Waits for the new line to be laid out; the bar was left at its far end, so the 0 below
        // shows that it went back.
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);
    }

    // The limit's words wrap within the preview's width, however narrow: nothing is cut at
    // its right edge and no bar runs across it.
    void countsWithinItsWidth_data() {
        // 0 leaves the window as it opens, and -1 asks for its minimum width, which is known only
        // once it exists.
        QTest::addColumn<int>("width");
        QTest::newRow("its own size") << 0;
        QTest::newRow("320 pixels") << 320;
        QTest::newRow("the least it takes") << -1;
    }
    void countsWithinItsWidth() {
        QFETCH(int, width);
        Make(1, "Привет, чат!");
        OpenPreview();
        // An element around each character takes the line past 100 bytes, so the limit label has
        // words to wrap.
        Preview()->SetLimit({100, TCountUnit::Bytes});
        QVERIFY(P().Limit->text().contains("строка"));
        if (width != 0)
            Preview()->resize(width < 0 ? Preview()->minimumSizeHint().width() : width,
                              Preview()->height());
        Idle();
        const QRect inside = Preview()->rect();
        for (QWidget* w : {static_cast<QWidget*>(P().Limit), static_cast<QWidget*>(P().DarkBackground),
                           static_cast<QWidget*>(P().View)}) {
            // The widgets may be nested, so each rectangle is moved into the preview's own
            // coordinates before it is compared.
            const QRect r(w->mapTo(Preview(), QPoint(0, 0)), w->size());
            QVERIFY2(inside.contains(r), qPrintable(w->objectName() + QDebug::toString(r)));
        }
        // The rectangle can lie inside the window and the box still be squeezed, with its caption
        // cut; its width must reach what it asks for.
        QVERIFY(P().DarkBackground->width() >= P().DarkBackground->sizeHint().width());
        // heightForWidth() is the height the wrapped words need at this width. More than the label
        // has would mean that the last rows are cut off.
        QVERIFY(P().Limit->heightForWidth(P().Limit->width()) <= P().Limit->height());
        QVERIFY(!P().View->horizontalScrollBar()->isVisible());
        // The scroll area may be absent, so it is checked only if there is one.
        if (const QScrollArea* scroll = ScreenFit::ScrollAreaOf(Preview()))
            QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    }

    // The cut never falls inside a tag, an entity or a character.
    void shownEnd_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("end");
        // The line is 3 + 2 + 4 = 9 long and fits in 20, so the end is that of the line and not
        // the limit.
        QTest::newRow("fits") << "<b>ab</b>" << 20 << 9;
        // The tag starts at 2 and 8 falls inside it, so the cut moves back to its start.
        QTest::newRow("inside a tag") << "ab<font color=red>c" << 8 << 2;
        QTest::newRow("after a tag") << "ab<i>cd" << 5 << 5;
        // "&amp;" takes places 2 to 6: a limit of 5 goes back to 2, while 7, right after the ";",
        // stays in the next row.
        QTest::newRow("inside an entity") << "ab&amp;cd" << 5 << 2;
        QTest::newRow("after an entity") << "ab&amp;cd" << 7 << 7;
        // 4 lies between the two marks on the e; the cut goes back to the e at 2 and leaves the
        // letter out with its marks.
        QTest::newRow("inside a combining sequence") << "abe\u0301\u0301x" << 4 << 2;
        // 3 would split the first surrogate pair, so the whole emoji is left out.
        QTest::newRow("inside a surrogate pair") << "ab👋🏽x" << 3 << 2;
        // A "<" before a space opens no tag, so the cut need not go back to it.
        QTest::newRow("a stray < is text") << "a < b c" << 4 << 4;
    }
    void shownEnd() {
        QFETCH(QString, line);
        QFETCH(int, limit);
        QFETCH(int, end);
        QCOMPARE(PreviewText::ShownEnd(line, limit), end);
    }

    // Each markup as its target shows it, from the markup's own documentation: BBCode as
    // forums take it (a tag counts only when closed), MiniMessage's tags and \< \\ escapes,
    // the game's & and § codes (a colour ends the formats before it), mIRC's control codes and
    // colour numbers, xterm's SGR sequences, and the game's JSON text (a list's rest and an
    // object's "extra" inherit its style). A code that is not whole is text, or in a terminal
    // and IRC, where controls print nothing, nothing; a line that is no JSON is text.
    void markupsAsTheirTargetsShowThem_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("runs"); // text{colour, " b" bold, " on" background}
        BbCodeRows();
        MiniMessageRows();
        GameCodeRows();
        IrcRows();
        TerminalRows();
        JsonRows();
        // Set without an element of the user's own, this markup shows the line as typed.
        MarkupRow("the user's own element", "template", "[c=#FF0000]x[/c]", "[c=#FF0000]x[/c]{}");
    }
    void markupsAsTheirTargetsShowThem() {
        QFETCH(QString, markup);
        QFETCH(QString, line);
        QFETCH(QString, runs);
        OpenPreview();
        // The markup is set before the line, so the line is read in it from the start.
        Preview()->SetMarkup(Markup(markup));
        C->Memo1->setPlainText(line);
        Idle();
        QCOMPARE(RunsOfDocument(Rendered()), runs);
        // The label must agree with the characters in the document, whatever part of the line was
        // codes.
        QCOMPARE(Number(P().Visible), Graphemes(Rendered()->toPlainText()));
        QCOMPARE(Number(P().Length), line.size());
    }

    // The counts are of the line as the chat gets it, codes and all, in both units; the
    // characters are those shown.
    // clang-format off
    void markupCounts_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("length"); // UTF-16 code units
        QTest::addColumn<int>("bytes");  // UTF-8
        QTest::addColumn<int>("visible");
        // Two controls, the digits 04, two letters and two controls: 8 units, and 10 bytes since
        // each Cyrillic letter takes two.
        QTest::newRow("irc, Cyrillic")    << "irc"  << "\x02\x03" "04Пр\x02\x0F" << 8 << 10 << 2;
        // 15 units of code, 4 of the flag and 4 of the reset make 23; the flag takes 8 bytes,
        // which makes 27.
        QTest::newRow("ansi, a flag")     << "ansi" << "\x1B[38;2;255;0;0m🇺🇦\x1B[0m" << 23 << 27 << 1;
        // 9 signs § and one Я each take a second byte: 19 units and 29 bytes.
        QTest::newRow("section, § is two bytes") << "section" << "§x§F§F§0§0§0§0§lЯ§r" << 19 << 29 << 1;
        QTest::newRow("minimessage, an escape") << "minimessage" << "<b><#FF0000>\\<3</b>" << 19 << 19 << 2;
        QTest::newRow("bbcode, a combining mark") << "bbcode" << "[color=#FF0000]e\u0301[/color]" << 25 << 26 << 1;
        QTest::newRow("ansi, an emoji sequence") << "ansi" << "\x1B[1m👨‍👩‍👧\x1B[0m" << 16 << 26 << 1;
        // The byte \xFF is no UTF-8 and becomes one U+FFFD, of one unit and three bytes: 4 + 1 and
        // 4 + 3.
        QTest::newRow("ansi, invalid UTF-8 read as U+FFFD") << "ansi" << QString::fromUtf8("\x1B[1m\xFF") << 5 << 7 << 1;
        QTest::newRow("ampersand, empty") << "ampersand" << "" << 0 << 0 << 0;
        // The raw string keeps the escape as six typed characters in the counts, while what is
        // shown is é and "!".
        QTest::newRow("json, an escaped letter") << "json" << R"(["",{"text":"\u00e9!","color":"#FF0000"}])" << 41 << 41 << 2;
    }
    // clang-format on
    void markupCounts() {
        QFETCH(QString, markup);
        QFETCH(QString, line);
        QFETCH(int, length);
        QFETCH(int, bytes);
        QFETCH(int, visible);
        OpenPreview();
        Preview()->SetMarkup(Markup(markup));
        C->Memo1->setPlainText(line);
        Idle();
        QCOMPARE(Number(P().Length), length);
        QCOMPARE(Number(P().Size), bytes);
        QCOMPARE(Number(P().Visible), visible);
        // The limit takes the line in its own unit, up to the last unit.
        for (const auto& [unit, count] :
             {std::pair{TCountUnit::Utf16, length}, std::pair{TCountUnit::Bytes, bytes}}) {
            // A limit one below an empty line can't exist: 0 - 1 in std::size_t would wrap to a
            // huge number.
            if (count == 0)
                continue;
            // The limit itself still fits and one less does not: for the first row 8 units or 10
            // bytes are enough, 7 or 9 are not.
            Preview()->SetLimit({std::size_t(count), unit});
            // The word "строка" has to be part of the check, as the refusal also ends in
            // "влезает".
            QVERIFY2(P().Limit->text().endsWith("строка влезает"), qPrintable(P().Limit->text()));
            Preview()->SetLimit({std::size_t(count - 1), unit});
            QVERIFY2(P().Limit->text().endsWith("НЕ влезает"), qPrintable(P().Limit->text()));
        }
    }

    // Lines no composer writes: codes cut short, numbers out of range, thousands of nested
    // tags, text that is not UTF-8. The preview shows what the target would and never fails.
    // clang-format off
    void hostileMarkupLines_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        // Takes QString and not C strings as MarkupRow does, so that rows can be built by
        // repetition and hold invalid or lone code units.
        const auto row = [](const char* name, const char* markup, const QString& line, const QString& shown) {
            QTest::addRow("%s: %s", markup, name) << markup << line << shown;
        };
        row("[", "bbcode", "[", "[");
        row("brackets", "bbcode", "[[[/]]][", "[[[/]]][");
        row("a tag cut short", "bbcode", "x[color=#FF0000", "x[color=#FF0000");
        row("a huge size", "bbcode", "[size=99999]x[/size]", "x");
        row("20,000 nested, closed", "bbcode", QString("[b]").repeated(20000) + "x" + QString("[/b]").repeated(20000), "x");
        // None of the tags is closed, so each is text; with the same number of closers in the row
        // above they all disappear.
        row("20,000 open", "bbcode", QString("[b]").repeated(20000) + "x", QString("[b]").repeated(20000) + "x");
        row("<", "minimessage", "<", "<");
        row("a backslash ends it", "minimessage", "x\\", "x\\");
        row("20,000 nested", "minimessage", QString("<b>").repeated(20000) + "x", "x");
        row("10,000 closers of nothing", "minimessage", QString("</b>").repeated(10000), QString("</b>").repeated(10000));
        row("a tag too long to be one", "minimessage", "<" + QString("a").repeated(1000) + ">", "<" + QString("a").repeated(1000) + ">");
        row("&", "ampersand", "&", "&");
        row("&#", "ampersand", "x&#", "x&#");
        // "&x" is left as text for want of six digits, and the two &F are legacy codes that show
        // nothing.
        row("&x cut short", "spigot", "&x&F&F", "&x");
        row("§", "section", "§", "§");
        row("\\x03", "irc", "\x03", "");
        row("\\x03 and three digits", "irc", "\x03" "123", "3");
        // Without a number the code ends the colours, and the comma after it is ordinary text.
        row("\\x03 and a comma", "irc", "\x03" ",", ",");
        // Three hex digits are not a colour: the control itself prints nothing, and the digits
        // stay in the text.
        row("\\x04 cut short", "irc", "\x04" "FFFx", "FFFx");
        row("ESC", "ansi", "\x1B", "");
        row("ESC [", "ansi", "\x1B[", "");
        row("a number too long for any integer", "ansi", "\x1B[99999999999999999999mx", "x");
        // Both sequences are whole, so they are hidden, but with their arguments lacking they set
        // nothing.
        row("38 with nothing after", "ansi", "\x1B[38mx\x1B[38;2mx", "xx");
        row("a private sequence", "ansi", "\x1B[?25lx", "x");
        // The é can't belong to a sequence: it ends the unfinished one, which is hidden, and is
        // shown itself.
        row("a letter not ASCII in a sequence", "ansi", "\x1B[1\u00E9x", "\u00E9x");
        row("an OSC never ended", "ansi", "x\x1B]0;title", "x");
        row("10,000 parameters", "ansi256", "\x1B[" + QString("38;5;").repeated(10000) + "mx", "x");
        // A thousand levels are read; the five thousand below are refused by the parser, and the
        // line is shown as any other that is no JSON.
        row("1,000 lists deep", "json", QString("[").repeated(1000) + "\"x\"" + QString("]").repeated(1000), "x");
        const QString tooDeep = QString("[").repeated(5000) + "\"x\"" + QString("]").repeated(5000);
        row("nested past what the parser takes: as typed", "json", tooDeep, tooDeep);
        // The raw string hands the escape to the JSON reader, which gives half a surrogate pair;
        // it is shown as it is and not dropped.
        row("a lone surrogate escaped", "json", R"(["\ud800x"])", QString(QChar(0xD800)) + "x");
        row("a colour's value is a list", "json", R"({"text":"a","color":["red"]})", "a");
        row("extra is no list", "json", R"({"text":"a","extra":"b"})", "a");
        for (const char* markup : {"bbcode", "minimessage", "ampersand", "spigot", "section", "irc", "irc99", "ansi", "ansi256", "json", "template"}) {
            // \xC3 wants a second byte that \x28 is not, and \xFF never occurs in UTF-8, so the
            // line reads a, U+FFFD, "(", U+FFFD. The same text is expected in each of the markups.
            row("invalid UTF-8", markup, QString::fromUtf8("a\xC3\x28\xFF"), QString::fromUtf8("a\xC3\x28\xFF"));
            row("a lone surrogate", markup, QString("a") + QChar(0xD800) + "b", QString("a") + QChar(0xD800) + "b");
        }
    }
    // clang-format on
    void hostileMarkupLines() {
        QFETCH(QString, markup);
        QFETCH(QString, line);
        QFETCH(QString, shown);
        OpenPreview();
        Preview()->SetMarkup(Markup(markup));
        C->Memo1->setPlainText(line);
        Idle();
        QCOMPARE(Rendered()->toPlainText(), shown);
        QCOMPARE(Number(P().Visible), PreviewText::Graphemes(shown));
        QCOMPARE(Number(P().Length), line.size());
    }

    // [size=] as forums read it: 1-7 as <font size>, a larger number as a percentage, or
    // with its unit.
    // clang-format off
    void bbCodeSizes_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("pixels");
        const int sizes[] = {10, 13, 16, 18, 24, 32, 48};
        for (int n = 1; n <= 7; ++n)
            QTest::addRow("size=%d", n) << QString("[size=%1]M[/size]").arg(n) << sizes[n - 1];
        // Numbers above 7 are percentages of 16 px: 150 is 24, and 85 is 13.6, rounded to 14.
        QTest::newRow("150%")  << "[size=150]M[/size]"  << 24;
        QTest::newRow("85%")   << "[size=85]M[/size]"   << 14;
        QTest::newRow("200%")  << "[size=200%]M[/size]" << 32;
        // A point is 4/3 of a pixel, so 12pt is 16 px.
        QTest::newRow("12pt")  << "[size=12pt]M[/size]" << 16;
        QTest::newRow("20px")  << "[size=20px]M[/size]" << 20;
        QTest::newRow("inner size wins") << "[size=3][size=7]M[/size][/size]" << 48;
        QTest::newRow("no size") << "M" << 16;
    }
    // clang-format on
    void bbCodeSizes() {
        QFETCH(QString, line);
        QFETCH(int, pixels);
        OpenPreview();
        Preview()->SetMarkup(TMarkup::BbCode);
        C->Memo1->setPlainText(line);
        Idle();
        QCOMPARE(ShownText(Rendered()), QString("M"));
        QCOMPARE(FormatAt(Rendered(), 0).intProperty(QTextFormat::FontPixelSize), pixels);
    }

    // A line the composer makes in each markup shows every character in the colour the
    // scheme gives it (the HTML line's), or the nearest of the palette's, bold by the default
    // tags; the counts are the line's. The game's codes show a typed § as its look-alike ⸹.
    void composedLinesInTheSchemesColours_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<int>("scheme");
        // Html and Template are left out: Html is the source of the expected colours, and Template
        // needs an element from the user.
        for (const TMarkupInfo& info : kMarkups)
            if (info.Markup != TMarkup::Html && info.Markup != TMarkup::Template)
                for (const TLineScheme scheme : {lsGold, lsRandom})
                    QTest::addRow("%s, scheme %d", info.Name.data(), int(scheme))
                        << QString::fromLatin1(info.Name.data(), info.Name.size()) << int(scheme);
    }
    void composedLinesInTheSchemesColours() {
        QFETCH(QString, markup);
        QFETCH(int, scheme);
        const TMarkupInfo& info = MarkupInfo(Markup(markup));
        // Besides emoji and accents the message has text that could pass for codes: [b], a
        // backslash, §l, and ",5", which after an IRC colour number would name a background.
        TLineRequest request{.Message =
                                 "Привет, chat! 👍🏽 e\u0301 🇺🇦 [b] \\ §l ,5",
                             .Scheme = TLineScheme(scheme)};
        // Composed before the markup is changed, for the colours alone. The seed 7 is used again
        // for the real line, so the random scheme deals out the same colours to both.
        const TColouredText expected =
            ColoursOfLine(QString::fromStdString(ComposeLineSeeded(request, 7)));
        request.Markup = info.Markup;
        request.OpenTags = info.OpenTags;
        request.CloseTags = info.CloseTags;
        const std::string bytes = ComposeLineSeeded(request, 7);
        const QString line = QString::fromStdString(bytes);
        OpenPreview();
        Preview()->SetMarkup(info.Markup);
        C->Memo1->setPlainText(line);
        Idle();
        const TColouredText shown = ColoursOfDocument(Rendered());
        QString message = QString::fromStdString(request.Message);
        // One character replaces one, so the indexes into the two lists of colours still match.
        if (info.Markup == TMarkup::Ampersand || info.Markup == TMarkup::Spigot ||
            info.Markup == TMarkup::Section)
            message.replace(u'\u00A7', u'\u2E39');
        QCOMPARE(shown.Text, message);
        for (qsizetype i = 0; i < shown.Text.size(); ++i)
            QVERIFY2(shown.Colours[i] == InPalette(info.Markup, expected.Colours[i]),
                     qPrintable(QString("character %1 (%2): \"%3\", the scheme's \"%4\"")
                                    .arg(i)
                                    .arg(shown.Text[i])
                                    .arg(shown.Colours[i], expected.Colours[i])));
        // A colour followed at once by "}" is a coloured run without " b" after it, so this finds
        // any coloured run that is not bold.
        QVERIFY(!RunsOfDocument(Rendered()).contains(QRegularExpression("#[0-9A-F]{6}}")));
        QCOMPARE(Number(P().Length), line.size());
        QCOMPARE(Number(P().Size), qsizetype(bytes.size()));
        QCOMPARE(Number(P().Visible), PreviewText::Graphemes(shown.Text));
    }

    // The same memo read in each markup the preview is told of, at once if it is shown, or
    // when it opens; the user's own element is read as HTML when it is an HTML tag.
    void followsTheMarkup() {
        OpenPreview();
        C->Memo1->setPlainText("<b>x</b>");
        Idle();
        // The two ways to see one memo: the tag read as bold, or shown as text.
        const QString html = "x{ b}", plain = "<b>x</b>{}";
        QCOMPARE(RunsOfDocument(Rendered()), html);
        const std::pair<TMarkup, QString> elements[] = {
            {TMarkup::Irc, {}},
            {TMarkup::Html, {}},
            {TMarkup::Template, "[c=#{hex}]{c}[/c]"},
            {TMarkup::Template, "<span style=\"color:#{hex}\">{c}</span>"},
            {TMarkup::MiniMessage, {}},
            {TMarkup::Css, {}},
        };
        for (const auto& [markup, element] : elements) {
            // No Idle() after it: a preview that is shown has to render the memo again before
            // SetMarkup() returns.
            Preview()->SetMarkup(markup, element);
            // Css counts as HTML, and so does a user's element that begins with "<";
            // "[c=#{hex}]{c}[/c]" does not, and its line is shown as typed.
            const bool asHtml =
                markup == TMarkup::Html || markup == TMarkup::Css || element.startsWith('<');
            const QString expected = markup == TMarkup::MiniMessage ? "x{ b}"
                                     : asHtml                       ? html
                                                                    : plain;
            QCOMPARE(RunsOfDocument(Rendered()), expected);
            QCOMPARE(Number(P().Visible), Graphemes(Rendered()->toPlainText()));
        }
        Preview()->close();
        // Both the markup and the memo change while the preview is closed; it has to read them
        // when it opens.
        Preview()->SetMarkup(TMarkup::BbCode);
        C->Memo1->setPlainText("[b]y[/b]");
        OpenPreview();
        QCOMPARE(RunsOfDocument(Rendered()), QString("y{ b}"));
        QCOMPARE(Preview()->Markup(), TMarkup::BbCode);
    }

    // A line in a markup of its own too long to render shows its beginning, read with the
    // whole line (the BBCode tags closed at its end count), and counts the whole line.
    void cutOfAHugeMarkupLine_data() {
        QTest::addColumn<QString>("markup");
        QTest::newRow("bbcode") << "bbcode";
        QTest::newRow("ansi256") << "ansi256";
        QTest::newRow("minimessage") << "minimessage";
        QTest::newRow("json") << "json";
    }
    void cutOfAHugeMarkupLine() {
        QFETCH(QString, markup);
        const TMarkupInfo& info = MarkupInfo(Markup(markup));
        const QString unit = "Привет 👋🏽 e\u0301! ";
        const int units = 200000 / 12;
        const TLineRequest request{.OpenTags = std::string(info.OpenTags),
                                   .CloseTags = std::string(info.CloseTags),
                                   .Message = unit.repeated(units).toStdString(),
                                   .Scheme = lsPink,
                                   .Markup = info.Markup};
        const QString line = QString::fromStdString(ComposeLineSeeded(request, 0));
        QVERIFY(line.size() > 20 * TPreview::kShownLength);
        OpenPreview();
        Preview()->SetMarkup(info.Markup);
        {
            // The braces end the step before Idle() lets the preview read the memo.
            const TMemo::TStep step(C->Memo1);
            C->Memo1->ReplaceWithLine(line);
        }
        Idle();
        QVERIFY(P().CutNote->isVisible());
        const TColouredText shown = ColoursOfDocument(Rendered());
        QVERIFY(shown.Text.size() > 1000);
        QVERIFY(Rendered()->characterCount() < TPreview::kShownLength);
        // The message is compared as a prefix: the cut may fall after any character, but nothing
        // may be lost or altered before it.
        QVERIFY(QString::fromStdString(request.Message).startsWith(shown.Text));
        QVERIFY(!shown.Colours.contains(""));
        QCOMPARE(Number(P().Length), line.size());
        QCOMPARE(Number(P().Size), line.toUtf8().size());
        // Here the last space counts, 16,666 × 12 = 199,992, unlike in HTML, where a space at the
        // end of a line is not shown.
        QCOMPARE(Number(P().Visible), Graphemes(unit) * units);
        // An edit at the far end still counts: in JSON, a last element more before the "]".
        const bool json = info.Markup == TMarkup::Json;
        // In JSON a bare letter after the "]" would make the line invalid and the preview would
        // show it as typed, so a whole element is added: four units typed, one character visible.
        const QString typed = json ? ",\"ё\"" : "ё";
        QTest::keyClick(C->Memo1, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End puts the cursor after the memo's last break; one step left passes the break,
        // the second the "]".
        for (int left = json ? 2 : 0; left > 0; --left) // back over the memo's break and "]"
            QTest::keyClick(C->Memo1, Qt::Key_Left);
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, C->Memo1, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        Idle();
        QCOMPARE(Number(P().Length), line.size() + typed.size());
        QCOMPARE(Number(P().Visible), Graphemes(unit) * units + 1);
        // Back to a short line: whole again.
        C->Memo1->setPlainText("short");
        Idle();
        QVERIFY(P().CutNote->isHidden());
        QCOMPARE(Rendered()->toPlainText(), QString("short"));
    }

    void keepsTheFocusInTheMainWindow() {
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        OpenPreview();
        // Gives the window system time to move the activation to the new window, if it were going
        // to.
        QTest::qWait(200);
        QVERIFY(Preview()->isVisible());
        QVERIFY(!Preview()->isModal());
        QCOMPARE(QApplication::activeWindow(), Form.get());
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        QCOMPARE(C->Edit3->selectedText(), C->Edit3->text()); // ready to be typed over
        // The text is still selected, so the typing replaces it; a focus lost and taken back would
        // show here.
        QTest::keyClicks(QApplication::focusWidget(), "typed");
        QCOMPARE(C->Edit3->text(), QString("typed"));
        QCOMPARE(Preview()->windowTitle(), QString("Предпросмотр"));
    }

    void openedFromTheMemosMenu() {
        C->Memo1->setPlainText("<i>x</i>");
        C->Memo1->setFocus();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                C->Memo1->viewport()->mapToGlobal(QPoint(5, 5)));
        // Returns with the menu still open, so it can be found as the active popup and its actions
        // read.
        QApplication::sendEvent(C->Memo1->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* preview = nullptr;
        int editing = 0;
        // Separators are left out, and the preview's own action is not counted among those for
        // editing.
        for (QAction* action : menu->actions()) {
            if (action->text() == "Предпросмотр")
                preview = action;
            else if (!action->isSeparator())
                ++editing;
        }
        QVERIFY(preview);
        QVERIFY(editing >= 5); // Undo, Redo, Cut, Copy, Paste, Delete, Select All
        QCOMPARE(preview->shortcut(), QKeySequence(Qt::Key_F3));
        preview->trigger();
        menu->close();
        QVERIFY(Preview() && Preview()->isVisible());
        Idle();
        QCOMPARE(Rendered()->toPlainText(), QString("x"));
    }

    void closesWithTheMainWindowAndByEsc() {
        OpenPreview();
        // With the attribute off, a preview left open doesn't keep the program running after the
        // main window closes.
        QVERIFY(!Preview()->testAttribute(Qt::WA_QuitOnClose));
        Form->close();
        QVERIFY(!Preview()->isVisible());

        Form->show();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        OpenPreview();
        // Past the moment an activation that comes with showing is handed back.
        QTest::qWait(800);
        Preview()->activateWindow();
        // A change of active window is answered later by the window system, so the check is
        // repeated until it holds or the time is up.
        QTRY_COMPARE(QApplication::activeWindow(), Preview());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!Preview()->isVisible());
        QVERIFY(Form->isVisible());
        // F3 opens it again, still following the memo.
        C->Memo1->setPlainText("again");
        // F3 goes to the focus widget, so the main window must be active again before
        // OpenPreview().
        Form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Form.get());
        OpenPreview();
        QCOMPARE(Rendered()->toPlainText(), QString("again"));
    }

    // The line may name images and style sheets; the preview reads no file for them (a
    // name such as /dev/zero would hang the window).
    void readsNoFileTheLineNames() {
        QTemporaryDir dir;
        const QString image = dir.filePath("red.png");
        // 50 by 50, so that an image read from the file can't be mistaken for the 1 by 1 expected
        // below.
        QImage red(50, 50, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(image));
        OpenPreview();
        C->Memo1->setPlainText(QString("<img src=\"%1\">x<img src=\"file://%1\">").arg(image));
        Idle();
        // Each image leaves one object replacement character in the text; without them only the x
        // remains.
        QCOMPARE(Rendered()->toPlainText().remove(QChar::ObjectReplacementCharacter), QString("x"));
        for (const QUrl& url : {QUrl(image), QUrl::fromLocalFile(image)}) {
            const QImage loaded =
                qvariant_cast<QImage>(Rendered()->resource(QTextDocument::ImageResource, url));
            // A 1 by 1 image is given for both names; the red picture would have come back as 50
            // by 50.
            QCOMPARE(loaded.size(), QSize(1, 1));
        }
    }

    void accessibleNames() {
        OpenPreview();
        // As a screen reader asks: a window by its caption, every control named and described.
        const QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Preview());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Предпросмотр"));
        for (QWidget* w :
             {static_cast<QWidget*>(P().View), static_cast<QWidget*>(P().DarkBackground),
              static_cast<QWidget*>(P().Length), static_cast<QWidget*>(P().Size),
              static_cast<QWidget*>(P().Visible)}) {
            const QAccessibleInterface* control = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(!control->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
            QVERIFY2(!control->text(QAccessible::Description).isEmpty(),
                     qPrintable(w->objectName()));
        }
        // A count is heard with its caption, and follows the line.
        C->Memo1->setPlainText(QStringLiteral("Привет"));
        // The name is updated some time after the memo changes, so it is waited for; the other two
        // are read once it has arrived. Six Cyrillic letters take 12 bytes.
        QTRY_COMPARE(P().Visible->accessibleName(), QStringLiteral("Видно знаков: 6"));
        QCOMPARE(P().Length->accessibleName(), QStringLiteral("Длина в поле ввода: 6"));
        QCOMPARE(P().Size->accessibleName(), QStringLiteral("Размер в UTF-8: 12"));
        // Both must be reachable with the Tab key, though the preview does not take the focus when
        // it opens.
        QVERIFY(P().View->focusPolicy() & Qt::TabFocus);
        QVERIFY(P().DarkBackground->focusPolicy() & Qt::TabFocus);
    }
};

int main(int argc, char** argv) {
    // The application must exist before the test makes its first window and stay until the tests
    // are over. qExec() takes the arguments too, so a single test or row can be named on the
    // command line.
    TApplication application(argc, argv);
    TPreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_test.moc"
