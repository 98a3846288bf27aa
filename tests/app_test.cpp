// The program's start and end around the window: the error handler, the end signals,
// Qt's texts in Russian and the fonts' warnings kept quiet.
#include "windowfixture.h"

class TAppTest : public QObject, protected TWindowFixture {
    Q_OBJECT

  private slots:
    void init() { Start(); }
    void cleanup() { Stop(); }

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
    TAppTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "app_test.moc"
