#pragma once

#include <QWidget>

// A lowered one-pixel frame, shadow colour at the top and left, highlight at the right and
// bottom. Its inside is left unpainted, so the labels beneath show through, and it lets
// the mouse through to them.
class TBevel : public QWidget {
    Q_OBJECT
  public:
    explicit TBevel(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
