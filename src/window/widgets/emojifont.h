// Emoji sequences drawn whole in a plain-text widget. Qt picks a font for each code point of
// a text by itself, so a sequence such as 🤷🏻‍♀️ or 🏳️‍🌈 falls apart: the text font
// has ♀ (or takes U+FE0F, which the emoji font lacks) and draws it apart from the picture. Set in
// the colour emoji font with no other font merged in, as the preview sets them, the font shapes
// each sequence into its one glyph.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QSyntaxHighlighter>
#include <QTextLayout>

namespace EmojiFont {

// The font a browser draws emoji sequences in.
inline const QString kFamily = QStringLiteral("Noto Color Emoji");

// Whether a character as the reader sees it is shown as an emoji (in colour) by default.
bool IsEmoji(QStringView character);

// The runs of `text` that are emoji sequences, each with the emoji font's format; none where
// the font is not installed.
QList<QTextLayout::FormatRange> Runs(QStringView text);

} // namespace EmojiFont

// Gives each paragraph of a document its emoji runs as display formats only: the text, its
// undo history and what is copied out of it stay as they are.
class TEmojiHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
  public:
    explicit TEmojiHighlighter(QTextDocument* document);

  protected:
    void highlightBlock(const QString& text) override;
};
