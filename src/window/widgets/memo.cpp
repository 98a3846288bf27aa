#include "memo.h"
#include "linebreaks.h"

#include "emojifont.h"
#include "selectionpalette.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRawFont>
#include <QPaintEvent>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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

// Set on a control picture that stands for itself rather than for the code it pictures.
constexpr int kLiteralPicture = QTextFormat::UserProperty + 2;

// The codes shown as their pictures: they print nothing, and a chat or a terminal acts on
// them. Tab and the line breaks show as what they are.
bool IsHiddenCode(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F;
}

QChar PictureOf(QChar code) {
    return code.unicode() == 0x7F ? QChar(0x2421) : QChar(char16_t(0x2400 + code.unicode()));
}

// The picture of a code that the memo shows so (not those of tab and the line breaks).
bool IsPicture(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x2421 || (u >= 0x2400 && u < 0x2420 && IsHiddenCode(QChar(char16_t(u - 0x2400))));
}

QChar CodeOf(QChar picture) {
    return picture.unicode() == 0x2421 ? QChar(0x7F) : QChar(char16_t(picture.unicode() - 0x2400));
}

// The name a code is shown by, as editors show control codes.
QString CodeName(QChar code) {
    static const char* const kNames[] = {
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
        "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    return code.unicode() < 0x20 ? QString::fromLatin1(kNames[code.unicode()])
                                 : QStringLiteral("DEL");
}

// Set on the format that makes room for a code's box.
constexpr int kCodeBox = QTextFormat::UserProperty + 3;
// Set on the format of a character drawn by the memo in its own font (see Echoes).
constexpr int kScriptEcho = QTextFormat::UserProperty + 4;
// Between a code's box and its neighbours, and between the box's border and its label.
constexpr qreal kCodeGap = 1;
constexpr qreal kCodePadding = 2;

bool HasPicture(QStringView text) {
    return std::any_of(text.begin(), text.end(), IsPicture);
}

bool NeedsShowing(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return IsHiddenCode(c) || IsPicture(c); });
}

// `text` as the memo shows it, each code made its picture; `literals` gets where the text
// holds pictures of its own.
QString Shown(QStringView text, QList<qsizetype>& literals) {
    QString shown = text.toString();
    QChar* const c = shown.data();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (IsHiddenCode(c[i]))
            c[i] = PictureOf(c[i]);
        else if (IsPicture(c[i]))
            literals.append(i);
    }
    return shown;
}

// The places in `places` from `from` on, counted from there.
QList<qsizetype> Shifted(const QList<qsizetype>& places, qsizetype from) {
    QList<qsizetype> shifted;
    for (auto at = std::lower_bound(places.begin(), places.end(), from); at != places.end(); ++at)
        shifted.append(*at - from);
    return shifted;
}

QTextCharFormat LiteralFormat() {
    QTextCharFormat format;
    format.setProperty(kLiteralPicture, true);
    return format;
}

// Inserts `text` from `from` to `to`, a piece of a shown line, with the pictures at
// `literals` marked as standing for themselves and everything else in the plain format.
void InsertShown(QTextCursor& cursor, QStringView text, qsizetype from, qsizetype to,
                 const QList<qsizetype>& literals) {
    const QTextCharFormat plain;
    auto literal = std::lower_bound(literals.begin(), literals.end(), from);
    for (; literal != literals.end() && *literal < to; ++literal) {
        if (*literal > from)
            cursor.insertText(text.mid(from, *literal - from).toString(), plain);
        cursor.insertText(QString(text[*literal]), LiteralFormat());
        from = *literal + 1;
    }
    if (from < to)
        cursor.insertText(text.mid(from, to - from).toString(), plain);
}

// Appends the paragraph's text from `begin` to `end` (offsets in it) as the line holds it:
// a picture that is not marked as standing for itself is its code.
void AppendHeld(QString& text, const QTextBlock& block, int begin, int end) {
    const QString blockText = block.text();
    const QStringView part = QStringView(blockText).mid(begin, end - begin);
    if (!HasPicture(part)) {
        text += part;
        return;
    }
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int from = std::max(begin, fragment.position() - block.position());
        const int to = std::min(end, fragment.position() - block.position() + fragment.length());
        const bool literal = fragment.charFormat().boolProperty(kLiteralPicture);
        for (int i = from; i < to; ++i)
            text += !literal && IsPicture(blockText[i]) ? CodeOf(blockText[i]) : blockText[i];
    }
}

// After text went in between `from` and `to` with the format of the character before it:
// the whole of it plain, then the pictures that stand for themselves marked, the k-th
// picture as `literal[k]` says.
void MarkPictures(QTextDocument* document, int from, int to, const QList<bool>& literal) {
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.setCharFormat(QTextCharFormat());
    qsizetype k = 0;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const QString text = block.text();
        const int last = std::min(int(text.size()), to - block.position());
        for (int i = std::max(0, from - block.position()); i < last && k < literal.size(); ++i) {
            if (!IsPicture(text[i]) || !literal[k++])
                continue;
            cursor.setPosition(block.position() + i);
            cursor.setPosition(block.position() + i + 1, QTextCursor::KeepAnchor);
            cursor.setCharFormat(LiteralFormat());
        }
    }
}

// Where the piece of a long line that starts at `from` ends: where a wrap may fall anyway,
// after the last space within reach (in a composed line, the one inside "<font color"), so
// the join looks like any wrap; failing that after the last ">", or at the last character
// boundary.
qsizetype PieceEnd(QStringView line, qsizetype from) {
    const qsizetype limit = from + TMemo::kPieceLength;
    if (limit >= line.size())
        return line.size();
    const qsizetype space = line.lastIndexOf(QLatin1Char(' '), limit - 1);
    if (space >= from + TMemo::kPieceLength / 2)
        return space + 1;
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

// +1 for a key that moves over, selects or deletes what lies after the cursor, -1 for one
// that does so before it, 0 for any other key.
int KeyDirection(QKeyEvent* event, bool& selects, bool& edits) {
    using K = QKeySequence;
    selects = event->matches(K::SelectNextChar) || event->matches(K::SelectNextWord) ||
              event->matches(K::SelectPreviousChar) || event->matches(K::SelectPreviousWord);
    const bool backspace = event->key() == Qt::Key_Backspace &&
                           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    edits = backspace || event->matches(K::Delete) || event->matches(K::DeleteEndOfWord) ||
            event->matches(K::DeleteStartOfWord);
    if (event->matches(K::MoveToNextChar) || event->matches(K::MoveToNextWord) ||
        event->matches(K::SelectNextChar) || event->matches(K::SelectNextWord) ||
        event->matches(K::Delete) || event->matches(K::DeleteEndOfWord))
        return +1;
    if (event->matches(K::MoveToPreviousChar) || event->matches(K::MoveToPreviousWord) ||
        event->matches(K::SelectPreviousChar) || event->matches(K::SelectPreviousWord) ||
        backspace || event->matches(K::DeleteStartOfWord))
        return -1;
    return 0;
}

} // namespace

// The emoji runs of each paragraph, and the room each code's box takes: its picture, drawn
// in no colour, spaced out to the width of the code's name and the box around it. Display
// formats only: the text, what is copied and the undo history stay as they are.
class TMemoHighlighter : public TEmojiHighlighter {
  public:
    using TEmojiHighlighter::TEmojiHighlighter;

    // The emoji runs and the codes' room in `text`; `literal` says whether the picture at an
    // offset stands for itself.
    template <class Literal>
    QList<QTextLayout::FormatRange> Runs(QStringView text, Literal literal) {
        QList<QTextLayout::FormatRange> runs = EmojiFont::Runs(text);
        if (text.size() > TMemo::kCodeBoxesUpTo)
            return runs;
        const qsizetype emoji = runs.size();
        if (HasPicture(text)) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (!IsPicture(text[i]) || literal(i))
                    continue;
                if (runs.size() - emoji == TMemo::kMostCodeBoxes) {
                    runs.resize(emoji);
                    break;
                }
                runs.append({int(i), 1, CodeFormat(text[i])});
            }
        }
        Echoes(text, runs, emoji);
        return runs;
    }

  protected:
    void highlightBlock(const QString& text) override {
        // The pictures that stand for themselves are few: they come as fragments of their own.
        QList<qsizetype> literals;
        if (HasPicture(text)) {
            const QTextBlock block = currentBlock();
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.charFormat().boolProperty(kLiteralPicture))
                    continue;
                const int from = fragment.position() - block.position();
                for (int i = from; i < from + fragment.length(); ++i)
                    literals.append(i);
            }
        }
        const auto literal = [&](qsizetype i) {
            return std::binary_search(literals.begin(), literals.end(), i);
        };
        for (const QTextLayout::FormatRange& run : Runs(text, literal))
            setFormat(run.start, run.length, run.format);
    }

  private:
    // The formats are measured in the memo's font: made again when it changes.
    const QFont& Follow() {
        const QFont font = document()->defaultFont();
        if (font != Font) {
            Font = font;
            Face = QRawFont::fromFont(font);
            Formats.clear();
            Echoed.clear();
        }
        return Font;
    }

    const QTextCharFormat& CodeFormat(QChar picture) {
        const QFont& font = Follow();
        QTextCharFormat& format = Formats[picture.unicode()];
        if (!format.isValid() || !format.hasProperty(kCodeBox)) {
            const QFontMetricsF metrics(font);
            const qreal width =
                metrics.horizontalAdvance(CodeName(CodeOf(picture))) + 2 * (kCodeGap + kCodePadding + 1);
            format.setProperty(kCodeBox, true);
            format.setForeground(Qt::transparent);
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(width - metrics.horizontalAdvance(QString(picture)));
        }
        return format;
    }

    // Qt gives a character of no script of its own (punctuation, a space, a digit) the script
    // of the letter before it, and draws it in a font for that script: after a Devanagari
    // letter, which the memo's font lacks, the markup's "</" came in the Devanagari font,
    // wider, with a gap. Such a character gets the room it takes in the memo's font and is
    // drawn there by the memo (PaintCodes), the script's glyph in no colour under it. The
    // first `emoji` runs are the emoji's, whose characters keep their font.
    void Echoes(QStringView text, QList<QTextLayout::FormatRange>& runs, qsizetype emoji) {
        const qsizetype before = runs.size();
        Follow();
        char32_t letter = 0; // the last letter of a script the memo's font lacks, if any
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() &&
                              text[i + 1].isLowSurrogate();
            if (pair)
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            const QChar::Script script = QChar::script(c);
            if (script == QChar::Script_Inherited) {
                i += pair;
                continue;
            }
            if (script != QChar::Script_Common || pair) {
                letter = script != QChar::Script_Common && !Face.supportsCharacter(c) ? c : 0;
                i += pair;
                continue;
            }
            if (!letter || text[i].unicode() < 0x20 || IsPicture(text[i]) || InRuns(runs, emoji, i))
                continue;
            if (runs.size() - before == TMemo::kMostCodeBoxes) {
                runs.resize(before);
                return;
            }
            runs.append({int(i), 1, EchoFormat(letter, text[i])});
        }
    }

    static bool InRuns(const QList<QTextLayout::FormatRange>& runs, qsizetype count, qsizetype at) {
        return std::any_of(runs.begin(), runs.begin() + count, [at](const auto& run) {
            return at >= run.start && at < run.start + run.length;
        });
    }

    // `c` after `letter`: in no colour, spaced from the width the script's font gives it to
    // the width the memo's font does.
    const QTextCharFormat& EchoFormat(char32_t letter, QChar c) {
        const QFont& font = Follow();
        const quint64 key = quint64(QChar::script(letter)) << 16 | c.unicode();
        QTextCharFormat& format = Echoed[key];
        if (!format.hasProperty(kScriptEcho)) {
            QTextLayout layout(QString::fromUcs4(&letter, 1) + c, font);
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            const int at = int(layout.text().size()) - 1;
            const qreal shaped = line.cursorToX(at + 1) - line.cursorToX(at);
            format.setProperty(kScriptEcho, true);
            format.setForeground(Qt::transparent);
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(QFontMetricsF(font).horizontalAdvance(c) - shaped);
        }
        return format;
    }

    QFont Font;
    QRawFont Face; // the memo's own font, without the fonts Qt falls back to
    QHash<char16_t, QTextCharFormat> Formats;
    QHash<quint64, QTextCharFormat> Echoed;
};

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    ShowSelection(this, false);
    Highlighter = new TMemoHighlighter(document());
}

void TMemo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Highlighter->rehighlight(); // the codes' room is measured in the font
}

void TMemo::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    PaintCodes(painter, event->rect());
}

void TMemo::PaintCodes(QPainter& painter, const QRect& exposed) {
    const QTextCursor cursor = textCursor();
    const QPalette& colours = palette();
    const QPointF offset = contentOffset();
    painter.setFont(document()->defaultFont());
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF area = blockBoundingGeometry(block).translated(offset);
        if (area.top() > exposed.bottom())
            break;
        const QTextLayout* layout = block.layout();
        if (!block.isVisible() || area.bottom() < exposed.top() || !layout)
            continue;
        const QList<QTextLayout::FormatRange> formats = layout->formats();
        const QString text = block.text();
        // One character: a code's box with its name, or a character in the memo's font.
        const auto paint = [&](const QTextLine& line, qreal top, int at, bool box) {
            const QRectF cell(area.left() + line.cursorToX(at), top,
                              line.cursorToX(at + 1) - line.cursorToX(at), line.height());
            const int position = block.position() + at;
            const bool selected =
                position >= cursor.selectionStart() && position < cursor.selectionEnd();
            // The glyph under it is drawn in the selection's colour when selected.
            if (selected)
                painter.fillRect(cell, colours.brush(QPalette::Highlight));
            QColor ink = colours.color(selected ? QPalette::HighlightedText : QPalette::Text);
            if (!box) {
                painter.setPen(ink);
                painter.drawText(QPointF(cell.left(), top + line.ascent()), QString(text[at]));
                return;
            }
            QColor ground = ink;
            ground.setAlphaF(0.12);
            QColor border = ink;
            border.setAlphaF(0.55);
            painter.setPen(QPen(border, 1));
            painter.setBrush(ground);
            painter.drawRoundedRect(
                QRectF(std::round(cell.left() + kCodeGap) + 0.5, std::round(cell.top()) + 0.5,
                       std::round(cell.width() - 2 * kCodeGap) - 1, std::round(cell.height()) - 1),
                2, 2);
            painter.setPen(ink);
            painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, CodeName(CodeOf(text[at])));
        };
        auto range = formats.begin();
        for (int n = 0; n < layout->lineCount() && range != formats.end(); ++n) {
            const QTextLine line = layout->lineAt(n);
            const int start = line.textStart();
            const int end = start + line.textLength();
            const qreal top = area.top() + line.y();
            if (top > exposed.bottom() || top + line.height() < exposed.top())
                continue;
            // Alike neighbours share one range (two codes in a row), which may also go on
            // past the line's end.
            while (range != formats.end() && range->start + range->length <= start)
                ++range;
            for (auto r = range; r != formats.end() && r->start < end; ++r) {
                const bool box = r->format.hasProperty(kCodeBox);
                if (!box && !r->format.hasProperty(kScriptEcho))
                    continue;
                for (int at = std::max(r->start, start); at < std::min(r->start + r->length, end); ++at)
                    paint(line, top, at, box);
            }
        }
    }
}

QString TMemo::Text() const {
    return TextBetween(0, document()->characterCount() - 1);
}

QString TMemo::TextOf(const QTextBlock& block) {
    QString text;
    AppendHeld(text, block, 0, block.length() - 1);
    return text;
}

QString TMemo::TextBetween(int from, int to) const {
    QString text;
    text.reserve(to - from + 64);
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int begin = std::max(from, block.position());
        const int separator = block.position() + block.length() - 1;
        const int end = std::min(to, separator);
        AppendHeld(text, block, begin - block.position(), end - block.position());
        if (separator < to && block.next().isValid() && !ContinuesLine(block.next()))
            text += QLatin1String("\r\n");
    }
    return text;
}

void TMemo::setPlainText(const QString& text) {
    if (!NeedsShowing(text)) {
        QPlainTextEdit::setPlainText(text);
        return;
    }
    QList<qsizetype> literals;
    const QString shown = Shown(text, literals);
    QPlainTextEdit::setPlainText(shown);
    // The marks are no step of the history: switching it off and on keeps it empty.
    document()->setUndoRedoEnabled(false);
    MarkPastedPictures(0, document()->characterCount() - 1, shown, literals);
    document()->setUndoRedoEnabled(true);
}

void TMemo::insertPlainText(const QString& text) {
    QMimeData data;
    data.setText(text);
    insertFromMimeData(&data);
}

TMemo::TStep::TStep(TMemo* memo) {
    memo->MakeRoomInHistory(memo->Length());
    Cursor = QTextCursor(memo->document());
    Cursor.beginEditBlock();
}

void TMemo::MakeRoomInHistory(qsizetype length) {
    if (HistoryHolds + length <= kHistoryLength)
        return;
    clear();
    HistoryHolds = 0;
}

TMemo::TStep::~TStep() {
    Cursor.endEditBlock();
}

bool TMemo::IsEmpty() const {
    return document()->isEmpty();
}

// Qt's clear() would also forget the undo history. Removed text stays in the document's
// buffer for undo, so emptying the memo copies nothing, however long its line.
void TMemo::Clear() {
    HistoryHolds += Length();
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
}

void TMemo::AppendLine(QStringView line) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // Closed however the fill ends: an edit block left open would hold back every later
    // update of the memo, and a failed fill is emptied by the caller.
    struct TEndEditBlock {
        QTextCursor& Cursor;
        ~TEndEditBlock() { Cursor.endEditBlock(); }
    } endEditBlock{cursor};
    // A last line that the user left without a break gets one, so the new line stands alone.
    if (!cursor.atBlockStart())
        cursor.insertBlock(LineFormat(false));
    QList<qsizetype> literals;
    const QString shown = NeedsShowing(line) ? Shown(line, literals) : QString();
    const QStringView text = shown.isNull() ? line : QStringView(shown);
    const bool exactJoins =
        text.size() > kPieceLength && text.size() <= kExactJoinsUpTo && viewport()->width() > 0;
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
        if (exactJoins && end < text.size() && !IsLineBreak(text[end]))
            end = from + LastVisualLineStart(text.mid(from, end - from),
                                             from == 0 ? literals : Shifted(literals, from));
        InsertShown(cursor, text, from, end, literals);
        from = end;
        if (AfterPiece)
            AfterPiece();
        if (from < text.size() && !IsLineBreak(text[from]))
            cursor.insertBlock(LineFormat(true));
    }
    cursor.insertBlock(LineFormat(false));
}

qsizetype TMemo::LastVisualLineStart(QStringView piece, const QList<qsizetype>& literals) const {
    QTextLayout layout(piece.toString(), document()->defaultFont());
    layout.setTextOption(document()->defaultTextOption());
    // Emoji and codes as the memo will draw them, or the piece would wrap elsewhere in the memo.
    layout.setFormats(Highlighter->Runs(piece, [&](qsizetype i) {
        return std::binary_search(literals.begin(), literals.end(), i);
    }));
    // The width the memo's own layout gives a paragraph.
    const qreal width = viewport()->width() - 2 * document()->documentMargin();
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    const qsizetype start =
        layout.lineCount() > 1 ? layout.lineAt(layout.lineCount() - 1).textStart() : 0;
    return start > 0 ? start : piece.size();
}

void TMemo::ReplaceWithLine(QString line) {
    Clear();
    if (std::any_of(line.cbegin(), line.cend(), IsLineBreak)) {
        AppendLine(line);
        SelectAll();
        CopyToClipboard();
        return;
    }
    const qsizetype length = line.size();
    line += QLatin1String("\r\n"); // grows in place: the conversion left no other owner
    AppendLine(QStringView(line).first(length));
    SelectAll();
    auto* data = new QMimeData;
    data->setText(line);
    QGuiApplication::clipboard()->setMimeData(data);
}

void TMemo::SelectAll() {
    selectAll();
}

void TMemo::CopyToClipboard() {
    copy();
}

void TMemo::CutToClipboard() {
    const QTextCursor cursor = textCursor();
    const qsizetype length = cursor.selectionEnd() - cursor.selectionStart();
    if (length > 0 && length == Length() && HistoryHolds + length > kHistoryLength) {
        // The whole text, too long for the history: copied, then gone for good.
        copy();
        MakeRoomInHistory(length);
        return;
    }
    HistoryHolds += length;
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
// Pasted or dropped codes are shown as their pictures, and pictures as pictures.
void TMemo::insertFromMimeData(const QMimeData* source) {
    QTextCursor edit = textCursor();
    edit.beginEditBlock();
    const int start = edit.selectionStart();
    const int firstNumber = document()->findBlock(start).blockNumber();
    const QString pasted = source->hasText() ? source->text() : QString();
    if (NeedsShowing(pasted)) {
        QList<qsizetype> literals;
        QMimeData shown;
        shown.setText(Shown(pasted, literals));
        QPlainTextEdit::insertFromMimeData(&shown);
        MarkPastedPictures(start, textCursor().position(), shown.text(), literals);
    } else {
        QPlainTextEdit::insertFromMimeData(source);
    }
    StartLinesAfter(document()->findBlockByNumber(firstNumber));
    edit.endEditBlock();
}

void TMemo::MarkPastedPictures(int from, int to, QStringView shown,
                               const QList<qsizetype>& literals) {
    QList<bool> literal;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (IsPicture(shown[i]))
            literal.append(std::binary_search(literals.begin(), literals.end(), i));
    MarkPictures(document(), from, to, literal);
}

bool TMemo::InsertTypedPictures(const QString& text) {
    if (isReadOnly() || text.isEmpty() || !text.front().isPrint() || !HasPicture(text))
        return false;
    QTextCursor cursor = textCursor();
    cursor.insertText(text, LiteralFormat());
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

// An input method's commit holding a picture (typed by its code point, say): Qt puts it in,
// clearing what the composition showed, and its pictures are then marked as standing for
// themselves, in the same undo step.
void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (isReadOnly() || !HasPicture(commit)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QTextCursor step(document());
    step.beginEditBlock();
    QPlainTextEdit::inputMethodEvent(event);
    const int end = textCursor().position();
    QTextCursor put(document());
    put.setPosition(std::max(0, end - int(commit.size())));
    put.setPosition(end, QTextCursor::KeepAnchor);
    if (put.selectedText() == commit)
        MarkPictures(document(), put.selectionStart(), end,
                     QList<bool>(std::count_if(commit.begin(), commit.end(), IsPicture), true));
    step.endEditBlock();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    QTextCursor cursor = textCursor();
    const int key = event->key();
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Qt would give a typed picture the format of the character before it, which may say
    // that it stands for a code.
    if (!(modifiers & (Qt::ControlModifier | Qt::MetaModifier)) &&
        InsertTypedPictures(event->text()))
        return;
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
    // A soft break is no character: a key that acts on what lies after the cursor, standing
    // at the end of a piece, acts from the start of the next one, and a key that acts on what
    // lies before it, at the start of a piece, from the end of the one before; so characters,
    // words and selections reach across a join as across a wrap.
    bool selects = false;
    bool edits = false;
    const int direction = KeyDirection(event, selects, edits);
    const bool atJoin = direction > 0 ? cursor.atBlockEnd() && ContinuesLine(cursor.block().next())
                                      : cursor.atBlockStart() && ContinuesLine(cursor.block());
    if (direction != 0 && atJoin && !(edits && (isReadOnly() || cursor.hasSelection()))) {
        cursor.movePosition(direction > 0 ? QTextCursor::NextCharacter
                                          : QTextCursor::PreviousCharacter,
                            selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        setTextCursor(cursor);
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
        menu->addAction(tr("Предпросмотр"), this, &TMemo::PreviewRequested);
    preview->setObjectName(QStringLiteral("PreviewAction"));
    preview->setShortcut(QKeySequence(Qt::Key_F3));
    preview->setShortcutContext(Qt::WidgetShortcut);
    preview->setShortcutVisibleInContextMenu(true);
    menu->popup(event->globalPos());
}
