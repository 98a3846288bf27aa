// A request's fault in English, after the field and its value have been named: "no {c}: the
// element must hold its character". The values it echoes are made printable.
#pragma once

#include "requesterror.h"

#include <string>

std::string EnglishFault(const TRequestError& error);
