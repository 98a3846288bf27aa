#include "bevel.h"

#include <QPainter>

TBevel::TBevel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

// Filled one-pixel strips rather than lines: a cosmetic pen is one device pixel wide, so at
// a scale factor above 1 a line at the last row or column would leave the outer pixels bare.
void TBevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    painter.fillRect(0, 0, w - 1, 1, shadow);        // top row, up to the right column
    painter.fillRect(0, 0, 1, h, shadow);            // left column, bottom-left corner included
    painter.fillRect(w - 1, 0, 1, h, highlight);     // right column, top-right corner included
    painter.fillRect(1, h - 1, w - 1, 1, highlight); // bottom row
}
