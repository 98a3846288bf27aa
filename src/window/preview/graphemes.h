#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

// Characters as a reader sees them (extended grapheme clusters), for the preview's rendering
// and its counts alike.
namespace PreviewText {

// Characters as the reader sees them (extended grapheme clusters).
qsizetype Graphemes(QStringView text);

// Where each of those characters ends in `text`, in order; the last is text.size().
QList<qsizetype> GraphemeEnds(QStringView text);

// Characters as current Unicode draws them, by ICU's rules as the composer colours them: Qt
// 6.4's own finder splits an emoji from a flag after it and an Indic conjunct in two.
class TCharacterBreaks {
  public:
    explicit TCharacterBreaks(QStringView text);
    ~TCharacterBreaks() {
        Iterator.reset();
        utext_close(&Text);
    }
    TCharacterBreaks(const TCharacterBreaks&) = delete;
    TCharacterBreaks& operator=(const TCharacterBreaks&) = delete;

    // The boundary after `position`, or -1 at the end.
    qsizetype Following(qsizetype position) const {
        const int32_t next = Iterator->following(static_cast<int32_t>(position));
        return next == icu::BreakIterator::DONE ? -1 : next;
    }
    // `position` when it is a boundary, else the one before it.
    qsizetype AtOrBefore(qsizetype position) const {
        // ICU reads an offset inside a surrogate pair as the pair's start.
        if (position > 0 && position < View.size() && View[position].isLowSurrogate() &&
            View[position - 1].isHighSurrogate())
            --position;
        if (Iterator->isBoundary(static_cast<int32_t>(position)))
            return position;
        const int32_t before = Iterator->preceding(static_cast<int32_t>(position));
        return before == icu::BreakIterator::DONE ? 0 : before;
    }

  private:
    // Made once, cloned for each text: building the rules is the expensive part.
    static const std::unique_ptr<icu::BreakIterator>& Shared();

    UText Text = UTEXT_INITIALIZER;
    std::unique_ptr<icu::BreakIterator> Iterator;
    QStringView View;
};

// Counts the characters of text handed in piece by piece, keeping the last, perhaps
// unfinished, character back until more text or the end shows where it ends.
class TGraphemeCounter {
  public:
    void Add(QChar c) {
        Pending.append(c);
        if (Pending.size() >= kChunk)
            Count(false);
    }
    void Add(char32_t cp) {
        const char16_t units[2] = {QChar::highSurrogate(cp), QChar::lowSurrogate(cp)};
        if (QChar::requiresSurrogates(cp)) {
            Add(QChar(units[0]));
            Add(QChar(units[1]));
        } else {
            Add(QChar(static_cast<char16_t>(cp)));
        }
    }
    qsizetype Total() {
        Count(true);
        return Counted;
    }

  private:
    static constexpr qsizetype kChunk = 1 << 16;

    void Count(bool final) {
        if (Pending.isEmpty())
            return;
        const TCharacterBreaks breaks(Pending);
        qsizetype last = 0, found = 0;
        for (qsizetype p = breaks.Following(0); p > 0; p = breaks.Following(p)) {
            if (p == Pending.size() && !final)
                break;
            last = p;
            ++found;
        }
        Counted += found;
        Pending.remove(0, last);
    }

    QString Pending;
    qsizetype Counted = 0;
};

} // namespace PreviewText
