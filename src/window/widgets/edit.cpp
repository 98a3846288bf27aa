#include "edit.h"

#include "selectionpalette.h"

#include <QFocusEvent>
#include <QGuiApplication>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    ShowSelection(this, false);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    ShowSelection(this, true);
    const bool leftClick = event->reason() == Qt::MouseFocusReason &&
                           (QGuiApplication::mouseButtons() & Qt::LeftButton);
    if (!leftClick)
        selectAll();
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    ShowSelection(this, false);
}
