// Own colours and the chat's limit in the window, on Qt's offscreen platform: "Свои" and its
// dialog, Make with a limit, the settings file across restarts, and files that are wrong.
#include "Unit1.h"
#include "application.h"
#include "chatsettings.h"
#include "composer.h"
#include "memo.h"
#include "owncoloursdialog.h"
#include "preview.h"
#include "ui_Unit1.h"
#include "ui_preview.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>

#include <unistd.h>

class TOwnColoursTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TForm1> Form;
    Ui::TForm1* C = nullptr;

    static QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

    static void WriteSettings(const QByteArray& text) {
        QDir().mkpath(QFileInfo(TChatSettings::Path()).path());
        QFile file(TChatSettings::Path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    static QByteArray ReadSettings() {
        QFile file(TChatSettings::Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A new window, as at the program's start: it reads the settings again.
    void Start() {
        Form = std::make_unique<TForm1>();
        C = &Form->Controls();
        Form->show();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }
    // Answers the next modal dialog of the kind, once it is up, with `act`.
    template <class Dialog> static void Answer(std::function<void(Dialog*)> act) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, act] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                act(dialog);
            }
        });
        poll->start(20);
    }
    static std::string Line(const std::vector<TRgb>& stops, const std::string& message,
                            TChatLimit limit = {}) {
        return ComposeLine({.Message = message, .Scheme = lsOwn, .Stops = stops, .Limit = limit});
    }
    static TRgb Rgb(const char* text) { return *ParseRgb(text); }
    // What `run` writes on standard error.
    static QByteArray StderrOf(const std::function<void()>& run) {
        QTemporaryFile file;
        if (!file.open())
            return "cannot capture standard error";
        std::fflush(stderr);
        const int saved = dup(2);
        dup2(file.handle(), 2);
        run();
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        file.seek(0);
        return file.readAll();
    }
    static QByteArray Warning(const QString& text) {
        return QString("pestroslov: %1: %2\n").arg(TChatSettings::Path(), text).toUtf8();
    }
    // Every modal window that comes while it lives is noted and closed (a message box with
    // its first button, a dialog rejected): a test sees whether one came, and never hangs.
    struct TModalWatch {
        QStringList Seen; // each one's class, and a message box's text
        QTimer Poll;
        explicit TModalWatch(bool boxesOnly = false) {
            QObject::connect(&Poll, &QTimer::timeout, [this, boxesOnly] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    Seen << QString("QMessageBox: ") + box->text();
                    box->buttons().front()->click();
                } else if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && !boxesOnly) {
                    Seen << dialog->metaObject()->className();
                    dialog->reject();
                }
            });
            Poll.start(20);
        }
    };
    // Runs every event posted until now, the window's queued calls among them.
    static void Flush() {
        bool ran = false;
        QMetaObject::invokeMethod(
            qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(ran, 10000);
    }
    static const QString& OwnNotice() {
        static const QString text("Своих цветов ещё нет: выберите их — Enter или «…»");
        return text;
    }

  private slots:
    void init() { QFile::remove(TChatSettings::Path()); }
    void cleanup() {
        Form.reset();
        QFile::remove(TChatSettings::Path());
    }

    // "Свои" and its button stand where nothing stood, and the controls the scheme group now
    // reaches over still take the pointer.
    void newControlsMoveNothing() {
        Start();
        const std::pair<QWidget*, QRect> places[] = {
            {C->RadioButton7, {152, 38, 46, 17}}, {C->ButtonOwn, {199, 37, 22, 19}},
            {C->Label5, {152, 64, 42, 13}},       {C->Edit4, {200, 60, 25, 21}},
            {C->UpDown1, {225, 60, 15, 21}},      {C->RadioButton1, {261, 38, 57, 17}},
            {C->RadioButton6, {325, 66, 60, 17}},
        };
        for (const auto& [control, place] : places) {
            QCOMPARE(QRect(control->mapTo(Form.get(), QPoint(0, 0)), control->size()), place);
            QWidget* under = Form->childAt(place.center());
            while (under && under != control && under->parentWidget() != Form.get())
                under = under->parentWidget();
            QCOMPARE(under, control);
        }
    }

    // With colours saved, "Свои" is simply chosen, and Make colours the message with them.
    void ownChosenWithSavedColoursOpensNoDialog() {
        WriteSettings("[Colours]\nStops=#FF0000, #0000FF\n");
        Start();
        QTest::mouseClick(C->RadioButton7, Qt::LeftButton, {}, QPoint(5, 8));
        QTest::qWait(100); // time enough for a dialog that should not come
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(C->RadioButton7->isChecked());
        C->Edit3->setText("abc");
        QTest::mouseClick(C->Button1, Qt::LeftButton);
        const std::string expected = Line({Rgb("#F00"), Rgb("#00F")}, "abc");
        QCOMPARE(C->Memo1->Text(), QString::fromStdString(expected) + "\r\n");
        QVERIFY(C->Memo1->Text().contains("#8C53A2"));
        QCOMPARE(Clipboard()->text(), C->Memo1->Text());
    }

    // Without colours saved, choosing "Свои" opens the dialog; what it keeps is saved and
    // used, and cancelling it goes back to the scheme chosen before.
    void ownChosenFirstOpensTheDialog() {
        Start();
        C->RadioButton3->setChecked(true);
        Answer<TOwnColoursDialog>([](TOwnColoursDialog* d) { d->reject(); });
        QTest::mouseClick(C->RadioButton7, Qt::LeftButton, {}, QPoint(5, 8));
        QTRY_VERIFY(C->RadioButton3->isChecked());
        QVERIFY(!C->RadioButton7->isChecked());
        QVERIFY(!QFile::exists(TChatSettings::Path()));

        Answer<TOwnColoursDialog>([](TOwnColoursDialog* d) {
            auto* presets = d->findChild<QComboBox*>("Presets");
            presets->setCurrentIndex(6); // red to blue
            emit presets->activated(6);
            d->accept();
        });
        QTest::mouseClick(C->RadioButton7, Qt::LeftButton, {}, QPoint(5, 8));
        QTRY_VERIFY(QFile::exists(TChatSettings::Path()));
        QVERIFY(C->RadioButton7->isChecked());
        QVERIFY(ReadSettings().contains("Stops=#FF0000, #0000FF"));
        C->Edit3->setText("xyz");
        C->Button1->click();
        QCOMPARE(C->Memo1->Text(),
                 QString::fromStdString(Line({Rgb("#F00"), Rgb("#00F")}, "xyz")) + "\r\n");
    }

    // The dialog: add, remove, reorder, type a stop; its limits of 2 and 16; the strip in the
    // line's own colours; Cancel keeps nothing.
    void dialogEditsTheStops() {
        TChatSettings settings{{Rgb("#FF0000"), Rgb("#00FF00")}, {}};
        TOwnColoursDialog dialog(settings);
        dialog.show();
        auto* list = dialog.findChild<QListWidget*>("StopList");
        auto* text = dialog.findChild<QLineEdit*>("StopText");
        auto* add = dialog.findChild<QPushButton*>("Add");
        auto* remove = dialog.findChild<QPushButton*>("Remove");
        auto* up = dialog.findChild<QPushButton*>("Up");
        auto* down = dialog.findChild<QPushButton*>("Down");
        QCOMPARE(list->count(), 2);
        QVERIFY(!remove->isEnabled()); // two is the fewest
        QVERIFY(!up->isEnabled());
        list->setCurrentRow(1);
        add->click(); // a copy of the green after it
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentRow(), 2);
        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, "#00f");
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(dialog.Stops(), (std::vector<TRgb>{Rgb("#F00"), Rgb("#0F0"), Rgb("#00F")}));
        QTest::keyClicks(text, "z"); // not a colour: refused, nothing changes
        QCOMPARE(dialog.Stops().back(), Rgb("#00F"));
        up->click();
        QCOMPARE(dialog.Stops(), (std::vector<TRgb>{Rgb("#F00"), Rgb("#00F"), Rgb("#0F0")}));
        list->setCurrentRow(0);
        down->click();
        QCOMPARE(dialog.Stops(), (std::vector<TRgb>{Rgb("#00F"), Rgb("#F00"), Rgb("#0F0")}));
        QCOMPARE(list->currentRow(), 1); // the moved stop stays the current one
        list->setCurrentRow(0);
        QVERIFY(remove->isEnabled());
        remove->click();
        QCOMPARE(dialog.Stops(), (std::vector<TRgb>{Rgb("#F00"), Rgb("#0F0")}));
        while (add->isEnabled())
            add->click();
        QCOMPARE(list->count(), 16); // sixteen is the most

        // The strip's ends are the end stops, and its middle the line's own mixing.
        dialog.findChild<QComboBox*>("Presets")->setCurrentIndex(6);
        emit dialog.findChild<QComboBox*>("Presets")->activated(6);
        auto* strip = dialog.findChild<TGradientStrip*>("Strip");
        const QImage image = strip->grab().toImage();
        const int last = image.width() - 1, y = image.height() / 2;
        QCOMPARE(image.pixelColor(0, y), QColor("#FF0000"));
        QCOMPARE(image.pixelColor(last, y), QColor("#0000FF"));
        const TRgb middle =
            OwnGradient({Rgb("#F00"), Rgb("#00F")},
                        static_cast<std::size_t>(last + 1))[static_cast<std::size_t>(last / 2)];
        QCOMPARE(image.pixelColor(last / 2, y), QColor(middle.Red, middle.Green, middle.Blue));
    }

    // Make with a limit shares the characters out and says so; a limit nothing fits makes
    // nothing and says so in the error box, and the message, the memo and the clipboard stay.
    void makeWithALimit() {
        const std::string message = "Привет, как дела? 👋🏽";
        const TChatLimit limit{300, TCountUnit::Utf16};
        WriteSettings("[Chat]\nLimit=300\nCount=utf16\n");
        Start();
        C->Edit3->setText(QString::fromStdString(message));
        C->Button1->click();
        const std::string line =
            ComposeLine({.Message = message, .Scheme = lsGold, .Limit = limit});
        QCOMPARE(C->Memo1->Text(), QString::fromStdString(line) + "\r\n");
        QVERIFY(C->Memo1->Text().size() - 2 <= 300);
        QCOMPARE(C->StatusBar1->PanelText(),
                 QString("Цвета поделены, чтобы строка влезла в предел: по 2–3 знака на цвет"));

        Form.reset();
        WriteSettings("[Chat]\nLimit=40\nCount=bytes\n");
        Start();
        C->Edit3->setText("Привет");
        C->Memo1->setPlainText("made before");
        Clipboard()->setText("held before");
        QString text;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(C->Button1, Qt::LeftButton);
        QCOMPARE(text, QString("Строка не влезет в чат: ей нужно не меньше 68 байтов UTF-8, а "
                               "предел — 40."));
        QCOMPARE(C->Edit3->text(), QString("Привет"));
        QCOMPARE(C->Memo1->Text(), QString("made before"));
        QCOMPARE(Clipboard()->text(), QString("held before"));
    }

    // The status bar says how many characters share a colour, the noun agreeing with the
    // last number.
    void sharedOutSaysHowMany_data() {
        QTest::addColumn<int>("characters");
        QTest::addColumn<int>("elements");
        QTest::addColumn<QString>("share");
        QTest::newRow("21 in one") << 21 << 1 << "21 знаку";
        QTest::newRow("5 in two") << 5 << 2 << "2–3 знака";
        QTest::newRow("20 in two") << 20 << 2 << "10 знаков";
        QTest::newRow("21 in two") << 21 << 2 << "10–11 знаков";
        QTest::newRow("42 in two") << 42 << 2 << "21 знаку";
        QTest::newRow("24 in two") << 24 << 2 << "12 знаков";
    }
    void sharedOutSaysHowMany() {
        QFETCH(int, characters);
        QFETCH(int, elements);
        QFETCH(QString, share);
        // The frame (27) and the message, and an element (29) for each colour.
        WriteSettings(QString("[Chat]\nLimit=%1\nCount=utf16\n")
                          .arg(27 + characters + 29 * elements)
                          .toUtf8());
        Start();
        C->Edit3->setText(QString(characters, 'a'));
        C->Button1->click();
        QCOMPARE(C->StatusBar1->PanelText(),
                 "Цвета поделены, чтобы строка влезла в предел: по " + share + " на цвет");
    }

    // The preview shows the limit and whether the line fits.
    void previewShowsTheLimit() {
        WriteSettings("[Chat]\nLimit=100\nCount=bytes\n");
        Start();
        C->Memo1->setPlainText(QString(101, 'x'));
        Form->ShowPreview();
        TPreview* preview = Form->Preview();
        QTRY_COMPARE(preview->Controls().Limit->text(),
                     QString("100 байтов UTF-8 — строка НЕ влезает"));
        C->Memo1->setPlainText(QString(100, 'x'));
        QTRY_COMPARE(preview->Controls().Limit->text(),
                     QString("100 байтов UTF-8 — строка влезает"));
    }

    // Kept across runs: what the dialog keeps is read back by the next start.
    void settingsSurviveARestart() {
        Start();
        Answer<TOwnColoursDialog>([](TOwnColoursDialog* d) {
            d->findChild<QSpinBox*>("Limit")->setValue(512);
            d->findChild<QComboBox*>("Unit")->setCurrentIndex(1);
            auto* list = d->findChild<QListWidget*>("StopList");
            list->setCurrentRow(0);
            auto* text = d->findChild<QLineEdit*>("StopText");
            text->setText("#123456");
            emit text->textEdited("#123456");
            d->accept();
        });
        C->ButtonOwn->click();
        const QByteArray saved = ReadSettings();
        QVERIFY2(saved.contains("Limit=512") && saved.contains("Count=bytes"), saved.constData());
        Form.reset();
        const TChatSettings read = TChatSettings::Load();
        QCOMPARE(read.Limit.Max, std::size_t(512));
        QCOMPARE(read.Limit.Unit, TCountUnit::Bytes);
        QCOMPARE(read.Stops.front(), Rgb("#123456"));
        Start();
        C->RadioButton7->setChecked(true);
        QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A file that is wrong in part or whole gives the defaults for what is wrong, and never
    // stops the program.
    void wrongFilesGiveTheDefaults_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("stops");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("bytes");
        QTest::addColumn<QString>("warning"); // on standard error, after the file's path
        const QString unread = "cannot be read; the defaults are used";
        QTest::newRow("none") << QByteArray() << 0 << 0 << false << QString();
        QTest::newRow("garbage") << QByteArray("\x01\xff[[[=\n==\n[Chat\nLimit") << 0 << 0 << false
                                 << unread;
        QTest::newRow("one stop") << QByteArray("[Colours]\nStops=#FF0000\n") << 0 << 0 << false
                                  << "Stops=#FF0000 is not 2 to 16 colours #RRGGBB; ignored";
        QTest::newRow("seventeen stops")
            << QByteArray("[Colours]\nStops=#000, #111, #222, #333, #444, #555, #666, #777, #888, "
                          "#999, #aaa, #bbb, #ccc, #ddd, #eee, #fff, #000\n")
            << 0 << 0 << false
            << "Stops=#000, #111, #222, #333, #444, #555, #666, #777, #888, #999, #aaa, #bbb, "
               "#ccc, #ddd, #eee, #fff, #000 is not 2 to 16 colours #RRGGBB; ignored";
        QTest::newRow("a bad stop")
            << QByteArray("[Colours]\nStops=#FF0000, blue\n") << 0 << 0 << false
            << "Stops=#FF0000, blue is not 2 to 16 colours #RRGGBB; ignored";
        QTest::newRow("short stops")
            << QByteArray("[Colours]\nStops=#f00, #00F\n") << 2 << 0 << false << QString();
        QTest::newRow("bad limit, good count")
            << QByteArray("[Chat]\nLimit=-5\nCount=bytes\n") << 0 << 0 << true
            << "Limit=-5 is not a whole number; ignored";
        QTest::newRow("good limit, bad count")
            << QByteArray("[Chat]\nLimit=500\nCount=chars\n") << 0 << 500 << false
            << "Count=chars is not utf16 or bytes; ignored";
        // A value is echoed on one line, and a terminal reads no escape sequence from it.
        QTest::newRow("a control character in a bad count")
            << QByteArray("[Chat]\nLimit=500\nCount=a\x1B[31mb\n") << 0 << 500 << false
            << "Count=a\\x1B[31mb is not utf16 or bytes; ignored";
        QTest::newRow("a directory") << QByteArray("directory") << 0 << 0 << false << unread;
        // One largest limit: up to it a limit is read, past it ignored, never cut down to it.
        QTest::newRow("limit at the largest")
            << QByteArray("[Chat]\nLimit=10000000\n") << 0 << 10'000'000 << false << QString();
        QTest::newRow("limit one past the largest")
            << QByteArray("[Chat]\nLimit=10000001\n") << 0 << 0 << false
            << "Limit=10000001 is past the largest, 10000000; ignored";
        QTest::newRow("limit past what a number holds")
            << QByteArray("[Chat]\nLimit=99999999999999999999999\n") << 0 << 0 << false
            << "Limit=99999999999999999999999 is past the largest, 10000000; ignored";
        QTest::newRow("limit not a number") << QByteArray("[Chat]\nLimit=5k\n") << 0 << 0 << false
                                            << "Limit=5k is not a whole number; ignored";
    }
    void wrongFilesGiveTheDefaults() {
        QFETCH(QByteArray, file);
        QFETCH(int, stops);
        QFETCH(int, limit);
        QFETCH(bool, bytes);
        QFETCH(QString, warning);
        if (file == "directory")
            QDir().mkpath(TChatSettings::Path());
        else if (!file.isEmpty())
            WriteSettings(file);
        TChatSettings read;
        const QByteArray said = StderrOf([&] { read = TChatSettings::Load(); });
        QCOMPARE(said, warning.isEmpty() ? QByteArray() : Warning(warning));
        QCOMPARE(int(read.Stops.size()), stops);
        QCOMPARE(int(read.Limit.Max), limit);
        QCOMPARE(read.Limit.Unit == TCountUnit::Bytes, bytes);
        Start(); // and the window starts as ever
        QVERIFY(C->RadioButton1->isChecked());
        QDir(TChatSettings::Path()).removeRecursively();
    }
    // What the file held that was not read is said in the window at start, once, in a box
    // that names the file and each value dropped and holds up nothing; the file is left as
    // it is until the dialog's OK writes it anew (its old text then kept beside it).
    void droppedSettingsSaidAtStart_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("said"); // each a line of the box; none: no box
        QTest::newRow("good") << QByteArray("[Chat]\nLimit=500\nFormat=bbcode\n") << QStringList();
        QTest::newRow("garbage") << QByteArray("\x01\xff[[[=\n==\n[Chat\nLimit")
                                 << QStringList("• файл испорчен, ни одно значение не взято");
        QTest::newRow("a limit past the largest")
            << QByteArray("[Chat]\nLimit=99999999999\nCount=bytes\n")
            << QStringList("• Limit=99999999999 — больше наибольшего, 10000000");
        QTest::newRow("an unknown markup and a bad count")
            << QByteArray("[Chat]\nCount=chars\nFormat=markdown\n")
            << QStringList{"• Count=chars — не utf16 и не bytes",
                           "• Format=markdown — нет такой разметки (есть html, "};
        QTest::newRow("an element with two {c}")
            << QByteArray("[Chat]\nFormat=template\nElement=<b>{c}{c}</b>\n")
            << QStringList{"• Element=<b>{c}{c}</b> — ", "• Format=template — нет годного Element"};
        QTest::newRow("a value of garbage, shortened")
            << QByteArray("[Chat]\nCount=") + QByteArray(500, 'x') + "\x1b[31m\n"
            << QStringList("• Count=" + QString(60, 'x') + "… — не utf16 и не bytes");
    }
    void droppedSettingsSaidAtStart() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, said);
        WriteSettings(file);
        const QString bad = TChatSettings::Path() + ".bad";
        QFile::remove(bad);
        StderrOf([&] { Start(); });
        Flush();
        const auto boxes = Form->findChildren<QMessageBox*>("DroppedSettings");
        if (said.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            return;
        }
        QCOMPARE(boxes.size(), 1);
        QMessageBox* box = boxes.front();
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 10000);
        QCOMPARE(box->windowModality(), Qt::WindowModal); // the program runs on beneath it
        const QString text = box->text();
        QVERIFY2(text.startsWith(QString("Настройки из файла %1 прочитаны не целиком. Отброшено:\n")
                                     .arg(TChatSettings::Path())),
                 qPrintable(text));
        for (const QString& line : said)
            QVERIFY2(text.contains("\n" + line), qPrintable(text));
        QVERIFY2(text.contains(bad), qPrintable(text));
        QCOMPARE(ReadSettings(), file); // nothing written at start
        QVERIFY(!QFile::exists(bad));
        C->Edit3->setText("abc");
        C->Button1->click(); // the window works beneath the box
        QVERIFY(C->Memo1->Text().contains("abc") || C->Memo1->Text().contains("<font"));
        QCOMPARE(Clipboard()->text(), C->Memo1->Text());
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(Form->findChildren<QMessageBox*>("DroppedSettings").isEmpty(),
                                 10000);
        // Said once: seeing the window again says nothing more.
        Form->hide();
        Form->show();
        Flush();
        QVERIFY(Form->findChildren<QMessageBox*>("DroppedSettings").isEmpty());
    }

    // OK in the dialog behind "…" saves what was changed in it and nothing else: a ready set
    // it shows for want of saved colours is not saved, so a click on "Свои" still opens the
    // dialog; a stop edited there is saved; what the file holds otherwise stays as it was.
    void lineSettingsSaveWhatWasChanged_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("change"); // markup, limit, stop
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("only the markup")
            << QByteArray() << "markup" << QByteArray("[Chat]\nFormat=bbcode\n");
        QTest::newRow("only the limit")
            << QByteArray() << "limit" << QByteArray("[Chat]\nCount=utf16\nLimit=300\n");
        QTest::newRow("a stop") << QByteArray() << "stop"
                                << QByteArray("[Colours]\nStops=#123456, #FF9500, #FFCC00\n");
        QTest::newRow("the markup, colours saved")
            << QByteArray("[Colours]\nStops=#f00, #00F\n[Chat]\nLimit=100\n") << "markup"
            << QByteArray("[Chat]\nFormat=bbcode\nLimit=100\n\n[Colours]\nStops=#f00, #00F\n");
    }
    void lineSettingsSaveWhatWasChanged() {
        QFETCH(QByteArray, file);
        QFETCH(QString, change);
        QFETCH(QByteArray, saved);
        if (!file.isEmpty())
            WriteSettings(file);
        Start();
        Answer<TOwnColoursDialog>([&](TOwnColoursDialog* d) {
            if (change == "markup") {
                d->findChild<QComboBox*>("Markup")->setCurrentIndex(int(TMarkup::BbCode));
            } else if (change == "limit") {
                d->findChild<QSpinBox*>("Limit")->setValue(300);
            } else {
                d->findChild<QListWidget*>("StopList")->setCurrentRow(0);
                auto* text = d->findChild<QLineEdit*>("StopText");
                text->setText("#123456");
                emit text->textEdited("#123456");
            }
            d->accept();
        });
        C->ButtonOwn->click();
        QCOMPARE(ReadSettings(), saved);
        if (change == "stop")
            return;
        if (file.isEmpty()) { // still no colours: "Свои" asks for them
            Answer<TOwnColoursDialog>([](TOwnColoursDialog* d) { d->reject(); });
            QTest::mouseClick(C->RadioButton7, Qt::LeftButton, {}, QPoint(5, 8));
            QTRY_VERIFY(C->RadioButton1->isChecked());
        }
        QCOMPARE(ReadSettings(), saved);
    }

    // The limit's field takes the one largest limit and says its range; a saved limit, the
    // largest included, comes back from the dialog's OK as it was.
    void dialogKeepsTheLimit_data() {
        QTest::addColumn<int>("limit");
        QTest::newRow("none") << 0;
        QTest::newRow("IRC's") << 512;
        QTest::newRow("the largest") << 10'000'000;
    }
    void dialogKeepsTheLimit() {
        QFETCH(int, limit);
        WriteSettings(QString("[Chat]\nLimit=%1\nCount=bytes\n").arg(limit).toUtf8());
        Start();
        int shown = -1, most = -1;
        QString range, spoken;
        Answer<TOwnColoursDialog>([&](TOwnColoursDialog* d) {
            auto* box = d->findChild<QSpinBox*>("Limit");
            shown = box->value();
            most = box->maximum();
            range = d->findChild<QLabel*>("LimitRange")->text();
            spoken = box->accessibleDescription();
            d->accept();
        });
        C->ButtonOwn->click();
        QCOMPARE(most, int(TChatLimit::kMost));
        QCOMPARE(shown, limit);
        QCOMPARE(QString(range).replace(QChar(0x00A0), ' '),
                 QString("0 — без ограничения, до 10 000 000"));
        QCOMPARE(spoken, range);
        QVERIFY2(ReadSettings().contains(QString("Limit=%1\n").arg(limit).toUtf8()),
                 ReadSettings().constData());
        QCOMPARE(TChatSettings::Load().Limit.Max, std::size_t(limit));
    }

    // The colour field changes its stop only when its text is taken: Enter or leaving the
    // field; a colour on its way ("#123" of "#123456") is nothing yet. What is not a colour
    // leaves the stop as it was and marks the field, in words as well as in colour.
    void colourFieldTakesItsTextWhenDone_data() {
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("stop");  // the first stop afterwards
        QTest::addColumn<QString>("field"); // the field's text afterwards
        QTest::addColumn<bool>("marked");
        QTestEventList typed;
        typed.addKeyClicks("#123456");
        QTest::newRow("typed, not taken") << typed << "#FF0000"
                                          << "#123456" << false;
        QTestEventList entered = typed;
        entered.addKeyClick(Qt::Key_Return);
        QTest::newRow("Enter takes it") << entered << "#123456"
                                        << "#123456" << false;
        QTestEventList keypad = typed;
        keypad.addKeyClick(Qt::Key_Enter);
        QTest::newRow("keypad Enter takes it") << keypad << "#123456"
                                               << "#123456" << false;
        QTestEventList tabbed = typed;
        tabbed.addKeyClick(Qt::Key_Tab);
        QTest::newRow("leaving takes it") << tabbed << "#123456"
                                          << "#123456" << false;
        QTestEventList onItsWay;
        onItsWay.addKeyClicks("#123");
        onItsWay.addKeyClicks("45");
        QTest::newRow("stopped on its way") << onItsWay << "#FF0000"
                                            << "#12345" << false;
        QTestEventList shortForm;
        shortForm.addKeyClicks("#abc");
        shortForm.addKeyClick(Qt::Key_Return);
        QTest::newRow("#RGB, Enter") << shortForm << "#AABBCC"
                                     << "#AABBCC" << false;
        QTestEventList fiveDigits = onItsWay;
        fiveDigits.addKeyClick(Qt::Key_Return);
        QTest::newRow("five digits, Enter") << fiveDigits << "#FF0000"
                                            << "#12345" << true;
        QTestEventList fiveLeft = onItsWay;
        fiveLeft.addKeyClick(Qt::Key_Tab);
        QTest::newRow("five digits, left") << fiveLeft << "#FF0000"
                                           << "#12345" << true;
        QTestEventList emptied;
        emptied.addKeyClick(Qt::Key_Backspace);
        emptied.addKeyClick(Qt::Key_Return);
        QTest::newRow("emptied, Enter") << emptied << "#FF0000"
                                        << "" << true;
        QTestEventList mended = fiveDigits;
        mended.addKeyClicks("6");
        mended.addKeyClick(Qt::Key_Return);
        QTest::newRow("mended, Enter") << mended << "#123456"
                                       << "#123456" << false;
    }
    void colourFieldTakesItsTextWhenDone() {
        QFETCH(QTestEventList, keys);
        QFETCH(QString, stop);
        QFETCH(QString, field);
        QFETCH(bool, marked);
        TOwnColoursDialog dialog({{Rgb("#FF0000"), Rgb("#00FF00")}, {}});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* text = dialog.findChild<QLineEdit*>("StopText");
        const QColor base = text->palette().color(QPalette::Base);
        text->setFocus();
        QTRY_VERIFY(text->hasFocus());
        text->selectAll();
        keys.simulate(text);
        QCOMPARE(QString::fromStdString(FormatRgb(dialog.Stops().front())), stop);
        QCOMPARE(text->text(), field);
        QCOMPARE(text->palette().color(QPalette::Base) != base, marked);
        QCOMPARE(dialog.findChild<QLabel*>("StopError")->isVisible(), marked);
        QCOMPARE(text->accessibleDescription(),
                 marked ? QString("Это не цвет: нужно #RRGGBB или #RGB") : QString());
        QVERIFY(dialog.isVisible()); // Enter in the field is not OK for the dialog
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // OK with what is not a colour in the field keeps the dialog open, the field marked and
    // focused, and saves nothing; mended, OK saves the colour typed and nothing on its way.
    void okWithNoColourStaysOpen() {
        TOwnColoursDialog dialog({{Rgb("#FF0000"), Rgb("#00FF00")}, {}});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* text = dialog.findChild<QLineEdit*>("StopText");
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        text->setFocus();
        QTRY_VERIFY(text->hasFocus());
        text->selectAll();
        QTest::keyClicks(text, "#12345");
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QVERIFY(!QFile::exists(TChatSettings::Path()));
        QVERIFY(dialog.findChild<QLabel*>("StopError")->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), text);
        QCOMPARE(dialog.Stops().front(), Rgb("#FF0000"));
        QTest::keyClick(text, Qt::Key_End);
        QTest::keyClicks(text, "6");
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY2(ReadSettings().contains("Stops=#123456, #00FF00"), ReadSettings().constData());
    }

    // A settings file that cannot be written: the dialog says where and why in a box and
    // stays open, to try again once the way is clear, or to be cancelled, keeping nothing.
    void unwritableSettingsKeepTheDialogOpen_data() {
        QTest::addColumn<QString>("inTheWay"); // "directory" at the file, "file" at its folder
        QTest::addColumn<bool>("retry");
        QTest::newRow("a directory at the file, then OK again") << "directory" << true;
        QTest::newRow("a directory at the file, then Cancel") << "directory" << false;
        QTest::newRow("a file at the folder, then OK again") << "file" << true;
        QTest::newRow("a file at the folder, then Cancel") << "file" << false;
    }
    void unwritableSettingsKeepTheDialogOpen() {
        QFETCH(QString, inTheWay);
        QFETCH(bool, retry);
        const QString path = TChatSettings::Path();
        const QString folder = QFileInfo(path).path();
        Start();
        if (inTheWay == "directory") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QDir(folder).removeRecursively();
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const auto clear = [&] {
            QDir(path).removeRecursively();
            QFile::remove(folder);
        };
        QString said;
        bool openAfterBox = false;
        Answer<TOwnColoursDialog>([&](TOwnColoursDialog* d) {
            d->findChild<QSpinBox*>("Limit")->setValue(777);
            Answer<QMessageBox>([&](QMessageBox* box) {
                said = box->text();
                box->buttons().front()->click();
            });
            d->accept(); // the box comes and goes within it
            openAfterBox = d->isVisible();
            if (retry) {
                clear();
                d->accept();
            } else {
                d->reject();
            }
        });
        C->ButtonOwn->click();
        const QString why = inTheWay == "directory" ? QString("на месте файла — папка")
                                                    : folder + " — файл, а не папка";
        QCOMPARE(said, QString("Не могу сохранить настройки в %1: %2.\n"
                               "Исправьте это и попробуйте ещё раз или отмените.")
                           .arg(path, why));
        QVERIFY(openAfterBox);
        if (retry) {
            QVERIFY2(ReadSettings().contains("Limit=777"), ReadSettings().constData());
        } else {
            clear();
            QVERIFY(!QFile::exists(path));
        }
        // What the window uses is what was kept: the limit shows in the preview.
        Form->ShowPreview();
        QTRY_VERIFY(Form->Preview()->Controls().Limit->text().startsWith(retry ? "777 " : "нет"));
    }

    // A file that is wrong in part or whole is written anew with the values kept, its old
    // text beside it as pestroslov.conf.bad, and no word that it could not be written.
    void wrongFileWrittenAnewOnSave_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("wrong");
        QTest::newRow("good") << QByteArray("[Chat]\nLimit=300\n") << false;
        QTest::newRow("a line of garbage")
            << QByteArray("[Chat]\nLimit=300\nnonsense here\n") << true;
        QTest::newRow("binary garbage") << QByteArray("\x01\xff[[[=\n==\n[Chat\nLimit") << true;
        QTest::newRow("an unclosed section") << QByteArray("[Chat\nLimit=300\n") << true;
        QTest::newRow("a bad value") << QByteArray("[Chat]\nLimit=300\nCount=chars\n") << true;
        QTest::newRow("a limit past the largest") << QByteArray("[Chat]\nLimit=20000000\n") << true;
    }
    void wrongFileWrittenAnewOnSave() {
        QFETCH(QByteArray, file);
        QFETCH(bool, wrong);
        const QString bad = TChatSettings::Path() + ".bad";
        QFile::remove(bad);
        if (wrong) { // an earlier one is replaced
            QFile earlier(bad);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        WriteSettings(file);
        Start();
        Flush();
        // A wrong file is said at start (droppedSettingsSaidAtStart); read and closed here.
        for (QMessageBox* box : Form->findChildren<QMessageBox*>("DroppedSettings"))
            box->done(QMessageBox::Ok);
        TModalWatch boxes(true);
        const QByteArray said = StderrOf([&] {
            Answer<TOwnColoursDialog>([](TOwnColoursDialog* d) {
                d->findChild<QSpinBox*>("Limit")->setValue(400);
                d->accept();
                if (d->isVisible()) // not saved: the box has said why
                    d->reject();
            });
            C->ButtonOwn->click();
        });
        QVERIFY2(boxes.Seen.isEmpty(), qPrintable(boxes.Seen.join("; ")));
        QVERIFY2(!said.contains("cannot be written"), said.constData());
        QCOMPARE(said,
                 wrong
                     ? Warning(QString("was wrong; written anew, its old text kept in %1").arg(bad))
                     : QByteArray());
        // Not one key from the file, and no colours: none were saved, and "…" keeps the ready
        // set it shows for want of them to itself.
        QCOMPARE(ReadSettings(), QByteArray("[Chat]\nCount=utf16\nLimit=400\n"));
        QFile kept(bad);
        QCOMPARE(kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray("(none)"),
                 wrong ? file : QByteArray("(none)"));
        QCOMPARE(StderrOf([] { TChatSettings::Load(); }), QByteArray());
        QFile::remove(bad);
    }

    // The keys that walk the schemes only choose: reaching "Свои" by an arrow, or Space on
    // it, opens no dialog, saved colours or not. Without colours the status bar says so.
    void keysOnlyChooseOwn_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("checked");
        QTestEventList left;
        left.addKeyClick(Qt::Key_Left);
        QTestEventList past = left;
        past.addKeyClick(Qt::Key_Left);
        past.addKeyClick(Qt::Key_Left);
        QTestEventList there = left;
        there.addKeyClick(Qt::Key_Right);
        QTestEventList space;
        space.addKeyClick(Qt::Key_Space);
        for (const bool saved : {false, true}) {
            const char* with = saved ? "colours saved" : "no colours";
            QTest::addRow("Left from Make to Свои, %s", with)
                << saved << "Button1" << left << "RadioButton7" << 7;
            QTest::addRow("Left on through Свои, %s", with)
                << saved << "Button1" << past << "RadioButton5" << 5;
            QTest::addRow("to Свои and back to Make, %s", with)
                << saved << "Button1" << there << "Button1" << 7;
            QTest::addRow("Space on Свои, %s", with)
                << saved << "RadioButton7" << space << "RadioButton7" << 7;
        }
    }
    void keysOnlyChooseOwn() {
        QFETCH(bool, saved);
        QFETCH(QString, from);
        QFETCH(QTestEventList, keys);
        QFETCH(QString, focus);
        QFETCH(int, checked);
        if (saved)
            WriteSettings("[Colours]\nStops=#FF0000, #0000FF\n");
        Start();
        C->RadioButton3->setChecked(true);
        auto* start = Form->findChild<QWidget*>(from);
        start->setFocus(Qt::MouseFocusReason); // as a click would, but choosing nothing
        QTRY_COMPARE(QApplication::focusWidget(), start);
        TModalWatch dialogs;
        keys.simulate(nullptr); // each key to the widget that has the focus then
        Flush();
        QCOMPARE(dialogs.Seen, QStringList());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(Form->findChild<QRadioButton*>(QString("RadioButton%1").arg(checked))->isChecked());
        QCOMPARE(C->StatusBar1->PanelText(), !saved && checked == 7 ? OwnNotice() : QString());
    }

    // Enter on "Свои" opens the dialog, and so does a click of the mouse while no colours are
    // saved. Cancelled, a click's choice is taken back and Enter's stays (the keys chose it), and
    // the focus is on the scheme that is checked: the next Tab, Backtab or arrow does not
    // choose "Свои" again behind the user's back.
    void cancelLeavesTheFocusOnTheCheckedScheme_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("checked"); // after the cancel
        QTest::newRow("a click, no colours") << false << "click" << 3;
        QTest::newRow("Enter, no colours") << false << "Enter" << 7;
        QTest::newRow("keypad Enter, no colours") << false << "keypad Enter" << 7;
        QTest::newRow("Enter, colours saved") << true << "Enter" << 7;
    }
    void cancelLeavesTheFocusOnTheCheckedScheme() {
        QFETCH(bool, saved);
        QFETCH(QString, how);
        QFETCH(int, checked);
        if (saved)
            WriteSettings("[Colours]\nStops=#FF0000, #0000FF\n");
        Start();
        C->RadioButton3->setChecked(true);
        TModalWatch dialogs; // cancels every dialog that comes
        if (how == "click") {
            QTest::mouseClick(C->RadioButton7, Qt::LeftButton, {}, QPoint(5, 8));
        } else {
            C->Button1->setFocus();
            QTest::keyClick(C->Button1, Qt::Key_Left); // to "Свои", choosing it
            Flush();
            QCOMPARE(dialogs.Seen, QStringList());
            QTest::keyClick(C->RadioButton7, how == "Enter" ? Qt::Key_Return : Qt::Key_Enter);
        }
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.Seen, QStringList("TOwnColoursDialog"), 10000);
        auto* scheme = Form->findChild<QRadioButton*>(QString("RadioButton%1").arg(checked));
        QTRY_COMPARE_WITH_TIMEOUT(Form->focusWidget(), scheme, 10000);
        QVERIFY(scheme->isChecked());
        // The window back in front, as the desktop brings it once the dialog is gone.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QCOMPARE(QApplication::focusWidget(), scheme);
        QVERIFY(!QFile::exists(TChatSettings::Path()) || saved);

        QTest::keyClick(scheme, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), C->Button1);
        QTest::keyClick(C->Button1, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), scheme);
        Flush();
        QCOMPARE(dialogs.Seen, QStringList("TOwnColoursDialog"));
        QVERIFY(scheme->isChecked());
    }

    // "Свои" chosen by keys without colours cannot make a line by itself: the status bar
    // says so, Make asks for the colours in the dialog, and cancelled it makes nothing and
    // says why; the message, the memo and the clipboard stay. Kept colours then make the line.
    void makeWithOwnButNoColours() {
        Start();
        C->Edit3->setText("abc");
        C->Memo1->setPlainText("made before");
        Clipboard()->setText("held before");
        C->Button1->setFocus();
        QTest::keyClick(C->Button1, Qt::Key_Left);
        Flush();
        QVERIFY(C->RadioButton7->isChecked());
        QCOMPARE(C->StatusBar1->PanelText(), OwnNotice());
        {
            TModalWatch dialogs;
            C->Button1->click();
            QCOMPARE(dialogs.Seen, QStringList("TOwnColoursDialog"));
        }
        QCOMPARE(C->StatusBar1->PanelText(), QString("Строка не сделана: своих цветов нет!"));
        QCOMPARE(C->Edit3->text(), QString("abc"));
        QCOMPARE(C->Memo1->Text(), QString("made before"));
        QCOMPARE(Clipboard()->text(), QString("held before"));
        QVERIFY(C->RadioButton7->isChecked());

        Answer<TOwnColoursDialog>([](TOwnColoursDialog* d) { d->accept(); }); // the first set
        C->Button1->click();
        const auto& sunset = TOwnColoursDialog::Presets().front().Stops;
        QCOMPARE(C->Memo1->Text(), QString::fromStdString(Line(sunset, "abc")) + "\r\n");
    }
};

int main(int argc, char** argv) {
    // A settings folder of the test's own, whatever the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    TApplication application(argc, argv);
    TOwnColoursTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "owncolours_test.moc"
