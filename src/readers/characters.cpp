/*
 * Finds character boundaries in UTF-16 text through ICU and counts the characters between them.
 * TCharacterBreaks sets a clone of one shared iterator on a text it does not own, so that text
 * must outlive it. CountCharacters walks a whole text this way; TCharacterCounter gathers units in
 * Pending and counts them by chunks, Total closing the last.
 */
#include "characters.h"

#include "characterrules.h"

#include <stdexcept>

namespace MarkupReaders {

namespace {

// Made once, cloned for each text: building the rules is the expensive part.
const std::unique_ptr<icu::BreakIterator>& SharedRules() {
    static const std::unique_ptr<icu::BreakIterator> iterator = NewCharacterRules();
    return iterator;
}

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

TCharacterBreaks::TCharacterBreaks(std::u16string_view text) : View(text) {
    UErrorCode status = U_ZERO_ERROR;
    utext_openUChars(&Text, reinterpret_cast<const UChar*>(text.data()),
                     static_cast<int64_t>(text.size()), &status);
    Iterator.reset(SharedRules()->clone());
    if (U_SUCCESS(status))
        Iterator->setText(&Text, status);
    if (U_FAILURE(status)) {
        // The destructor does not run when the constructor throws, so the text is closed here.
        Iterator.reset();
        utext_close(&Text);
        throw std::runtime_error(std::string("ICU cannot read the text: ") + u_errorName(status));
    }
}

TCharacterBreaks::~TCharacterBreaks() {
    // Members are destroyed after this body, so without the reset the iterator would outlast the
    // open text it reads.
    Iterator.reset();
    utext_close(&Text);
}

std::ptrdiff_t TCharacterBreaks::AtOrBefore(std::ptrdiff_t position) const {
    // ICU reads an offset inside a surrogate pair as the pair's start.
    const auto size = static_cast<std::ptrdiff_t>(View.size());
    if (position > 0 && position < size && IsLowSurrogate(View[position]) &&
        IsHighSurrogate(View[position - 1]))
        --position;
    if (Iterator->isBoundary(static_cast<int32_t>(position)))
        return position;
    const int32_t before = Iterator->preceding(static_cast<int32_t>(position));
    return before == icu::BreakIterator::DONE ? 0 : before;
}

std::size_t CountCharacters(std::u16string_view text) {
    if (text.empty())
        return 0;
    const TCharacterBreaks breaks(text);
    std::size_t count = 0;
    for (std::ptrdiff_t p = breaks.Following(0); p > 0; p = breaks.Following(p))
        ++count;
    return count;
}

void TCharacterCounter::Add(char32_t cp) {
    // Split into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
    if (cp >= 0x10000) {
        Add(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        Add(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
        Add(static_cast<char16_t>(cp));
    }
}

void TCharacterCounter::Count(bool final) {
    if (Pending.empty())
        return;
    const TCharacterBreaks breaks(Pending);
    std::ptrdiff_t last = 0;
    std::size_t found = 0;
    for (std::ptrdiff_t p = breaks.Following(0); p > 0; p = breaks.Following(p)) {
        // More text, such as a combining mark, may still extend the character that ends here, so
        // it waits unless this is the final count.
        if (static_cast<std::size_t>(p) == Pending.size() && !final)
            break;
        last = p;
        ++found;
    }
    Counted += found;
    // The uncounted tail starts the next count; a final count leaves nothing, so calling Total
    // again adds nothing.
    Pending.erase(0, static_cast<std::size_t>(last));
}

} // namespace MarkupReaders
