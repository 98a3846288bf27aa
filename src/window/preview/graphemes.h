#pragma once

#include "characters.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <string_view>

// Characters as a reader sees them (extended grapheme clusters), for the preview's rendering
// and its counts alike: the markups' readers' own (src/readers), over Qt's strings.
namespace PreviewText {

inline std::u16string_view Utf16(QStringView text) {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

// Characters as the reader sees them (extended grapheme clusters).
qsizetype Graphemes(QStringView text);

// Where each of those characters ends in `text`, in order; the last is text.size().
QList<qsizetype> GraphemeEnds(QStringView text);

// Characters as current Unicode draws them, by ICU's rules as the composer colours them: Qt
// 6.4's own finder splits an emoji from a flag after it and an Indic conjunct in two.
class TCharacterBreaks : public MarkupReaders::TCharacterBreaks {
  public:
    explicit TCharacterBreaks(QStringView text) : MarkupReaders::TCharacterBreaks(Utf16(text)) {}
};

// Counts the characters of text handed in piece by piece, keeping the last, perhaps
// unfinished, character back until more text or the end shows where it ends.
class TGraphemeCounter : public MarkupReaders::TCharacterCounter {
  public:
    using TCharacterCounter::Add;
    void Add(QChar c) { Add(c.unicode()); }
    qsizetype Total() { return static_cast<qsizetype>(TCharacterCounter::Total()); }
};

} // namespace PreviewText
