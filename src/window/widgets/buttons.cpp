/*
 * Adapts Qt's buttons to one window-wide keyboard order. Arrow keys are offered to
 * StepFocusByArrow before Qt can use them, and Enter is handled next. Checking a radio on focus
 * also makes it the tab stop, through its toggled signal.
 */
#include "buttons.h"

#include "focusstep.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    if (StepFocusByArrow(this, event))
        return;
    // Auto-repeat is left out, so holding Enter clicks once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent) {
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QRadioButton::toggled, this,
            [this](bool checked) { setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus); });
}

void TRadioButton::keyPressEvent(QKeyEvent* event) {
    if (StepFocusByArrow(this, event))
        return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        emit EnterPressed();
    QRadioButton::keyPressEvent(event);
}

void TRadioButton::mouseReleaseEvent(QMouseEvent* event) {
    // What QAbstractButton asks before it counts the release as a click.
    const bool clicks =
        event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
    // The base call ends the pressed state, so isDown had to be read before it.
    QRadioButton::mouseReleaseEvent(event);
    if (clicks)
        emit MouseClicked();
}

void TRadioButton::focusInEvent(QFocusEvent* event) {
    QRadioButton::focusInEvent(event);
    // A mouse press must not check the radio before its release, nor may returning from another
    // window or a popup change the choice.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::PopupFocusReason)
        setChecked(true);
}

void TRadioGroup::showEvent(QShowEvent* event) {
    QRegion radios;
    for (const QWidget* radio : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        radios += radio->geometry();
    // Taken from the radios' places at show time; moving one later needs a new mask.
    setMask(radios);
    QWidget::showEvent(event);
}
