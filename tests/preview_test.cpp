// The preview on Qt's offscreen platform: the colours the rendered document gives every
// character against those read from the line's own text; the text, sizes, underline colours
// and glyph runs against tables of what a browser shows; the counts, following the memo,
// the backgrounds, the cut of a huge line, and the focus staying in the main window.
#include "Unit1.h"
#include "application.h"
#include "composer.h"
#include "linecolours.h"
#include "preview.h"
#include "previewhtml.h"
#include "previewtext.h"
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
    TColouredText result;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString colour = format.hasProperty(QTextFormat::ForegroundBrush)
                                       ? format.foreground().color().name().toUpper()
                                       : QString("");
            result.Text += fragment.text();
            for (qsizetype i = 0; i < fragment.text().size(); ++i)
                result.Colours << colour;
        }
    return result;
}

qsizetype Graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// The number in a count label, whatever separates its thousands.
qsizetype Number(const QLabel* label) {
    QString digits = label->text();
    digits.remove(QRegularExpression("[^0-9]"));
    return digits.toLongLong();
}

// The rendered text as a reader sees it, a line or block break as "\n"; an index in it is
// a position in the document.
QString ShownText(const QTextDocument* document) {
    QString text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        text += (text.isEmpty() && block == document->begin() ? "" : "\n") + block.text();
    return text.replace(QChar::LineSeparator, u'\n');
}

// The format of the character at `position` of the document.
QTextCharFormat FormatAt(const QTextDocument* document, int position) {
    QTextCursor cursor(const_cast<QTextDocument*>(document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The glyph runs drawn for `length` characters at `position`, once the block is laid out.
QList<QGlyphRun> GlyphRunsAt(const QTextDocument* document, int position, int length) {
    const QTextBlock block = document->findBlock(position);
    document->documentLayout()->blockBoundingRect(block);
    return block.layout()->glyphRuns(position - block.position(), length);
}

QString Hex(const QColor& colour) {
    return colour.name().toUpper();
}

} // namespace

class TPreviewTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TForm1> Form;
    Ui::TForm1* C = nullptr;

    TPreview* Preview() { return Form->Preview(); }
    Ui::TPreview& P() { return Preview()->Controls(); }
    const QTextDocument* Rendered() { return P().View->document(); }
    // Runs the event loop until it blocks once, as a running program does between events.
    static void Idle() {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    void OpenPreview() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QVERIFY(Preview());
        QVERIFY(QTest::qWaitForWindowExposed(Preview()));
        Idle();
    }
    void Make(int radio, const QString& message) {
        Form->findChild<QWidget*>(QString("RadioButton%1").arg(radio))
            ->setProperty("checked", true);
        C->Edit3->setText(message);
        C->Button1->click();
        Idle();
    }
    // Compares the rendered document's colours with those of `line`, up to the document's end.
    static void CompareColours(const QTextDocument* document, const QString& line) {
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
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }
    void cleanup() { Form.reset(); }

    // clang-format off
    void coloursOfEachScheme_data() {
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("message");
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
        const QString line = C->Memo1->Text().chopped(2);
        CompareColours(Rendered(), line);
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
            QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2), base);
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
        QTest::newRow("emoji ZWJ family") << "👨‍👩‍👧"                     << 8  << 18 << 1;
        QTest::newRow("flag")             << "🇺🇦"                       << 4  << 8  << 1;
        QTest::newRow("combining marks")  << "e\u0301a\u0308\u0323"     << 5  << 8  << 2;
        QTest::newRow("emoji, then a flag")   << "🙂🇷🇺"                 << 6  << 12 << 2;
        QTest::newRow("conjunct, one character") << "नमस्ते"            << 6  << 18 << 3;
        QTest::newRow("markup hidden")    << "<b>a&amp;b</b> <i>c</i>"  << 23 << 23 << 5;
        QTest::newRow("numeric entity joins") << "e&#769;!"             << 8  << 8  << 2;
        QTest::newRow("line breaks dropped")  << "ab\ncd\n"             << 4  << 4  << 4;
        QTest::newRow("spaces: none leads or ends") << "  a  b  "       << 8  << 8  << 3;
        QTest::newRow("spaces around a line break") << "a <BR/> b"      << 9  << 9  << 2;
        QTest::newRow("spaces around a block") << "a <div> b </div> c"  << 18 << 18 << 3;
        QTest::newRow("empty")            << ""                         << 0  << 0  << 0;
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
        QTest::newRow("< alone in a coloured element")
            << "<font color=\"#505000\"><</font><font color=\"#646400\">3</font>" << "<3" << 2;
        QTest::newRow("</> is nothing")          << "a</>b"          << "ab"          << 2;
        QTest::newRow("</ before a digit: a comment") << "a</3>b"    << "ab"          << 2;
        QTest::newRow("<? is a comment")         << "a<?x>b"         << "ab"          << 2;
        QTest::newRow("a comment")               << "a<!-- <b> -->b" << "ab"          << 2;
        QTest::newRow("entities")                << "&lt;3 &amp;"    << "<3 &"        << 4;
        QTest::newRow("&amp without ;")          << "a &amp b"       << "a & b"       << 5;
        QTest::newRow("not an entity")           << "&foo; &"        << "&foo; &"     << 7;
        // White space: a run is one space, none at a line's start or end.
        QTest::newRow("a run of spaces")         << "a   b"          << "a b"         << 3;
        QTest::newRow("leading and trailing")    << "  a b  "        << "a b"         << 3;
        QTest::newRow("tabs")                    << "a\t \tb"        << "a b"         << 3;
        QTest::newRow("across elements")         << "a <b> b</b> <i> c</i>" << "a b c" << 5;
        QTest::newRow("leading, in elements")    << "<b> </b><i> a</i>" << "a"        << 1;
        QTest::newRow("around a line break")     << "a <br> b"       << "a\nb"        << 2;
        QTest::newRow("no-break spaces stay")    << "a&nbsp;&nbsp;b" << "a\u00A0\u00A0b" << 4;
        QTest::newRow("kept in pre")             << "<pre>a  b</pre>" << "a  b"       << 4;
        QTest::newRow("blocks")                  << "a<div> b </div>c" << "a\nb\nc"   << 3;
        QTest::newRow("hidden elements")         << "a<script>x</script><style>y</style>b"
                                                 << "ab" << 2;
        QTest::newRow("20,000 nested elements") << QString("<b>").repeated(20000) + "x" << "x" << 1;
        QTest::newRow("<big> in <big> 10,000 times") << QString("<big>").repeated(10000) + "x" << "x" << 1;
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
        const int sizes[] = {10, 13, 16, 18, 24, 32, 48};
        for (int n = 1; n <= 7; ++n)
            QTest::addRow("size=%d", n) << QString("<font size=%1>M</font>").arg(n) << sizes[n - 1];
        QTest::newRow("size=8")     << "<font size=8>M</font>"      << 48;
        QTest::newRow("size=9")     << "<font size=9>M</font>"      << 48;
        QTest::newRow("size=100")   << "<font size=100>M</font>"    << 48;
        QTest::newRow("size=0")     << "<font size=0>M</font>"      << 10;
        QTest::newRow("size=+1")    << "<font size=+1>M</font>"     << 18;
        QTest::newRow("size=+4")    << "<font size=+4>M</font>"     << 48;
        QTest::newRow("size=+0")    << "<font size=+0>M</font>"     << 16;
        QTest::newRow("size=-1")    << "<font size=-1>M</font>"     << 13;
        QTest::newRow("size=-5")    << "<font size=-5>M</font>"     << 10;
        QTest::newRow("size=\" 5\"")  << "<font size=\" 5\">M</font>" << 24;
        QTest::newRow("size=5x")    << "<font size=5x>M</font>"     << 24;
        QTest::newRow("size=2.9")   << "<font size=2.9>M</font>"    << 13;
        QTest::newRow("size=x5, inside size=7") << "<font size=7><font size=x5>M</font></font>" << 48;
        QTest::newRow("size=\"\", inside size=1") << "<font size=1><font size=\"\">M</font></font>" << 10;
        QTest::newRow("no size")    << "M"                          << 16;
        QTest::newRow("inner size wins") << "<font size=7><b><font size=1>M</font></b></font>" << 10;
        // Monospace text's own default, 13 px, and keyword sizes scaled from it (Chromium's).
        QTest::newRow("code")       << "<code>M</code>"                          << 13;
        QTest::newRow("code in size=5") << "<font size=5><code>M</code></font>"  << 20;
        QTest::newRow("size=7 in tt") << "<tt><font size=7>M</font></tt>"        << 39;
        QTest::newRow("code in 20 px") << "<span style=\"font-size: 20px\"><code>M</code></span>" << 20;
        QTest::newRow("style 50% of size=7") << "<font size=7><span style=\"font-size:50%\">M</span></font>" << 24;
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
        const QString underlined = "<font color=#FF0000><u>a<font color=#00FF00>b</font></u></font>";
        QTest::newRow("underline, declared in red")   << underlined << 0 << "#FF0000" << "#FF0000" << false;
        QTest::newRow("underline of a green letter in <u> in red") << underlined << 1 << "#00FF00" << "#FF0000" << false;
        QTest::newRow("underline in the page's colour") << "<u><font color=#00FF00>b</font></u>" << 0 << "#00FF00" << "" << false;
        QTest::newRow("underline across a space")   << "<font color=#FF0000><u>a <font color=#00FF00>b</font></u></font>" << 1 << "#FF0000" << "#FF0000" << false;
        QTest::newRow("link: its own colour and underline") << "<a href=\"https://example.org\">l</a>" << 0 << "link" << "link" << false;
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
        QTest::newRow("color=chucknorris")            << "<font color=chucknorris>x</font>" << 0 << "#C00000" << "-" << false;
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
            const auto expected = [&](const QString& name) {
                return name == "link"   ? Hex(palette.color(QPalette::Link))
                       : name.isEmpty() ? Hex(palette.color(QPalette::Text))
                                        : name;
            };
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
        QTest::newRow("keycap")               << "a1️⃣b"                      << "1️⃣" << 3;
        QTest::newRow("heart with VS16")      << "a❤️b"                      << "❤️" << 3;
        QTest::newRow("two side by side")     << "a🤷🏻‍♀️🏳️‍🌈b"              << "🏳️‍🌈" << 4;
        const QString composed = QString::fromStdString(
            ComposeLineSeeded({"3", "<b>", "</b>", "a🤷🏻‍♀️🏳️‍🌈b", lsGold}, 0));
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
        QVERIFY(at > 0);
        const QList<QGlyphRun> runs = GlyphRunsAt(Rendered(), at, sequence.size());
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].glyphIndexes().size(), 1);
        QCOMPARE(runs[0].rawFont().familyName(), PreviewHtml::kEmojiFamily);
        for (const int letter : {0, int(shown.size()) - 1}) {
            const QList<QGlyphRun> around = GlyphRunsAt(Rendered(), letter, 1);
            QCOMPARE(around.size(), 1);
            QVERIFY(around[0].rawFont().familyName() != PreviewHtml::kEmojiFamily);
        }
        QCOMPARE(Number(P().Visible), visible);
    }

    // Read piece by piece, a line counts as read whole, wherever it is cut into pieces.
    void countsInPieces() {
        const QString line = "<font size=3><b><font color=\"#505000\">a</font>  &amp; "
                             "<i title=\"x y\">b\u0301c</i>  d</b></font>";
        const PreviewText::TPieceCounts whole = PreviewText::CountPiece(line, {});
        QCOMPARE(whole.Visible, 8); // a, space, &, space, b́, c, space, d
        for (qsizetype cut = 1; cut < line.size(); ++cut) {
            const qsizetype amp = line.indexOf("&amp;");
            if (line[cut] == u'\u0301' || (cut > amp && cut < amp + 5))
                continue; // pieces end between characters, outside entities
            const auto first = PreviewText::CountPiece(QStringView(line).left(cut), {});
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
        QTest::keyClicks(C->Memo1, "<b>c</b>");
        Idle();
        QCOMPARE(Rendered()->toPlainText(), QString("ac"));
        QCOMPARE(Number(P().Length), 9);
        QTest::keyClick(C->Memo1, Qt::Key_Z, Qt::ControlModifier);
        Idle();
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
        const int units = 200000 / 12;
        Make(3, unit.repeated(units));
        const QString line = C->Memo1->Text().chopped(2);
        QVERIFY(line.size() > 20 * TPreview::kShownLength);
        QVERIFY(P().CutNote->isVisible());
        QVERIFY(P().CutNote->text().contains("показано только"));
        // The shown part is the line's beginning, cut between two elements, every
        // character in its element's colour.
        const QString shown = ColoursOfDocument(Rendered()).Text;
        QVERIFY(shown.size() > 1000);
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
        QTest::sendKeyEvent(QTest::Click, C->Memo1, Qt::Key_unknown, QString("ё"), Qt::NoModifier);
        Idle();
        QCOMPARE(Number(P().Length), line.size() + 1);
        QCOMPARE(Number(P().Size), line.toUtf8().size() + 2);
        QCOMPARE(Number(P().Visible), Graphemes(unit) * units + 1); // the space, then ё
        // Back to a short line: whole again.
        Make(1, "short");
        QVERIFY(P().CutNote->isHidden());
        QCOMPARE(Rendered()->toPlainText(), QString("short"));
    }

    // The cut never falls inside a tag, an entity or a character.
    void shownEnd_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("end");
        QTest::newRow("fits") << "<b>ab</b>" << 20 << 9;
        QTest::newRow("inside a tag") << "ab<font color=red>c" << 8 << 2;
        QTest::newRow("after a tag") << "ab<i>cd" << 5 << 5;
        QTest::newRow("inside an entity") << "ab&amp;cd" << 5 << 2;
        QTest::newRow("after an entity") << "ab&amp;cd" << 7 << 7;
        QTest::newRow("inside a combining sequence") << "abe\u0301\u0301x" << 4 << 2;
        QTest::newRow("inside a surrogate pair") << "ab👋🏽x" << 3 << 2;
        QTest::newRow("a stray < is text") << "a < b c" << 4 << 4;
    }
    void shownEnd() {
        QFETCH(QString, line);
        QFETCH(int, limit);
        QFETCH(int, end);
        QCOMPARE(PreviewText::ShownEnd(line, limit), end);
    }

    void keepsTheFocusInTheMainWindow() {
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        OpenPreview();
        QTest::qWait(200);
        QVERIFY(Preview()->isVisible());
        QVERIFY(!Preview()->isModal());
        QCOMPARE(QApplication::activeWindow(), Form.get());
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        QCOMPARE(C->Edit3->selectedText(), C->Edit3->text()); // ready to be typed over
        QTest::keyClicks(QApplication::focusWidget(), "typed");
        QCOMPARE(C->Edit3->text(), QString("typed"));
        QCOMPARE(Preview()->windowTitle(), QString("Предпросмотр"));
    }

    void openedFromTheMemosMenu() {
        C->Memo1->setPlainText("<i>x</i>");
        C->Memo1->setFocus();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                C->Memo1->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(C->Memo1->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* preview = nullptr;
        int editing = 0;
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
        QVERIFY(!Preview()->testAttribute(Qt::WA_QuitOnClose));
        Form->close();
        QVERIFY(!Preview()->isVisible());

        Form->show();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        OpenPreview();
        // Past the moment an activation that comes with showing is handed back.
        QTest::qWait(800);
        Preview()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Preview());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!Preview()->isVisible());
        QVERIFY(Form->isVisible());
        // F3 opens it again, still following the memo.
        C->Memo1->setPlainText("again");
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
        QImage red(50, 50, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(image));
        OpenPreview();
        C->Memo1->setPlainText(QString("<img src=\"%1\">x<img src=\"file://%1\">").arg(image));
        Idle();
        QCOMPARE(Rendered()->toPlainText().remove(QChar::ObjectReplacementCharacter), QString("x"));
        for (const QUrl& url : {QUrl(image), QUrl::fromLocalFile(image)}) {
            const QImage loaded =
                qvariant_cast<QImage>(Rendered()->resource(QTextDocument::ImageResource, url));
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
        QTRY_COMPARE(P().Visible->accessibleName(), QStringLiteral("Видно знаков: 6"));
        QCOMPARE(P().Length->accessibleName(), QStringLiteral("Длина в поле ввода: 6"));
        QCOMPARE(P().Size->accessibleName(), QStringLiteral("Размер в UTF-8: 12"));
        QVERIFY(P().View->focusPolicy() & Qt::TabFocus);
        QVERIFY(P().DarkBackground->focusPolicy() & Qt::TabFocus);
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TPreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_test.moc"
