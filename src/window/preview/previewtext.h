#pragma once

#include "graphemes.h"

#include <QList>
#include <QString>
#include <QStringView>

// What the preview needs to know of a line of HTML beyond its rendering: where a long
// line may be cut without breaking its markup, and the counts a chat user cares about.
// Plain functions over text, so they are cheap to test and to run on many megabytes.
namespace PreviewText {

// Where to end the shown part of `line` at or before `limit`: outside a tag and an entity,
// and between two characters as a reader sees them, so the part is valid markup.
qsizetype ShownEnd(QStringView line, qsizetype limit);

// Bytes of the text in UTF-8; a lone surrogate counts as the three bytes of U+FFFD.
qsizetype Utf8Size(QStringView text);

// Where reading a line of HTML stands between two of its pieces.
struct TReadState {
    bool InTag = false;
    bool AfterLessThan = false; // a "<" ended the piece: a tag or text, as the next one shows
    bool AfterSpace = true;     // a space here would be swallowed
    bool SpacePending = false;  // a space counts only if a character follows it
    bool operator==(const TReadState&) const = default;
};

struct TPieceCounts {
    qsizetype Utf8Bytes = 0;
    qsizetype Visible = 0;
    TReadState Exit;
};

// Counts one piece of a line of HTML read from `entry` on, without rendering it: tags are
// hidden, an entity is one character, a run of white space is one space, and none ends the
// line. For a line too
// long to render, read piece by piece; a piece ends between two characters.
TPieceCounts CountPiece(QStringView html, TReadState entry);

} // namespace PreviewText
