#include "emojifont.h"

#include "characterrules.h"

#include <QFontDatabase>

#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace EmojiFont {

bool IsEmoji(QStringView character) {
    if (character.contains(QChar(0xFE0E))) // asks for the text form
        return false;
    bool previousPictographic = false;
    for (const char32_t c : character.toUcs4()) {
        if (c == 0xFE0F || c == 0x20E3 || u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION) ||
            u_hasBinaryProperty(c, UCHAR_EMOJI_MODIFIER) ||
            u_hasBinaryProperty(c, UCHAR_REGIONAL_INDICATOR) ||
            (c == 0x200D && previousPictographic))
            return true;
        previousPictographic = u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC);
    }
    return false;
}

namespace {

// Whether the code unit may be part of an emoji sequence: astral characters, the symbols
// and dingbats from U+203C on, © and ®, and the emoji variation selector. Letters, digits
// and common punctuation are not, so most text needs no closer look.
bool MayBeEmoji(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x203C && u <= 0x3299) || (u >= 0xD800 && u <= 0xDFFF) || u == 0x00A9 ||
           u == 0x00AE || u == 0xFE0F;
}

// Characters as current Unicode draws them, over one stretch of text at a time; one
// iterator for all of a paragraph's stretches, since making one costs more than the walk.
class TStretches {
  public:
    TStretches() : Iterator(NewCharacterRules()) {}
    ~TStretches() { utext_close(&Text); }
    TStretches(const TStretches&) = delete;
    TStretches& operator=(const TStretches&) = delete;

    // Where each character of `stretch` ends, in order.
    template <class Each> void Ends(QStringView stretch, Each each) {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&Text, reinterpret_cast<const UChar*>(stretch.utf16()), stretch.size(),
                         &status);
        if (U_SUCCESS(status))
            Iterator->setText(&Text, status);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("ICU cannot read the text: ") +
                                     u_errorName(status));
        for (int32_t end = Iterator->following(0); end != icu::BreakIterator::DONE;
             end = Iterator->next())
            each(qsizetype(end));
    }

  private:
    std::unique_ptr<icu::BreakIterator> Iterator;
    UText Text = UTEXT_INITIALIZER;
};

} // namespace

QList<QTextLayout::FormatRange> Runs(QStringView text) {
    QList<QTextLayout::FormatRange> runs;
    static const bool installed = QFontDatabase::families().contains(kFamily);
    if (!installed || std::none_of(text.begin(), text.end(), MayBeEmoji))
        return runs;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{kFamily});
    format.setFontStyleStrategy(QFont::NoFontMerging);
    TStretches stretches;
    // A character ends before every ASCII one, so each stretch of other characters, with the
    // ASCII one before it (a keycap's digit), is read apart from the rest, and only when it
    // may hold an emoji.
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (text[i].unicode() < 0x80) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool mayBe = false;
        for (; end < n && text[end].unicode() >= 0x80; ++end)
            mayBe = mayBe || MayBeEmoji(text[end]);
        if (mayBe) {
            qsizetype from = i > 0 ? i - 1 : i;
            stretches.Ends(text.mid(from, end - from), [&](qsizetype length) {
                const qsizetype to = i > 0 ? i - 1 + length : i + length;
                const QStringView character = text.mid(from, to - from);
                if (std::any_of(character.begin(), character.end(), MayBeEmoji) &&
                    IsEmoji(character)) {
                    if (!runs.isEmpty() && runs.back().start + runs.back().length == from)
                        runs.back().length += int(to - from);
                    else
                        runs.append({int(from), int(to - from), format});
                }
                from = to;
            });
        }
        i = end;
    }
    return runs;
}

} // namespace EmojiFont

TEmojiHighlighter::TEmojiHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void TEmojiHighlighter::highlightBlock(const QString& text) {
    for (const QTextLayout::FormatRange& run : EmojiFont::Runs(text))
        setFormat(run.start, run.length, run.format);
}
