// What the composer's tables and typed errors say, in the window's language: the composer
// words them for the command line, in English; the window takes its words from its catalogue.
#pragma once

#include "markups/markups.h"
#include "requesterror.h"

#include <QString>

namespace WindowWords {

// A few words on the markup, for its list and the status bar: "BBCode (форумы)".
QString MarkupDescription(TMarkup markup);
// What Make turns the line into, in the place of "HTML" in its hint: "BBCode".
QString MarkupName(TMarkup markup);
// A request's fault, after its field has been named: "нет {c}: в элементе должен быть его знак".
QString Fault(const TRequestError& error);

} // namespace WindowWords
