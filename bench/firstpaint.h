// Start-up probe shared by the program's probe and the floor: reports the time from the
// launch (STARTUP_T0_NS, CLOCK_REALTIME in nanoseconds, set by the runner just before it starts us)
// to the first frame painted and flushed, and the peak resident memory so far; then quits.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

class TFirstPaint : public QObject {
  public:
    explicit TFirstPaint(QWidget* window) : QObject(window) { window->installEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !Seen) {
            Seen = true;
            // Runs once the paint and its flush to the display are done.
            QTimer::singleShot(0, [] {
                timespec now;
                clock_gettime(CLOCK_REALTIME, &now);
                const char* t0 = std::getenv("STARTUP_T0_NS");
                const double ms = t0 ? (now.tv_sec * 1e9 + now.tv_nsec - std::atof(t0)) / 1e6 : -1;
                QFile status("/proc/self/status");
                long peakKb = -1;
                if (status.open(QIODevice::ReadOnly))
                    for (const QByteArray& line : status.readAll().split('\n'))
                        if (line.startsWith("VmHWM:"))
                            peakKb = line.mid(6).trimmed().split(' ').first().toLong();
                std::printf("%.1f %ld\n", ms, peakKb);
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return false;
    }

  private:
    bool Seen = false;
};
