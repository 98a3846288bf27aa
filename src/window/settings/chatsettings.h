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
// a bad value is ignored with a warning on stderr, and the window says at start what was
// dropped. Saving over a file that is wrong in part
// or whole writes it anew and keeps its old text beside it, as pestroslov.conf.bad.
#pragma once

#include "composer.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <vector>

struct TChatSettings {
    std::vector<TRgb> Stops; // none, or 2 to 16
    TChatLimit Limit;        // Max at most TChatLimit::kMost: a larger one is never read nor kept
    TMarkup Markup = TMarkup::Html;
    // The template's element, kept while another markup is chosen; a good one whenever the
    // markup is the template.
    std::string Element = {};
    TElementEscape ElementEscape = TElementEscape::None; // how the element writes {c}

    // The parts of the file, each written only when the dialog changed it.
    enum TPart { kColours = 1, kLimit = 2, kMarkup = 4, kAll = 7 };

    static QString Path();
    // The file's settings; `dropped` gets what was not read, each in the window's words
    // ("Limit=99999999999 — больше наибольшего, 10000000"), empty when the file was read whole.
    static TChatSettings Load(QStringList* dropped = nullptr);
    // Writes the `parts` asked for and leaves the file's other keys as they are; a file
    // that was wrong is written anew whole. Returns false when the file cannot be written,
    // with the reason in `why` in the window's words.
    bool Save(QString* why = nullptr, int parts = kAll) const;

    Q_DECLARE_TR_FUNCTIONS(TChatSettings)
};
