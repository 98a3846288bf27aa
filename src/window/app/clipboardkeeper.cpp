#include "clipboardkeeper.h"

#include "x11clipboardmanager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// QT_LOGGING_RULES="pestroslov.clipboard.info=true" tells what became of the clipboard at exit.
Q_LOGGING_CATEGORY(lcClipboardKeeper, "pestroslov.clipboard", QtWarningMsg)

namespace {

// Long enough for a tool to read a line of many megabytes on a busy machine; the window is
// already gone, so only the process lingers this long at worst.
constexpr int HandOverTimeoutMs = 3000;

using Clock = TClipboardKeeper::Clock;

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// A tool that quits early must not kill us with SIGPIPE while we write to it.
class TSigpipeIgnored {
  public:
    TSigpipeIgnored() {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &Saved);
    }
    ~TSigpipeIgnored() { sigaction(SIGPIPE, &Saved, nullptr); }
    TSigpipeIgnored(const TSigpipeIgnored&) = delete;
    TSigpipeIgnored& operator=(const TSigpipeIgnored&) = delete;

  private:
    struct sigaction Saved = {};
};

// Owns the spawn attributes and file actions for the one call.
struct TSpawnSetup {
    posix_spawn_file_actions_t Actions;
    posix_spawnattr_t Attributes;
    TSpawnSetup() {
        posix_spawn_file_actions_init(&Actions);
        posix_spawnattr_init(&Attributes);
    }
    ~TSpawnSetup() {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
    TSpawnSetup(const TSpawnSetup&) = delete;
    TSpawnSetup& operator=(const TSpawnSetup&) = delete;
};

QString ExitText(int status) {
    if (WIFEXITED(status))
        return QStringLiteral("it exited with status %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("it was ended by signal %1").arg(WTERMSIG(status));
    return QStringLiteral("it stopped");
}

void Sleep(int milliseconds) {
    const timespec pause{0, milliseconds * 1000000L};
    nanosleep(&pause, nullptr);
}

// Until Qt has seen another program take the clipboard (the tool that was just handed the
// line), for at most half a second.
void AwaitClipboardTaken(QClipboard* clipboard) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(500);
    while (clipboard->ownsClipboard() && Clock::now() < deadline) {
        QGuiApplication::processEvents(QEventLoop::AllEvents, 20);
        Sleep(2);
    }
}

const char* OutcomeName(TClipboardKeeper::TOutcome outcome) {
    using O = TClipboardKeeper::TOutcome;
    switch (outcome) {
    case O::NotOurs:
        return "not ours";
    case O::LeftToManager:
        return "left to the clipboard manager";
    case O::HandedOver:
        return "handed over";
    case O::Unsupported:
        return "no tool for this platform";
    case O::ToolMissing:
        return "tool missing";
    case O::Failed:
        return "hand-over failed";
    }
    return "";
}

} // namespace

TClipboardKeeper::TPlatform TClipboardKeeper::PlatformFromName(const QString& platformName) {
    if (platformName == QLatin1String("xcb"))
        return TPlatform::X11;
    if (platformName.startsWith(QLatin1String("wayland")))
        return TPlatform::Wayland;
    return TPlatform::Other;
}

QStringList TClipboardKeeper::ToolCommand(TPlatform platform) {
    switch (platform) {
    case TPlatform::X11:
        // -silent: fork into the background once the selection is ours (xclip's default).
        return {QStringLiteral("xclip"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                QStringLiteral("-i"), QStringLiteral("-silent")};
    case TPlatform::Wayland:
        // An explicit type: wl-copy then offers the usual text types without guessing.
        return {QStringLiteral("wl-copy"), QStringLiteral("--type"),
                QStringLiteral("text/plain;charset=utf-8")};
    case TPlatform::Other:
        break;
    }
    return {};
}

// Starts the tool detached from our session with a pipe as its standard input; returns its
// pid and the pipe's writing end, or 0 with the reason.
pid_t TClipboardKeeper::Spawn(const QStringList& command, int& input, QString* error) {
    std::vector<std::string> arguments;
    for (const QString& argument : command)
        arguments.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return 0;
    }
    TSpawnSetup setup;
    // Standard input is the pipe; output goes nowhere, so that a tool living on after us
    // holds no terminal or pipe of whoever started us; nothing else of ours is inherited.
    posix_spawn_file_actions_adddup2(&setup.Actions, pipeEnds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&setup.Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.Actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&setup.Actions, STDERR_FILENO + 1);
    posix_spawn_file_actions_addchdir_np(&setup.Actions, "/");
    // A session of its own: the tool outlives us and no signal to our group reaches it.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&setup.Attributes, &noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&setup.Attributes, &defaults);
    posix_spawnattr_setflags(&setup.Attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, argv[0], &setup.Actions, &setup.Attributes, argv.data(), environ);
    close(pipeEnds[0]);
    if (spawned != 0) {
        close(pipeEnds[1]);
        *error = QString::fromLocal8Bit(std::strerror(spawned));
        errno = spawned;
        return 0;
    }
    input = pipeEnds[1];
    return pid;
}

// Writes the text into the tool's input until the deadline; closes the input. Returns how
// much it took, or -1 when the deadline came first.
qsizetype TClipboardKeeper::Feed(int input, const QByteArray& text, TDeadline deadline) {
    const TSigpipeIgnored sigpipeIgnored;
    fcntl(input, F_SETFL, fcntl(input, F_GETFL) | O_NONBLOCK);
    qsizetype written = 0;
    while (written < text.size()) {
        pollfd ready{input, POLLOUT, 0};
        const int polled = poll(&ready, 1, MillisecondsLeft(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            close(input);
            return -1;
        }
        const ssize_t count =
            write(input, text.constData() + written,
                  static_cast<size_t>(std::min<qsizetype>(text.size() - written, 1 << 20)));
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (count < 0) // EPIPE: it quit early; its exit status says why
            break;
        written += count;
    }
    close(input);
    return written;
}

// Waits for the tool's first process to end: xclip and wl-copy fork once they hold the text,
// and the parent's exit status says whether they took it.
TClipboardKeeper::TOutcome TClipboardKeeper::Await(pid_t pid, bool whole, TDeadline deadline,
                                                   QString* error) {
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            if (whole && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return TOutcome::HandedOver;
            *error = whole ? ExitText(status)
                           : QStringLiteral("it stopped reading the text: ") + ExitText(status);
            return TOutcome::Failed;
        }
        if (ended < 0) // reaped elsewhere: its status is lost
            return whole ? TOutcome::HandedOver : TOutcome::Failed;
        if (MillisecondsLeft(deadline) == 0) {
            if (whole) // busy, but with the whole text: it serves it in time
                return TOutcome::HandedOver;
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            *error = QStringLiteral("it stopped reading the text");
            return TOutcome::Failed;
        }
        Sleep(2);
    }
}

TClipboardKeeper::TOutcome TClipboardKeeper::HandOver(const QStringList& command,
                                                      const QByteArray& text, int timeoutMs,
                                                      QString* error) {
    if (command.isEmpty())
        return TOutcome::Unsupported;
    const TDeadline deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int input = -1;
    const pid_t pid = Spawn(command, input, error);
    if (pid == 0)
        return errno == ENOENT ? TOutcome::ToolMissing : TOutcome::Failed;
    const qsizetype written = Feed(input, text, deadline);
    if (written < 0) {
        // It has part of the text only: it must never serve that.
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        *error = QStringLiteral("it did not read the text in time");
        return TOutcome::Failed;
    }
    return Await(pid, written == text.size(), deadline, error);
}

TClipboardKeeper::TOutcome TClipboardKeeper::KeepAtExit() {
    TOutcome outcome = TOutcome::Unsupported;
    const TPlatform platform = PlatformFromName(QGuiApplication::platformName());
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (platform != TPlatform::Other && clipboard) {
        // Sends the window's closing to the server, and lets a late notice that another
        // program took the clipboard arrive before we ask whether it is still ours.
        QGuiApplication::processEvents();
        const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
        const bool manager = platform == TPlatform::X11 && X11ClipboardManagerRuns();
        if (!clipboard->ownsClipboard() || !data || !data->hasText()) {
            outcome = TOutcome::NotOurs;
        } else {
            const QStringList command = ToolCommand(platform);
            QString error;
            outcome = HandOver(command, data->text().toUtf8(), HandOverTimeoutMs, &error);
            if (manager && outcome != TOutcome::HandedOver)
                outcome = TOutcome::LeftToManager; // Qt hands it over, however slowly
            else if (outcome == TOutcome::ToolMissing)
                std::fprintf(stderr,
                             "pestroslov: %s is not installed, so the clipboard empties now; "
                             "install %s to keep the line after exit\n",
                             qPrintable(command.first()),
                             platform == TPlatform::Wayland ? "wl-clipboard" : "xclip");
            else if (outcome == TOutcome::Failed)
                std::fprintf(stderr, "pestroslov: %s could not keep the clipboard: %s\n",
                             qPrintable(command.first()), qPrintable(error));
        }
        // Qt asks a clipboard manager for a copy of each selection still ours as the
        // application goes, and waits 5 seconds for an answer that some managers (Xfce's
        // clipman) never give. With the line held by the tool, from which the manager
        // copies it, nothing is left to ask for once Qt has seen the tool take it and the
        // selection of the mouse (never kept after exit) is given up.
        if (manager && outcome != TOutcome::LeftToManager) {
            AwaitClipboardTaken(clipboard);
            if (clipboard->ownsSelection())
                clipboard->clear(QClipboard::Selection);
        }
    }
    qCInfo(lcClipboardKeeper) << "clipboard at exit:" << OutcomeName(outcome);
    return outcome;
}
