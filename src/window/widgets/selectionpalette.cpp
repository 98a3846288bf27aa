#include "selectionpalette.h"

#include <QApplication>
#include <QPalette>

void ShowSelection(QWidget* widget, bool visible) {
    QPalette palette = widget->palette();
    const QPalette normal = QApplication::palette(widget);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight,
                         normal.color(group, visible ? QPalette::Highlight : QPalette::Base));
        palette.setColor(group, QPalette::HighlightedText,
                         normal.color(group, visible ? QPalette::HighlightedText : QPalette::Text));
    }
    widget->setPalette(palette);
}
