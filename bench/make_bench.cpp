// The Make command in the real window under the running X server: how long from the click
// until the line is on the clipboard and painted and the window idle again (composing,
// filling the memo, laying it out and painting it, taking the clipboard), and whether the
// window stays usable afterwards; once with the preview closed and once with it open,
// following the memo. Then a 5 MB message of chat text pasted into the field and made, with
// the longest time the window did not answer; the CPU the idle window uses; and resident
// memory over many Makes and many openings of the preview.
// Prints figures against the targets; asserts nothing about time.
#include "Unit1.h"
#include "application.h"
#include "chattext.h"
#include "edit.h"
#include "preview.h"
#include "ui_Unit1.h"
#include "ui_preview.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Runs the event loop until it has nothing left to do, as after a click in real use.
void Settle() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    QApplication::processEvents();
}

// Puts a message into the field and paints it there, as typing or a paste would, so that
// timing Make starts from a field already shown.
void SetMessage(TEdit* field, const QString& message) {
    field->SetMessage(message);
    field->repaint();
    Settle();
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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Resident memory now, in MB.
double ResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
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

// The longest the event loop went without a turn while it lives: a timer due every 10 ms
// notes how late each of its ticks comes.
class TStallMeter {
  public:
    TStallMeter() {
        Ticks.setInterval(10);
        QObject::connect(&Ticks, &QTimer::timeout, [this] {
            Longest = std::max(Longest, Ms(Since));
            Since.restart();
        });
        Since.start();
        Ticks.start();
    }
    double LongestMs() {
        Longest = std::max(Longest, Ms(Since));
        return Longest;
    }

  private:
    QTimer Ticks;
    QElapsedTimer Since;
    double Longest = 0;
};

void MakeTable(TForm1& form, bool previewOpen) {
    auto& c = form.Controls();
    std::printf("%s: click to the line on the clipboard and painted, median of the runs\n",
                previewOpen ? "preview open" : "preview closed");
    std::printf("%-10s %4s %8s %9s %9s %8s %12s %9s %8s %8s\n", "characters", "runs", "line MB",
                "make ms", "target ms", "us/char", "after: type", "memo key", "about", "cut");
    struct TSize {
        int Characters, Runs;
        double TargetMs;
    };
    for (const TSize size : {TSize{1000, 9, 16}, TSize{10000, 9, 16}, TSize{100000, 5, 100},
                             TSize{1000000, 3, 1000}}) {
        const QString message = Message(size.Characters);
        std::vector<double> make, type, memoKey, about, cut;
        double lineMb = 0;
        QString seen;
        for (int run = 0; run < size.Runs; ++run) {
            SetMessage(c.Edit3, message);
            QElapsedTimer timer;
            timer.start();
            QTest::mouseClick(c.Button1, Qt::LeftButton);
            Settle();
            make.push_back(Ms(timer));
            // The figures count only if the preview had followed by then.
            if (previewOpen)
                seen = form.Preview()->Controls().Visible->text();
            lineMb =
                static_cast<double>(QGuiApplication::clipboard()->text().toUtf8().size()) / 1e6;

            timer.restart();
            QTest::keyClicks(c.Edit3, QStringLiteral("more"));
            Settle();
            type.push_back(Ms(timer));
            QTest::keyClick(c.Memo1, Qt::Key_End, Qt::ControlModifier);
            Settle();
            timer.restart();
            QTest::keyClick(c.Memo1, Qt::Key_X);
            Settle();
            memoKey.push_back(Ms(timer));
            timer.restart();
            c.Button2->click();
            Settle();
            about.push_back(Ms(timer));
            timer.restart();
            c.Button3->click();
            Settle();
            cut.push_back(Ms(timer));
            // Fill the memo once more and leave it, so the next run starts from a full memo.
            SetMessage(c.Edit3, message);
            c.Button1->click();
            Settle();
        }
        const double makeMs = Median(make);
        std::printf("%-10d %4d %8.1f %9.1f %9.0f %8.2f %12.1f %9.1f %8.1f %8.1f  %s\n",
                    size.Characters, size.Runs, lineMb, makeMs, size.TargetMs,
                    makeMs * 1000 / size.Characters, Median(type), Median(memoKey),
                    Median(about), Median(cut),
                    makeMs <= size.TargetMs ? "within target" : "OVER TARGET");
        if (previewOpen)
            std::printf("%10s preview after Make: %s characters seen\n", "", qPrintable(seen));
    }
    std::printf("   targets: 1,000 and 10,000 characters within a frame (16 ms), 100,000 < 100 ms,\n"
                "   1,000,000 < 1 s (later 0.5 s)\n");
}

// A message of chat text pasted into the focused field (1 MB and 5 MB), keys pressed there,
// then made.
void HugeChatMessage(TForm1& form, std::size_t bytes) {
    auto& c = form.Controls();
    const QString huge = QString::fromStdString(ChatText(bytes));
    std::printf("\n%zu MB message of chat text (%lld UTF-16 units; Russian and English words, "
                "emoji, flags), targets: a key or paste 100 ms, Make 5000 ms\n",
                bytes / 1000000, static_cast<long long>(huge.size()));
    std::printf("  %-30s %10s %16s\n", "", "ms", "longest stall ms");
    c.Edit3->setFocus();
    c.Edit3->selectAll();
    QGuiApplication::clipboard()->setText(huge);
    Settle();
    const auto timed = [](const char* what, double target, auto&& action) {
        TStallMeter stalls;
        QElapsedTimer timer;
        timer.start();
        action();
        Settle();
        const double ms = Ms(timer);
        std::printf("  %-30s %10.1f %16.0f  %s\n", what, ms, stalls.LongestMs(),
                    ms <= target ? "within target" : "OVER TARGET");
    };
    timed("paste into the field", 100,
          [&] { QTest::keyClick(c.Edit3, Qt::Key_V, Qt::ControlModifier); });
    timed("a key: Right", 100, [&] { QTest::keyClick(c.Edit3, Qt::Key_Right); });
    timed("a key: x, typed over it", 100, [&] { QTest::keyClick(c.Edit3, Qt::Key_X); });
    timed("Ctrl+Z, the message back", 100,
          [&] { QTest::keyClick(c.Edit3, Qt::Key_Z, Qt::ControlModifier); });
    timed("a click in the field", 100,
          [&] { QTest::mouseClick(c.Edit3, Qt::LeftButton, {}, c.Edit3->rect().center()); });
    std::printf("  %-44s %6.1f %%\n", "idle, message in the focused field", IdleCpuPercent());
    timed("Make", 5000, [&] { QTest::mouseClick(c.Button1, Qt::LeftButton); });
    const double lineMb =
        static_cast<double>(QGuiApplication::clipboard()->text().toUtf8().size()) / 1e6;
    std::printf("  the line: %.0f MB\n", lineMb);
    std::printf("  %-44s %6.1f %%\n", "idle after it, memo full, field focused", IdleCpuPercent());
    c.Edit3->setText(QString());
    std::printf("  %-44s %6.1f %%\n", "idle, empty focused field", IdleCpuPercent());
}

// Resident memory over a day's use: many Makes of a 2,000-character message, then the
// preview opened and closed many times.
void AllDay(TForm1& form) {
    auto& c = form.Controls();
    c.Button3->click(); // the memo emptied, as after the window's first start
    Settle();
    std::printf("\nResident memory (target: no growth after the first hundred)\n");
    const QString message = Message(2000);
    int made = 0;
    for (const int upTo : {1, 100, 10000}) {
        for (; made < upTo; ++made) {
            c.Edit3->setText(message);
            c.Button1->click();
            Settle();
        }
        std::printf("  after %5d Makes of 2,000 characters      %8.1f MB\n", upTo, ResidentMb());
    }
    int opened = 0;
    for (const int upTo : {1, 100, 1000}) {
        for (; opened < upTo; ++opened) {
            form.ShowPreview();
            Settle();
            form.Preview()->close();
            Settle();
        }
        std::printf("  after %5d openings and closings of the preview %4.1f MB\n", upTo,
                    ResidentMb());
    }
}

} // namespace

// With names of parts as arguments (make, preview, chat, day), runs only those: for a profile.
int main(int argc, char** argv) {
    // Each figure shows as soon as it is measured, also through a pipe: the whole run takes minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TApplication application(argc, argv);
    QStringList parts = application.arguments().mid(1);
    if (parts.isEmpty())
        parts = {"make", "preview", "chat", "day"};
    TForm1 form;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form) || !QTest::qWaitForWindowActive(&form))
        return 1;
    Settle();
    if (parts.contains("make"))
        MakeTable(form, false);
    if (parts.contains("preview")) {
        form.ShowPreview();
        if (!QTest::qWaitForWindowExposed(form.Preview()))
            return 1;
        Settle();
        std::printf("\n");
        MakeTable(form, true);
        form.Preview()->close();
        Settle();
    }
    if (parts.contains("chat")) {
        HugeChatMessage(form, 1000000);
        HugeChatMessage(form, 5000000);
    }
    if (parts.contains("day"))
        AllDay(form);
    return 0;
}
