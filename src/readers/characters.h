// Characters as a reader sees them (extended grapheme clusters) in UTF-16 text, by ICU's rules
// as the composer colours them: the previews cut and count by them.
#pragma once

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace MarkupReaders {

class TCharacterBreaks {
  public:
    explicit TCharacterBreaks(std::u16string_view text);
    ~TCharacterBreaks();
    TCharacterBreaks(const TCharacterBreaks&) = delete;
    TCharacterBreaks& operator=(const TCharacterBreaks&) = delete;

    // The boundary after `position`, or -1 at the end.
    std::ptrdiff_t Following(std::ptrdiff_t position) const {
        const int32_t next = Iterator->following(static_cast<int32_t>(position));
        return next == icu::BreakIterator::DONE ? -1 : next;
    }
    // `position` when it is a boundary, else the one before it.
    std::ptrdiff_t AtOrBefore(std::ptrdiff_t position) const;

  private:
    UText Text = UTEXT_INITIALIZER;
    std::unique_ptr<icu::BreakIterator> Iterator;
    std::u16string_view View;
};

// Characters in `text`.
std::size_t CountCharacters(std::u16string_view text);

// Counts the characters of text handed in piece by piece, keeping the last, perhaps
// unfinished, character back until more text or the end shows where it ends.
class TCharacterCounter {
  public:
    void Add(char16_t unit) {
        Pending.push_back(unit);
        if (Pending.size() >= kChunk)
            Count(false);
    }
    void Add(char32_t cp);
    void Add(std::u16string_view text) {
        for (const char16_t unit : text)
            Add(unit);
    }
    std::size_t Total() {
        Count(true);
        return Counted;
    }

  private:
    static constexpr std::size_t kChunk = 1 << 16;
    void Count(bool final);

    std::u16string Pending;
    std::size_t Counted = 0;
};

} // namespace MarkupReaders
