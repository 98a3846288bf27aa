#include "memo.h"

#include "selectionpalette.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>

namespace {

// Qt keeps paragraphs; the memo's text joins them with CR LF.
QString WithCrLf(QString text) {
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    ShowSelection(this, false);
}

QString TMemo::Text() const {
    return WithCrLf(toPlainText());
}

void TMemo::Clear() {
    clear();
}

void TMemo::AppendLine(const QString& line) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // A last line that the user left without a break gets one, so the new line stands alone.
    const bool open = !document()->isEmpty() && !cursor.atBlockStart();
    cursor.insertText((open ? QLatin1String("\n") : QLatin1String()) + line + QLatin1Char('\n'));
}

void TMemo::SelectAll() {
    selectAll();
}

void TMemo::CopyToClipboard() {
    copy();
}

void TMemo::CutToClipboard() {
    cut();
}

QMimeData* TMemo::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(WithCrLf(textCursor().selectedText()));
    return data;
}

void TMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    ShowSelection(this, true);
}

void TMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    ShowSelection(this, false);
}
