#pragma once

#include <QClipboard>
#include <QLineEdit>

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
// From kOwnPaintLength characters on it paints itself: Qt's own paint measures the whole
// text at every paint (for the line's height alone), which for a 5 MB chat message with
// emoji takes ten seconds, each emoji's bitmap decoded anew. Ours is the same paint, on the
// same state (Qt's scroll offsets, so clicks land where they did), and measures only what
// is in view; a text whose tallest glyph is out of view keeps the height it had in view.
class TEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TEdit(QWidget* parent = nullptr);
    ~TEdit() override;

    static constexpr int kSteadyCursorLength = 4096;
    static constexpr qsizetype kOwnPaintLength = 4096;

    // The length from which the field paints itself (kOwnPaintLength); a test compares
    // both paints on the same text.
    void SetOwnPaintLength(qsizetype length);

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
    void paintEvent(QPaintEvent* event) override;

  private:
    // Pastes from the clipboard (or the X11 selection) with its breaks made spaces.
    void PasteSingleLine(QClipboard::Mode mode);
    void UpdateCursorBlink();
    // Brings back what ClearUndoably took, if Qt has no undo step of its own left.
    bool UndoClear();
    void PaintLongText();

    bool SteadyCursor = false;
    QString Taken;
    bool HasTaken = false;
    qsizetype OwnPaintLength = kOwnPaintLength;
    // The tallest line height met in view since the text last changed.
    int LineHeight = 0;
};
