// What can be wrong with a line request, typed: the field and the fault, with the part at
// fault. The composer makes no sentence of it; each face words it in its own language.
#pragma once

#include <cstddef>
#include <string>

enum class TRequestField {
    Size,
    OpenTags,
    CloseTags,
    Message,
    Scheme,
    Stops,
    Limit,
    Unit,
    Markup,
    Element,
    Escape,
};

enum class TRequestFault {
    UnknownName,    // scheme, markup, unit or escape: Text is the name given
    NotANumber,     // limit: Text
    PastLargest,    // limit: Text; the largest is TChatLimit::kMost
    BadColour,      // stops: stop Number (from 1) is Text, not #RRGGBB or #RGB
    StopCount,      // stops: Number of them, not kMinStops to kMaxStops
    LineBreak,      // size, tags or element hold one: Text is the field's value
    BackslashAtEnd, // tags in C escapes
    HexDigitMissing,      // tags in C escapes: \x without a hex digit
    UnknownEscape,        // tags in C escapes: Text is the character after the backslash
    NulEndsIrcLine,       // IRC tags
    NulEndsRecord,        // a face whose records end with NUL: tags or element hold one
    JsonTextAroundTags,   // JSON tags: text that is no tag
    JsonTagNotClosed,     // JSON tags: a '<' with no '>'
    JsonTagOnWrongSide,   // JSON tags: Text, a closing tag among the opening or the reverse
    JsonUnknownStyle,     // JSON tags: Text, a tag it does not know (with its '/')
    NoCharacter,          // element: no {c}
    CharacterTwice,       // element: {c} more than once
    UnknownPlaceholder,   // element: Text, the name between the braces
    BraceNotClosed,       // element: a '{' with no '}'
    LoneBrace,            // element: a '}' not doubled
};

struct TRequestError {
    TRequestField Field = TRequestField::Message;
    TRequestFault Fault = TRequestFault::UnknownName;
    std::string Text = {};   // the part at fault, as given (a face makes it printable)
    std::size_t Number = 0;  // a stop's number, or how many stops
    bool operator==(const TRequestError&) const = default;
};

