#include "statusbar.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <qdrawutil.h>

TStatusBar::TStatusBar(QWidget* parent) : TArrowStopWidget(parent) {
    setFont(QApplication::font("QStatusBar"));
}

void TStatusBar::SetPanelText(const QString& text) {
    if (text == Text)
        return;
    Text = text;
    update();
    // A screen reader reads the bar's text as its description (see TAccessibility).
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect panel = rect().adjusted(0, 2, 0, 0);
    qDrawShadePanel(&painter, panel, palette(), true, 1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(panel.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine, Text);
    PaintFocusMark(painter, this, panel.adjusted(2, 2, -2, -2));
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
