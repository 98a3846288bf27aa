#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QScrollArea;
class QWidget;

// A window larger than the screen it opens on (a large desktop font on a small screen) is
// made as large as the screen's free area and shows what it holds in a scroll area, so every
// control can still be reached by scrolling, by Tab and by the wheel. A window that fits is
// left exactly as it is.
namespace ScreenFit {

// The free area of the screen `window` opens on.
QRect Area(const QWidget* window);

// The frame the window system gives `window`; before it is shown, the one its owner has.
QMargins Frame(const QWidget* window);

// Puts what `window` holds into a scroll area filling it, once (later calls give the same
// area): the children placed by hand at their design places, or the window's layout.
QScrollArea* Scroll(QWidget* window);

// The scroll area made by Scroll, if any.
QScrollArea* ScrollAreaOf(const QWidget* window);

// Fits a window laid out by its layout to its screen each time it is shown, and places it
// centred on its owner (until it is moved) with its whole frame on the screen.
class TOnShow : public QObject {
    Q_OBJECT
  public:
    explicit TOnShow(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* Window;
};

} // namespace ScreenFit
