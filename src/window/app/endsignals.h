#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;
class QWidget;

// Turns SIGTERM, SIGHUP and SIGINT (a task manager's End, a logout, Ctrl+C in a terminal)
// into an ordinary end of the program, so the line on the clipboard is handed over as at
// Exit instead of vanishing with the process. The handler only writes the signal's number
// into a pipe; the event loop reads it and emits Received, where Qt may be used again.
// One watcher at a time; the signals' former handling comes back when it is destroyed.
class TEndSignals : public QObject {
    Q_OBJECT
  public:
    explicit TEndSignals(QObject* parent = nullptr);
    ~TEndSignals() override;

    // On a signal, closes the main window as Exit does and ends the event loop, also when a
    // modal box runs one of its own.
    void CloseOnSignal(QWidget* mainWindow);
    // The last signal received, 0 while none has come.
    int Signal() const { return Last; }
    // Ends the process by the signal received, as its default action would, for whoever
    // waits on it; returns only when none was received.
    void EndAsSignalled() const;

    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

  signals:
    void Received(int signal);

  private:
    void Read();

    QSocketNotifier* Notifier = nullptr;
    int Last = 0;
};
