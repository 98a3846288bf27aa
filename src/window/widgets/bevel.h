#pragma once

#include <QWidget>

// A lowered one-pixel frame on the box's outermost pixels, shadow colour on the top row and
// left column, highlight on the right column and bottom row, at any scale. Its inside is left
// unpainted, so the labels beneath show through, and it lets the mouse through to them.
class TBevel : public QWidget {
    Q_OBJECT
  public:
    explicit TBevel(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
