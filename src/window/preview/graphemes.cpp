#include "graphemes.h"

#include "characterrules.h"

#include <stdexcept>
#include <string>

namespace PreviewText {

TCharacterBreaks::TCharacterBreaks(QStringView text) {
    UErrorCode status = U_ZERO_ERROR;
    utext_openUChars(&Text, reinterpret_cast<const UChar*>(text.utf16()), text.size(), &status);
    Iterator.reset(Shared()->clone());
    if (U_SUCCESS(status))
        Iterator->setText(&Text, status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("ICU cannot read the text: ") + u_errorName(status));
    View = text;
}

const std::unique_ptr<icu::BreakIterator>& TCharacterBreaks::Shared() {
    static const std::unique_ptr<icu::BreakIterator> iterator = NewCharacterRules();
    return iterator;
}

qsizetype Graphemes(QStringView text) {
    if (text.isEmpty())
        return 0;
    const TCharacterBreaks breaks(text);
    qsizetype count = 0;
    for (qsizetype p = breaks.Following(0); p > 0; p = breaks.Following(p))
        ++count;
    return count;
}

QList<qsizetype> GraphemeEnds(QStringView text) {
    QList<qsizetype> ends;
    if (text.isEmpty())
        return ends;
    const TCharacterBreaks breaks(text);
    for (qsizetype p = breaks.Following(0); p > 0; p = breaks.Following(p))
        ends.append(p);
    return ends;
}

} // namespace PreviewText
