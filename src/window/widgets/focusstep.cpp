#include "focusstep.h"

#include "bevel.h"
#include "buttons.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionFocusRect>

namespace {

// The form's own controls and the radios in its scheme group; not the group itself, nor the
// parts of a control (the spinner's arrows).
bool TakesPart(const QWidget* w, const QWidget* form) {
    const QWidget* parent = w->parentWidget();
    const bool onForm = parent == form || (qobject_cast<const TRadioGroup*>(parent) &&
                                           parent->parentWidget() == form);
    return onForm && !qobject_cast<const QLabel*>(w) && !qobject_cast<const TBevel*>(w) &&
           !qobject_cast<const TRadioGroup*>(w) && w->isVisible() && w->isEnabled();
}

} // namespace

bool StepFocusByArrow(QWidget* from, QKeyEvent* event) {
    bool forward;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        forward = true;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        forward = false;
        break;
    default:
        return false;
    }
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    const QWidget* form = from->window();
    // The focus chain is the form's stored tab order, with every other widget in it too.
    for (QWidget* w = from;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w == from)
            break;
        if (TakesPart(w, form)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    return true;
}

TArrowStopWidget::TArrowStopWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::ClickFocus);
}

void TArrowStopWidget::PaintFocusMark(QPainter& painter, const QWidget* device,
                                      const QRect& area) const {
    if (!hasFocus())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(device);
    option.state |= QStyle::State_HasFocus; // the device may be a child
    option.rect = area;
    option.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, device);
}

bool TArrowStopWidget::event(QEvent* event) {
    if (event->type() == QEvent::Polish)
        setFocusPolicy(Qt::NoFocus);
    return QWidget::event(event);
}

void TArrowStopWidget::keyPressEvent(QKeyEvent* event) {
    if (!StepFocusByArrow(this, event))
        QWidget::keyPressEvent(event);
}
