#include "statusbar.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QtMath>
#include <qdrawutil.h>

#include <algorithm>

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

QRect TStatusBar::TextArea() const {
    return rect().adjusted(2, 3, -2, -1); // inside the sunken panel and its one-pixel frame
}

QFont TStatusBar::PanelFont() const {
    QFont font = this->font();
    const QRectF area = TextArea();
    const bool points = font.pointSizeF() > 0;
    qreal size = points ? font.pointSizeF() : font.pixelSize();
    for (;;) {
        const QFontMetricsF metrics(font, this);
        const qreal ratio =
            std::min(area.height() / metrics.height(),
                     area.width() / std::max<qreal>(1, metrics.horizontalAdvance(Text)));
        if (ratio >= 1 || size <= 1)
            return font;
        // Text does not shrink quite in proportion to its size, hence the last few steps.
        size = std::max<qreal>(1, std::min(size * ratio, size - 0.25));
        if (points)
            font.setPointSizeF(size);
        else
            font.setPixelSize(std::max(1, qFloor(size)));
    }
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawShadePanel(&painter, rect().adjusted(0, 2, 0, 0), palette(), true, 1);
    painter.setFont(PanelFont());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(TextArea(), Qt::AlignCenter | Qt::TextSingleLine, Text);
    PaintFocusMark(painter, this, rect().adjusted(2, 4, -2, -2));
}

THintTracker::THintTracker(TStatusBar* bar) : QObject(bar), Bar(bar) {
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &THintTracker::Update);
}

void THintTracker::ShowNotice(const QString& text) {
    Notice = text;
    NoticeOver = HintUnderPointer();
    Bar->SetPanelText(Notice);
}

void THintTracker::WithdrawNotice(const QString& text) {
    if (Notice.isEmpty() || Notice != text)
        return;
    Notice.clear();
    Bar->SetPanelText(HintUnderPointer());
}

void THintTracker::Update() {
    const QString hint = HintUnderPointer();
    if (!Notice.isEmpty() && hint == NoticeOver)
        return;
    Notice.clear();
    Bar->SetPanelText(hint);
}

QString THintTracker::HintUnderPointer() const {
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
    return hint;
}
