// The main window on Qt's offscreen platform: start-up state, the four commands, keys, focus,
// hints and what a screen reader is told.
#include "windowfixture.h"

// Drives the main window with simulated mouse, key and context-menu events, then compares what its
// controls, the clipboard, the status bar and the accessibility tree report. Qt Test runs init()
// before and cleanup() after each test function, once per data row, so rows do not inherit one
// another's window. A slot whose name ends in _data fills the table for the slot of the same name,
// which reads its row with QFETCH by column name and type. Form and C come from the fixture, and
// the lines Make should give are worked out by Expected() from the same settings the test put in
// the controls. The clipboard is shared by the whole process, so tests that check it is kept first
// put a known text there.
class TFormTest : public QObject, protected TWindowFixture {
    Q_OBJECT

  private slots:
    // Qt Test finds this slot by its name. undo() also calls it directly to get a second window
    // within one row, with no cleanup() in between, so Start() has to work while an earlier window
    // is still there.
    void init() { Start(); }
    void cleanup() { Stop(); }

    // Checks the window before any input. Other tests lean on these values: they pass "3", "<b>",
    // "</b>" and lsGold to Expected() without setting the controls, so a changed default breaks
    // them too.
    void startUp() {
        QCOMPARE(Form->windowTitle(), QString("Пестрослов v 2.03"));
        QCOMPARE(Form->size(), QSize(523, 204));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(Form->minimumSize(), Form->maximumSize());
        QCOMPARE(Form->pos(), QPoint(195, 117));
        QVERIFY(!(Form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        QCOMPARE(C->Edit3->Message(), QString("Привет Вам Всем! :)"));
        // The whole start-up message is selected, so the first key typed replaces it.
        QCOMPARE(C->Edit3->selectedText(), C->Edit3->Message());
        QVERIFY(C->RadioButton1->isChecked());
        QCOMPARE(C->Edit1->text(), QString("<b>"));
        QCOMPARE(C->Edit2->text(), QString("</b>"));
        QCOMPARE(C->Edit4->text(), QString("3"));
        QCOMPARE(C->UpDown1->Position(), 3);
        QCOMPARE(C->Memo1->Text(), QString());
        QCOMPARE(C->StatusBar1->PanelText(), QString());
        QCOMPARE(C->Label1->text(), QString("Открытые \"тэги\":"));
        QCOMPARE(C->RadioButton3->statusTip(), QString("Розовый  цвет!"));
        // The form's defaults are the command line's: both are the composer's request's.
        const TLineRequest defaults;
        // Ties the form's text to a default-constructed request, so changing a default in one
        // place alone fails here.
        QCOMPARE(C->Edit4->text().toStdString(), defaults.SizeText);
        QCOMPARE(C->Edit1->text().toStdString(), defaults.OpenTags);
        QCOMPARE(C->Edit2->text().toStdString(), defaults.CloseTags);
        QCOMPARE(defaults.Scheme, lsGold);
        // Each radio button's caption is its scheme's in the one table, in its order.
        for (const TSchemeInfo& info : kSchemes)
            QCOMPARE(Control(QString("RadioButton%1").arg(int(info.Scheme) + 1))
                         ->property("text")
                         .toString(),
                     QString::fromUtf8(info.Caption.data(), qsizetype(info.Caption.size())));
    }

    // No caption may be cut off in the font that stands in for the form's.
    void captionsFit_data() {
        // One row per control, named after the control, so a failure report says which caption is
        // too wide.
        QTest::addColumn<QString>("name");
        for (const char* name : {"Label1", "Label2", "Label5", "RadioButton1", "RadioButton2",
                                 "RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6",
                                 "Button1", "Button2", "Button3", "Button4"})
            QTest::newRow(name) << QString(name);
    }
    // Adds up the width a caption needs and compares it with the control's own width. The "text"
    // property is read by name because labels and buttons have no common class that offers text().
    // A label needs its text alone; the branches below add what a radio button or a push button
    // draws beside it.
    void captionsFit() {
        QFETCH(QString, name);
        QWidget* w = Control(name);
        QVERIFY(w);
        const QString text = w->property("text").toString();
        int needs = w->fontMetrics().horizontalAdvance(text);
        // A radio button draws its round indicator and a gap before the caption, so both come out
        // of the width left for the text.
        if (qobject_cast<QRadioButton*>(w))
            needs += w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                     w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        // The style's button margin is taken once on each side, hence twice.
        if (qobject_cast<QPushButton*>(w))
            needs += 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        QVERIFY2(needs <= w->width(),
                 qPrintable(QString("needs %1 px, has %2").arg(needs).arg(w->width())));
    }

    // clang-format off
    void make_data() {
        // The radio column counts from 1, as the control names do. Size and tags are free text
        // that must reach the line as typed, which is why "+1 x" and empty strings are among the
        // rows.
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QString>("message");
        QTest::newRow("gold")            << 1 << "3"    << "<b>" << "</b>" << "Привет, chat! 👍🏽";
        QTest::newRow("silver")          << 2 << "5"    << "<i>" << "</i>" << "abc";
        QTest::newRow("pink, no tags")   << 3 << ""     << ""    << ""     << "e\u0301 é";
        QTest::newRow("green, odd size") << 4 << "+1 x" << "<u>" << "</u>" << "<&\">";
        QTest::newRow("random")          << 5 << "3"    << "<b>" << "</b>" << "Случайно";
        QTest::newRow("tags")            << 6 << "7"    << "["   << "]"    << "as is <br>";
        // The memo holds text here too, but no Make has run in this window yet, so an empty
        // message still gives a line. makeWithAnEmptyMessage() covers the case after a first Make.
        QTest::newRow("empty message")   << 1 << "3"    << "<b>" << "</b>" << "";
    }
    // clang-format on
    void make() {
        QFETCH(int, radio);
        QFETCH(QString, size);
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(QString, message);
        Control(QString("RadioButton%1").arg(radio))->setProperty("checked", true);
        C->Edit4->setText(size);
        C->Edit1->setText(open);
        C->Edit2->setText(close);
        C->Edit3->setText(message);
        // The memo and the clipboard get contents that Make has to replace. Without them, a Make
        // that appended to the memo would look the same as one that replaced its text.
        C->Memo1->setPlainText("an earlier line\nand the user's edits");
        Clipboard()->setText("held before");
        // Puts the focus away from the message field, so that finding it there after the click
        // shows that Make moved it.
        C->Button2->setFocus();

        QTest::mouseClick(C->Button1, Qt::LeftButton);

        // Buttons count from 1 and scheme values from 0: RadioButton4 gives 3, the value of the
        // scheme whose caption it bears.
        const auto scheme = static_cast<TLineScheme>(radio - 1);
        QString line = Expected(size, open, close, message, scheme);
        QString memo = C->Memo1->Text();
        // Two random draws differ, so the colours are taken out of both lines before comparing.
        // The tags, the message and the rest of the markup are still checked.
        if (scheme == lsRandom) { // the clock picks the colours
            memo = WithoutColours(memo);
            line = WithoutColours(line);
        }
        // Expected() gives the line without its ending; Make puts one CR LF after it, in the memo
        // and on the clipboard alike.
        QCOMPARE(memo, line + "\r\n");
        QCOMPARE(Clipboard()->text(), C->Memo1->Text());
        // Make empties the message and takes the focus back to its field, ready for the next one.
        // The size, the tags and the scheme stay as they were set.
        QCOMPARE(C->Edit3->Message(), QString());
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        QCOMPARE(C->Edit4->text(), size);
        QCOMPARE(C->Edit1->text(), open);
        QCOMPARE(C->Edit2->text(), close);
        QVERIFY(Control(QString("RadioButton%1").arg(radio))->property("checked").toBool());
    }

    // A click on Make leaves the focus in the message field through the press, so a long
    // message is not repainted (and measured again by Qt) before Make; the keyboard still
    // reaches the button by Tab.
    void makeClickKeepsTheFocusInTheField() {
        // Press and release are sent apart so that the focus can be checked between them; a single
        // mouseClick() would show just the end state, where Make has already put the focus in the
        // field.
        C->Edit3->setText("hello");
        C->Edit3->setFocus();
        QTest::mousePress(C->Button1, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        QTest::mouseRelease(C->Button1, Qt::LeftButton);
        QCOMPARE(C->Edit3->Message(), QString());
        QVERIFY(!C->Memo1->Text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        C->Button1->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), C->Button1);
    }

    // Uses click(), which runs the button without any mouse event or change of focus. The second
    // line must replace the first, so the memo equals one line and its ending.
    void makeTwiceKeepsOnlyTheSecondLine() {
        C->Edit3->setText("one");
        C->Button1->click();
        C->Edit3->setText("two");
        C->Button1->click();
        QCOMPARE(C->Memo1->Text(), Expected("3", "<b>", "</b>", "two", lsGold) + "\r\n");
        // Tab on to the memo: its whole text is still selected, ready to copy again.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Six Tabs from the message field pass Edit1, Edit2, the checked radio button, Button1 and
        // Button2, and the sixth lands on Memo1. A new stop among these needs another Tab in the
        // loop above.
        QCOMPARE(QApplication::focusWidget(), C->Memo1);
        QCOMPARE(C->Memo1->textCursor().selectionStart(), 0);
        // characterCount() includes the paragraph separator that ends even an empty document, so
        // the last position a selection can reach is one less.
        QCOMPARE(C->Memo1->textCursor().selectionEnd(), C->Memo1->document()->characterCount() - 1);
    }

    // About replaces the memo's text but, unlike Make, leaves both the clipboard and the focus
    // alone. Each is first set to something recognisable, so an unwanted change would show.
    void about() {
        C->Memo1->setPlainText("something");
        Clipboard()->setText("untouched");
        C->Edit1->setFocus();
        C->Button2->click();
        const QStringList lines = C->Memo1->Text().split("\r\n");
        // Four lines, each ended by CR LF, split into five parts, the last of them empty. A
        // missing final line ending would give four.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[4], QString());
        QVERIFY(lines[0].startsWith("Прога написана да "));
        QVERIFY(lines[1].startsWith(" для Интернет чатов ("));
        QVERIFY(lines[1].endsWith(")"));
        QCOMPARE(lines[1].count(", "), 1);
        QCOMPARE(lines[2], QString(" где поддерживаются такие тэги как <font>. !FreeWare!"));
        QVERIFY(lines[3].startsWith("Кому интересно, пишите - "));
        QCOMPARE(Clipboard()->text(), QString("untouched"));
        QCOMPARE(QApplication::focusWidget(), C->Edit1);
    }

    // Cut moves the memo's whole text to the clipboard. The second press finds the memo empty and
    // must not overwrite the clipboard with an empty text.
    void cut() {
        C->Button2->click();
        const QString about = C->Memo1->Text();
        C->Button3->click();
        QCOMPARE(Clipboard()->text(), about);
        QVERIFY(about.endsWith("!FreeWare!\r\n" + about.split("\r\n")[3] + "\r\n"));
        QCOMPARE(C->Memo1->Text(), QString());
        // Nothing left to cut: the clipboard keeps what it held.
        Clipboard()->setText("keep me");
        C->Button3->click();
        QCOMPARE(Clipboard()->text(), QString("keep me"));
    }

    void cutTakesTheUsersEdits() {
        C->Button1->click();
        // Make leaves the whole line selected, so typing straight away would replace it. Ctrl+End
        // drops the selection and goes behind the line's CR LF, so "more" starts on a line of its
        // own.
        QTest::keyClick(C->Memo1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(C->Memo1, "more");
        QTest::keyClick(C->Memo1, Qt::Key_Return);
        C->Button3->click();
        QCOMPARE(Clipboard()->text(),
                 Expected("3", "<b>", "</b>", "Привет Вам Всем! :)", lsGold) + "\r\nmore\r\n");
    }

    // Once a line was made, a press with the message field empty (the second press of a
    // double click) would put an empty line in its place, in the memo and on the clipboard:
    // both keep what they hold and the status bar says why, until the pointer moves on to
    // another hint. The first line made from an empty field is made as ever.
    // clang-format off
    void makeWithAnEmptyMessage_data() {
        // Steps run from left to right. "make:" carries its message after the colon, "type" edits
        // the memo, "about" presses Button2, and any other word, here "cut", presses Button3.
        QTest::addColumn<QStringList>("before"); // commands pressed first; "make:" with a message
        QTest::addColumn<bool>("makes");
        QTest::newRow("double click")            << QStringList{"make:Привет"}              << false;
        QTest::newRow("after the user's edits")  << QStringList{"make:Привет", "type"}      << false;
        QTest::newRow("after About")             << QStringList{"make:Привет", "about"}     << false;
        QTest::newRow("first press")             << QStringList{}                           << true;
        // About's text fills the memo, yet the empty message still gives a line because no Make
        // came before. In the row "after About" there was one, and the same memo text is kept.
        QTest::newRow("first press after About") << QStringList{"about"}                    << true;
        QTest::newRow("memo emptied by Cut")     << QStringList{"make:Привет", "cut"}       << true;
    }
    // clang-format on
    void makeWithAnEmptyMessage() {
        QFETCH(QStringList, before);
        QFETCH(bool, makes);
        for (const QString& step : before) {
            if (step.startsWith("make:")) {
                // "make:" is five characters long, so mid(5) is the message itself.
                C->Edit3->setText(step.mid(5));
                C->Button1->click();
            } else if (step == "type") {
                QTest::keyClick(C->Memo1, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClicks(C->Memo1, "edited");
            } else {
                (step == "about" ? C->Button2 : C->Button3)->click();
            }
        }
        C->Edit3->setText(QString());
        // Moves the focus off the field, so the check for Edit3 below means something in both
        // outcomes: the press returns the focus there whether or not it makes a line.
        C->Button4->setFocus();
        // The pointer goes onto the button before the press, so the panel already shows the
        // button's hint. The notice then has to replace that hint, and a successful Make has to
        // leave it.
        QTest::mouseMove(C->Button1, C->Button1->rect().center());
        Idle();
        const QString memo = C->Memo1->Text();
        // With no earlier steps the clipboard gets a known text; otherwise it keeps what those
        // steps left there, which is what a refused Make must preserve.
        Clipboard()->setText(before.isEmpty() ? QString("held before") : Clipboard()->text());
        const QString clipboard = Clipboard()->text();

        QTest::mouseClick(C->Button1, Qt::LeftButton);
        Idle();

        const QString notice = "Нечего переделывать: сообщение пустое!";
        const QString empty = Expected("3", "<b>", "</b>", "", lsGold) + "\r\n";
        QCOMPARE(C->Memo1->Text(), makes ? empty : memo);
        QCOMPARE(Clipboard()->text(), makes ? empty : clipboard);
        QCOMPARE(C->StatusBar1->PanelText(), makes ? C->Button1->statusTip() : notice);
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        // The notice stays while the pointer rests, and gives way to the next control's hint.
        QTest::mouseMove(C->Button1, C->Button1->rect().center() + QPoint(1, 1));
        // The pointer moved by one pixel within the same button, which must not bring the button's
        // hint back over the notice.
        Idle();
        QCOMPARE(C->StatusBar1->PanelText(), makes ? C->Button1->statusTip() : notice);
        QTest::mouseMove(C->Button4, C->Button4->rect().center());
        Idle();
        QCOMPARE(C->StatusBar1->PanelText(), C->Button4->statusTip());
    }

    // After Make the message comes back from the emptied field by Ctrl+Z, or by Undo in the
    // field's menu, once the undo steps of anything typed since are used up.
    // clang-format off
    void fieldUndoBringsTheMessageBack_data() {
        // Letters typed in one go form a single undo step. With "xy" the first Ctrl+Z therefore
        // empties the field and the second brings the message back; with nothing typed the first
        // one does.
        QTest::addColumn<QString>("typed"); // into the emptied field before undoing
        QTest::addColumn<int>("undos");     // Ctrl+Z presses, or 0 for the menu's Undo
        QTest::addColumn<QString>("field");
        QTest::newRow("Ctrl+Z")                 << ""   << 1 << "message";
        QTest::newRow("menu's Undo")            << ""   << 0 << "message";
        QTest::newRow("typed, one Ctrl+Z")      << "xy" << 1 << "";
        QTest::newRow("typed, two Ctrl+Z")      << "xy" << 2 << "message";
        // The first Ctrl+Z restores the message and the other two must change nothing, neither
        // emptying the field again nor going back to an earlier text.
        QTest::newRow("once only: three Ctrl+Z") << ""  << 3 << "message";
    }
    // clang-format on
    void fieldUndoBringsTheMessageBack() {
        QFETCH(QString, typed);
        QFETCH(int, undos);
        QFETCH(QString, field);
        // The repeated part is three UTF-16 units, a letter, its combining accent and a space, so
        // it adds 300,000 units. The restored text has to be complete at that length, with
        // surrogate pairs and combining marks intact.
        const QString message = "Привет 👋🏽 " + QString("e\u0301 ").repeated(100000);
        C->Edit3->setText(message);
        C->Button1->click();
        QCOMPARE(C->Edit3->Message(), QString());
        QTest::keyClicks(C->Edit3, typed);
        if (undos == 0) {
            // The menu is asked for with the event a right click would send. The next lines can
            // look for it as the active popup because control returns while it is still open; a
            // menu run in its own event loop would block here.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    C->Edit3->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(C->Edit3, &event);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // The entry is found by Qt's own translated caption, so the test works in whatever
            // language is installed. startsWith() is needed because the field's menu can put the
            // shortcut after the caption.
            const QString undoEntry = QCoreApplication::translate("QLineEdit", "&Undo");
            QAction* undo = nullptr;
            for (QAction* action : menu->actions())
                if (action->text().startsWith(undoEntry))
                    undo = action;
            QVERIFY(undo && undo->isEnabled());
            undo->trigger();
            menu->close();
        }
        for (int i = 0; i < undos; ++i)
            QTest::keyClick(C->Edit3, Qt::Key_Z, Qt::ControlModifier);
        // "message" in the table stands for the long text built above; other values are compared
        // as they are.
        QCOMPARE(C->Edit3->Message(), field == "message" ? message : field);
    }

    // Each command is one step of the memo's undo history, and the message Make took from
    // its field comes back with Ctrl+Z there. A long line, held in pieces, comes back whole.
    // Undo and redo change the memo alone.
    // clang-format off
    void undo_data() {
        // Example: after Make, "about" and "cut" the memo is empty. One undo gives the About text,
        // two give the line, and as many redos lead back to the empty memo.
        QTest::addColumn<QStringList>("commands"); // after a first Make of the message
        QTest::addColumn<int>("undos");            // Ctrl+Z in the memo
        QTest::addColumn<QString>("memo");         // what it then holds: "line", "about" or ""
        QTest::newRow("About, undone")       << QStringList{"about"}        << 1 << "line";
        QTest::newRow("Cut, undone")         << QStringList{"cut"}          << 1 << "line";
        QTest::newRow("second Make, undone") << QStringList{"make"}         << 1 << "line";
        QTest::newRow("Make, undone")        << QStringList{}               << 1 << "";
        QTest::newRow("About and Cut, both") << QStringList{"about", "cut"} << 2 << "line";
        QTest::newRow("About and Cut, one")  << QStringList{"about", "cut"} << 1 << "about";
    }
    // clang-format on
    void undo() {
        QFETCH(QStringList, commands);
        QFETCH(int, undos);
        QFETCH(QString, memo);
        // Runs the row for a short and a long message. The long one is 16 UTF-16 units repeated
        // 2000 times, 32,000 in all, and its line is longer still.
        for (const QString& message :
             {QString("Привет"), QString("Привет 👋🏽 e\u0301! ").repeated(2000)}) {
            // A fresh window gives the second message an empty memo and an empty undo history, so
            // steps from the first pass cannot be undone in its place.
            init();
            const QString line = Expected("3", "<b>", "</b>", message, lsGreen) + "\r\n";
            C->RadioButton4->setChecked(true);
            C->Edit3->setText(message);
            C->Button1->click();
            QCOMPARE(C->Edit3->Message(), QString());
            // Takes the message back in its own field first. This must not use up a step of the
            // memo's history, which the undo count further down would reveal.
            QTest::keyClick(C->Edit3, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(C->Edit3->Message(), message);
            QString about;
            for (const QString& command : commands) {
                if (command == "make") {
                    C->Edit3->setText("second");
                    C->Button1->click();
                } else {
                    (command == "about" ? C->Button2 : C->Button3)->click();
                    if (command == "about")
                        about = C->Memo1->Text();
                }
            }
            // The clipboard and the memo are noted after the last command. Undo must leave the
            // clipboard at that state, and redo must bring the memo back to it.
            const QString clipboard = Clipboard()->text();
            const QString last = C->Memo1->Text();
            C->Memo1->setFocus();
            for (int i = 0; i < undos; ++i)
                QTest::keyClick(C->Memo1, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(C->Memo1->Text(), memo == "line" ? line : memo == "about" ? about : "");
            QCOMPARE(Clipboard()->text(), clipboard); // undo is the memo's alone
            // Ctrl+Shift+Z is redo. Repeating it as often as the undo must end exactly where the
            // commands did, so no command may leave half a step behind.
            for (int i = 0; i < undos; ++i)
                QTest::keyClick(C->Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(C->Memo1->Text(), last);
        }
    }

    // Make is all or nothing: a fill that fails halfway shows the error and leaves the memo
    // empty, never holding a cut-off line, and the message in its field.
    void makeFailingHalfwayLeavesTheMemoEmpty_data() {
        QTest::addColumn<int>("failingPiece");
        QTest::newRow("first piece") << 1;
        QTest::newRow("third piece") << 3;
    }
    void makeFailingHalfwayLeavesTheMemoEmpty() {
        QFETCH(int, failingPiece);
        // The message is about a fifth of a piece long, four characters times a twentieth. The row
        // that fails at piece 3 relies on the markup stretching the line over more than two
        // pieces; otherwise the exception would not be thrown.
        const QString message = QString("abc ").repeated(TMemo::kPieceLength / 20);
        C->Edit3->setText(message);
        C->Memo1->setPlainText("an earlier line");
        Clipboard()->setText("held before");
        int pieces = 0;
        // The hook runs after each piece put into the memo, so throwing from it stops the fill
        // with part of the line already in place. It holds references to this function's locals
        // and must not outlive them.
        C->Memo1->AfterPiece = [&] {
            if (++pieces == failingPiece)
                throw std::bad_alloc();
        };
        QString shown;
        // The error box keeps the click below from returning until it is closed. The timer fires
        // inside the box's event loop, notes the text and presses OK. If no box is up by then, the
        // noted text stays empty and the comparison fails.
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        QTest::mouseClick(C->Button1, Qt::LeftButton);
        QCOMPARE(shown, QString("Недостаточно памяти."));
        // The count stops at the failing piece, which shows that the exception ended the fill and
        // that the intended piece was reached.
        QCOMPARE(pieces, failingPiece);
        QCOMPARE(C->Memo1->Text(), QString());
        // An empty document counts one character, its final paragraph separator. This catches
        // leftovers that the memo's text alone might not show.
        QCOMPARE(C->Memo1->document()->characterCount(), 1);
        QCOMPARE(C->Edit3->Message(), message);
        QCOMPARE(Clipboard()->text(), QString("held before"));

        // With the hook gone, the same window must make the line from the message it kept, so a
        // failed Make leaves nothing behind that hinders the next one.
        C->Memo1->AfterPiece = nullptr;
        C->Button1->click();
        QVERIFY(C->Memo1->Text() == Expected("3", "<b>", "</b>", message, lsGold) + "\r\n");
        QVERIFY(Clipboard()->text() == C->Memo1->Text());
        QCOMPARE(C->Edit3->Message(), QString());
    }

    // A long Make shows the busy cursor while it works, and puts the cursor back after,
    // also when it fails and shows an error box; a short one leaves the cursor alone.
    void makeShowsTheBusyCursor_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("busy");
        QTest::newRow("short") << 1000 << false << false;
        // The longest message that must leave the cursor alone, one unit below the form's own
        // limit. It follows the constant if that changes.
        QTest::newRow("just short of busy") << int(TForm1::kBusyMessage) - 1 << false << false;
        QTest::newRow("long") << 200000 << false << true;
        QTest::newRow("long, failing") << 200000 << true << true;
    }
    void makeShowsTheBusyCursor() {
        QFETCH(int, length);
        QFETCH(bool, fails);
        QFETCH(bool, busy);
        // Builds exactly the asked length: 1003 would be 250 times "abcd" and three "x". The row
        // just below the limit depends on this, as rounding to a multiple of four could miss it.
        C->Edit3->setText(QString("abcd").repeated(length / 4) + QString("x").repeated(length % 4));
        int pieces = 0, busyPieces = 0;
        // Samples the cursor while Make is working, the one time it can be seen, since it is put
        // back before the click returns. The condition adds 1 for each piece that finds the wait
        // cursor set.
        C->Memo1->AfterPiece = [&] {
            ++pieces;
            const QCursor* cursor = QApplication::overrideCursor();
            busyPieces += cursor && cursor->shape() == Qt::WaitCursor;
            if (fails)
                throw std::runtime_error("Failed halfway");
        };
        QString shown;
        // Starts as true so that a box that does not appear fails the check below instead of
        // passing it unnoticed.
        bool busyUnderTheBox = true;
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                busyUnderTheBox = QApplication::overrideCursor() != nullptr;
                box->button(QMessageBox::Ok)->click();
            }
        });
        QTest::mouseClick(C->Button1, Qt::LeftButton);
        C->Memo1->AfterPiece = nullptr;
        // Without at least one piece the next comparison would hold for the short rows as 0
        // against 0, with nothing sampled.
        QVERIFY(pieces > 0);
        QCOMPARE(busyPieces, busy ? pieces : 0);
        QVERIFY(!QApplication::overrideCursor());
        if (fails) {
            // The exception's text has no full stop; the box shows it with one added.
            QCOMPARE(shown, QString("Failed halfway."));
            QVERIFY(!busyUnderTheBox);
            QCOMPARE(C->Memo1->Text(), QString());
        } else {
            QVERIFY(!C->Memo1->Text().isEmpty());
        }
    }

    void tabOrder_data() {
        QTest::addColumn<int>("checkedRadio");
        QTest::newRow("Gold") << 1;
        QTest::newRow("Pink") << 3;
        QTest::newRow("S+tags") << 6;
    }
    // Walks the whole ring forwards and then backwards. The seven schemes are a single stop, the
    // checked button, which is why the row's radio name stands in the list once.
    void tabOrder() {
        QFETCH(int, checkedRadio);
        const QString radio = QString("RadioButton%1").arg(checkedRadio);
        // Give another radio the focus last, so Tab must still pick the checked one.
        Control("RadioButton2")->setFocus();
        Control(radio)->setProperty("checked", true);
        C->Edit3->setFocus();
        // The own colours' button comes last: the order before it is the form's of old.
        const QStringList order = {"Edit3", "Edit1",   "Edit2",   radio,       "Button1", "Button2",
                                   "Memo1", "Edit4",   "Button3", "Button4", "ButtonOwn", "Edit3"};
        // The list begins and ends with Edit3, so its last step checks that the ring closes. The
        // focus is already on the first entry, hence the start at 1; the way back starts at the
        // last entry but one for the same reason. Tab has to leave the memo too, not be typed into
        // it.
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
        }
        for (int i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
        }
        // Passing through the group with Tab in either direction must not change the scheme.
        QVERIFY(Control(radio)->property("checked").toBool());
    }

    void arrowKeys_data() {
        // Arrows walk the controls except in the edits and the memo, which keep them for the text
        // cursor. Arriving on a radio button also checks it, so Left on Button1 changes the scheme
        // to 7, while leaving RadioButton1 for Edit2 keeps scheme 1.
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("checkedRadio");
        QTest::newRow("Down on Button1") << "Button1" << int(Qt::Key_Down) << "Button2" << 1;
        QTest::newRow("Right on Button2 to the memo")
            << "Button2" << int(Qt::Key_Right) << "Memo1" << 1;
        QTest::newRow("Left on Button1 to the last radio")
            << "Button1" << int(Qt::Key_Left) << "RadioButton7" << 7;
        QTest::newRow("Down on RadioButton1 checks 2")
            << "RadioButton1" << int(Qt::Key_Down) << "RadioButton2" << 2;
        QTest::newRow("Up on RadioButton1 to Edit2")
            << "RadioButton1" << int(Qt::Key_Up) << "Edit2" << 1;
        QTest::newRow("Up on Button3 to the status bar")
            << "Button3" << int(Qt::Key_Up) << "StatusBar1" << 1;
        QTest::newRow("Right on Button4 to the own colours' button")
            << "Button4" << int(Qt::Key_Right) << "ButtonOwn" << 1;
        QTest::newRow("Right on the own colours' button wraps")
            << "ButtonOwn" << int(Qt::Key_Right) << "Edit3" << 1;
        QTest::newRow("edit keeps Down") << "Edit3" << int(Qt::Key_Down) << "Edit3" << 1;
        QTest::newRow("edit keeps Left") << "Edit1" << int(Qt::Key_Left) << "Edit1" << 1;
        QTest::newRow("memo keeps Up") << "Memo1" << int(Qt::Key_Up) << "Memo1" << 1;
    }
    void arrowKeys() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        QFETCH(int, checkedRadio);
        Control(from)->setFocus();
        QTest::keyClick(Control(from), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QVERIFY(Control(QString("RadioButton%1").arg(checkedRadio))->property("checked").toBool());
    }

    // The focus can land on the status bar and the spinner by arrows although Tab skips both. It
    // must not get stuck there, and the Up that leaves the spinner must move the focus, not raise
    // the size from 3 to 4.
    void arrowsWalkOnFromTheStatusBar() {
        C->Button3->setFocus();
        QTest::keyClick(C->Button3, Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), C->UpDown1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), C->Edit4);
        QCOMPARE(C->Edit4->text(), QString("3")); // reached, not stepped
    }

    void enterAndEsc_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("runsAbout");
        QTest::newRow("Enter in the message") << "Edit3" << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter in the size") << "Edit4" << int(Qt::Key_Enter) << false;
        QTest::newRow("Esc in the message") << "Edit3" << int(Qt::Key_Escape) << false;
        QTest::newRow("Esc on the About button") << "Button2" << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter on the About button") << "Button2" << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter on the About button")
            << "Button2" << int(Qt::Key_Enter) << true;
        QTest::newRow("Space on the About button") << "Button2" << int(Qt::Key_Space) << true;
    }
    void enterAndEsc() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, runsAbout);
        Control(focus)->setFocus();
        QTest::keyClick(Control(focus), Qt::Key(key));
        // The memo is empty at start-up, so text beginning like About's means that its button ran.
        QCOMPARE(C->Memo1->Text().startsWith("Прога"), runsAbout);
        // Make would have emptied the field, so the unchanged message shows that Enter in an edit
        // did not trigger it. The visible window shows that Esc did not close it.
        QCOMPARE(C->Edit3->Message(), QString("Привет Вам Всем! :)"));
        QVERIFY(Form->isVisible());
    }

    // The size is passed on as text: a word goes into the size attribute unchanged, with no check
    // for a number.
    void typedSizeReachesTheLine() {
        C->Edit4->setText("big");
        C->Edit3->setText("a");
        C->Button1->click();
        QVERIFY(C->Memo1->Text().startsWith("<font size=big><b>"));
    }

    void hints_data() {
        // The two lists run in parallel: entry i of the panel is what the bar must show once the
        // pointer is on entry i of the path.
        QTest::addColumn<QStringList>("path"); // controls the pointer visits in turn
        QTest::addColumn<QStringList>("panel");
        const QString make = "Переделать строку в HTML и копировать в буфер";
        QTest::newRow("button, label, button")
            << QStringList{"Button1", "Label1", "Button1"} << QStringList{make, "", make};
        QTest::newRow("edits and radios")
            << QStringList{"Edit3", "Edit4", "RadioButton3", "RadioButton5"}
            << QStringList{"Да, да! Суда ввести текст!", "Размер шрифта (1-9)", "Розовый  цвет!",
                           "Цвета в СЛУЧАЙНОМ порядке"};
        // The pointer returns to Button4 before each place without a hint, so the empty panel
        // proves that a hint was cleared, not that none had been shown.
        QTest::newRow("no hint on spinner, status bar, bare window")
            << QStringList{"Button4", "UpDown1", "Button4", "StatusBar1", "Button4", "Form1"}
            << QStringList{"ВЫХОД", "", "ВЫХОД", "", "ВЫХОД", ""};
    }
    void hints() {
        QFETCH(QStringList, path);
        QFETCH(QStringList, panel);
        for (int i = 0; i < path.size(); ++i) {
            QWidget* w = path[i] == "Form1" ? Form.get() : Control(path[i]);
            // A point near the window's corner is bare form; its centre would lie among the
            // controls.
            QTest::mouseMove(w, path[i] == "Form1" ? QPoint(3, 3) : w->rect().center());
            Idle();
            QCOMPARE(C->StatusBar1->PanelText(), panel[i]);
            // A screen reader hears the bar's text as its description.
            QCOMPARE(Accessible(C->StatusBar1)->text(QAccessible::Description), panel[i]);
        }
    }

    // A hint is shown whole at any desktop status-bar font: in that font, scaled down as far
    // as needed to fit the 19-pixel panel's height and width, and not scaled when it fits.
    void hintFitsAtAnyFontSize_data() {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<int>("letterSpacing"); // per cent
        QTest::addColumn<bool>("scaled");
        QTest::newRow("usual size") << 8 << 100 << false;
        QTest::newRow("large") << 20 << 100 << true;
        QTest::newRow("huge") << 48 << 100 << true;
        // At 250 per cent letter spacing the 8-point font still fits in height but the hint is too
        // wide, so this row tests scaling by width on its own.
        QTest::newRow("wide letters, usual height") << 8 << 250 << true;
    }
    void hintFitsAtAnyFontSize() {
        QFETCH(int, pointSize);
        QFETCH(int, letterSpacing);
        QFETCH(bool, scaled);
        const QFont desktopFont = QApplication::font("QStatusBar");
        QFont font = desktopFont;
        font.setPointSize(pointSize);
        font.setLetterSpacing(QFont::PercentageSpacing, letterSpacing);
        QApplication::setFont(font, "QStatusBar");
        // Replaces the fixture's window, which destroys the old controls; C has to be pointed at
        // the new ones before it is used again.
        Form = std::make_unique<TForm1>(); // the bar takes the desktop's font when created
        // The usual font is put back before the first check, because a failing check returns from
        // the function at once and would leave the changed font to later tests.
        QApplication::setFont(desktopFont, "QStatusBar");
        C = &Form->Controls();
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        QTest::mouseMove(C->Button1, C->Button1->rect().center());
        Idle();
        const QString hint = C->StatusBar1->PanelText();
        QCOMPARE(hint, QString("Переделать строку в HTML и копировать в буфер"));

        const QFont shown = C->StatusBar1->PanelFont();
        QCOMPARE(shown.family(), font.family());
        QCOMPARE(shown.pointSizeF() < pointSize, scaled);
        const QRect area = C->StatusBar1->TextArea();
        // 15 of the panel's 19 pixels are left for text, the rest going to its frame and margins.
        QCOMPARE(area.height(), 15);
        // Measured for the bar itself, so the figures are in the pixels it is drawn with.
        const QFontMetricsF metrics(shown, C->StatusBar1);
        QVERIFY2(metrics.height() <= area.height(), qPrintable(QString::number(metrics.height())));
        QVERIFY2(metrics.horizontalAdvance(hint) <= area.width(),
                 qPrintable(QString::number(metrics.horizontalAdvance(hint))));
        // Scaling stops at whichever limit is met first, so one of the two sizes must be near its
        // own: a height above 12 of the 15 pixels, or a width above four fifths of the area.
        if (scaled) // and no smaller than needed
            QVERIFY(metrics.height() > 0.8 * area.height() ||
                    metrics.horizontalAdvance(hint) > 0.8 * area.width());

        // Drawn whole: dark text ink inside the area only, none on the panel's frame.
        const QImage image = C->StatusBar1->grab().toImage();
        // The pixel scan takes anything darker than grey 110 as ink, so it is meaningful only
        // while the text colour is clearly darker than that.
        QVERIFY(qGray(C->StatusBar1->palette().color(QPalette::WindowText).rgb()) < 64);
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 110) {
                    QVERIFY2(area.contains(x, y),
                             qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
                    ++inside;
                }
        // A blank panel would pass the scan with no stray ink, so a minimum of dark pixels shows
        // that the hint was really drawn.
        QVERIFY(inside > 50);
    }

    void hintOfTheMemosScrollBarAndOutside() {
        QScrollBar* bar = C->Memo1->verticalScrollBar();
        // The scroll bar is there even with an empty memo. It is a widget of its own inside the
        // memo, and the pointer over it must still bring up the memo's hint.
        QVERIFY(bar->isVisible());
        QTest::mouseMove(bar, bar->rect().center());
        Idle();
        QCOMPARE(C->StatusBar1->PanelText(),
                 QString("Окно для посчитанных строк и их редактирования"));
        // Moves the real cursor to a point outside the window, which no mouse move sent to one of
        // its widgets can stand for. The last hint must then go.
        QCursor::setPos(Form->mapToGlobal(QPoint(-50, -50)));
        Idle();
        QCOMPARE(C->StatusBar1->PanelText(), QString());
    }

    // What a screen reader is told of the window and each of its controls: the role, the
    // name (a labelled field's from its label), the hint as the description.
    // clang-format off
    void accessible_data() {
        // A path such as "UpDown1/up" names a part inside a control. The label column holds the
        // object name of the label tied to the field, or nothing where the control has a name of
        // its own.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("label"); // the control whose text names it, if any
        const int edit = QAccessible::EditableText, radio = QAccessible::RadioButton,
                  button = QAccessible::Button;
        QTest::newRow("window")       << "Form1"        << int(QAccessible::Window) << "Пестрослов v 2.03"  << ""                                               << "";
        QTest::newRow("message")      << "Edit3"        << edit   << "Сообщение"               << "Да, да! Суда ввести текст!"                     << "";
        QTest::newRow("opening tags") << "Edit1"        << edit   << "Открытые \"тэги\":"      << "Тэги, если нужно!"                              << "Label1";
        QTest::newRow("closing tags") << "Edit2"        << edit   << "Закрытые \"тэги\":"      << "Закрыть все, что открывали!"                    << "Label2";
        QTest::newRow("size")         << "Edit4"        << edit   << "Размер:"                 << "Размер шрифта (1-9)"                            << "Label5";
        QTest::newRow("spinner")      << "UpDown1"      << int(QAccessible::Grouping) << "Счетчик размера" << ""                                   << "";
        QTest::newRow("spinner up")   << "UpDown1/up"   << button << "Больше"                  << "Увеличить размер шрифта"                        << "";
        QTest::newRow("spinner down") << "UpDown1/down" << button << "Меньше"                  << "Уменьшить размер шрифта"                        << "";
        QTest::newRow("schemes")      << "SchemeGroup"  << int(QAccessible::Grouping) << "Цветовая схема" << ""                                    << "";
        QTest::newRow("Gold")         << "RadioButton1" << radio  << "Gold"                    << "Золотой цвет!"                                  << "";
        QTest::newRow("Silver")       << "RadioButton2" << radio  << "Silver"                  << "Серебрянный цвет!"                              << "";
        QTest::newRow("Pink")         << "RadioButton3" << radio  << "Pink"                    << "Розовый  цвет!"                                 << "";
        QTest::newRow("Green")        << "RadioButton4" << radio  << "Green"                   << "Зеленый цвет!"                                  << "";
        QTest::newRow("Random")       << "RadioButton5" << radio  << "Random"                  << "Цвета в СЛУЧАЙНОМ порядке"                      << "";
        QTest::newRow("S+tags")       << "RadioButton6" << radio  << "S+тэги"                  << "Строка + ваши тэги"                             << "";
        QTest::newRow("Make")         << "Button1"      << button << "Есть!"                   << "Переделать строку в HTML и копировать в буфер"  << "";
        QTest::newRow("About")        << "Button2"      << button << "О программе"             << "О.."                                            << "";
        QTest::newRow("Cut")          << "Button3"      << button << "Буфер"                   << "Из окна редактирования ВЫРЕЗАТЬ в буфер"        << "";
        QTest::newRow("Exit")         << "Button4"      << button << "Выход"                   << "ВЫХОД"                                          << "";
        QTest::newRow("line settings") << "ButtonOwn"   << button << "Свои цвета, предел строки и разметка" << "Свои цвета, предел строки чата и разметка строки" << "";
        QTest::newRow("memo")         << "Memo1"        << edit   << "Готовая строка"          << "Окно для посчитанных строк и их редактирования" << "";
        QTest::newRow("markup")       << "MarkupPanel"  << int(QAccessible::StaticText) << "Разметка: HTML <font>" << "Разметка строки; выбрать другую — «…»" << "";
        QTest::newRow("status bar")   << "StatusBar1"   << int(QAccessible::StatusBar) << "Строка состояния" << ""                                 << "";
    }
    // clang-format on
    void accessible() {
        QFETCH(QString, path);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, label);
        QWidget* w = Reach(path);
        QVERIFY(w);
        QAccessibleInterface* a = Accessible(w);
        QVERIFY(a && a->isValid());
        QCOMPARE(int(a->role()), role);
        QCOMPARE(a->text(QAccessible::Name), name);
        QCOMPARE(a->text(QAccessible::Description), description);
        QStringList labels;
        // Collects the objects that label this control. Joined with commas, none gives an empty
        // string, and a second, unwanted label makes the comparison fail.
        for (const auto& [other, relation] : a->relations(QAccessible::Label))
            labels << other->object()->objectName();
        QCOMPARE(labels.join(","), label);
    }

    // The seven schemes are one named group to a screen reader, and stay one exclusive group
    // in the window.
    void schemesFormANamedGroup() {
        // Checks the group from both sides, children in button order and each button's parent,
        // since a screen reader may go either way. The click then shows that checking one button
        // still clears another.
        QAccessibleInterface* group = Accessible(C->SchemeGroup);
        QCOMPARE(group->childCount(), 7);
        for (int i = 0; i < 7; ++i) {
            auto* radio = qobject_cast<QRadioButton*>(Control(QString("RadioButton%1").arg(i + 1)));
            QCOMPARE(group->child(i)->object(), radio);
            QCOMPARE(Accessible(radio)->parent()->object(), C->SchemeGroup);
        }
        QCOMPARE(group->parent()->object(), Form.get());
        QTest::mouseClick(C->RadioButton4, Qt::LeftButton);
        QVERIFY(C->RadioButton4->isChecked());
        QVERIFY(!C->RadioButton1->isChecked());
        // The group is nothing to see: it paints no background over the bevel behind it.
        QVERIFY(!C->SchemeGroup->autoFillBackground());
        QCOMPARE(C->SchemeGroup->statusTip(), QString());
    }

    // Every control that the keyboard reaches, now or in a later form, has a name, and a
    // hint that the status bar would show is spoken as its description too.
    void everyFocusableControlIsNamed() {
        // Collects the accessibility tree level by level: the list grows while it is walked, so
        // the loop goes by index and reads the size anew each time. An iterator would not survive
        // the appends.
        QList<QAccessibleInterface*> all{Accessible(Form.get())};
        for (int at = 0; at < all.size(); ++at)
            for (int i = 0; i < all[at]->childCount(); ++i)
                all << all[at]->child(i);
        int checked = 0;
        for (QAccessibleInterface* child : all) {
            auto* w = qobject_cast<QWidget*>(child->object());
            if (!child->state().focusable)
                continue;
            ++checked;
            QVERIFY2(!child->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
            // The status bar's description is the text it shows at the moment; for the other
            // controls it is their fixed hint, empty if they have none.
            QCOMPARE(child->text(QAccessible::Description),
                     w == C->StatusBar1 ? C->StatusBar1->PanelText() : w->statusTip());
        }
        // four edits, the memo, seven radios, five buttons, spinner, bar
        QCOMPARE(checked, 19);
    }

    void noToolTips() {
        // Covers child widgets at any depth, since findChildren() searches recursively; the window
        // itself is not in the list.
        for (QWidget* w : Form->findChildren<QWidget*>())
            QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
    }
};

// The application object must exist before any widget, and init() creates the first window inside
// qExec(). The arguments go to both, so single tests can be picked on the command line. qExec()
// returns the number of failures, making the exit code 0 when all pass.
int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "form_test.moc"
