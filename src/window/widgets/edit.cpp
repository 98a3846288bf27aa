#include "edit.h"
#include "linebreaks.h"

#include "selectionpalette.h"

#include <QAction>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QtWidgets/private/qlineedit_p.h>
#include <QtWidgets/private/qwidgetlinecontrol_p.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

bool HasLineBreak(const QString& text) {
    return std::any_of(text.begin(), text.end(), IsLineBreak);
}

// The desktop's cursor flash time, kept while a field holds the cursor steady. Only the
// field with the focus does, so there is one at a time.
int DesktopFlashTime = 0;

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max()); // no length limit: Qt's default is 32767
    ShowSelection(this, false);
    connect(this, &QLineEdit::textChanged, this, &TEdit::UpdateCursorBlink);
    connect(this, &QLineEdit::textChanged, this, [this] { LineHeight = 0; });
}

void TEdit::SetOwnPaintLength(qsizetype length) {
    OwnPaintLength = length;
    update();
}

TEdit::~TEdit() {
    if (SteadyCursor)
        QGuiApplication::styleHints()->setCursorFlashTime(DesktopFlashTime);
}

void TEdit::UpdateCursorBlink() {
    const bool steady = hasFocus() && text().size() > kSteadyCursorLength;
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
    Taken = text();
    HasTaken = true;
    setText(QString()); // and so Qt's own undo history goes, rather than kept a character a step
}

bool TEdit::UndoClear() {
    if (!HasTaken || isUndoAvailable() || isReadOnly())
        return false;
    HasTaken = false;
    setText(std::exchange(Taken, QString()));
    return true;
}

void TEdit::PasteSingleLine(QClipboard::Mode mode) {
    if (isReadOnly())
        return;
    const QString text = SingleLine(QGuiApplication::clipboard()->text(mode));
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
        selectAll();
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    ShowSelection(this, false);
    UpdateCursorBlink();
}

// Qt's own paste is left alone unless the clipboard holds a break, so that its undo steps
// stay as they are for every other paste.
void TEdit::keyPressEvent(QKeyEvent* event) {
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
        if (HasLineBreak(QGuiApplication::clipboard()->text(mode))) {
            PasteSingleLine(mode);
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
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly() &&
        HasLineBreak(clipboard->text(QClipboard::Selection))) {
        deselect();
        PasteSingleLine(QClipboard::Selection);
        event->accept();
        return;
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
                   HasTaken && !isReadOnly()) {
            action->setEnabled(true);
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &TEdit::UndoClear);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::dropEvent(QDropEvent* event) {
    const QString text = event->mimeData()->text();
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

void TEdit::paintEvent(QPaintEvent* event) {
    if (text().size() < OwnPaintLength) {
        QLineEdit::paintEvent(event);
        return;
    }
    PaintLongText();
}

// Qt's paint step by step, but for the line's height. The margins are Qt's, which it keeps
// to itself: the test that compares both paints shows if a Qt changes them.
void TEdit::PaintLongText() {
    constexpr int kVerticalMargin = 1;
    constexpr int kHorizontalMargin = 2;
    QLineEditPrivate* d = QLineEditPrivate::get(this);
    QWidgetLineControl* control = d->control;

    QPainter painter(this);
    const QPalette palette = this->palette();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    painter.setClipRect(contents);

    // The horizontal scroll as Qt keeps it: from the last one, the cursor and the text's width.
    const Qt::Alignment alignment =
        QStyle::visualAlignment(control->layoutDirection(), QFlag(d->alignment));
    const int lineWidth = contents.width() - 2 * kHorizontalMargin;
    const int cursorX = qRound(control->cursorToX());
    const int widthUsed = qRound(control->naturalTextWidth()) + 1;
    int& scroll = d->hscroll;
    if (widthUsed <= lineWidth) {
        switch (alignment & ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask)) {
        case Qt::AlignRight:
            scroll = widthUsed - lineWidth + 1;
            break;
        case Qt::AlignHCenter:
            scroll = (widthUsed - lineWidth) / 2;
            break;
        default:
            scroll = 0;
            break;
        }
    } else if (cursorX - scroll >= lineWidth) {
        scroll = cursorX - lineWidth + 1;
    } else if (cursorX - scroll < 0 && scroll < widthUsed) {
        scroll = cursorX;
    } else if (widthUsed - scroll < lineWidth) {
        scroll = widthUsed - lineWidth + 1;
    } else {
        scroll = std::max(0, scroll);
    }

    const QFontMetrics metrics = fontMetrics();
    const int first = control->xToPos(scroll);
    const int last = control->xToPos(scroll + lineWidth);
    const QString inView = control->text().mid(first, last - first + 1) + control->preeditAreaText();
    LineHeight = std::max({LineHeight, metrics.boundingRect(inView).height(), metrics.height()});

    switch (alignment & Qt::AlignVertical_Mask) {
    case Qt::AlignBottom:
        d->vscroll = contents.y() + contents.height() - LineHeight - kVerticalMargin;
        break;
    case Qt::AlignTop:
        d->vscroll = contents.y() + kVerticalMargin;
        break;
    default:
        d->vscroll = contents.y() + (contents.height() - LineHeight + 1) / 2;
        break;
    }
    const QPoint topLeft(contents.x() + kHorizontalMargin - scroll,
                         d->vscroll - (control->ascent() - metrics.ascent()));

    painter.setPen(palette.text().color());
    int flags = QWidgetLineControl::DrawText;
    const bool masked = !control->inputMask().isEmpty();
    if (control->hasSelectedText() || (d->cursorVisible && masked && !control->isReadOnly())) {
        flags |= QWidgetLineControl::DrawSelections;
        if (control->palette() != palette ||
            control->palette().currentColorGroup() != palette.currentColorGroup())
            control->setPalette(palette);
    }
    if (d->cursorVisible && !control->isReadOnly() && !masked)
        flags |= QWidgetLineControl::DrawCursor;
    control->setCursorWidth(style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
    control->draw(&painter, topLeft, contents, flags);
}
