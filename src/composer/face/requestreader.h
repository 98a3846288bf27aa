// One reader of a line request: the fields as the faces receive them (texts, as typed) into a
// TLineRequest, or a typed error that names the field and the fault. The command line, the
// window's settings and Make, and the page all read through it; each words the error in its
// own language, so no sentence is made here.
#pragma once

#include "request.h"
#include "requesterror.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The fields as typed. A tag left unset is the markup's own; the stops are read only for own
// colours, the element and its escaping only for the template.
struct TRequestTexts {
    std::string Size = "3";
    std::optional<std::string> OpenTags, CloseTags;
    std::string Message = {};
    std::string Scheme = "gold";
    std::string Stops = {};  // comma-separated, spaces around the commas allowed
    std::string Limit = "0"; // a whole number, leading zeros allowed; 0 is none
    std::string Unit = "utf16";
    std::string Markup = "html";
    std::string Element = {};
    std::string Escape = "none";
};

// What a face asks besides the fields.
struct TReadRules {
    bool NulEndsRecord = false; // the face's records end with NUL (the command line's -z)
};

using TReadRequest = std::variant<TLineRequest, TRequestError>;
TReadRequest ReadRequest(const TRequestTexts& texts, TReadRules rules = {});

// The readers of single fields, for faces that take a field at a time.
std::optional<TRequestError> ReadLimit(std::string_view text, std::size_t& limit);
std::optional<TRequestError> ReadStops(std::string_view text, std::vector<TRgb>& stops);
std::optional<TRequestError> ReadUnit(std::string_view text, TCountUnit& unit);
// The tags of `markup` as bytes (C escapes read where its codes do not print), checked as
// the markup needs; `field` says which side.
std::optional<TRequestError> ReadTags(TMarkup markup, TRequestField field, std::string_view text,
                                      std::string& bytes);
// A size, tag or element text is one line: none of CR, LF, U+2028, U+2029.
bool HasLineBreak(std::string_view text);
