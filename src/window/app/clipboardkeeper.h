#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>

// Keeps the clipboard's text alive after the program ends. On Linux the program that copied
// serves the clipboard itself, so a line made just before Exit would vanish with the program
// on a desktop without a clipboard manager. At the end, if the clipboard still holds our text,
// the exact text goes to a tool that keeps serving it and quits by itself when another
// program takes the clipboard: xclip on X11, wl-copy on Wayland. On X11 with a clipboard
// manager (the CLIPBOARD_MANAGER selection has an owner) the manager copies it from the tool,
// and nothing of ours is left for Qt to ask the manager for (SAVE_TARGETS, which some
// managers never answer, keeping the finished program 5 seconds); should the tool fail, Qt
// asks all the same.
// The tool is found through PATH, started without a shell in a session of its own, and fed on
// its standard input; the hand-over waits a bounded time, after the window is already gone.
class TClipboardKeeper {
  public:
    enum class TPlatform { Other, X11, Wayland };
    enum class TOutcome {
        NotOurs,       // the clipboard is empty or another program's: nothing to keep
        LeftToManager, // the tool failed, and a clipboard manager takes it over through Qt
        HandedOver,    // the tool took the text
        Unsupported,   // a platform without such a tool (offscreen and the like)
        ToolMissing,   // the tool is not installed: the text goes with us, as it always did
        Failed         // the tool failed or did not take the text in time
    };

    // Call once after the event loop has ended, while the application object still lives.
    // Says on standard error, in one line, why the text could not be kept when that happens.
    static TOutcome KeepAtExit();

    // "xcb" -> X11, "wayland" and "wayland-egl" -> Wayland, anything else -> Other.
    static TPlatform PlatformFromName(const QString& platformName);
    // The tool's fixed command line; empty for Other.
    static QStringList ToolCommand(TPlatform platform);

    // Starts command (argv[0] looked up in PATH) detached from our session, writes text to its
    // standard input and waits at most timeoutMs for its first process to end: xclip and
    // wl-copy fork once they hold the text, and the parent's exit status says whether they
    // took it. A tool that cannot be fed in time is killed, so no partial text is ever served.
    static TOutcome HandOver(const QStringList& command, const QByteArray& text, int timeoutMs,
                             QString* error);

    using Clock = std::chrono::steady_clock;
    using TDeadline = Clock::time_point;

  private:
    static pid_t Spawn(const QStringList& command, int& input, QString* error);
    static qsizetype Feed(int input, const QByteArray& text, TDeadline deadline);
    static TOutcome Await(pid_t pid, bool whole, TDeadline deadline, QString* error);
};
