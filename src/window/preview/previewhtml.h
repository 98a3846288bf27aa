#pragma once

#include "emojifont.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// The line laid out as a browser lays it out, for the preview. Qt's rich-text reader is not
// a browser's HTML parser (it drops a "<" that starts no tag, sizes <font size> its own way,
// keeps runs of spaces), so the line is read by an HTML5 parser (gumbo) and what it yields
// is written into a QTextDocument with the formats a browser's default style sheet gives:
// colours, the legacy font sizes, bold, italic, underline in the colour of the element that
// declares it, links, line and block breaks, and white space collapsed. Each character that
// is an emoji sequence is set in the colour emoji font as a whole, so it is one glyph.
namespace PreviewHtml {

// What a browser's page gives text that has no colour of its own.
struct TPalette {
    QColor Text;
    QColor Link;
};

// The font a browser draws emoji sequences in.
inline const QString& kEmojiFamily = EmojiFont::kFamily;

// Replaces what `document` holds with `html` as a browser renders it inside a chat's block.
void Render(QStringView html, QTextDocument* document, const TPalette& palette);

// Inserts `text` at `cursor` in `format`, each emoji sequence in it set in the colour emoji
// font as a whole, so that it is one glyph.
void InsertText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format);

// A <font size> value by the legacy font size rules: 1 (x-small) to 7 (xxx-large); nothing
// if the value is not a size (a browser then ignores the attribute).
std::optional<int> LegacyFontSize(QStringView value);

// A <font color> value as a browser reads it (the rules for a legacy colour value: "red",
// "#abc", "505000" and even "chucknorris" are colours); nothing if it is ignored.
std::optional<QColor> LegacyColour(QStringView value);

// Whether a tag of this name (any case) ends a line where it stands: <br> and the elements
// that are blocks of their own, at either end.
bool BreaksLine(QStringView tagName);

using EmojiFont::IsEmoji;

} // namespace PreviewHtml
