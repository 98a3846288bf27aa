#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

// A single-line edit that selects its whole text whenever it gets the focus, unless the
// focus came by a left click on it (the click places the cursor instead). That includes
// the window's first focus, so the first key typed replaces the greeting.
//
// It never takes in a line break: each break in pasted, dropped or input-method text (CR LF,
// CR, LF, U+2028, U+2029) becomes one space. Qt's own edit keeps them in its text and only
// shows them as spaces, so a composed line would carry them unseen.
//
// While it has the focus and holds more than kSteadyCursorLength characters, its cursor
// does not blink: Qt re-shapes the whole text at each blink, which keeps a core busy for
// megabytes. Qt offers the blink only for the whole application, so the field sets the
// application's flash time to 0 for that while and gives the desktop's back afterwards.
//
// Emoji sequences are drawn whole, as the line's box draws them: Qt's edit picks a font for
// each character, so 🤷🏻‍♀️ fell apart into 🤷🏻 and a text font's ♀. The edit lets only an
// input method's event format its text, so the field hands its own edit such an event, with no
// text and the emoji font's runs as its formats (never while an input method composes).
//
// A message longer than kLongMessage is held by the field itself, which shows its beginning
// and its length: Qt's edit lays out and shapes its whole text at every change and paint,
// seconds for a megabyte rich in emoji, and the window would stop answering. Such a message
// is one block: the keys that copy, cut, paste, delete or type act on it whole, each undoable
// with Ctrl+Z, and Make takes it whole. Only Qt's public API is used.
class TEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TEdit(QWidget* parent = nullptr);
    ~TEdit() override;

    static constexpr int kSteadyCursorLength = 4096;
    static constexpr qsizetype kLongMessage = 4096;

    // The message: the field's text, or the long message it holds.
    QString Message() const { return Holding ? Long : text(); }
    // Sets the message, held whole when it is long. (QLineEdit::setText works too, but lays
    // out a long text once before the field takes it over.)
    void SetMessage(const QString& message);
    bool HoldsLongMessage() const { return Holding; }

    // The text with each line break replaced by one space; everything else unchanged.
    static QString SingleLine(const QString& text);

    // Empties the field so that Ctrl+Z, or Undo in its menu, brings the text back once Qt's
    // own undo steps (typing after it) are used up. Qt would record the removal one character
    // a step: for a message of a million characters, tens of megabytes and up to seconds.
    void ClearUndoably();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

  private:
    // Pastes from the clipboard (or the X11 selection) with its breaks made spaces.
    void PasteSingleLine(QClipboard::Mode mode);
    void UpdateCursorBlink();
    void SelectWhole();
    // Brings back what ClearUndoably took, if Qt has no undo step of its own left.
    bool UndoClear();
    // The text typed, pasted or dropped in place of the selection, when the message is long
    // or would become so: the message is then replaced whole, undoably. False when Qt's own
    // edit is to take it.
    bool InsertLong(const QString& inserted);
    // A key on a held message; false for the keys that only move or leave.
    bool LongKey(QKeyEvent* event);
    // Replaces the whole message, keeping the one before for Ctrl+Z.
    void Replace(QString message);
    void OnTextChanged(const QString& text);
    void AddLongEntries(QMenu* menu);
    // Gives the shown text's emoji sequences the colour emoji font, as display formats only.
    void FormatEmoji();

    bool SteadyCursor = false;
    QString Taken;
    bool HasTaken = false;
    QString Long;         // the message, while the field holds it
    bool Holding = false; // the field shows Long's beginning, read-only to Qt's own editing
    bool Setting = false; // the field's text is being set by the field itself
    QString Previous;     // the message before the last whole replacement
    bool HasPrevious = false;
    bool Composing = false;   // an input method's composition is shown
    bool EmojiFormats = false; // the shown text carries formats of the field's own
};
