#pragma once

#include "readers.h"

#include <QStringView>

class QTextDocument;

// The markups' readers (src/readers) drawn into the preview's document: each run with its
// colour and style, each emoji sequence one glyph as the HTML reader sets it.
namespace MarkupReaders {

// What Render shows of a line.
struct TShown {
    qsizetype Visible = 0; // characters a reader sees in the whole line
    bool Cut = false;      // only the runs of its first part are in the document
};

// Replaces what `document` holds with the runs of `line` that come from its first
// `shownLength` code units; the count is of the whole line.
TShown Render(TMarkup markup, QStringView line, QTextDocument* document, qsizetype shownLength);

} // namespace MarkupReaders
