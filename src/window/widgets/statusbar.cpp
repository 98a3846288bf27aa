#include "statusbar.h"

#include "focusstep.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <qdrawutil.h>

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::ClickFocus); // until polished: see focusstep.h
    setFont(QApplication::font("QStatusBar"));
}

void TStatusBar::SetPanelText(const QString& text) {
    if (text == Text)
        return;
    Text = text;
    update();
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect panel = rect().adjusted(0, 2, 0, 0);
    qDrawShadePanel(&painter, panel, palette(), true, 1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(panel.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine, Text);
}

bool TStatusBar::event(QEvent* event) {
    if (event->type() == QEvent::Polish)
        setFocusPolicy(Qt::NoFocus);
    return QWidget::event(event);
}

void TStatusBar::keyPressEvent(QKeyEvent* event) {
    if (!StepFocusByArrow(this, event))
        QWidget::keyPressEvent(event);
}

THintTracker::THintTracker(TStatusBar* bar) : QObject(bar), Bar(bar) {
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &THintTracker::Update);
}

void THintTracker::Update() {
    QString hint;
    const QWidget* form = Bar->window();
    for (const QWidget* w = QApplication::widgetAt(QCursor::pos()); w && w->window() == form;
         w = w->parentWidget()) {
        if (!w->statusTip().isEmpty()) {
            hint = w->statusTip();
            break;
        }
        if (w == form)
            break;
    }
    Bar->SetPanelText(hint);
}
