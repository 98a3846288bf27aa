// Small readers of the markups a browser does not read, for the faces' previews (the window's
// and the page's): each reads a line as its target shows it (a game's chat, an IRC client, a
// terminal, a forum's page), its codes removed, its escapes undone and its palettes' numbers
// turned into their colours, and hands the text on in runs, each with the style the target
// gives it. A code that is not whole or not known is text, as the chat shows it; nothing a
// line holds makes a reader fail. No Qt: the text is UTF-16, as both faces hold it.
#pragma once

#include "colours.h"
#include "markups/markups.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MarkupReaders {

struct TStyle {
    std::optional<TRgb> Colour;     // none: the background's own text colour
    std::optional<TRgb> Background; // none: the background itself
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
    virtual void Run(std::u16string_view text, const TStyle& style, std::size_t sourceEnd) = 0;
};

using TReader = void (*)(std::u16string_view line, TSink& sink);

// A markup's reader, found by its row in kMarkups (the build holds the two tables alike);
// none for a markup that reads as HTML: a face reads that with a browser's parser.
TReader ReaderOf(TMarkup markup);

// Reads `line` in `markup` and hands its runs to `sink`. A markup that reads as HTML, and the
// user's own element, give the whole line as plain text.
void Read(TMarkup markup, std::u16string_view line, TSink& sink);

struct TRun {
    std::u16string Text;
    TStyle Style;
};

// What a preview shows of a line.
struct TReading {
    std::vector<TRun> Runs;  // the runs that come from the line's first `shownLength` units
    std::size_t Visible = 0; // characters a reader sees in the whole line
    bool Cut = false;        // the runs stop short of the line's end
};

// The line's runs up to `shownLength` code units, cut between two characters (ICU's, as the
// composer colours them), and the count of the whole line's characters.
TReading ReadLine(TMarkup markup, std::u16string_view line,
                  std::size_t shownLength = std::u16string_view::npos);

} // namespace MarkupReaders
