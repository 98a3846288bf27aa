/*
 * Stacks a wait cursor for the object's lifetime; Busy pairs set with restore.
 */
#include "busycursor.h"

#include <QApplication>
#include <QCursor>

TBusyCursor::TBusyCursor(bool busy) : Busy(busy) {
    if (Busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TBusyCursor::~TBusyCursor() {
    if (Busy)
        QApplication::restoreOverrideCursor();
}
