#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Every character of a line of HTML with the colour its elements give it, read straight
// from the line's text: a <font> with a color attribute sets the colour of what it holds,
// one without keeps the colour around it; other tags change nothing; "" is no colour of
// its own. Enough for lines without entities or stray "<".
struct TColouredText {
    QString Text;
    QStringList Colours; // "#RRGGBB" or "", one per UTF-16 code unit of Text
};

inline TColouredText ColoursOfLine(const QString& line) {
    static const QRegularExpression colourAttribute(
        "^font\\b.*\\bcolor\\s*=\\s*\"?(#[0-9A-Fa-f]{6})",
        QRegularExpression::CaseInsensitiveOption);
    TColouredText result;
    QStringList open{""};
    for (qsizetype i = 0; i < line.size();) {
        if (line[i] == u'<') {
            const qsizetype close = line.indexOf(u'>', i);
            const QString tag = line.mid(i + 1, close - i - 1).trimmed();
            if (tag.startsWith("font", Qt::CaseInsensitive)) {
                const auto match = colourAttribute.match(tag);
                open << (match.hasMatch() ? match.captured(1).toUpper() : open.last());
            } else if (tag.compare("/font", Qt::CaseInsensitive) == 0 && open.size() > 1) {
                open.removeLast();
            }
            i = close + 1;
            continue;
        }
        result.Text += line[i];
        result.Colours << open.last();
        ++i;
    }
    return result;
}
