#pragma once

#include <QPushButton>
#include <QRadioButton>

// A push button that Enter clicks as well as Space, while it has the focus, and on which
// the arrow keys move the focus along the window's tab list instead of clicking or grouping.
class TButton : public QPushButton {
    Q_OBJECT
  public:
    explicit TButton(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A radio button of the window's one group. Only the checked one is a tab stop, so Tab
// lands on the checked radio whichever last had the focus. The arrow keys move the focus
// along the window's tab list, and a radio that gets the keyboard focus becomes checked.
// A choice may have more behind it (a dialog): it tells apart how it was asked for, since
// the keys that walk the schemes must only choose.
class TRadioButton : public QRadioButton {
    Q_OBJECT
  public:
    explicit TRadioButton(QWidget* parent = nullptr);

  signals:
    void MouseClicked(); // a click of the mouse, not Space nor a key that reached it
    void EnterPressed(); // Enter (or keypad Enter) while it has the focus

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

// Holds the scheme radios: on the screen nothing at all (no frame, no background), to a
// screen reader the named group they form. They are still one exclusive group, and the
// arrow keys and Tab treat them as controls of the window itself. The group reaches over
// the size field to "Свои"; only its radios take the pointer, so the controls it overlaps
// keep theirs.
class TRadioGroup : public QWidget {
    Q_OBJECT
  public:
    explicit TRadioGroup(QWidget* parent = nullptr) : QWidget(parent) {}

  protected:
    void showEvent(QShowEvent* event) override;
};
