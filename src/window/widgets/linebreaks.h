// What the fields and the memo take for a line break: CR, LF and Unicode's line and
// paragraph separators.
#pragma once

#include <QChar>

inline bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}
