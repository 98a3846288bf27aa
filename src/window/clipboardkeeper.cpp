#include "clipboardkeeper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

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

using Clock = std::chrono::steady_clock;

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

bool TClipboardKeeper::X11ManagerRuns() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    static const char name[] = "CLIPBOARD_MANAGER";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name),
                              nullptr),
        &std::free);
    // only_if_exists: no atom means no program ever claimed the selection.
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

TClipboardKeeper::TOutcome TClipboardKeeper::HandOver(const QStringList& command,
                                                      const QByteArray& text, int timeoutMs,
                                                      QString* error) {
    if (command.isEmpty())
        return TOutcome::Unsupported;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

    std::vector<std::string> arguments;
    for (const QString& argument : command)
        arguments.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return TOutcome::Failed;
    }
    TSpawnSetup setup;
    // Standard input is the pipe; output goes nowhere, so that a tool living on after us
    // holds no terminal or pipe of whoever started us; nothing else of ours is inherited.
    posix_spawn_file_actions_adddup2(&setup.Actions, input[0], STDIN_FILENO);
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
    close(input[0]);
    if (spawned != 0) {
        close(input[1]);
        *error = QString::fromLocal8Bit(std::strerror(spawned));
        return spawned == ENOENT ? TOutcome::ToolMissing : TOutcome::Failed;
    }

    qsizetype written = 0;
    bool late = false;
    {
        const TSigpipeIgnored sigpipeIgnored;
        fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);
        while (written < text.size()) {
            pollfd ready{input[1], POLLOUT, 0};
            const int polled = poll(&ready, 1, MillisecondsLeft(deadline));
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0) {
                late = true;
                break;
            }
            const ssize_t count =
                write(input[1], text.constData() + written,
                      static_cast<size_t>(std::min<qsizetype>(text.size() - written, 1 << 20)));
            if (count < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (count < 0) // EPIPE: it quit early; its exit status says why
                break;
            written += count;
        }
        close(input[1]);
    }
    if (late) {
        // It has part of the text only: it must never serve that.
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        *error = QStringLiteral("it did not read the text in time");
        return TOutcome::Failed;
    }

    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            if (written == text.size() && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return TOutcome::HandedOver;
            *error = written == text.size()
                         ? ExitText(status)
                         : QStringLiteral("it stopped reading the text: ") + ExitText(status);
            return TOutcome::Failed;
        }
        if (ended < 0) // reaped elsewhere: its status is lost
            return written == text.size() ? TOutcome::HandedOver : TOutcome::Failed;
        if (MillisecondsLeft(deadline) == 0) {
            if (written == text.size()) // busy, but with the whole text: it serves it in time
                return TOutcome::HandedOver;
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            *error = QStringLiteral("it stopped reading the text");
            return TOutcome::Failed;
        }
        Sleep(2);
    }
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
        if (!clipboard->ownsClipboard() || !data || !data->hasText()) {
            outcome = TOutcome::NotOurs;
        } else if (platform == TPlatform::X11 && X11ManagerRuns()) {
            outcome = TOutcome::LeftToManager;
        } else {
            const QStringList command = ToolCommand(platform);
            QString error;
            outcome = HandOver(command, data->text().toUtf8(), HandOverTimeoutMs, &error);
            if (outcome == TOutcome::ToolMissing)
                std::fprintf(stderr,
                             "pestroslov: %s is not installed, so the clipboard empties now; "
                             "install %s to keep the line after exit\n",
                             qPrintable(command.first()),
                             platform == TPlatform::Wayland ? "wl-clipboard" : "xclip");
            else if (outcome == TOutcome::Failed)
                std::fprintf(stderr, "pestroslov: %s could not keep the clipboard: %s\n",
                             qPrintable(command.first()), qPrintable(error));
        }
    }
    qCInfo(lcClipboardKeeper) << "clipboard at exit:" << OutcomeName(outcome);
    return outcome;
}
