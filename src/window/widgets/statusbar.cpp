#include "statusbar.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QtMath>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// The widget's font, scaled down as far as needed for `text` to fit `area` whole.
QFont FittedFont(const QWidget* widget, const QRectF& area, const QString& text) {
    QFont font = widget->font();
    const bool points = font.pointSizeF() > 0;
    qreal size = points ? font.pointSizeF() : font.pixelSize();
    for (;;) {
        const QFontMetricsF metrics(font, widget);
        const qreal ratio =
            std::min(area.height() / metrics.height(),
                     area.width() / std::max<qreal>(1, metrics.horizontalAdvance(text)));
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

QRect PanelTextArea(const QWidget* widget) {
    return widget->rect().adjusted(2, 3, -2, -1); // inside the sunken panel and its frame
}

void PaintPanel(QPainter& painter, const QWidget* widget, const QFont& font, const QString& text) {
    qDrawShadePanel(&painter, widget->rect().adjusted(0, 2, 0, 0), widget->palette(), true, 1);
    painter.setFont(font);
    painter.setPen(widget->palette().color(QPalette::WindowText));
    painter.drawText(PanelTextArea(widget), Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace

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
    return PanelTextArea(this);
}

QFont TStatusBar::PanelFont() const {
    return FittedFont(this, TextArea(), Text);
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPanel(painter, this, PanelFont(), Text);
    PaintFocusMark(painter, this, rect().adjusted(2, 4, -2, -2));
}

TStatusPanel::TStatusPanel(QWidget* parent) : QLabel(parent) {
    setFont(QApplication::font("QStatusBar"));
    setTextFormat(Qt::PlainText);
}

QRect TStatusPanel::TextArea() const {
    return PanelTextArea(this);
}

QFont TStatusPanel::PanelFont() const {
    return FittedFont(this, TextArea(), text());
}

void TStatusPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPanel(painter, this, PanelFont(), text());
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
