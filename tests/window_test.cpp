// The window on Qt's offscreen platform: start-up state, the four commands, keys, focus,
// the spinner, hints, what a screen reader is told, and the error handler.
#include "Unit1.h"
#include "application.h"
#include "composer.h"
#include "edit.h"
#include "emojifont.h"
#include "endsignals.h"
#include "owncoloursdialog.h"
#include "preview.h"
#include "previewhtml.h"
#include "quietfonts.h"
#include "screenfit.h"
#include "screenplace.h"
#include "ui_Unit1.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <limits>
#include <memory>

class TWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TForm1> Form;
    Ui::TForm1* C = nullptr;

    QWidget* Control(const QString& name) { return Form->findChild<QWidget*>(name); }
    static QClipboard* Clipboard() { return QGuiApplication::clipboard(); }
    // Runs the event loop until it blocks once: the moment the program "goes idle".
    static void Idle() {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    static QString Expected(const QString& size, const QString& open, const QString& close,
                            const QString& message, TLineScheme scheme) {
        return QString::fromStdString(
            ComposeLineSeeded({.SizeText = size.toStdString(), .OpenTags = open.toStdString(), .CloseTags = close.toStdString(), .Message = message.toStdString(), .Scheme = scheme},
                              0));
    }
    // A control by name, the spinner's arrows as "UpDown1/up" and "UpDown1/down".
    QWidget* Reach(const QString& path) {
        if (path == "Form1")
            return Form.get();
        if (path.startsWith("UpDown1/"))
            for (QToolButton* arrow : C->UpDown1->findChildren<QToolButton*>())
                if (arrow->arrowType() == (path.endsWith("up") ? Qt::UpArrow : Qt::DownArrow))
                    return arrow;
        return Control(path);
    }
    static QAccessibleInterface* Accessible(QWidget* w) {
        return QAccessible::queryAccessibleInterface(w);
    }
    static QString WithoutColours(QString line) {
        return line.replace(QRegularExpression("#[0-9A-F]{6}"), "#XXXXXX");
    }
    // Paints every shown window and hands the pixels to the X server, which serves a later
    // request (a screenshot) only after them.
    static void PaintNow() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->repaint();
    }
    static QRect GlobalRect(const QWidget* w) { return {w->mapToGlobal(QPoint(0, 0)), w->size()}; }
    // Every control of `window` can be seen: the window lies wholly in the screen's free
    // area, and each of its widgets lies inside it or, where the window scrolls, the scroll
    // area brings it into view as far as the view can hold it. Says what fails.
    static QString Unreachable(QWidget* window) {
        const QRect area = window->screen()->availableGeometry();
        if (!area.contains(window->frameGeometry()))
            return QString("%1 at %2 is not inside the free area %3")
                .arg(window->objectName())
                .arg(QDebug::toString(window->frameGeometry()), QDebug::toString(area));
        QScrollArea* scroll = ScreenFit::ScrollAreaOf(window);
        const QRect client = GlobalRect(window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window) || w->isWindow() ||
                (scroll && scroll->isAncestorOf(w) && !scroll->widget()->isAncestorOf(w)))
                continue;
            QRect seen = GlobalRect(w).intersected(client), whole = GlobalRect(w);
            if (scroll && scroll->widget()->isAncestorOf(w)) {
                const QRect inContent(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size());
                const QSize view = scroll->viewport()->size();
                scroll->ensureVisible(inContent.center().x(), inContent.center().y(),
                                      std::min(w->width(), view.width()) / 2,
                                      std::min(w->height(), view.height()) / 2);
                whole = GlobalRect(w);
                seen = whole.intersected(GlobalRect(scroll->viewport()));
                if (seen.width() + 1 >= std::min(w->width(), view.width()) &&
                    seen.height() + 1 >= std::min(w->height(), view.height()))
                    continue;
            } else if (seen == whole) {
                continue;
            }
            return QString("%1 (%2) at %3 shows only %4")
                .arg(w->objectName(), w->metaObject()->className(), QDebug::toString(whole),
                     QDebug::toString(seen));
        }
        return QString();
    }

  private slots:
    void init() {
        Form = std::make_unique<TForm1>();
        C = &Form->Controls();
        Form->show();
        // Under a bare X server (the Xvfb runs) no window manager activates it.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }
    void cleanup() { Form.reset(); }

    void startUp() {
        QCOMPARE(Form->windowTitle(), QString("Пестрослов v 2.01"));
        QCOMPARE(Form->size(), QSize(523, 204));
        QCOMPARE(Form->minimumSize(), Form->maximumSize());
        QCOMPARE(Form->pos(), QPoint(195, 117));
        QVERIFY(!(Form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        QCOMPARE(C->Edit3->text(), QString("Привет Вам Всем! :)"));
        QCOMPARE(C->Edit3->selectedText(), C->Edit3->text());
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
        QTest::addColumn<QString>("name");
        for (const char* name : {"Label1", "Label2", "Label5", "RadioButton1", "RadioButton2",
                                 "RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6",
                                 "Button1", "Button2", "Button3", "Button4"})
            QTest::newRow(name) << QString(name);
    }
    void captionsFit() {
        QFETCH(QString, name);
        QWidget* w = Control(name);
        QVERIFY(w);
        const QString text = w->property("text").toString();
        int needs = w->fontMetrics().horizontalAdvance(text);
        if (qobject_cast<QRadioButton*>(w))
            needs += w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                     w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        if (qobject_cast<QPushButton*>(w))
            needs += 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        QVERIFY2(needs <= w->width(),
                 qPrintable(QString("needs %1 px, has %2").arg(needs).arg(w->width())));
    }

    // clang-format off
    void make_data() {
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
        C->Memo1->setPlainText("an earlier line\nand the user's edits");
        Clipboard()->setText("held before");
        C->Button2->setFocus();

        QTest::mouseClick(C->Button1, Qt::LeftButton);

        const auto scheme = static_cast<TLineScheme>(radio - 1);
        QString line = Expected(size, open, close, message, scheme);
        QString memo = C->Memo1->Text();
        if (scheme == lsRandom) { // the clock picks the colours
            memo = WithoutColours(memo);
            line = WithoutColours(line);
        }
        QCOMPARE(memo, line + "\r\n");
        QCOMPARE(Clipboard()->text(), C->Memo1->Text());
        QCOMPARE(C->Edit3->text(), QString());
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
        C->Edit3->setText("hello");
        C->Edit3->setFocus();
        QTest::mousePress(C->Button1, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        QTest::mouseRelease(C->Button1, Qt::LeftButton);
        QCOMPARE(C->Edit3->text(), QString());
        QVERIFY(!C->Memo1->Text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), C->Edit3);
        C->Button1->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), C->Button1);
    }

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

    // A long text is painted by the field itself, measuring only what is in view; it must
    // look as Qt's paint of the same state, wherever the cursor and selection are, and leave
    // Qt's scroll where Qt would (a click maps through it).
    void longTextPaintsAsQtDoes_data() {
        QTest::addColumn<QString>("unit"); // repeated to a long text
        QTest::addColumn<QString>("key");  // pressed in the field before the paints
        QTest::addColumn<bool>("focused");
        const QString chat = "Привет, чат! 😀 👍🏽 hello 🇷🇺 ";
        QTest::newRow("chat text, whole selected") << chat << "" << true;
        QTest::newRow("chat text, cursor at the end") << chat << "End" << true;
        QTest::newRow("chat text, cursor at the start") << chat << "Home" << true;
        QTest::newRow("chat text, selecting backwards") << chat << "Shift+Left" << true;
        QTest::newRow("chat text, not focused") << chat << "End" << false;
        QTest::newRow("plain text, cursor at the end") << QString("plain words ") << "End" << true;
    }
    void longTextPaintsAsQtDoes() {
        QFETCH(QString, unit);
        QFETCH(QString, key);
        QFETCH(bool, focused);
        TEdit* edit = C->Edit3;
        QString text;
        while (text.size() < 2 * TEdit::kOwnPaintLength)
            text += unit;
        const auto paint = [edit](qsizetype ownFrom) {
            edit->SetOwnPaintLength(ownFrom);
            return edit->grab().toImage();
        };
        const qsizetype never = std::numeric_limits<qsizetype>::max();
        // Every paint ours from here, so the scroll is ours to keep until Qt's paint comes.
        edit->SetOwnPaintLength(0);
        edit->setText(text);
        edit->setFocus();
        paint(0);
        if (key == "End" || key == "Home" || key == "Shift+Left") {
            QTest::keyClick(edit, Qt::Key_End);
            paint(0);
            if (key == "Home")
                QTest::keyClick(edit, Qt::Key_Home);
            for (int i = 0; i < 40 && key == "Shift+Left"; ++i)
                QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
        }
        if (!focused)
            C->Edit1->setFocus();
        const QImage own = paint(0);
        const QPoint middle(edit->width() / 2, edit->height() / 2);
        const int clickedOwn = edit->cursorPositionAt(middle);
        const QImage qt = paint(never);
        const int clickedQt = edit->cursorPositionAt(middle);
        QCOMPARE(own, qt);
        QCOMPARE(clickedOwn, clickedQt);
        edit->SetOwnPaintLength(TEdit::kOwnPaintLength);
    }

    void makeTwiceKeepsOnlyTheSecondLine() {
        C->Edit3->setText("one");
        C->Button1->click();
        C->Edit3->setText("two");
        C->Button1->click();
        QCOMPARE(C->Memo1->Text(), Expected("3", "<b>", "</b>", "two", lsGold) + "\r\n");
        // Tab on to the memo: its whole text is still selected, ready to copy again.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), C->Memo1);
        QCOMPARE(C->Memo1->textCursor().selectionStart(), 0);
        QCOMPARE(C->Memo1->textCursor().selectionEnd(), C->Memo1->document()->characterCount() - 1);
    }

    void about() {
        C->Memo1->setPlainText("something");
        Clipboard()->setText("untouched");
        C->Edit1->setFocus();
        C->Button2->click();
        const QStringList lines = C->Memo1->Text().split("\r\n");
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
        QTest::addColumn<QStringList>("before"); // commands pressed first; "make:" with a message
        QTest::addColumn<bool>("makes");
        QTest::newRow("double click")            << QStringList{"make:Привет"}              << false;
        QTest::newRow("after the user's edits")  << QStringList{"make:Привет", "type"}      << false;
        QTest::newRow("after About")             << QStringList{"make:Привет", "about"}     << false;
        QTest::newRow("first press")             << QStringList{}                           << true;
        QTest::newRow("first press after About") << QStringList{"about"}                    << true;
        QTest::newRow("memo emptied by Cut")     << QStringList{"make:Привет", "cut"}       << true;
    }
    // clang-format on
    void makeWithAnEmptyMessage() {
        QFETCH(QStringList, before);
        QFETCH(bool, makes);
        for (const QString& step : before) {
            if (step.startsWith("make:")) {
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
        C->Button4->setFocus();
        QTest::mouseMove(C->Button1, C->Button1->rect().center());
        Idle();
        const QString memo = C->Memo1->Text();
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
        QTest::addColumn<QString>("typed"); // into the emptied field before undoing
        QTest::addColumn<int>("undos");     // Ctrl+Z presses, or 0 for the menu's Undo
        QTest::addColumn<QString>("field");
        QTest::newRow("Ctrl+Z")                 << ""   << 1 << "message";
        QTest::newRow("menu's Undo")            << ""   << 0 << "message";
        QTest::newRow("typed, one Ctrl+Z")      << "xy" << 1 << "";
        QTest::newRow("typed, two Ctrl+Z")      << "xy" << 2 << "message";
        QTest::newRow("once only: three Ctrl+Z") << ""  << 3 << "message";
    }
    // clang-format on
    void fieldUndoBringsTheMessageBack() {
        QFETCH(QString, typed);
        QFETCH(int, undos);
        QFETCH(QString, field);
        const QString message = "Привет 👋🏽 " + QString("e\u0301 ").repeated(100000);
        C->Edit3->setText(message);
        C->Button1->click();
        QCOMPARE(C->Edit3->text(), QString());
        QTest::keyClicks(C->Edit3, typed);
        if (undos == 0) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    C->Edit3->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(C->Edit3, &event);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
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
        QCOMPARE(C->Edit3->text(), field == "message" ? message : field);
    }

    // Each command is one step of the memo's undo history, and the message Make took from
    // its field comes back with Ctrl+Z there. A long line, held in pieces, comes back whole.
    // Undo and redo change the memo alone.
    // clang-format off
    void undo_data() {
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
        for (const QString& message :
             {QString("Привет"), QString("Привет 👋🏽 e\u0301! ").repeated(2000)}) {
            init();
            const QString line = Expected("3", "<b>", "</b>", message, lsGreen) + "\r\n";
            C->RadioButton4->setChecked(true);
            C->Edit3->setText(message);
            C->Button1->click();
            QCOMPARE(C->Edit3->text(), QString());
            QTest::keyClick(C->Edit3, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(C->Edit3->text(), message);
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
            const QString clipboard = Clipboard()->text();
            const QString last = C->Memo1->Text();
            C->Memo1->setFocus();
            for (int i = 0; i < undos; ++i)
                QTest::keyClick(C->Memo1, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(C->Memo1->Text(), memo == "line" ? line : memo == "about" ? about : "");
            QCOMPARE(Clipboard()->text(), clipboard); // undo is the memo's alone
            for (int i = 0; i < undos; ++i)
                QTest::keyClick(C->Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(C->Memo1->Text(), last);
        }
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

    // Make is all or nothing: a fill that fails halfway shows the error and leaves the memo
    // empty, never holding a cut-off line, and the message in its field.
    void makeFailingHalfwayLeavesTheMemoEmpty_data() {
        QTest::addColumn<int>("failingPiece");
        QTest::newRow("first piece") << 1;
        QTest::newRow("third piece") << 3;
    }
    void makeFailingHalfwayLeavesTheMemoEmpty() {
        QFETCH(int, failingPiece);
        const QString message = QString("abc ").repeated(TMemo::kPieceLength / 20);
        C->Edit3->setText(message);
        C->Memo1->setPlainText("an earlier line");
        Clipboard()->setText("held before");
        int pieces = 0;
        C->Memo1->AfterPiece = [&] {
            if (++pieces == failingPiece)
                throw std::bad_alloc();
        };
        QString shown;
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        QTest::mouseClick(C->Button1, Qt::LeftButton);
        QCOMPARE(shown, QString("Недостаточно памяти."));
        QCOMPARE(pieces, failingPiece);
        QCOMPARE(C->Memo1->Text(), QString());
        QCOMPARE(C->Memo1->document()->characterCount(), 1);
        QCOMPARE(C->Edit3->text(), message);
        QCOMPARE(Clipboard()->text(), QString("held before"));

        C->Memo1->AfterPiece = nullptr;
        C->Button1->click();
        QVERIFY(C->Memo1->Text() == Expected("3", "<b>", "</b>", message, lsGold) + "\r\n");
        QVERIFY(Clipboard()->text() == C->Memo1->Text());
        QCOMPARE(C->Edit3->text(), QString());
    }

    // An exception that escapes the event loop from outside any event handler (as from Qt
    // serving the clipboard to another program) is shown, and the loop runs on.
    void errorEscapingTheLoopIsShown() {
        bool thrown = false;
        const auto connection = connect(QAbstractEventDispatcher::instance(),
                                        &QAbstractEventDispatcher::aboutToBlock, this, [&] {
                                            if (!thrown) {
                                                thrown = true;
                                                throw std::runtime_error("Clipboard lost");
                                            }
                                        });
        QString shown;
        QTimer::singleShot(100, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        bool ranOn = false;
        QTimer::singleShot(400, [&] {
            ranOn = true;
            QCoreApplication::quit();
        });
        const int code = static_cast<TApplication*>(QApplication::instance())->Exec();
        disconnect(connection);
        QVERIFY(thrown);
        QCOMPARE(shown, QString("Clipboard lost."));
        QVERIFY(ranOn);
        QCOMPARE(code, 0);
        C->Button1->click();
        QVERIFY(!C->Memo1->Text().isEmpty());
    }

    void exitClosesTheWindow() {
        C->Button4->click();
        QVERIFY(!Form->isVisible());
    }

    // SIGTERM, SIGHUP and SIGINT end the program as Exit does: the window closes (and with
    // it the loop, after which the clipboard is handed over); the signal is remembered so
    // the process can end by it afterwards.
    void endSignals_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void endSignals() {
        QFETCH(int, signal);
        C->Edit3->setText("Привет");
        C->Button1->click();
        struct sigaction before = {};
        sigaction(signal, nullptr, &before);
        {
            TEndSignals watcher;
            watcher.CloseOnSignal(Form.get());
            QSignalSpy received(&watcher, &TEndSignals::Received);
            QCOMPARE(watcher.Signal(), 0);
            QCOMPARE(raise(signal), 0);
            QTRY_VERIFY_WITH_TIMEOUT(!Form->isVisible(), 10000);
            QCOMPARE(received.size(), 1);
            QCOMPARE(received.first().first().toInt(), signal);
            QCOMPARE(watcher.Signal(), signal);
            QCOMPARE(Clipboard()->text(), C->Memo1->Text());
        }
        // Gone with the watcher: the signal's former handling is back.
        struct sigaction now = {};
        sigaction(signal, nullptr, &now);
        QVERIFY(now.sa_handler == before.sa_handler);
    }

    // A large desktop font scales the form and its design place; on a small screen the
    // window moves as little as needed to be wholly on the free area, and the preview opens
    // where the main window does not hide it. The geometry cases are logical pixels.
    // clang-format off
    void screenPlace_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("fitted");
        QTest::newRow("fits: design place kept")     << QRect(195, 117, 523, 204) << QRect(0, 0, 1366, 768) << QPoint(195, 117);
        QTest::newRow("192 dpi on 1366x768")         << QRect(195, 117, 523, 204) << QRect(0, 0, 683, 384)  << QPoint(160, 117);
        QTest::newRow("192 dpi, a panel at the top") << QRect(195, 117, 523, 230) << QRect(0, 20, 683, 344) << QPoint(160, 117);
        QTest::newRow("288 dpi: wider than screen")  << QRect(195, 117, 523, 204) << QRect(0, 0, 455, 256)  << QPoint(0, 52);
        QTest::newRow("off the left and top")        << QRect(-50, -10, 100, 100) << QRect(0, 0, 683, 384)  << QPoint(0, 0);
        QTest::newRow("second screen to the right")  << QRect(1300, 117, 523, 204) << QRect(1366, 0, 1920, 1080) << QPoint(1366, 117);
    }
    // clang-format on
    void screenPlace() {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QPoint, fitted);
        QCOMPARE(ScreenPlace::Fit(frame, area), fitted);
    }

    // clang-format off
    void previewPlace_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QPoint>("place");
        const QMargins titleBar(0, 32, 0, 0), none;
        QTest::newRow("below")                   << QRect(195, 117, 523, 204) << QRect(0, 0, 1366, 768) << titleBar << QPoint(195, 329);
        QTest::newRow("above")                   << QRect(195, 500, 523, 204) << QRect(0, 0, 1366, 768) << titleBar << QPoint(195, 220);
        QTest::newRow("beside, to the right")    << QRect(100, 200, 523, 204) << QRect(0, 0, 1200, 500) << titleBar << QPoint(631, 200);
        QTest::newRow("beside, to the left")     << QRect(600, 200, 523, 204) << QRect(0, 0, 1123, 500) << titleBar << QPoint(132, 200);
        // 192 dpi on 1366x768: no room anywhere; above covers the least of the owner.
        QTest::newRow("no room: least covered")  << QRect(160, 117, 523, 204) << QRect(0, 0, 683, 384) << none << QPoint(160, 0);
    }
    // clang-format on
    // A preview that cannot shrink and has nothing to keep clear: the first side with room.
    void previewPlace() {
        QFETCH(QRect, owner);
        QFETCH(QRect, area);
        QFETCH(QMargins, frame);
        QFETCH(QPoint, place);
        const QSize size(460, 240);
        const QRect got = ScreenPlace::Beside({size, size, {}, frame, 8}, owner, QRect(), area);
        QCOMPARE(got.topLeft(), place);
        QCOMPARE(got.size(), size.grownBy(frame));
        QVERIFY(area.contains(got));
    }

    // The whole way, on this run's screen (a large desktop font in the second run).
    void windowAndPreviewOnTheScreen() {
        const QRect area = Form->screen()->availableGeometry();
        const QRect design(QPoint(195, 117), Form->frameGeometry().size());
        QCOMPARE(Form->pos(), ScreenPlace::Fit(design, area));
        if (area.contains(design))
            QCOMPARE(Form->pos(), QPoint(195, 117));
        QVERIFY(area.contains(Form->frameGeometry()) || Form->width() > area.width() ||
                Form->height() > area.height());
        Form->ShowPreview();
        QVERIFY(QTest::qWaitForWindowExposed(Form->Preview()));
        const QRect preview = Form->Preview()->frameGeometry();
        qInfo() << "free area" << area << "window" << Form->frameGeometry() << "preview" << preview
                << "scale" << Form->devicePixelRatioF();
        QVERIFY(area.contains(preview) || preview.width() > area.width());
        QVERIFY(!Form->frameGeometry().contains(preview));
        if (area.height() >= Form->frameGeometry().height() + preview.height() + 8)
            QVERIFY(!Form->frameGeometry().intersects(preview));
    }

    // The size of the window on a screen too small for the form: the content's own size
    // where it fits, else the free room, with space for the scroll bars it then needs.
    // clang-format off
    void scrolledSize_data() {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("size");
        QTest::newRow("fits: unchanged")             << QSize(523, 204) << QSize(1364, 766) << QSize(523, 204);
        QTest::newRow("fits exactly")                << QSize(523, 204) << QSize(523, 204)  << QSize(523, 204);
        QTest::newRow("too wide: room for the bar")  << QSize(523, 204) << QSize(453, 254)  << QSize(453, 218);
        QTest::newRow("too wide and then too tall")  << QSize(523, 204) << QSize(339, 198)  << QSize(339, 198);
        QTest::newRow("too tall only")               << QSize(400, 300) << QSize(500, 250)  << QSize(414, 250);
        QTest::newRow("too tall, bar makes it wide") << QSize(490, 300) << QSize(500, 250)  << QSize(500, 250);
    }
    // clang-format on
    void scrolledSize() {
        QFETCH(QSize, content);
        QFETCH(QSize, room);
        QFETCH(QSize, size);
        QCOMPARE(ScreenPlace::Scrolled(content, room, 14), size);
    }

    // The preview beside a window that leaves no room for its preferred size: made smaller to
    // take a side of its own where one has room for its least size, else kept off the message
    // and Make; then the same down to the least size it can do with by scrolling; covering
    // something only where the screen has no room for that either. The owner and the
    // controls to keep clear are the form's at 144, 192 and 288 dpi (no frames).
    // clang-format off
    void previewPlaceOnASmallScreen_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("least");
        QTest::addColumn<QSize>("leastScrolled");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("clearOfOwner");
        QTest::addColumn<bool>("clearOfField");
        const QSize none;
        QTest::newRow("144 dpi, 1366x768: smaller, below") << QRect(195, 117, 523, 204) << QRect(0, 0, 911, 512) << QSize(300, 150) << none            << QRect(195, 329, 460, 183) << true  << true;
        QTest::newRow("192 dpi, 1366x768: below Make")     << QRect(160, 117, 523, 204) << QRect(0, 0, 683, 384) << QSize(300, 150) << none            << QRect(168, 186, 460, 198) << false << true;
        QTest::newRow("192 dpi: a panel at the top")       << QRect(160, 141, 523, 204) << QRect(0, 24, 683, 360) << QSize(300, 150) << none           << QRect(168, 210, 460, 174) << false << true;
        QTest::newRow("too large to keep clear")           << QRect(160, 117, 523, 204) << QRect(0, 0, 683, 384) << QSize(300, 200) << none            << QRect(160, 144, 460, 240) << false << false;
        QTest::newRow("the same, scrolling below Make")    << QRect(160, 117, 523, 204) << QRect(0, 0, 683, 384) << QSize(300, 200) << QSize(240, 120) << QRect(168, 186, 460, 198) << false << true;
        QTest::newRow("288 dpi, 1366x768: scrolling")      << QRect(0, 38, 455, 218)    << QRect(0, 0, 455, 256) << QSize(300, 180) << QSize(240, 120) << QRect(0, 107, 455, 149) << false << true;
        QTest::newRow("no room even scrolling")            << QRect(0, 38, 455, 218)    << QRect(0, 0, 455, 256) << QSize(300, 180) << QSize(240, 160) << QRect(0, 0, 455, 240)   << false << false;
    }
    // clang-format on
    void previewPlaceOnASmallScreen() {
        QFETCH(QRect, owner);
        QFETCH(QRect, area);
        QFETCH(QSize, least);
        QFETCH(QSize, leastScrolled);
        QFETCH(QRect, place);
        QFETCH(bool, clearOfOwner);
        QFETCH(bool, clearOfField);
        // Edit3 and Button1 at their places in the form.
        const QRect field = QRect(owner.topLeft() + QPoint(8, 8), QSize(505, 24)) |
                            QRect(owner.topLeft() + QPoint(400, 36), QSize(57, 25));
        const QRect got = ScreenPlace::Beside(
            {QSize(460, 240), least, leastScrolled, QMargins(), 8}, owner, field, area);
        QCOMPARE(got, place);
        QVERIFY(area.contains(got));
        const QSize floor = leastScrolled.isEmpty() ? least : leastScrolled;
        QVERIFY(got.width() >= floor.width() && got.height() >= floor.height());
        QCOMPARE(!got.intersects(owner), clearOfOwner);
        QCOMPARE(!got.intersects(field), clearOfField);
    }

    // On this run's screen, every control of the main window, the preview and the own
    // colours' dialog can be reached; the form keeps its size where it fits, and the preview
    // keeps off the main window, or at least off the message and Make, where the screen
    // has room. everyControlReachable runs this on each screen; under Xvfb it also leaves
    // screenshots beside the test.
    void everyControlReachableHere() {
        const QRect area = Form->screen()->availableGeometry();
        const QSize design(523, 204);
        const QMargins frame = Form->windowHandle()->frameMargins();
        QScrollArea* scroll = ScreenFit::ScrollAreaOf(Form.get());
        if (area.contains(QRect(Form->frameGeometry().topLeft(), design.grownBy(frame)))) {
            QCOMPARE(Form->size(), design);
            QCOMPARE(Form->minimumSize(), Form->maximumSize());
            QVERIFY(!scroll);
        } else {
            QVERIFY(scroll);
            QCOMPARE(scroll->widget()->size(), design);
            // Every control went into the scroll area.
            for (const QWidget* w : Form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(w == scroll || w->isWindow(), qPrintable(w->objectName()));
            QCOMPARE(Form->minimumSize(), Form->maximumSize());
        }
        QString why = Unreachable(Form.get());
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // Tab still walks the form's controls in their order, scrolling each into view.
        C->Edit3->setFocus();
        for (const char* next : {"Edit1", "Edit2", "RadioButton1", "Button1"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(next));
        }
        if (scroll)
            QVERIFY(GlobalRect(scroll->viewport()).intersects(GlobalRect(C->Button1)));
        const QString dpi = qEnvironmentVariable("QT_FONT_DPI", "96");
        const QString shots = QGuiApplication::platformName() == "xcb"
                                  ? QDir(QCoreApplication::applicationDirPath())
                                        .filePath(QString("screen-fit-%1dpi-").arg(dpi))
                                  : QString();
        if (!shots.isEmpty()) {
            PaintNow();
            QVERIFY(Form->screen()->grabWindow(0).save(shots + "1-window.png"));
        }

        Form->ShowPreview();
        TPreview* preview = Form->Preview();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        why = Unreachable(preview);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        const QRect owner = Form->frameGeometry();
        const QRect field = (GlobalRect(C->Edit3) | GlobalRect(C->Button1)).intersected(owner);
        const QRect placed = preview->frameGeometry();
        // The least size it takes whole, and the least it takes by scrolling.
        const QScrollArea* previewScroll = ScreenFit::ScrollAreaOf(preview);
        const QSize least = (previewScroll ? previewScroll->widget()->minimumSizeHint()
                                           : preview->minimumSizeHint())
                                .grownBy(frame);
        const QSize leastScrolled = TPreview::kLeastScrolled.grownBy(frame);
        const auto roomBeside = [&](const QRect& r, const QSize& size) {
            return area.bottom() - r.bottom() - 8 >= size.height() ||
                   r.top() - area.top() - 8 >= size.height() ||
                   area.right() - r.right() - 8 >= size.width() ||
                   r.left() - area.left() - 8 >= size.width();
        };
        if (roomBeside(owner, least))
            QVERIFY2(!placed.intersects(owner), qPrintable(QDebug::toString(placed)));
        if (roomBeside(field, least) || roomBeside(field, leastScrolled))
            QVERIFY2(!placed.intersects(field), qPrintable(QDebug::toString(placed)));
        if (roomBeside(owner, least) || roomBeside(field, least))
            QVERIFY(!previewScroll);
        if (!shots.isEmpty()) {
            PaintNow();
            QVERIFY(Form->screen()->grabWindow(0).save(shots + "2-window-and-preview.png"));
        }

        TOwnColoursDialog dialog(TChatSettings{}, Form.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        why = Unreachable(&dialog);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        if (!shots.isEmpty()) {
            PaintNow();
            QVERIFY(Form->screen()->grabWindow(0).save(shots + "3-own-colours.png"));
        }
        qInfo().noquote() << QString("figures: %1 dpi, free area %2 (logical), window %3%4, "
                                     "preview %5%6, own colours %7%8")
                                 .arg(dpi, QDebug::toString(area), QDebug::toString(owner),
                                      scroll ? " scrolling" : "", QDebug::toString(placed),
                                      previewScroll ? " scrolling" : "",
                                      QDebug::toString(dialog.frameGeometry()),
                                      ScreenFit::ScrollAreaOf(&dialog) ? " scrolling" : "");
    }

    // everyControlReachableHere on the offscreen platform's screen of each size, under each
    // desktop font, each in a process of its own (Qt reads both once, at start).
    void everyControlReachable_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("dpi");
        for (const QSize screen : {QSize(1024, 600), QSize(1366, 768), QSize(1920, 1080)})
            for (const int dpi : {96, 144, 192, 288})
                QTest::addRow("%dx%d at %d dpi", screen.width(), screen.height(), dpi)
                    << screen << dpi;
    }
    void everyControlReachable() {
        QFETCH(QSize, screen);
        QFETCH(int, dpi);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile config(dir.filePath("screen.json"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1,
                                 "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96,
                                 "dpr": 1}]})")
                         .arg(screen.width())
                         .arg(screen.height())
                         .toUtf8());
        config.close();
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
        environment.insert("QT_FONT_DPI", QString::number(dpi));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {"everyControlReachableHere"});
        QVERIFY(run.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        for (const QString& line : output.split('\n'))
            if (line.contains("figures:"))
                qInfo().noquote() << line.mid(line.indexOf("figures:"));
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 qPrintable(output));
        QVERIFY2(output.contains("figures:"), qPrintable(output));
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

    // A long Make shows the busy cursor while it works, and puts the cursor back after,
    // also when it fails and shows an error box; a short one leaves the cursor alone.
    void makeShowsTheBusyCursor_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("busy");
        QTest::newRow("short") << 1000 << false << false;
        QTest::newRow("just short of busy") << int(TForm1::kBusyMessage) - 1 << false << false;
        QTest::newRow("long") << 200000 << false << true;
        QTest::newRow("long, failing") << 200000 << true << true;
    }
    void makeShowsTheBusyCursor() {
        QFETCH(int, length);
        QFETCH(bool, fails);
        QFETCH(bool, busy);
        C->Edit3->setText(QString("abcd").repeated(length / 4) + QString("x").repeated(length % 4));
        int pieces = 0, busyPieces = 0;
        C->Memo1->AfterPiece = [&] {
            ++pieces;
            const QCursor* cursor = QApplication::overrideCursor();
            busyPieces += cursor && cursor->shape() == Qt::WaitCursor;
            if (fails)
                throw std::runtime_error("Failed halfway");
        };
        QString shown;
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
        QVERIFY(pieces > 0);
        QCOMPARE(busyPieces, busy ? pieces : 0);
        QVERIFY(!QApplication::overrideCursor());
        if (fails) {
            QCOMPARE(shown, QString("Failed halfway."));
            QVERIFY(!busyUnderTheBox);
            QCOMPARE(C->Memo1->Text(), QString());
        } else {
            QVERIFY(!C->Memo1->Text().isEmpty());
        }
    }

    // Qt's own texts are Russian whatever the locale: the fields' context menus, the
    // colour dialog, and the text of an error box.
    void qtSpeaksRussian() {
        QStringList entries;
        std::unique_ptr<QMenu> menu(C->Edit3->createStandardContextMenu());
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action->text();
        std::unique_ptr<QMenu> memoMenu(C->Memo1->createStandardContextMenu());
        for (const QAction* action : memoMenu->actions())
            if (!action->isSeparator())
                entries << action->text();
        QVERIFY(!entries.isEmpty());
        const QRegularExpression cyrillic("[А-Яа-яЁё]");
        for (const QString& entry : entries)
            QVERIFY2(entry.contains(cyrillic), qPrintable(entry));
        QColorDialog dialog;
        QVERIFY2(dialog.windowTitle().contains(cyrillic), qPrintable(dialog.windowTitle()));
        QVERIFY(QCoreApplication::translate("QColorDialog", "&Basic colors").contains(cyrillic));
    }

    // Qt's "OpenType support missing" warnings stay off the terminal; every other message
    // goes on as before.
    void openTypeWarningsKeptQuiet() {
        static QStringList passed;
        passed.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { passed << text; });
        QuietOpenTypeWarnings();
        qWarning("OpenType support missing for \"%s\", script %d", "Noto Sans Devanagari", 11);
        qWarning("OpenType support missing for \"%s\", script %d", "DejaVu Sans", 12);
        qWarning("Something else");
        qInfo("OpenType support missing, said as information");
        qInstallMessageHandler(previous);
        QCOMPARE(passed,
                 QStringList({"Something else", "OpenType support missing, said as information"}));
    }

    void tabOrder_data() {
        QTest::addColumn<int>("checkedRadio");
        QTest::newRow("Gold") << 1;
        QTest::newRow("Pink") << 3;
        QTest::newRow("S+tags") << 6;
    }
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
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
        }
        for (int i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
        }
        QVERIFY(Control(radio)->property("checked").toBool());
    }

    void arrowKeys_data() {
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
        QCOMPARE(C->Memo1->Text().startsWith("Прога"), runsAbout);
        QCOMPARE(C->Edit3->text(), QString("Привет Вам Всем! :)"));
        QVERIFY(Form->isVisible());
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

    void typedSizeReachesTheLine() {
        C->Edit4->setText("big");
        C->Edit3->setText("a");
        C->Button1->click();
        QVERIFY(C->Memo1->Text().startsWith("<font size=big><b>"));
    }

    void hints_data() {
        QTest::addColumn<QStringList>("path"); // controls the pointer visits in turn
        QTest::addColumn<QStringList>("panel");
        const QString make = "Переделать строку в HTML и копировать в буфер";
        QTest::newRow("button, label, button")
            << QStringList{"Button1", "Label1", "Button1"} << QStringList{make, "", make};
        QTest::newRow("edits and radios")
            << QStringList{"Edit3", "Edit4", "RadioButton3", "RadioButton5"}
            << QStringList{"Да, да! Суда ввести текст!", "Размер шрифта (1-9)", "Розовый  цвет!",
                           "Цвета в СЛУЧАЙНОМ порядке"};
        QTest::newRow("no hint on spinner, status bar, bare window")
            << QStringList{"Button4", "UpDown1", "Button4", "StatusBar1", "Button4", "Form1"}
            << QStringList{"ВЫХОД", "", "ВЫХОД", "", "ВЫХОД", ""};
    }
    void hints() {
        QFETCH(QStringList, path);
        QFETCH(QStringList, panel);
        for (int i = 0; i < path.size(); ++i) {
            QWidget* w = path[i] == "Form1" ? Form.get() : Control(path[i]);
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
        Form = std::make_unique<TForm1>(); // the bar takes the desktop's font when created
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
        QCOMPARE(area.height(), 15);
        const QFontMetricsF metrics(shown, C->StatusBar1);
        QVERIFY2(metrics.height() <= area.height(), qPrintable(QString::number(metrics.height())));
        QVERIFY2(metrics.horizontalAdvance(hint) <= area.width(),
                 qPrintable(QString::number(metrics.horizontalAdvance(hint))));
        if (scaled) // and no smaller than needed
            QVERIFY(metrics.height() > 0.8 * area.height() ||
                    metrics.horizontalAdvance(hint) > 0.8 * area.width());

        // Drawn whole: dark text ink inside the area only, none on the panel's frame.
        const QImage image = C->StatusBar1->grab().toImage();
        QVERIFY(qGray(C->StatusBar1->palette().color(QPalette::WindowText).rgb()) < 64);
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 110) {
                    QVERIFY2(area.contains(x, y),
                             qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
                    ++inside;
                }
        QVERIFY(inside > 50);
    }

    void hintOfTheMemosScrollBarAndOutside() {
        QScrollBar* bar = C->Memo1->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QTest::mouseMove(bar, bar->rect().center());
        Idle();
        QCOMPARE(C->StatusBar1->PanelText(),
                 QString("Окно для посчитанных строк и их редактирования"));
        QCursor::setPos(Form->mapToGlobal(QPoint(-50, -50)));
        Idle();
        QCOMPARE(C->StatusBar1->PanelText(), QString());
    }

    // What a screen reader is told of the window and each of its controls: the role, the
    // name (a labelled field's from its label), the hint as the description.
    // clang-format off
    void accessible_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("label"); // the control whose text names it, if any
        const int edit = QAccessible::EditableText, radio = QAccessible::RadioButton,
                  button = QAccessible::Button;
        QTest::newRow("window")       << "Form1"        << int(QAccessible::Window) << "Пестрослов v 2.01"  << ""                                               << "";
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
        QTest::newRow("memo")         << "Memo1"        << edit   << "Готовая строка"          << "Окно для посчитанных строк и их редактирования" << "";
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
        for (const auto& [other, relation] : a->relations(QAccessible::Label))
            labels << other->object()->objectName();
        QCOMPARE(labels.join(","), label);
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

    // The seven schemes are one named group to a screen reader, and stay one exclusive group
    // in the window.
    void schemesFormANamedGroup() {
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
            QCOMPARE(child->text(QAccessible::Description),
                     w == C->StatusBar1 ? C->StatusBar1->PanelText() : w->statusTip());
        }
        // four edits, the memo, seven radios, five buttons, spinner, bar
        QCOMPARE(checked, 19);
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

    void noToolTips() {
        for (QWidget* w : Form->findChildren<QWidget*>())
            QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
    }

    // clang-format off
    void errorText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no full stop")             << "Disk full"  << "Disk full.";
        QTest::newRow("full stop")                << "Disk full." << "Disk full.";
        QTest::newRow("ends below the full stop") << "Stop!"      << "Stop!";
        QTest::newRow("ends in a digit")          << "Code 42"    << "Code 42.";
        QTest::newRow("empty")                    << ""           << "";
    }
    // clang-format on
    void errorText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        const std::runtime_error error(message.toStdString());
        QCOMPARE(TApplication::ErrorText(&error), shown);
        const std::bad_alloc outOfMemory;
        QCOMPARE(TApplication::ErrorText(&outOfMemory), QString("Недостаточно памяти."));
    }

    // clang-format off
    void titleFromExecutable_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain")              << "/usr/bin/pestroslov"  << "pestroslov";
        QTest::newRow("first full stop on") << "/opt/PESTRO.SLOV.bin" << "Pestro";
        QTest::newRow("mixed case")         << "./MyProg"             << "Myprog";
        QTest::newRow("dot file")           << "/x/.hidden"           << "";
    }
    // clang-format on
    void titleFromExecutable() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TApplication::TitleFromExecutable(path), title);
    }

    // An exception escaping a click handler is shown, the rest of the handler is skipped
    // and the program carries on.
    void errorHandlerShowsTheErrorAndCarriesOn() {
        bool restRan = false;
        connect(C->Button2, &QPushButton::clicked, Form.get(), [&] {
            throw std::bad_alloc();
            restRan = true;
        });
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            QCOMPARE(box->buttons().size(), 1);
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(C->Button2, Qt::LeftButton);
        QCOMPARE(text, QString("Недостаточно памяти."));
        QCOMPARE(title, static_cast<TApplication*>(QApplication::instance())->Title());
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY(!restRan);
        QVERIFY(Form->isVisible());
        C->Button1->click();
        QVERIFY(!C->Memo1->Text().isEmpty());
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
