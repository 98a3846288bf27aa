// The program's entry: answers --help and --version, starts the application, creates the
// main window, runs the loop and at the end keeps the clipboard's line alive, also when the
// program is ended by a signal.
#include "Unit1.h"
#include "application.h"
#include "clipboardkeeper.h"
#include "commandline.h"
#include "endsignals.h"
#include "quietfonts.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Qt aborts with a core dump when it finds no display; say plainly what is missing instead.
bool DisplayReachable(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// What Qt says while it opens the display, held back until we know whether it failed.
struct TStartUpMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};
std::vector<TStartUpMessage> StartUpMessages;
QtMessageHandler QtOwnHandler = nullptr;

// While the application object opens the display: a display that cannot be opened ends
// the program with one line naming the display and the reason, exit status 1, instead of
// Qt's abort with several lines and a core file. Qt's first complaint names the reason;
// its fatal message only says that no platform plugin could be initialised.
void StartUpHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        StartUpMessages.push_back({type, QByteArray(context.category), text});
        return;
    }
    QStringList display;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value && *value)
            display << QStringLiteral("%1=%2").arg(QLatin1String(name),
                                                   QString::fromLocal8Bit(value));
    const QString reason = StartUpMessages.empty() ? text : StartUpMessages.front().Text;
    const QByteArray line = QStringLiteral("pestroslov: cannot open the display %1: %2\n")
                                .arg(display.join(QLatin1Char(' ')), reason.simplified())
                                .toLocal8Bit();
    (void)!write(STDERR_FILENO, line.constData(), line.size());
    _exit(1);
}

} // namespace

int main(int argc, char** argv) {
    if (const int answered = AnswerCommandLine(argc, argv); answered >= 0)
        return answered;
    if (!DisplayReachable(argc, argv)) {
        std::fputs("pestroslov: no display to show the window on: DISPLAY and WAYLAND_DISPLAY "
                   "are unset (or pass -platform)\n",
                   stderr);
        return 1;
    }
    QtOwnHandler = qInstallMessageHandler(StartUpHandler);
    TApplication application(argc, argv);
    qInstallMessageHandler(QtOwnHandler);
    // The display is open: what Qt said meanwhile was no failure, so it is shown as usual.
    for (const TStartUpMessage& message : StartUpMessages)
        QtOwnHandler(message.Type,
                     QMessageLogContext(nullptr, 0, nullptr, message.Category.constData()),
                     message.Text);
    StartUpMessages.clear();
    QuietOpenTypeWarnings();
    TEndSignals endSignals;
    TForm1 Form1;
    endSignals.CloseOnSignal(&Form1);
    Form1.show();
    const int code = application.Exec();
    TClipboardKeeper::KeepAtExit();
    endSignals.EndAsSignalled();
    return code;
}
