#pragma once

#include "markups/markups.h"

#include <QColor>
#include <QStringView>

#include <optional>

class QTextDocument;

// Small readers of the markups a browser does not read, for the preview: each reads a line
// as its target shows it (a game's chat, an IRC client, a terminal, a forum's page), its codes
// removed, its escapes undone and its palettes' numbers turned into their colours, and hands
// the text on in runs, each with the style the target gives it. A code that is not whole or
// not known is text, as the chat shows it; nothing a line holds makes a reader fail.
namespace MarkupReaders {

struct TStyle {
    std::optional<QColor> Colour;     // none: the background's own text colour
    std::optional<QColor> Background; // none: the background itself
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    bool Monospace = false;
    int PixelSize = 0; // 0: the preview's usual size
    bool operator==(const TStyle&) const = default;
};

// Where the runs of a line go, in order; `sourceEnd` is where the run's last character (or
// the code that stands for it) ends in the line.
class TSink {
  public:
    virtual ~TSink() = default;
    virtual void Run(QStringView text, const TStyle& style, qsizetype sourceEnd) = 0;
};

// Reads `line` in `markup` and hands its runs to `sink`. A markup the HTML reader previews,
// and the user's own element, give the whole line as plain text.
void Read(TMarkup markup, QStringView line, TSink& sink);

// What Render shows of a line.
struct TShown {
    qsizetype Visible = 0; // characters a reader sees in the whole line
    bool Cut = false;      // only the runs of its first part are in the document
};

// Replaces what `document` holds with the runs of `line` that come from its first
// `shownLength` code units, each emoji sequence one glyph as the HTML reader sets it; the
// count is of the whole line.
TShown Render(TMarkup markup, QStringView line, QTextDocument* document, qsizetype shownLength);

} // namespace MarkupReaders
