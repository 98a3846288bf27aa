// Our widget layer in the window: the single-line fields, the memo, the spinner, the bevel and
// the focus marks, emoji drawn whole.
#include "windowfixture.h"

namespace {

// The cell the memo's character at `at` takes on the screen, in the pixels of an image of its
// viewport taken at `ratio`.
QRect MemoCell(TMemo* memo, qreal ratio, int at) {
    QTextCursor cursor(memo->document());
    cursor.setPosition(at);
    const QRect before = memo->cursorRect(cursor);
    cursor.setPosition(at + 1);
    const QRect after = memo->cursorRect(cursor);
    const QRectF logical(before.left(), before.top(), after.left() - before.left(), before.height());
    return QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect();
}

} // namespace

class TWidgetsTest : public QObject, protected TWindowFixture {
    Q_OBJECT

  private slots:
    void init() { Start(); }
    void cleanup() { Stop(); }

    // Each line break pasted or dropped into a field becomes one space, nothing else changes,
    // and so the composed line holds no break but its closing CR LF.
    void fieldsTakeNoLineBreaks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("taken");
        QTest::newRow("Ctrl+V, CR LF and LF") << "Edit3"
                                              << "Ctrl+V"
                                              << "one\r\ntwo\nthree"
                                              << "one two three";
        QTest::newRow("Shift+Insert, CR, U+2028, U+2029") << "Edit3"
                                                          << "Shift+Insert"
                                                          << "a\rb\u2028c\u2029d"
                                                          << "a b c d";
        QTest::newRow("menu, runs of breaks") << "Edit3"
                                              << "menu"
                                              << "\r\r\n\n\rx\r\n\r\n"
                                              << "    x  ";
        QTest::newRow("drop, CR LF and LF") << "Edit3"
                                            << "drop"
                                            << "one\r\ntwo\nthree"
                                            << "one two three";
        QTest::newRow("Ctrl+V without breaks") << "Edit3"
                                               << "Ctrl+V"
                                               << "tab\tand  spaces"
                                               << "tab\tand  spaces";
        QTest::newRow("opening tags, Ctrl+V") << "Edit1"
                                              << "Ctrl+V"
                                              << "<b>\r\n<i>"
                                              << "<b> <i>";
        QTest::newRow("closing tags, drop") << "Edit2"
                                            << "drop"
                                            << "</i>\n</b>"
                                            << "</i> </b>";
        QTest::newRow("size, menu") << "Edit4"
                                    << "menu"
                                    << "+1\r\n"
                                    << "+1 ";
    }
    void fieldsTakeNoLineBreaks() {
        QFETCH(QString, field);
        QFETCH(QString, way);
        QFETCH(QString, text);
        QFETCH(QString, taken);
        auto* edit = qobject_cast<QLineEdit*>(Control(field));
        edit->setText("[]");
        edit->setFocus();
        edit->setCursorPosition(1);
        Clipboard()->setText(text);
        if (way == "Ctrl+V") {
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (way == "Shift+Insert") {
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (way == "menu") {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    edit->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(edit, &event);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            const QList<QAction*> actions = menu->actions();
            // Qt's entry, in the language Qt's texts are shown in.
            const QString pasteEntry = QCoreApplication::translate("QLineEdit", "&Paste");
            const auto paste = std::find_if(actions.begin(), actions.end(), [&](QAction* a) {
                return a->text().startsWith(pasteEntry);
            });
            QVERIFY(paste != actions.end());
            (*paste)->trigger();
            menu->close();
        } else {
            QMimeData data;
            data.setText(text);
            const QPointF at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRectF().center();
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
            QVERIFY(drop.isAccepted());
        }
        QCOMPARE(edit->text(), "[" + taken + "]");

        C->Button1->click();
        const QString line = Clipboard()->text();
        QCOMPARE(line, C->Memo1->Text());
        QCOMPARE(line.count('\r'), 1);
        QCOMPARE(line.count('\n'), 1);
        QVERIFY(line.endsWith("\r\n"));
    }

    // A focused field holding a long text keeps its cursor steady (a blink would re-shape
    // all of it); the desktop's blink comes back as soon as that ends.
    void steadyCursorForLongTexts_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("then"); // what happens next
        QTest::addColumn<int>("flashWhileFocused");
        QTest::addColumn<int>("flashAfter");
        const int steady = TEdit::kSteadyCursorLength;
        QTest::newRow("short text") << 100 << "" << 1000 << 1000;
        QTest::newRow("at the limit") << steady << "" << 1000 << 1000;
        QTest::newRow("long text, focus moves on") << steady + 1 << "Tab" << 0 << 1000;
        QTest::newRow("long text, typed over") << steady + 1 << "type" << 0 << 1000;
        QTest::newRow("long text, window closes") << steady + 1 << "close" << 0 << 1000;
    }
    void steadyCursorForLongTexts() {
        QFETCH(int, length);
        QFETCH(QString, then);
        QFETCH(int, flashWhileFocused);
        QFETCH(int, flashAfter);
        QStyleHints* hints = QGuiApplication::styleHints();
        hints->setCursorFlashTime(1000);
        C->Edit3->setText(QString(length, 'a'));
        C->Edit1->setFocus();
        QCOMPARE(hints->cursorFlashTime(), 1000);
        C->Edit3->setFocus();
        QCOMPARE(hints->cursorFlashTime(), flashWhileFocused);
        if (then == "Tab")
            QTest::keyClick(C->Edit3, Qt::Key_Tab);
        else if (then == "type")
            QTest::keyClicks(C->Edit3, "new"); // the whole text is selected on focus
        else if (then == "close")
            Form.reset();
        QCOMPARE(hints->cursorFlashTime(), flashAfter);
        hints->setCursorFlashTime(1000);
    }

    // A long message is held by the field, which shows its beginning and length: every key
    // answers at once however long it is, and the keys that change it act on it whole, each
    // undoable. Under the length, the field is Qt's own.
    void longMessageIsHeldWhole_data() {
        QTest::addColumn<QString>("start");   // the field's text before the paste
        QTest::addColumn<int>("cursor");      // where the paste goes; -1: all selected
        QTest::addColumn<QString>("keys");    // after the paste, space-separated
        QTest::addColumn<QString>("message"); // "M" stands for the long message pasted
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("pasted over the greeting") << "" << -1 << ""
                                                  << "M" << true << "M";
        QTest::newRow("pasted into a short text") << "ab" << 1 << ""
                                                  << "aMb" << true << "M";
        QTest::newRow("moved about in") << "" << -1 << "End Left Home"
                                        << "M" << true << "M";
        QTest::newRow("copied whole") << "" << -1 << "Clear Ctrl+C"
                                      << "M" << true << "M";
        QTest::newRow("cut whole") << "" << -1 << "Clear Ctrl+X"
                                   << "" << false << "M";
        QTest::newRow("deleted whole") << "" << -1 << "Backspace"
                                       << "" << false << "M";
        QTest::newRow("deleted, then undone") << "" << -1 << "Delete Ctrl+Z"
                                              << "M" << true << "M";
        QTest::newRow("typed over") << "" << -1 << "x y"
                                    << "xy" << false << "M";
        QTest::newRow("typed over, then undone") << "" << -1 << "x Ctrl+Z"
                                                 << "M" << true << "M";
        QTest::newRow("pasted over again") << "" << -1 << "Short Ctrl+V"
                                           << "short" << false << "short";
    }
    void longMessageIsHeldWhole() {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, keys);
        QFETCH(QString, message);
        QFETCH(bool, held);
        QFETCH(QString, clipboard);
        QString text;
        while (text.size() <= 100000)
            text += "Привет, чат! 😀 👍🏽 hello 🇷🇺 ";
        TEdit* edit = C->Edit3;
        edit->setFocus();
        edit->setText(start);
        if (cursor < 0)
            edit->selectAll();
        else
            edit->setCursorPosition(cursor);
        Clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QString pasted = start.isEmpty() ? text : start;
        if (!start.isEmpty())
            pasted.insert(cursor, text);
        QVERIFY(edit->HoldsLongMessage());
        QCOMPARE(edit->Message(), pasted);
        QVERIFY(edit->text().size() < 100); // what it shows is short
        QVERIFY(edit->text().startsWith(pasted.left(20)));
        for (const QString& key : keys.split(' ', Qt::SkipEmptyParts)) {
            if (key == "Clear")
                Clipboard()->clear();
            else if (key == "Short")
                Clipboard()->setText("short");
            else if (key.startsWith("Ctrl+"))
                QTest::keyClick(edit, key.back().toLatin1(), Qt::ControlModifier);
            else if (key.size() == 1)
                QTest::keyClick(edit, key[0].toLatin1());
            else
                QTest::keyClick(edit, key == "End"         ? Qt::Key_End
                                      : key == "Home"      ? Qt::Key_Home
                                      : key == "Left"      ? Qt::Key_Left
                                      : key == "Backspace" ? Qt::Key_Backspace
                                                           : Qt::Key_Delete);
        }
        QString expected = message;
        expected.replace("M", text);
        QCOMPARE(edit->Message(), expected);
        QCOMPARE(edit->HoldsLongMessage(), held);
        if (!held)
            QCOMPARE(edit->text(), expected);
        QCOMPARE(Clipboard()->text(), clipboard == "M" ? text : clipboard);
    }

    // A held message's summary shows its beginning however the field came by it and
    // whatever selects it whole: pasted, set, focused by Tab, Ctrl+A after End.
    void longMessageShowsItsBeginning() {
        QString text = "Начало сообщения ";
        while (text.size() <= 20000)
            text += "Жук 🐞 ok! ";
        TEdit* edit = C->Edit3;
        const auto showsBeginning = [edit](const char* after) {
            QVERIFY2(edit->cursorPosition() == 0, after);
            // The field draws from its first character on: the cursor stands at its left edge.
            QVERIFY2(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < edit->width() / 4,
                     after);
        };
        edit->setFocus();
        Clipboard()->setText(text);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(edit->HoldsLongMessage());
        showsBeginning("pasted");
        QCOMPARE(edit->selectedText(), edit->text());
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        showsBeginning("Ctrl+A");
        QCOMPARE(edit->selectedText(), edit->text());
        C->Edit1->setFocus();
        edit->SetMessage(text + "!");
        showsBeginning("set while elsewhere");
        QTest::keyClick(C->Edit1, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(edit->hasFocus());
        showsBeginning("focused by the keys");
        QCOMPARE(edit->selectedText(), edit->text());
        QVERIFY(edit->text().startsWith("Начало сообщения Жук"));
    }

    // Make takes a held message whole, and Ctrl+Z after it brings it back whole.
    void makeTakesAHeldMessage() {
        QString text;
        while (text.size() <= 20000)
            text += "Жук 🐞 ok! ";
        C->Edit3->SetMessage(text);
        QVERIFY(C->Edit3->HoldsLongMessage());
        C->Button1->click();
        QCOMPARE(C->Memo1->Text(), Expected("3", "<b>", "</b>", text, lsGold) + "\r\n");
        QCOMPARE(C->Edit3->Message(), QString());
        QTest::keyClick(C->Edit3, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(C->Edit3->Message(), text);
        QVERIFY(C->Edit3->HoldsLongMessage());
    }

    // The history frees what it would hold beyond its bound: a text longer than that,
    // replaced by About, is gone for good, and so Ctrl+Z has nothing to bring back.
    void memoHistoryHasABound() {
        const QString huge = QString("<font color=\"#505000\">x</font> ")
                                 .repeated(TMemo::kHistoryLength / 31 + 1);
        QVERIFY(huge.size() > TMemo::kHistoryLength);
        C->Memo1->AppendLine(huge);
        C->Button2->click();
        const QString about = C->Memo1->Text();
        QVERIFY(about.startsWith("Прога написана да "));
        C->Memo1->setFocus();
        QTest::keyClick(C->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(C->Memo1->Text(), QString()); // About's own step, from the emptied memo
        QVERIFY(!C->Memo1->document()->isUndoAvailable());
    }

    // A long line is held in pieces; the memo's text, the clipboard and edits at the
    // joins must behave as if it were one line.
    void memoHoldsALongLineWhole() {
        const QString line = Expected(
            "3", "<b>", "</b>", QString("Привет 👋🏽 e\u0301! ").repeated(2000), lsPink);
        QVERIFY(line.size() > 3 * TMemo::kPieceLength);
        C->Memo1->AppendLine(line);
        QVERIFY(C->Memo1->blockCount() > 3);
        QCOMPARE(C->Memo1->Text(), line + "\r\n");
        C->Memo1->SelectAll();
        C->Memo1->CopyToClipboard();
        QCOMPARE(Clipboard()->text(), line + "\r\n");
        C->Memo1->AppendLine("next");
        QCOMPARE(C->Memo1->Text(), line + "\r\nnext\r\n");
    }

    // A line up to thousands of characters is one piece, so it wraps exactly as one
    // paragraph: the same visual lines, starting at the same characters.
    void memoWrapsALineAsOneParagraph_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("300 characters") << QString("Привет, чат! ").repeated(23) + "!";
        QTest::newRow("2,000 characters")
            << QString("Привет, чат! Hi 👋🏽 ").repeated(111) + "!!";
        QTest::newRow("2,000 emoji") << QString("👋🏽").repeated(2000);
        // Longer lines come in pieces, cut where the line wraps anyway. A character or two
        // more in front moves the cut's place among the visual lines.
        for (const char* front : {"", "a", "ab", "abc"})
            QTest::newRow(qPrintable(
                QString("6,000 characters in two pieces, %1 in front").arg(strlen(front))))
                << front + QString("Привет, чат! Hi 👋🏽 ").repeated(333);
        QTest::newRow("12,000 characters in four pieces")
            << QString("Привет, чат! Hi 👋🏽 ").repeated(666);
    }
    void memoWrapsALineAsOneParagraph() {
        QFETCH(QString, message);
        C->Edit3->setText(message);
        C->Button1->click();
        const QString line = Expected("3", "<b>", "</b>", message, lsGold);
        QCOMPARE(C->Memo1->Text(), line + "\r\n");

        QPlainTextEdit whole(Form.get());
        whole.setGeometry(C->Memo1->geometry());
        whole.setFont(C->Memo1->font());
        whole.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        whole.setPlainText(line);
        whole.show();
        QCOMPARE(whole.viewport()->width(), C->Memo1->viewport()->width());
        const auto lineStarts = [](QPlainTextEdit* edit) {
            QList<int> starts;
            int offset = 0;
            for (QTextBlock block = edit->document()->firstBlock();
                 block.isValid() && block.length() > 1; block = block.next()) {
                edit->document()->documentLayout()->blockBoundingRect(block); // lays it out
                for (int i = 0; i < block.layout()->lineCount(); ++i)
                    starts << offset + block.layout()->lineAt(i).textStart();
                offset += block.length() - 1;
            }
            return starts;
        };
        const QList<int> expected = lineStarts(&whole);
        QVERIFY(expected.size() > 1);
        QCOMPARE(lineStarts(C->Memo1), expected);
    }

    // Keys at a join between two pieces of a line act as they do on the line as one paragraph.
    void memoEditsAtAJoin_data() {
        QTest::addColumn<int>(
            "side"); // cursor at the end of a piece (0) or the start of the next (1)
        QTest::addColumn<QTestEventList>("keys");
        const auto keys = [](QList<QPair<int, Qt::KeyboardModifiers>> clicks,
                             const QString& typed) {
            QTestEventList list;
            for (const auto& [key, modifiers] : clicks)
                list.addKeyClick(Qt::Key(key), modifiers);
            list.addKeyClicks(typed);
            return list;
        };
        const Qt::KeyboardModifiers none, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        const QList<QPair<const char*, QTestEventList>> rows = {
            {"Enter", keys({{Qt::Key_Return, none}}, "")},
            {"Enter undone", keys({{Qt::Key_Return, none}, {Qt::Key_Z, ctrl}}, "")},
            {"Backspace", keys({{Qt::Key_Backspace, none}}, "")},
            {"Delete", keys({{Qt::Key_Delete, none}}, "")},
            {"Backspace twice", keys({{Qt::Key_Backspace, none}, {Qt::Key_Backspace, none}}, "")},
            {"Ctrl+Backspace", keys({{Qt::Key_Backspace, ctrl}}, "")},
            {"Ctrl+Delete", keys({{Qt::Key_Delete, ctrl}}, "")},
            {"Right", keys({{Qt::Key_Right, none}}, "x")},
            {"Left", keys({{Qt::Key_Left, none}}, "x")},
            {"Ctrl+Right", keys({{Qt::Key_Right, ctrl}}, "x")},
            {"Ctrl+Left", keys({{Qt::Key_Left, ctrl}}, "x")},
            {"Shift+Right", keys({{Qt::Key_Right, shift}}, "y")},
            {"Shift+Left", keys({{Qt::Key_Left, shift}}, "y")},
            {"Ctrl+Shift+Right", keys({{Qt::Key_Right, ctrl | shift}}, "y")},
            {"Ctrl+Shift+Left", keys({{Qt::Key_Left, ctrl | shift}}, "y")},
        };
        for (const auto& [name, list] : rows)
            for (int side : {0, 1})
                QTest::newRow(
                    qPrintable(QString("%1 at the %2")
                                   .arg(name, side ? "start of a piece" : "end of a piece")))
                    << side << list;
    }
    void memoEditsAtAJoin() {
        QFETCH(int, side);
        QFETCH(QTestEventList, keys);
        const QString line = Expected("3", "<b>", "</b>",
                                      QString("abc ").repeated(TMemo::kPieceLength / 100), lsGold);
        C->Memo1->AppendLine(line);
        const int join = C->Memo1->document()->firstBlock().length() - 1;
        QVERIFY(join > 0 && join < line.size());
        QTextCursor cursor = C->Memo1->textCursor();
        cursor.setPosition(join + side);
        C->Memo1->setTextCursor(cursor);
        C->Memo1->setFocus();
        keys.simulate(C->Memo1);

        QPlainTextEdit whole;
        whole.setPlainText(line);
        cursor = whole.textCursor();
        cursor.setPosition(join);
        whole.setTextCursor(cursor);
        keys.simulate(&whole);
        const QString expected = whole.toPlainText().replace("\n", "\r\n") + "\r\n";
        QVERIFY(C->Memo1->Text() == expected); // not QCOMPARE: the texts are long
    }

    void memoPastesLineBreaksAsTheyAre() {
        const QString line = Expected("3", "<b>", "</b>", QString("abc ").repeated(400), lsGold);
        C->Memo1->AppendLine(line);
        const int join = C->Memo1->document()->firstBlock().length() - 1;
        QTextCursor cursor = C->Memo1->textCursor();
        cursor.setPosition(join - 3);
        C->Memo1->setTextCursor(cursor);
        Clipboard()->setText("p\r\nq\nr");
        C->Memo1->paste();
        QString expected = line;
        expected.insert(join - 3, "p\r\nq\r\nr");
        QCOMPARE(C->Memo1->Text(), expected + "\r\n");
        C->Memo1->undo();
        QCOMPARE(C->Memo1->Text(), line + "\r\n");
    }

    void memoAppendsBreaksInsideALine() {
        C->Memo1->AppendLine("a\r\nb\nc\rd");
        QCOMPARE(C->Memo1->Text(), QString("a\r\nb\r\nc\r\nd\r\n"));
        C->Memo1->Clear();
        C->Memo1->AppendLine("");
        QCOMPARE(C->Memo1->Text(), QString("\r\n"));
    }

    // Make's fill: the memo holds the line alone, selected, and the clipboard the memo's
    // text, also for a long line in pieces and for a line holding breaks (made CR LF).
    void memoReplacedWithALine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text"); // the memo's and the clipboard's
        QTest::newRow("short") << QString("<b>hi</b>") << QString("<b>hi</b>\r\n");
        QTest::newRow("empty") << QString() << QString("\r\n");
        const QString longLine = QString("<font color=\"#FFD700\">ж</font>").repeated(20000);
        QTest::newRow("in pieces") << longLine << longLine + "\r\n";
        QTest::newRow("breaks") << QString("a\u2028b\nc") << QString("a\r\nb\r\nc\r\n");
    }
    void memoReplacedWithALine() {
        QFETCH(QString, line);
        QFETCH(QString, text);
        C->Memo1->setPlainText("an earlier line");
        {
            const TMemo::TStep step(C->Memo1);
            C->Memo1->ReplaceWithLine(line);
        }
        QVERIFY(C->Memo1->Text() == text);
        QVERIFY(Clipboard()->text() == text);
        QVERIFY(C->Memo1->textCursor().selectedText().size() == C->Memo1->document()->characterCount() - 1);
        C->Memo1->undo();
        QCOMPARE(C->Memo1->Text(), QString("an earlier line"));
    }

    // Codes that print nothing are shown as their control pictures and read back as the
    // codes; a picture the line itself holds (the composer writes one for a code typed in an
    // IRC message) stays a picture through edits, undo, the clipboard and input methods, and
    // so does one put in as plain text. Each action is "verb position [text]": type (a key's
    // text), ime (an input method's commit), paste (the text on the clipboard, pasted), insert
    // and set (the text put in as plain text, set as the whole text), delete (the key),
    // undo, and "move from to at" (cut, then pasted at `at` of the text left).
    // clang-format off
    void memoShowsCodesAsPictures_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("shown"); // the memo's paragraph
        QTest::addColumn<QString>("held");  // its text, and the clipboard's
        const QString irc = "\x03" "04a\x02" "b\u2402\x0F"; // a code and a held picture alike
        QTest::newRow("codes as pictures")     << "\x03" "04a\x02" "b\x1B[0m\x7F\x01" << QStringList()
                                               << "\u2403" "04a\u2402b\u241B[0m\u2421\u2401" << "\x03" "04a\x02" "b\x1B[0m\x7F\x01";
        QTest::newRow("held pictures stay")    << irc << QStringList()
                                               << "\u2403" "04a\u2402b\u2402\u240F" << irc;
        QTest::newRow("tab as it is")          << "a\tb\u2409" << QStringList() << "a\tb\u2409" << "a\tb\u2409";
        QTest::newRow("letter after a code")   << irc << QStringList{"type 5 x"}
                                               << "\u2403" "04a\u2402xb\u2402\u240F" << "\x03" "04a\x02xb\u2402\x0F";
        QTest::newRow("picture after a code")  << irc << QStringList{"type 5 \u2402"}
                                               << "\u2403" "04a\u2402\u2402b\u2402\u240F" << "\x03" "04a\x02\u2402" "b\u2402\x0F";
        QTest::newRow("code after a held picture") << irc << QStringList{"paste 7 \x03"}
                                               << "\u2403" "04a\u2402b\u2402\u2403\u240F" << "\x03" "04a\x02" "b\u2402\x03\x0F";
        QTest::newRow("letter after a held picture") << irc << QStringList{"type 7 x"}
                                               << "\u2403" "04a\u2402" "b\u2402x\u240F" << "\x03" "04a\x02" "b\u2402x\x0F";
        QTest::newRow("input method's picture") << irc << QStringList{"ime 5 \u2403"}
                                               << "\u2403" "04a\u2402\u2403" "b\u2402\u240F" << "\x03" "04a\x02\u2403" "b\u2402\x0F";
        QTest::newRow("input method's picture undone") << irc << QStringList{"ime 5 \u2403", "undo 0"}
                                               << "\u2403" "04a\u2402" "b\u2402\u240F" << irc;
        QTest::newRow("code deleted and undone") << irc << QStringList{"delete 4", "undo 0"}
                                               << "\u2403" "04a\u2402" "b\u2402\u240F" << irc;
        QTest::newRow("held picture deleted and undone") << irc << QStringList{"delete 6", "undo 0"}
                                               << "\u2403" "04a\u2402" "b\u2402\u240F" << irc;
        QTest::newRow("pasted codes and pictures") << "ab" << QStringList{"paste 1 \x02\u2402\x1B\u241B"}
                                               << "a\u2402\u2402\u241B\u241B" "b" << "a\x02\u2402\x1B\u241B" "b";
        QTest::newRow("moved by cut and paste") << irc << QStringList{"move 4 7 0"}
                                               << "\u2402" "b\u2402\u2403" "04a\u240F" << "\x02" "b\u2402\x03" "04a\x0F";
        QTest::newRow("inserted as plain text") << irc << QStringList{"insert 3 \u2402"}
                                               << "\u2403" "04\u2402" "a\u2402" "b\u2402\u240F" << "\x03" "04\u2402" "a\x02" "b\u2402\x0F";
        QTest::newRow("set as the whole text") << "" << QStringList{"set 0 \x03" "04\u2402\x02"}
                                               << "\u2403" "04\u2402\u2402" << "\x03" "04\u2402\x02";
        QTest::newRow("typed over a selection") << irc << QStringList{"move 4 5 4", "type 4 \u2402"}
                                               << "\u2403" "04a\u2402\u2402" "b\u2402\u240F" << "\x03" "04a\u2402\x02" "b\u2402\x0F";
    }
    // clang-format on
    void memoShowsCodesAsPictures() {
        QFETCH(QString, line);
        QFETCH(QStringList, actions);
        QFETCH(QString, shown);
        QFETCH(QString, held);
        TMemo* memo = C->Memo1;
        memo->AppendLine(line);
        memo->setFocus();
        for (const QString& action : actions) {
            const QString verb = action.section(' ', 0, 0);
            const int at = action.section(' ', 1, 1).toInt();
            const QString text = action.section(' ', 2);
            QTextCursor cursor = memo->textCursor();
            cursor.setPosition(at);
            memo->setTextCursor(cursor);
            if (verb == "type") {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
                QApplication::sendEvent(memo, &key);
            } else if (verb == "ime") {
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QApplication::sendEvent(memo, &commit);
            } else if (verb == "paste") {
                Clipboard()->setText(text);
                memo->paste();
            } else if (verb == "insert") {
                memo->insertPlainText(text);
            } else if (verb == "set") {
                memo->setPlainText(text + "\n");
            } else if (verb == "delete") {
                QTest::keyClick(memo, Qt::Key_Delete);
            } else if (verb == "undo") {
                memo->undo();
            } else if (verb == "move") {
                cursor.setPosition(action.section(' ', 2, 2).toInt(), QTextCursor::KeepAnchor);
                memo->setTextCursor(cursor);
                memo->cut();
                cursor = memo->textCursor();
                cursor.setPosition(action.section(' ', 3, 3).toInt());
                memo->setTextCursor(cursor);
                memo->paste();
            }
        }
        const QTextBlock block = memo->document()->firstBlock();
        QCOMPARE(block.text(), shown);
        QCOMPARE(TMemo::TextOf(block), held);
        QCOMPARE(memo->Text(), held + "\r\n");
        memo->SelectAll();
        memo->CopyToClipboard();
        QCOMPARE(Clipboard()->text(), held + "\r\n");
    }

    // Make's fill gives the clipboard the line's own codes, the memo their pictures, also for
    // a line in pieces that holds pictures of its own here and there.
    void memoReplacedWithALineOfCodes() {
        const QString element = "\x03"
                                "04ab\x1B[1m";
        QString line = element.repeated(TMemo::kPieceLength / element.size() * 2 + 7);
        for (const qsizetype at : {qsizetype(0), line.size() / 2, line.size() - 1})
            line.insert(at, QChar(0x2402));
        {
            const TMemo::TStep step(C->Memo1);
            C->Memo1->ReplaceWithLine(line);
        }
        QVERIFY(C->Memo1->blockCount() > 2);
        QVERIFY(Clipboard()->text() == line + "\r\n");
        QVERIFY(C->Memo1->Text() == line + "\r\n");
        QString shown;
        for (QTextBlock block = C->Memo1->document()->firstBlock(); block.isValid();
             block = block.next())
            shown += block.text();
        QVERIFY(shown == QString(line).replace("\x03", "\u2403").replace("\x1B", "\u241B"));
    }

    // The codes of IRC and terminal lines are drawn as small boxes labelled with their names
    // in the memo's font: as tall as its capitals, wide enough for the name, STX and ETX told
    // apart; a picture the line holds as itself keeps its glyph. The line is held and copied
    // as it was, codes and all.
    void memoDrawsCodesAsLabelledBoxes() {
        const QString line = "\x02"
                             "b\x02 \x03"
                             "04,01r\x03 \x0F\x1B[1mz" +
                             QString(QChar(0x2402)) + "\x7F";
        {
            const TMemo::TStep step(C->Memo1);
            C->Memo1->ReplaceWithLine(line);
        }
        QCOMPARE(C->Memo1->Text(), line + "\r\n");
        QCOMPARE(Clipboard()->text(), line + "\r\n");
        C->Memo1->SelectAll();
        C->Memo1->CopyToClipboard();
        QCOMPARE(Clipboard()->text(), line + "\r\n");
        QTextCursor none = C->Memo1->textCursor();
        none.clearSelection();
        C->Memo1->setTextCursor(none);

        const QImage image = C->Memo1->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QFontMetricsF metrics(C->Memo1->font());
        const auto cell = [&](int at) { return MemoCell(C->Memo1, ratio, at); };
        // The label's rows: where the text colour is drawn near enough at full strength (the
        // box's border and ground are paler).
        const auto label = [&](const QRect& r) {
            int first = -1, last = -1;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(image.pixel(x, y)) < 80) {
                        if (first < 0)
                            first = y;
                        last = y;
                        break;
                    }
            return first < 0 ? 0 : last - first + 1;
        };
        struct TCode {
            int At;
            const char* Name;
        };
        QHash<QString, QImage> drawn;
        for (const TCode& code : {TCode{0, "STX"}, TCode{2, "STX"}, TCode{4, "ETX"},
                                  TCode{11, "ETX"}, TCode{13, "SI"}, TCode{14, "ESC"},
                                  TCode{20, "DEL"}}) {
            const QRect r = cell(code.At);
            QVERIFY2(r.width() >= (metrics.horizontalAdvance(code.Name) + 4) * ratio,
                     qPrintable(QString("%1: %2 px wide").arg(code.Name).arg(r.width())));
            QVERIFY2(label(r) >= (metrics.capHeight() - 1) * ratio,
                     qPrintable(QString("%1: %2 px tall").arg(code.Name).arg(label(r))));
            drawn[code.Name] = image.copy(r);
        }
        const auto differ = [](const QImage& a, const QImage& b) {
            int count = 0;
            for (int y = 0; y < std::min(a.height(), b.height()); ++y)
                for (int x = 0; x < std::min(a.width(), b.width()); ++x)
                    count += qGray(a.pixel(x, y)) / 64 != qGray(b.pixel(x, y)) / 64;
            return count;
        };
        QVERIFY(differ(drawn["STX"], drawn["ETX"]) >= 10);
        QVERIFY(differ(drawn["SI"], drawn["ESC"]) >= 10);
        // The line's own picture of STX is its glyph, with no room made for a box.
        const QRect own = cell(19);
        QVERIFY(own.width() <= (metrics.horizontalAdvance(QChar(0x2402)) + 1) * ratio);
        QVERIFY(own.width() < cell(0).width());

        // A paragraph of more codes than that, or longer, keeps the pictures: a box is a
        // format, and Qt lays out a paragraph of many formats in a time growing with their
        // number times its lines.
        const qsizetype most = TMemo::kMostCodeBoxes;
        const QString filler(TMemo::kCodeBoxesUpTo - 3 * most, 'y');
        for (const auto& [many, boxes] :
             {std::pair{QString("\x03" "4x").repeated(most) + filler, true},
              std::pair{QString("\x03" "4x").repeated(most + 1), false},
              std::pair{QString("\x03" "4x").repeated(most) + filler + "y", false}}) {
            {
                const TMemo::TStep step(C->Memo1);
                C->Memo1->ReplaceWithLine(many);
            }
            QCOMPARE(C->Memo1->Text(), many + "\r\n");
            QCOMPARE(cell(0).width() >= (metrics.horizontalAdvance("ETX") + 4) * ratio, boxes);
        }
    }

    // Qt draws the punctuation after a letter in that letter's script: after Devanagari,
    // which the memo's font lacks, "</" came in the Devanagari font, "/" more than twice as
    // wide. The markup keeps the memo's font's widths and is drawn; so are two codes in a row,
    // which Qt holds as one range of formats.
    void memoKeepsItsFontAfterAScript() {
        const QString devanagari = QString::fromUtf8("\u0928\u092E\u0938\u094D\u0924\u0947");
        const QString line = "<font color=\"#FFD700\">" + devanagari + "</font> <b>" +
                             devanagari + " 12, (x)</b>\x02\x02";
        {
            const TMemo::TStep step(C->Memo1);
            C->Memo1->ReplaceWithLine(line);
        }
        QCOMPARE(C->Memo1->Text(), line + "\r\n");
        const QImage image = C->Memo1->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QFontMetricsF metrics(C->Memo1->font());
        const auto cell = [&](int at) { return MemoCell(C->Memo1, ratio, at); };
        const auto inked = [&](const QRect& r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        const int first = line.indexOf("</font>");
        const int second = line.indexOf(" 12, (x)");
        for (int at : {first, first + 1, second + 1, second + 2, second + 3, second + 5, second + 7}) {
            const QRect r = cell(at);
            QVERIFY2(std::abs(r.width() - metrics.horizontalAdvance(line[at]) * ratio) <= 1.5 * ratio,
                     qPrintable(QString("'%1' at %2: %3 px, the font's %4")
                                    .arg(line[at]).arg(at).arg(r.width())
                                    .arg(metrics.horizontalAdvance(line[at]))));
            QVERIFY2(inked(r), qPrintable(QString("'%1' at %2 not drawn").arg(line[at]).arg(at)));
        }
        const int codes = line.indexOf('\x02');
        for (int at : {codes, codes + 1})
            QVERIFY2(cell(at).width() >= (metrics.horizontalAdvance("STX") + 4) * ratio && inked(cell(at)),
                     qPrintable(QString("STX at %1").arg(at)));
    }

    // The stretches of text set in the colour emoji font: each emoji sequence whole (a
    // keycap with its digit), neighbours joined; symbols a text font draws stay in it.
    // clang-format off
    void emojiRuns_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("runs");
        QTest::newRow("plain text")              << "Привет, chat! <b>"          << QStringList();
        QTest::newRow("sequence between letters") << "a🤷🏻‍♀️b"                   << QStringList{"🤷🏻‍♀️"};
        QTest::newRow("between Cyrillic")        << "Привет🏳️‍🌈мир"             << QStringList{"🏳️‍🌈"};
        QTest::newRow("keycap takes its digit")  << "x1️⃣2"                      << QStringList{"1️⃣"};
        QTest::newRow("keycap first")            << "#️⃣!"                       << QStringList{"#️⃣"};
        QTest::newRow("two flags side by side")  << "🇺🇦🇵🇱."                    << QStringList{"🇺🇦🇵🇱"};
        QTest::newRow("in a made line")          << "<font color=\"#505000\">👍🏽</font><font color=\"#646400\">é</font>" << QStringList{"👍🏽"};
        QTest::newRow("text symbols stay text")  << "™ ↔ ❤ →"                     << QStringList();
        QTest::newRow("heart asked as emoji")    << "❤ ❤️"                        << QStringList{"❤️"};
        QTest::newRow("after a line break")      << "\r\n🙂"                     << QStringList{"🙂"};
    }
    // clang-format on
    void emojiRuns() {
        QFETCH(QString, text);
        QFETCH(QStringList, runs);
        QVERIFY2(QFontDatabase::families().contains(PreviewHtml::kEmojiFamily),
                 "the colour emoji font is missing: run scripts/setup.sh");
        QStringList got;
        for (const QTextLayout::FormatRange& run : EmojiFont::Runs(text)) {
            got << text.mid(run.start, run.length);
            QCOMPARE(run.format.fontFamilies().toStringList(),
                     QStringList{PreviewHtml::kEmojiFamily});
            QCOMPARE(run.format.fontStyleStrategy(), QFont::NoFontMerging);
        }
        QCOMPARE(got, runs);
    }

    // The memo draws each emoji sequence of a made line as one glyph of the colour emoji
    // font, as the preview does, and the letters around it in the form's font.
    void memoDrawsAnEmojiSequenceAsOneGlyph_data() {
        QTest::addColumn<QString>("sequence");
        QTest::newRow("shrug, skin tone, female sign") << "🤷🏻‍♀️";
        QTest::newRow("rainbow flag") << "🏳️‍🌈";
        QTest::newRow("kiss, four people") << "👩‍❤️‍💋‍👨";
        QTest::newRow("keycap") << "1️⃣";
    }
    void memoDrawsAnEmojiSequenceAsOneGlyph() {
        QFETCH(QString, sequence);
        QVERIFY2(QFontDatabase::families().contains(PreviewHtml::kEmojiFamily),
                 "the colour emoji font is missing: run scripts/setup.sh");
        C->Edit3->setText("a" + sequence + "b");
        C->Button1->click();
        const QTextDocument* document = C->Memo1->document();
        const QTextBlock block = document->firstBlock();
        const int at = block.text().indexOf(sequence);
        QVERIFY(at > 0);
        document->documentLayout()->blockBoundingRect(block);
        const QList<QGlyphRun> runs = block.layout()->glyphRuns(at, int(sequence.size()));
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].glyphIndexes().size(), 1);
        QCOMPARE(runs[0].rawFont().familyName(), PreviewHtml::kEmojiFamily);
        const QList<QGlyphRun> letter = block.layout()->glyphRuns(block.text().indexOf("a<"), 1);
        QCOMPARE(letter.size(), 1);
        QVERIFY(letter[0].rawFont().familyName() != PreviewHtml::kEmojiFamily);
        // Typed into the memo by hand, too.
        C->Memo1->setPlainText("x " + sequence);
        const QTextBlock typed = document->firstBlock();
        document->documentLayout()->blockBoundingRect(typed);
        const QList<QGlyphRun> typedRuns = typed.layout()->glyphRuns(2, int(sequence.size()));
        QCOMPARE(typedRuns.size(), 1);
        QCOMPARE(typedRuns[0].glyphIndexes().size(), 1);
    }

    // The message field draws an emoji sequence as one glyph, as the memo does: its cursor
    // stands where the memo's layout of the same text puts it, before and after the sequence,
    // however the text came in and after it moved; a split sequence (a text font's ♀ beside
    // the picture) is wider.
    void fieldDrawsAnEmojiSequenceAsOneGlyph_data() { memoDrawsAnEmojiSequenceAsOneGlyph_data(); }
    void fieldDrawsAnEmojiSequenceAsOneGlyph() {
        QFETCH(QString, sequence);
        QVERIFY2(QFontDatabase::families().contains(PreviewHtml::kEmojiFamily),
                 "the colour emoji font is missing: run scripts/setup.sh");
        TEdit* edit = C->Edit3;
        // Where the cursor stands before and after the sequence at `at`.
        const auto fieldEdges = [edit](int at, int length) {
            const auto x = [edit](int position) {
                edit->setCursorPosition(position);
                return edit->inputMethodQuery(Qt::ImCursorRectangle).toRectF().x();
            };
            return std::pair{x(at), x(at + length)};
        };
        const auto boxWidth = [edit](const QString& text, int at, int length, bool whole) {
            QTextLayout layout(text, edit->font());
            if (whole)
                layout.setFormats(EmojiFont::Runs(text));
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            if (whole) {
                const QList<QGlyphRun> runs = layout.glyphRuns(at, length);
                if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1)
                    return -1.0;
            }
            return line.cursorToX(at + length) - line.cursorToX(at);
        };
        const auto check = [&](const QString& text, int at, const char* how) {
            QCOMPARE(edit->Message().mid(at, sequence.size()), sequence);
            const auto [from, to] = fieldEdges(at, int(sequence.size()));
            const qreal whole = boxWidth(text, at, int(sequence.size()), true);
            QVERIFY2(whole > 0, how);
            QVERIFY2(qAbs((to - from) - whole) <= 1,
                     qPrintable(QString("%1: %2 wide, the box's glyph %3").arg(how).arg(to - from).arg(whole)));
        };
        edit->setFocus();
        const QString text = "a" + sequence + "b";
        edit->setText(text);
        check(text, 1, "set");
        if (sequence.startsWith(QString::fromUtf8("🤷")))
            QVERIFY(boxWidth(text, 1, int(sequence.size()), false) >
                    boxWidth(text, 1, int(sequence.size()), true) + 2);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, "xyz");
        check("xyz" + text, 4, "typed before it");
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), text);
        check(text, 1, "undone");
        QGuiApplication::clipboard()->setText("<" + sequence + ">");
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        check("<" + sequence + ">", 1, "pasted");
        // A held message's summary shows its beginning the same way.
        const QString message = sequence + QString(TEdit::kLongMessage, 'a');
        edit->SetMessage(message);
        QVERIFY(edit->HoldsLongMessage());
        check(edit->text(), 0, "a long message's summary");
        edit->setText(QString());
    }

    void spinner_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("expected");
        QTestEventList up, down, upTwice, upDownUp;
        up.addKeyClick(Qt::Key_Up);
        down.addKeyClick(Qt::Key_Down);
        upTwice.addKeyClick(Qt::Key_Up);
        upTwice.addKeyClick(Qt::Key_Up);
        upDownUp.addKeyClick(Qt::Key_Up);
        upDownUp.addKeyClick(Qt::Key_Down);
        upDownUp.addKeyClick(Qt::Key_Up);
        QTest::newRow("up from 3") << "3" << up << "4";
        QTest::newRow("down from 3") << "3" << down << "2";
        QTest::newRow("stops at 9") << "9" << upTwice << "9";
        QTest::newRow("stops at 1") << "1" << down << "1";
        QTest::newRow("steps from a typed number") << "7" << upDownUp << "8";
        QTest::newRow("text steps from its own position") << "abc" << up << "4";
        QTest::newRow("out of range steps from its own position") << "42" << down << "2";
        QTest::newRow("zero steps from its own position") << "0" << up << "4";
    }
    void spinner() {
        QFETCH(QString, start);
        QFETCH(QTestEventList, keys);
        QFETCH(QString, expected);
        C->Edit4->setFocus();
        C->Edit4->setText(start);
        keys.simulate(C->Edit4);
        QCOMPARE(C->Edit4->text(), expected);
        QCOMPARE(QApplication::focusWidget(), C->Edit4);
    }

    void spinnerArrowButtons() {
        QList<QToolButton*> arrows = C->UpDown1->findChildren<QToolButton*>();
        QCOMPARE(arrows.size(), 2);
        QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
        QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];
        for (int i = 0; i < 10; ++i)
            QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(C->Edit4->text(), QString("9"));
        C->Edit4->setText("any text at all");
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(C->Edit4->text(), QString("8"));
        QCOMPARE(C->UpDown1->Position(), 8);
    }

    // The spinner's value is the size the line gets: what the size field holds when it is a
    // number, else the spinner's own position; a screen reader may set it too.
    // clang-format off
    void spinnerValue_data() {
        QTest::addColumn<QString>("typed"); // into the size field first, if not empty
        QTest::addColumn<int>("steps");     // then presses of the up (+) or down (-) arrow
        QTest::addColumn<int>("value");
        QTest::newRow("at start")          << ""    << 0  << 3;
        QTest::newRow("up twice")          << ""    << 2  << 5;
        QTest::newRow("down past 1")       << ""    << -5 << 1;
        QTest::newRow("typed in range")    << "7"   << 0  << 7;
        QTest::newRow("typed out of range")<< "12"  << 0  << 12;
        QTest::newRow("typed, not a size") << "big" << 0  << 3;
    }
    // clang-format on
    void spinnerValue() {
        QFETCH(QString, typed);
        QFETCH(int, steps);
        QFETCH(int, value);
        if (!typed.isEmpty())
            C->Edit4->setText(typed);
        QToolButton* arrow =
            qobject_cast<QToolButton*>(Reach(steps > 0 ? "UpDown1/up" : "UpDown1/down"));
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::mouseClick(arrow, Qt::LeftButton);
        QAccessibleValueInterface* spinner = Accessible(C->UpDown1)->valueInterface();
        QVERIFY(spinner);
        QCOMPARE(spinner->currentValue().toInt(), value);
        QCOMPARE(Accessible(C->UpDown1)->text(QAccessible::Value), QString::number(value));
        QCOMPARE(spinner->minimumValue().toInt(), 1);
        QCOMPARE(spinner->maximumValue().toInt(), 9);
        QCOMPARE(spinner->minimumStepSize().toInt(), 1);
        spinner->setCurrentValue(8);
        QCOMPARE(C->Edit4->text(), QString("8"));
        QCOMPARE(spinner->currentValue().toInt(), 8);
    }

    // The spinner and the status bar, reached by the arrow keys, show a focus mark while
    // they have the focus, and look as before once a click has taken it elsewhere. So does a
    // radio reached by an arrow key after a mouse click (styles may show focus marks only
    // after a focus change by keyboard; Qt counts the arrow keys as one).
    void focusMarks_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("target");
        QTest::newRow("status bar") << "Button3" << int(Qt::Key_Up) << "StatusBar1";
        QTest::newRow("spinner") << "StatusBar1" << int(Qt::Key_Up) << "UpDown1";
        QTest::newRow("radio") << "RadioButton2" << int(Qt::Key_Down) << "RadioButton3";
    }
    void focusMarks() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, target);
        QWidget* w = Control(target);
        if (auto* radio = qobject_cast<QRadioButton*>(w))
            radio->setChecked(true); // as it will be on arrival: only the focus may differ
        const QImage unfocused = w->grab().toImage();
        Control(from)->setFocus(Qt::MouseFocusReason);
        Form->setAttribute(Qt::WA_KeyboardFocusChange, false); // as after a mouse click
        QTest::keyClick(Control(from), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), w);
        QVERIFY(w->grab().toImage() != unfocused);
        QTest::mouseClick(C->Edit3, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        QCOMPARE(w->grab().toImage(), unfocused);
    }

    // The frame is the box's outermost pixels at any scale: shadow on the top row and left
    // column, highlight on the right column and bottom row, the inside left unpainted.
    void bevelEdges_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("1x") << 1;
        QTest::newRow("2x") << 2;
    }
    void bevelEdges() {
        QFETCH(int, scale);
        QWidget* bevel = Control("Bevel1");
        QCOMPARE(bevel->geometry(), QRect(0, 0, 523, 185));
        QImage image(bevel->size() * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        const QColor unpainted(Qt::magenta);
        image.fill(unpainted);
        bevel->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        const QColor shadow = bevel->palette().color(QPalette::Dark);
        const QColor highlight = bevel->palette().color(QPalette::Light);
        const int w = image.width(), h = image.height(), s = scale;
        // The first pixel of the area that is not of the colour, or an empty text.
        const auto wrongPixel = [&](QRect area, const QColor& colour) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (image.pixel(x, y) != colour.rgb())
                        return QString("device pixel %1,%2 is %3, not %4")
                            .arg(x)
                            .arg(y)
                            .arg(image.pixelColor(x, y).name(), colour.name());
            return QString();
        };
        QCOMPARE(wrongPixel(QRect(0, 0, w - s, s), shadow), QString());        // top row
        QCOMPARE(wrongPixel(QRect(0, 0, s, h), shadow), QString());            // left column
        QCOMPARE(wrongPixel(QRect(w - s, 0, s, h), highlight), QString());     // right column
        QCOMPARE(wrongPixel(QRect(s, h - s, w - s, s), highlight), QString()); // bottom row
        QCOMPARE(wrongPixel(QRect(s, s, w - 2 * s, h - 2 * s), unpainted), QString()); // inside
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TWidgetsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "widgets_test.moc"
