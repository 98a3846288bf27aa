#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QRect>

#include <functional>

class QScreen;
class QScrollArea;
class QWidget;

// A window larger than the screen it opens on (a large desktop font on a small screen) is
// made as large as the screen's free area and shows what it holds in a scroll area, so every
// control can still be reached by scrolling, by Tab and by the wheel. A window that fits is
// left exactly as it is.
namespace ScreenFit {

// The free area of the screen `window` opens on, in whole logical pixels.
QRect Area(const QWidget* window);
QRect Area(const QScreen* screen);

// The frame the window system gives `window` (on X11 the window manager's _NET_FRAME_EXTENTS);
// before it has one, the one its owner has.
QMargins Frame(const QWidget* window);

// Puts what `window` holds into a scroll area filling it, once (later calls give the same
// area): the children placed by hand at their design places, or the window's layout.
QScrollArea* Scroll(QWidget* window);

// The scroll area made by Scroll, if any.
QScrollArea* ScrollAreaOf(const QWidget* window);

// Calls `framed` whenever the frame the window system gives `window` becomes known or
// changes once it is shown: a window manager frames a window only after it is mapped (on X11
// it then sets _NET_FRAME_EXTENTS, which Qt's frame margins read), so a window placed and
// sized before that, with its owner's frame or none, is fitted again with its own. Without
// a window manager the frame stays empty and `framed` is never called.
class TFrameWatch : public QObject {
    Q_OBJECT
  public:
    TFrameWatch(QWidget* window, std::function<void()> framed);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Check();

    QWidget* Window;
    std::function<void()> Framed;
    QMargins Known;
    QElapsedTimer Shown;
    bool Corrected = false;
    static constexpr int kSettled = 1200; // ms after showing, when the frame is put on screen
};

// Fits a window laid out by its layout to its screen each time it is shown, and places it
// centred on its owner (until it is moved) with its whole frame on the screen; again once
// its own frame is known.
class TOnShow : public QObject {
    Q_OBJECT
  public:
    explicit TOnShow(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fit();

    QWidget* Window;
    bool Placed = false; // by Fit, not by the user
};

} // namespace ScreenFit
