// A request's fault in Russian, after the field has been named: the window and the page say
// the same faults the same way. What it echoes of the user's text is made printable.
#pragma once

#include "requesterror.h"

#include <string>

std::string RussianFault(const TRequestError& error);
