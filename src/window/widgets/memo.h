#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

#include <QList>

#include <functional>

class QMimeData;
class QPainter;
class QTextBlock;
class TMemoHighlighter;

// The multi-line box the line lands in. It holds lines as the chat wants them pasted: its
// text, and everything it puts on the clipboard (Copy, Cut, Ctrl+C, drag), has CR LF line
// breaks, where Qt's own edit gives LF or U+2029. Word wrap, vertical scroll bar, Enter
// starts a line, Tab leaves; it never selects on entry and keeps its selection.
//
// Qt lays out a paragraph as a whole, which takes seconds for the multi-megabyte line of a
// long message. So a long line is held as several paragraphs joined by soft breaks: a
// paragraph whose format carries kContinuesLine goes on the line of the one before, with
// no line break in the text. A join falls where the line wraps anyway (up to
// kExactJoinsUpTo), or else where a wrap may fall; a visual line ending short there is the
// only trace of it. Keys act across a join as across a wrap; keys and pastes that would
// turn a soft break into a hard one, or lose a line break, are handled here; block formats
// travel with undo and redo.
//
// A code that prints nothing (a C0 control but tab and the line breaks, and DEL), which the
// IRC and terminal lines carry, is held as its control picture (ESC as U+241B, \x02 as
// U+2402), drawn as a small box labelled with the code's name in the memo's font (STX, ETX,
// SI, ESC, as editors show them: a face's pictures are tiny slanted letters, STX and ETX alike
// at the usual size; a paragraph longer than kCodeBoxesUpTo or holding more than
// kMostCodeBoxes codes keeps the pictures),
// and read back as the code itself: copied, cut, dragged and in
// Text(). A picture the line itself holds (the composer writes one for a code typed in an IRC
// message) is marked as standing for itself, so that it is read back as the picture; the mark
// travels with the character through edits and undo, and a picture typed or pasted as text
// gets it too. Punctuation, spaces and digits after a letter the memo's font lacks (Qt would
// set the markup's "</" after Devanagari in the Devanagari font, with a gap) are drawn in the
// memo's font, in its widths.
//
// Emptying and filling go through the undo history like typing does, so a command that
// replaces the text can be taken back with Ctrl+Z; a TStep makes everything done while it
// lives one step of that history. The history holds every text it may bring back (Qt
// frees none of it until the memo is cleared outright), so it is given at most
// kHistoryLength characters of them: past that it starts afresh.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TMemo(QWidget* parent = nullptr);

    // Opens one undo step on the memo for as long as it lives.
    class TStep {
      public:
        // Starts the history afresh first when the memo's whole text would not fit in it.
        explicit TStep(TMemo* memo);
        ~TStep();
        TStep(const TStep&) = delete;
        TStep& operator=(const TStep&) = delete;

      private:
        QTextCursor Cursor;
    };

    // The whole text, codes as codes.
    QString Text() const;
    // Text put in as plain text is taken as a paste is: codes shown as their pictures,
    // pictures standing for themselves. These hide Qt's own, which, called through a
    // QPlainTextEdit pointer, would put a picture in as a code; setPlainText starts the undo
    // history afresh, as Qt's does.
    void setPlainText(const QString& text);
    void insertPlainText(const QString& text);
    // One paragraph's text as the line holds it: each picture shown for a code made that code
    // again. For readers of the document (the preview) that walk its paragraphs themselves.
    static QString TextOf(const QTextBlock& block);
    bool IsEmpty() const;
    void Clear();
    void AppendLine(QStringView line); // the line, then CR LF
    void AppendLine(const QString& line) { AppendLine(QStringView(line)); }
    // Empties the memo, makes `line` its one line, selects it and copies it (Make's fill;
    // the caller's TStep makes it one undo step). The clipboard gets the line and CR LF as
    // given rather than read back out of the memo's pieces, which for a line of millions of
    // characters is a fifth of Make; a line holding a break is read back, breaks made CR LF.
    void ReplaceWithLine(QString line);
    void SelectAll();
    void CopyToClipboard();
    void CutToClipboard();

    // Lines longer than this are held in pieces of at most this many characters. Qt lays
    // out a paragraph this long in about 80 ms and again at each key in about 20 ms, and any
    // message up to about 3,000 characters (2,000 with emoji throughout) makes a line of one
    // piece, which wraps exactly as one paragraph.
    static constexpr int kPieceLength = 98304;
    // Up to this length a line's pieces are cut where the memo would wrap it anyway, so its
    // joins do not show at all: laying out each piece once more costs about 80 ms a piece.
    static constexpr int kExactJoinsUpTo = 4 * kPieceLength;
    // Codes a paragraph may show as labelled boxes, and its longest length for them. Qt lays
    // out a paragraph in a time growing with its lines times its formats, and each box is a
    // format: at these bounds (an IRC line of a 500-character message) a layout takes 10-60 ms
    // more; past them the pictures stay.
    static constexpr qsizetype kMostCodeBoxes = 512;
    static constexpr qsizetype kCodeBoxesUpTo = 4096;
    // Characters the undo history may hold: two lines of a 100,000-character message
    // (16 MB), or one of 200,000.
    static constexpr qsizetype kHistoryLength = 8 * 1024 * 1024;

    // Called after each piece of a line has gone into the memo; tests throw from it to see
    // a fill fail halfway.
    std::function<void()> AfterPiece;

  signals:
    // The user asked, from the context menu, to see the line as the chat will show it.
    void PreviewRequested();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QString TextBetween(int from, int to) const;
    // A typed text that holds a control picture goes in marked as standing for itself; false
    // for any other, which Qt puts in.
    bool InsertTypedPictures(const QString& text);
    // After a paste of `shown` (the pasted text, codes made pictures) between `from` and `to`:
    // the pictures that stood for themselves in the pasted text are marked, the others not.
    void MarkPastedPictures(int from, int to, QStringView shown, const QList<qsizetype>& literals);
    qsizetype Length() const { return document()->characterCount() - 1; }
    // When the history cannot take `length` more characters, empties it together with the
    // memo, which frees both.
    void MakeRoomInHistory(qsizetype length);

    qsizetype HistoryHolds = 0;
    // Where the last visual line of the piece starts at the memo's width (its size if the
    // piece takes one line).
    // `literals`: where the piece holds pictures standing for themselves.
    qsizetype LastVisualLineStart(QStringView piece, const QList<qsizetype>& literals) const;
    // Makes every paragraph after `first` up to the cursor's one start a line of its own.
    void StartLinesAfter(const QTextBlock& first);
    // Draws the labelled box of each code on the visible lines, over the room its picture's
    // format makes.
    void PaintCodes(QPainter& painter, const QRect& exposed);

    TMemoHighlighter* Highlighter;
};
