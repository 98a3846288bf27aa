// The Make command with huge messages, in the real window under the running X server:
// how long from the click until the window is idle again (composing, filling the memo,
// laying it out and painting it, taking the clipboard), and whether the window stays
// usable afterwards; once with the preview closed and once with it open, following the
// memo; then the CPU the idle window uses with a 5 MB message in the focused field.
// Prints figures against the targets; asserts nothing about time.
#include "Unit1.h"
#include "application.h"
#include "preview.h"
#include "ui_Unit1.h"
#include "ui_preview.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// Runs the event loop until it has nothing left to do, as after a click in real use.
void Settle() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    QApplication::processEvents();
}

QString Message(int characters) {
    const QString unit = QStringLiteral("Привет, чат! Hi 👋🏽 ");
    QString text;
    text.reserve(characters * 2);
    int count = 0;
    while (count < characters) {
        for (const QChar c : unit) {
            text += c;
            if (!c.isHighSurrogate())
                ++count;
            if (count == characters && !c.isHighSurrogate())
                break;
        }
    }
    return text;
}

double Ms(QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Share of one core the process uses over a few seconds of a running event loop (not
// QTest::qWait, which polls), after a second to settle.
double IdleCpuPercent() {
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    const double cpu = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer::singleShot(4000, &loop, &QEventLoop::quit);
    loop.exec();
    return (CpuSeconds() - cpu) / (static_cast<double>(timer.nsecsElapsed()) / 1e9) * 100;
}

} // namespace

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TForm1 form;
    auto& c = form.Controls();
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form) || !QTest::qWaitForWindowActive(&form))
        return 1;
    Settle();

    for (const bool previewOpen : {false, true}) {
        if (previewOpen) {
            form.ShowPreview();
            if (!QTest::qWaitForWindowExposed(form.Preview()))
                return 1;
            Settle();
        }
        std::printf("%s\n", previewOpen ? "preview open" : "preview closed");
        std::printf("%-12s %10s %10s %10s %8s %12s %10s %10s %10s\n", "characters",
                    "line MB", "make ms", "target ms", "us/char", "after: type", "memo key", "about", "cut");
        for (const auto& [characters, targetMs] :
             {std::pair{100000, 300}, std::pair{1000000, 5000}}) {
            c.Edit3->setText(Message(characters));
            Settle();
            QElapsedTimer timer;
            timer.start();
            QTest::mouseClick(c.Button1, Qt::LeftButton);
            Settle();
            const double makeMs = Ms(timer);
            // The figures count only if the preview had followed by then.
            const QString seen =
                previewOpen ? form.Preview()->Controls().Visible->text() : QString();
            const double lineMb =
                static_cast<double>(QGuiApplication::clipboard()->text().toUtf8().size()) / 1e6;

            timer.restart();
            QTest::keyClicks(c.Edit3, QStringLiteral("more"));
            Settle();
            const double typeMs = Ms(timer);
            QTest::keyClick(c.Memo1, Qt::Key_End, Qt::ControlModifier);
            Settle();
            timer.restart();
            QTest::keyClick(c.Memo1, Qt::Key_X);
            Settle();
            const double memoKeyMs = Ms(timer);
            timer.restart();
            c.Button2->click();
            Settle();
            const double aboutMs = Ms(timer);
            timer.restart();
            c.Button3->click();
            Settle();
            const double cutMs = Ms(timer);
            std::printf("%-12d %10.1f %10.0f %10d %8.2f %12.1f %10.1f %10.1f %10.1f  %s\n",
                        characters, lineMb, makeMs, targetMs, makeMs * 1000 / characters, typeMs, memoKeyMs, aboutMs, cutMs,
                        makeMs <= targetMs ? "within target" : "OVER TARGET");
            if (previewOpen)
                std::printf("%12s preview after Make: %s characters seen\n", "", qPrintable(seen));
            // Fill the memo once more and leave it, so the next size starts from a full memo.
            c.Button1->click();
            Settle();
        }
    }

    // A 5 MB message, pasted into the focused message field.
    const double bytesPerCharacter = static_cast<double>(Message(18000).toUtf8().size()) / 18000;
    const int hugeCharacters = static_cast<int>(5e6 / bytesPerCharacter);
    const QString huge = Message(hugeCharacters);
    const double hugeMb = static_cast<double>(huge.toUtf8().size()) / 1e6;
    c.Edit3->setFocus();
    c.Edit3->selectAll();
    QGuiApplication::clipboard()->setText(huge);
    Settle();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(c.Edit3, Qt::Key_V, Qt::ControlModifier);
    Settle();
    const double pasteMs = Ms(timer);
    std::printf("\n%.1f MB message (%lld characters) pasted in %.0f ms\n", hugeMb,
                static_cast<long long>(hugeCharacters), pasteMs);

    std::printf("\nIdle, share of one core over 4 s (target: nothing worth measuring)\n");
    std::printf("  %-44s %6.1f %%\n", "5 MB message in the focused field", IdleCpuPercent());
    const QString keep = c.Edit3->text();
    c.Edit3->setText(QString());
    std::printf("  %-44s %6.1f %%\n", "empty focused field", IdleCpuPercent());
    c.Edit3->setText(keep);
    Settle();

    timer.restart();
    QTest::mouseClick(c.Button1, Qt::LeftButton);
    Settle();
    const double makeMs = Ms(timer);
    const double lineMb =
        static_cast<double>(QGuiApplication::clipboard()->text().toUtf8().size()) / 1e6;
    std::printf("\nMake with the pasted 5 MB message: %.0f MB line in %.0f ms, %.2f us/char "
                "(pace to keep: the 1,000,000-character figure above)\n",
                lineMb, makeMs, makeMs * 1000 / hugeCharacters);
    std::printf("  %-44s %6.1f %%\n", "idle after it, memo full, field focused", IdleCpuPercent());
    return 0;
}
