#pragma once

#include <QWidget>

class QKeyEvent;
class QPainter;

// Arrow keys on a button, a radio button or another control that has no use for them move
// the focus along the window's whole tab list, tab stop or not: Right and Down forward,
// Left and Up back, wrapping at the ends. Labels and the bevel take no part.
// Returns whether the key was an arrow and so was used.
bool StepFocusByArrow(QWidget* from, QKeyEvent* event);

// A control that is in the window's tab list but takes the focus only from the arrow keys
// (the spinner and the status bar), and passes them on. Qt's setTabOrder skips widgets
// with Qt::NoFocus, so it starts with click focus, letting the form's stored tab order
// place it, and drops to Qt::NoFocus when polished, just before it is first shown.
// While it has the focus it shows the style's focus mark (see PaintFocusMark).
class TArrowStopWidget : public QWidget {
    Q_OBJECT
  public:
    explicit TArrowStopWidget(QWidget* parent = nullptr);

    // While this has the focus: the style's focus frame around `area`, in the coordinates of
    // `device`, this or one of its children.
    void PaintFocusMark(QPainter& painter, const QWidget* device, const QRect& area) const;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
