#include "endsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

// The pipe's ends: the handler writes, the event loop reads. Close-on-exec, so the tool
// that keeps the clipboard does not inherit them.
int PipeEnds[2] = {-1, -1};
struct sigaction Former[std::size(TEndSignals::kSignals)];

void Handler(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // Non-blocking: should the pipe ever be full, a signal already waits in it.
    (void)!write(PipeEnds[1], &number, 1);
    errno = saved;
}

} // namespace

TEndSignals::TEndSignals(QObject* parent) : QObject(parent) {
    if (pipe2(PipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no pipe: the signals keep their default action, as before
    Notifier = new QSocketNotifier(PipeEnds[0], QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, &TEndSignals::Read);
    struct sigaction action = {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &Former[i]);
        // A signal ignored from the start (nohup's SIGHUP) stays ignored.
        if (Former[i].sa_handler != SIG_IGN)
            sigaction(kSignals[i], &action, nullptr);
    }
}

void TEndSignals::CloseOnSignal(QWidget* mainWindow) {
    connect(this, &TEndSignals::Received, mainWindow, [mainWindow] {
        mainWindow->close();
        // Ends every event loop that runs, a modal box's (an error, a colour dialog) too.
        QCoreApplication::quit();
    });
}

TEndSignals::~TEndSignals() {
    if (!Notifier)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &Former[i], nullptr);
    delete Notifier;
    close(PipeEnds[0]);
    close(PipeEnds[1]);
    PipeEnds[0] = PipeEnds[1] = -1;
}

void TEndSignals::Read() {
    unsigned char number;
    while (read(PipeEnds[0], &number, 1) == 1) {
        Last = number;
        emit Received(Last);
    }
}

void TEndSignals::EndAsSignalled() const {
    if (Last == 0)
        return;
    signal(Last, SIG_DFL);
    raise(Last);
}
