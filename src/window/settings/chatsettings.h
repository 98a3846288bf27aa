// What the window remembers between runs: the own colours' stops, the chat's limit and the
// line's markup, in $XDG_CONFIG_HOME/pestroslov/pestroslov.conf (~/.config when unset), Qt's
// INI form:
//   [Colours]
//   Stops=#FF0000, #0000FF
//   [Chat]
//   Limit=500
//   Count=utf16
//   Format=bbcode
//   Element=[c=#{hex}]{c}[/c]
//   Escape=html
// Format is written only for a markup other than HTML, Element only when there is one, and
// Escape (how the element writes {c}: none, html or json) only when it is not none: a file
// of the defaults stays as it always was.
// A missing, unreadable or malformed file gives the defaults and never stops the program;
// a bad value is ignored with a warning on stderr. Saving over a file that is wrong in part
// or whole writes it anew and keeps its old text beside it, as pestroslov.conf.bad.
#pragma once

#include "composer.h"

#include <QString>

#include <vector>

struct TChatSettings {
    std::vector<TRgb> Stops; // none, or 2 to 16
    TChatLimit Limit;        // Max at most TChatLimit::kMost: a larger one is never read nor kept
    TMarkup Markup = TMarkup::Html;
    // The template's element, kept while another markup is chosen; a good one whenever the
    // markup is the template.
    std::string Element = {};
    TElementEscape ElementEscape = TElementEscape::None; // how the element writes {c}

    static QString Path();
    static TChatSettings Load();
    // Returns false when the file cannot be written, with the reason in `why` in the
    // window's words (Russian).
    bool Save(QString* why = nullptr) const;
};
