#include "memo.h"

#include "selectionpalette.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>

#include <algorithm>

namespace {

// Set on a paragraph that goes on the line of the paragraph before it.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;

bool ContinuesLine(const QTextBlock& block) {
    return block.isValid() && block.blockFormat().boolProperty(kContinuesLine);
}

QTextBlockFormat LineFormat(bool continues) {
    QTextBlockFormat format;
    format.setProperty(kContinuesLine, continues);
    return format;
}

// Where the piece of a long line that starts at `from` ends: after the last ">" within
// reach, so the colour elements stay whole, or else at the last character boundary.
qsizetype PieceEnd(QStringView line, qsizetype from) {
    const qsizetype limit = from + TMemo::kPieceLength;
    if (limit >= line.size())
        return line.size();
    const qsizetype close = line.lastIndexOf(QLatin1Char('>'), limit - 1);
    if (close >= from + TMemo::kPieceLength / 2)
        return close + 1;
    const QStringView around = line.mid(from, TMemo::kPieceLength + 64);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, around.data(), around.size());
    finder.setPosition(TMemo::kPieceLength);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return finder.position() > 0 ? from + finder.position() : limit;
}

bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator;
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
    return TextBetween(0, document()->characterCount() - 1);
}

QString TMemo::TextBetween(int from, int to) const {
    QString text;
    text.reserve(to - from + 64);
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int begin = std::max(from, block.position());
        const int separator = block.position() + block.length() - 1;
        const int end = std::min(to, separator);
        text += QStringView(block.text()).mid(begin - block.position(), end - begin);
        if (separator < to && block.next().isValid() && !ContinuesLine(block.next()))
            text += QLatin1String("\r\n");
    }
    return text;
}

void TMemo::Clear() {
    clear();
}

void TMemo::AppendLine(const QString& line) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // A last line that the user left without a break gets one, so the new line stands alone.
    if (!cursor.atBlockStart())
        cursor.insertBlock(LineFormat(false));
    const QStringView text(line);
    for (qsizetype from = 0; from < text.size();) {
        if (IsLineBreak(text[from])) { // a break inside the line starts a line of its own
            const bool crLf = text[from] == QLatin1Char('\r') && from + 1 < text.size() &&
                              text[from + 1] == QLatin1Char('\n');
            cursor.insertBlock(LineFormat(false));
            from += crLf ? 2 : 1;
            continue;
        }
        qsizetype end = PieceEnd(text, from);
        const auto lineBreak = std::find_if(text.begin() + from, text.begin() + end, IsLineBreak);
        end = lineBreak - text.begin();
        cursor.insertText(text.mid(from, end - from).toString());
        from = end;
        if (from < text.size() && !IsLineBreak(text[from]))
            cursor.insertBlock(LineFormat(true));
    }
    cursor.insertBlock(LineFormat(false));
    cursor.endEditBlock();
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
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(TextBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void TMemo::StartLinesAfter(const QTextBlock& first) {
    const int last = textCursor().blockNumber();
    for (QTextBlock block = first.next(); block.isValid() && block.blockNumber() <= last;
         block = block.next())
        if (ContinuesLine(block))
            QTextCursor(block).setBlockFormat(LineFormat(false));
}

// Pasted or dropped line breaks are real ones, even inside a piece of a long line.
void TMemo::insertFromMimeData(const QMimeData* source) {
    QTextCursor edit = textCursor();
    edit.beginEditBlock();
    const int firstNumber = document()->findBlock(edit.selectionStart()).blockNumber();
    QPlainTextEdit::insertFromMimeData(source);
    StartLinesAfter(document()->findBlockByNumber(firstNumber));
    edit.endEditBlock();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    QTextCursor cursor = textCursor();
    const int key = event->key();
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !isReadOnly() &&
        (modifiers & ~Qt::ShiftModifier) == 0) {
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertBlock(LineFormat(false));
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    // A soft break is no character: deleting or stepping across it acts on the character
    // beyond, as on a wrapped line.
    const bool atJoinBefore = cursor.atBlockStart() && ContinuesLine(cursor.block());
    const bool atJoinAfter = cursor.atBlockEnd() && ContinuesLine(cursor.block().next());
    if (modifiers == Qt::NoModifier && !cursor.hasSelection() && !isReadOnly()) {
        if (key == Qt::Key_Backspace && atJoinBefore) {
            cursor.movePosition(QTextCursor::PreviousCharacter);
            cursor.deletePreviousChar();
            setTextCursor(cursor);
            return;
        }
        if (key == Qt::Key_Delete && atJoinAfter) {
            cursor.movePosition(QTextCursor::NextCharacter);
            cursor.deleteChar();
            setTextCursor(cursor);
            return;
        }
    }
    if ((modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) &&
        ((key == Qt::Key_Left && atJoinBefore) || (key == Qt::Key_Right && atJoinAfter))) {
        const auto mode =
            modifiers == Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        cursor.movePosition(key == Qt::Key_Left ? QTextCursor::PreviousCharacter
                                                : QTextCursor::NextCharacter,
                            mode, 2);
        setTextCursor(cursor);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    ShowSelection(this, true);
}

void TMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    ShowSelection(this, false);
}

// Qt's own editing entries, and the preview beside them; F3 is the form's key for it.
void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* preview =
        menu->addAction(QStringLiteral("Предпросмотр"), this, &TMemo::PreviewRequested);
    preview->setObjectName(QStringLiteral("PreviewAction"));
    preview->setShortcut(QKeySequence(Qt::Key_F3));
    preview->setShortcutContext(Qt::WidgetShortcut);
    preview->setShortcutVisibleInContextMenu(true);
    menu->popup(event->globalPos());
}
