#include "graphemes.h"

namespace PreviewText {

qsizetype Graphemes(QStringView text) {
    return static_cast<qsizetype>(MarkupReaders::CountCharacters(Utf16(text)));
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
