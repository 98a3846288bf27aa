#include "edit.h"
#include "linebreaks.h"

#include "emojifont.h"
#include "selectionpalette.h"

#include <QAction>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>

#include <algorithm>
#include <climits>
#include <limits>
#include <utility>

namespace {

bool HasLineBreak(const QString& text) {
    return std::any_of(text.begin(), text.end(), IsLineBreak);
}

// The desktop's cursor flash time, kept while a field holds the cursor steady. Only the
// field with the focus does, so there is one at a time.
int DesktopFlashTime = 0;

// What the field shows of a long message: its beginning, and how long it is.
QString Summary(const QString& message) {
    qsizetype head = std::min<qsizetype>(message.size(), 40);
    if (head > 0 && message[head - 1].isHighSurrogate())
        --head;
    const int length = int(std::min<qsizetype>(message.size(), INT_MAX));
    return message.left(head) +
           TEdit::tr("… — длинное сообщение, %Ln знаков UTF-16", nullptr, length);
}

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max()); // no length limit: Qt's default is 32767
    ShowSelection(this, false);
    connect(this, &QLineEdit::textChanged, this, &TEdit::OnTextChanged);
}

void TEdit::SetMessage(const QString& message) {
    const bool hold = message.size() > kLongMessage;
    Setting = true;
    Holding = hold;
    Long = hold ? message : QString();
    // Read-only to Qt while held: no edit of Qt's own can change the summary into a message.
    setReadOnly(hold);
    setText(hold ? Summary(message) : message);
    Setting = false;
    if (hold) {
        if (hasFocus())
            SelectWhole();
        else
            setCursorPosition(0);
    }
    UpdateCursorBlink();
    FormatEmoji();
}

// Qt's edit keeps an input method's formats at the places they were given until the next
// input method event, so they are given anew after every change of the text.
void TEdit::FormatEmoji() {
    if (Composing)
        return;
    const QList<QTextLayout::FormatRange> runs = EmojiFont::Runs(text());
    if (runs.isEmpty() && !EmojiFormats)
        return;
    EmojiFormats = !runs.isEmpty();
    // The event's places count from the cursor.
    const int cursor = cursorPosition();
    QList<QInputMethodEvent::Attribute> attributes;
    for (const QTextLayout::FormatRange& run : runs)
        attributes.append({QInputMethodEvent::TextFormat, run.start - cursor, run.length,
                           QVariant(run.format)});
    QInputMethodEvent event(QString(), attributes);
    // Qt's edit takes no input method event while read-only (a held message's summary).
    const bool readOnly = isReadOnly();
    if (readOnly)
        setReadOnly(false);
    QLineEdit::inputMethodEvent(&event);
    if (readOnly)
        setReadOnly(true);
}

// The whole text selected; a held message's summary with the cursor at its start, where the
// field scrolls to show the message's beginning rather than the count at its end.
void TEdit::SelectWhole() {
    if (Holding)
        setSelection(int(text().size()), -int(text().size()));
    else
        selectAll();
}

// A text set from outside (setText) that is long is taken over; one that replaces the held
// message ends the holding.
void TEdit::OnTextChanged(const QString& text) {
    if (Setting)
        return;
    if (Holding) {
        Holding = false;
        Long.clear();
        setReadOnly(false);
    }
    if (text.size() > kLongMessage)
        SetMessage(QString(text));
    UpdateCursorBlink();
    FormatEmoji();
}

void TEdit::Replace(QString message) { // by value: it may be Previous itself
    Previous = Message();
    HasPrevious = true;
    HasTaken = false; // what Make took is older than this: Ctrl+Z brings back this one
    Taken.clear();
    SetMessage(message);
}

bool TEdit::InsertLong(const QString& inserted) {
    if (Holding) {
        Replace(inserted);
        return true;
    }
    const QString current = text();
    const qsizetype from = hasSelectedText() ? selectionStart() : cursorPosition();
    const qsizetype to = hasSelectedText() ? selectionEnd() : cursorPosition();
    if (current.size() - (to - from) + inserted.size() <= kLongMessage)
        return false;
    Replace(current.left(from) + inserted + current.mid(to));
    return true;
}

bool TEdit::LongKey(QKeyEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->matches(QKeySequence::SelectAll)) {
        SelectWhole();
        return true;
    }
    if (event->matches(QKeySequence::Undo)) {
        if (HasPrevious)
            Replace(Previous); // and so Ctrl+Z again brings back what it took away
        return true;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        clipboard->setText(Long);
        if (event->matches(QKeySequence::Cut))
            Replace(QString());
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        const auto mode =
            event->key() == Qt::Key_Insert ? QClipboard::Selection : QClipboard::Clipboard;
        Replace(SingleLine(
            clipboard->text(clipboard->supportsSelection() ? mode : QClipboard::Clipboard)));
        return true;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        Replace(QString());
        return true;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint() &&
        !(event->modifiers() & Qt::ControlModifier)) {
        Replace(SingleLine(typed));
        return true;
    }
    return false;
}

TEdit::~TEdit() {
    if (SteadyCursor)
        QGuiApplication::styleHints()->setCursorFlashTime(DesktopFlashTime);
}

void TEdit::UpdateCursorBlink() {
    const bool steady = hasFocus() && Message().size() > kSteadyCursorLength;
    if (steady == SteadyCursor)
        return;
    SteadyCursor = steady;
    QStyleHints* hints = QGuiApplication::styleHints();
    if (steady) {
        DesktopFlashTime = hints->cursorFlashTime();
        hints->setCursorFlashTime(0);
    } else {
        hints->setCursorFlashTime(DesktopFlashTime);
    }
}

QString TEdit::SingleLine(const QString& text) {
    if (!HasLineBreak(text))
        return text;
    QString flat;
    flat.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i])) {
            flat += text[i];
            continue;
        }
        flat += QLatin1Char(' ');
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
    }
    return flat;
}

void TEdit::ClearUndoably() {
    Taken = Message();
    HasTaken = true;
    HasPrevious = false;
    SetMessage(QString()); // and so Qt's own undo history goes, rather than kept a character a step
}

bool TEdit::UndoClear() {
    if (isUndoAvailable() || isReadOnly())
        return false;
    if (HasTaken) {
        HasTaken = false;
        SetMessage(std::exchange(Taken, QString()));
        return true;
    }
    if (HasPrevious) { // a long message replaced whole, and Qt's own steps since undone
        Replace(Previous);
        return true;
    }
    return false;
}

void TEdit::PasteSingleLine(QClipboard::Mode mode) {
    const QString text = SingleLine(QGuiApplication::clipboard()->text(mode));
    if (InsertLong(text) || isReadOnly())
        return;
    if (!text.isEmpty() || hasSelectedText())
        insert(text);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    ShowSelection(this, true);
    UpdateCursorBlink();
    const bool leftClick = event->reason() == Qt::MouseFocusReason &&
                           (QGuiApplication::mouseButtons() & Qt::LeftButton);
    if (!leftClick)
        SelectWhole();
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    ShowSelection(this, false);
    UpdateCursorBlink();
}

// Qt's own paste is left alone unless the clipboard holds a break, so that its undo steps
// stay as they are for every other paste.
void TEdit::keyPressEvent(QKeyEvent* event) {
    if (Holding && LongKey(event)) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Undo) && UndoClear()) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        // As in Qt: where Ctrl+Shift+Insert is a paste key (KDE's scheme), it pastes the
        // X11 selection.
        const auto mode = event->key() == Qt::Key_Insert &&
                                  event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                              ? QClipboard::Selection
                              : QClipboard::Clipboard;
        const QString pasted = QGuiApplication::clipboard()->text(mode);
        if (HasLineBreak(pasted)) {
            PasteSingleLine(mode);
            event->accept();
            return;
        }
        if (InsertLong(pasted)) {
            event->accept();
            return;
        }
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter && HasLineBreak(event->text())) { // a key that types U+2028, say
        QKeyEvent flat(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                       event->nativeVirtualKey(), event->nativeModifiers(),
                       SingleLine(event->text()), event->isAutoRepeat(), event->count());
        QLineEdit::keyPressEvent(&flat);
        event->setAccepted(flat.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() &&
        (Holding || !isReadOnly())) {
        const QString pasted = clipboard->text(QClipboard::Selection);
        if (Holding || HasLineBreak(pasted) || text().size() + pasted.size() > kLongMessage) {
            if (!Holding)
                deselect();
            PasteSingleLine(QClipboard::Selection);
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    // Qt 6.4 names no action; its Paste and Undo entries show their shortcuts after a tab.
    const auto isEntry = [](const QAction* action, const char* name,
                            QKeySequence::StandardKey key) {
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        return action->objectName() == QLatin1String(name) ||
               (!shortcut.isEmpty() && action->text().section(QLatin1Char('\t'), 1) == shortcut);
    };
    for (QAction* action : menu->actions()) {
        if (isEntry(action, "edit-paste", QKeySequence::Paste)) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    [this] { PasteSingleLine(QClipboard::Clipboard); });
        } else if (isEntry(action, "edit-undo", QKeySequence::Undo) && !isUndoAvailable() &&
                   (HasTaken || HasPrevious) && !isReadOnly()) {
            action->setEnabled(true);
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &TEdit::UndoClear);
        }
    }
    if (Holding)
        AddLongEntries(menu);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Qt's menu of a read-only field copies only what it shows: a held message is copied whole,
// and pasted over, deleted or brought back whole.
void TEdit::AddLongEntries(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 1) ==
            QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText)) {
            action->setEnabled(true);
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    [this] { QGuiApplication::clipboard()->setText(Long); });
        }
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Вставить вместо сообщения")), &QAction::triggered, this,
            [this] { PasteSingleLine(QClipboard::Clipboard); });
    connect(menu->addAction(tr("Удалить сообщение")), &QAction::triggered, this,
            [this] { Replace(QString()); });
    if (HasPrevious)
        connect(menu->addAction(tr("Вернуть прежнее сообщение")), &QAction::triggered, this,
                [this] { Replace(Previous); });
}

void TEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (Holding && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        QLineEdit::dragEnterEvent(event);
}

void TEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (Holding && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        QLineEdit::dragMoveEvent(event);
}

void TEdit::dropEvent(QDropEvent* event) {
    const QString text = event->mimeData()->text();
    if (Holding || this->text().size() + text.size() > kLongMessage) {
        if (!Holding) { // dropped where it lands, as Qt drops
            deselect();
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
        }
        InsertLong(SingleLine(text));
        event->acceptProposedAction();
        return;
    }
    if (!HasLineBreak(text)) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData flatData;
    flatData.setText(SingleLine(text));
    QDropEvent flat(event->position(), event->possibleActions(), &flatData, event->buttons(),
                    event->modifiers(), event->type());
    flat.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&flat);
    event->setDropAction(flat.dropAction());
    event->setAccepted(flat.isAccepted());
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    Composing = !event->preeditString().isEmpty();
    EmojiFormats = false;
    // An event from the input method takes the field's formats away.
    struct TFormatAfter {
        TEdit* Edit;
        ~TFormatAfter() { Edit->FormatEmoji(); }
    } formatAfter{this};
    if (!Holding && text().size() + event->commitString().size() > kLongMessage &&
        event->preeditString().isEmpty() && InsertLong(SingleLine(event->commitString()))) {
        event->accept();
        return;
    }
    if (!HasLineBreak(event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent flat(event->preeditString(), event->attributes());
    flat.setCommitString(SingleLine(event->commitString()), event->replacementStart(),
                         event->replacementLength());
    QLineEdit::inputMethodEvent(&flat);
    event->setAccepted(flat.isAccepted());
}
