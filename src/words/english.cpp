#include "english.h"

#include "request.h"
#include "text/printable.h"

std::string EnglishFault(const TRequestError& e) {
    const std::string text = PrintableText(e.Text);
    const bool open = e.Field == TRequestField::OpenTags;
    switch (e.Fault) {
    case TRequestFault::UnknownName:
        return "unknown name '" + text + "'";
    case TRequestFault::NotANumber:
        return "is not a whole number";
    case TRequestFault::PastLargest:
        return "is past the largest, " + std::to_string(TChatLimit::kMost);
    case TRequestFault::BadColour:
        return "colour '" + text + "' is not #RRGGBB or #RGB";
    case TRequestFault::StopCount:
        return std::to_string(e.Number) + (e.Number == 1 ? " stop" : " stops") +
               ": 2 to 16 are needed";
    case TRequestFault::LineBreak:
        return "holds a line break";
    case TRequestFault::BackslashAtEnd:
        return "a backslash ends it: write \\\\ for a backslash";
    case TRequestFault::HexDigitMissing:
        return "\\x takes one or two hex digits";
    case TRequestFault::UnknownEscape:
        return "unknown escape \\" + text;
    case TRequestFault::NulEndsIrcLine:
        return std::string(open ? "the opening" : "the closing") +
               " tags hold a NUL (\\x00), which ends an IRC line";
    case TRequestFault::NulEndsRecord:
        return "holds a NUL (\\x00), which ends a record under -z";
    case TRequestFault::JsonTextAroundTags:
        return "the JSON format takes tags alone, such as <b><i>, not text around them";
    case TRequestFault::JsonTagNotClosed:
        return "a '<' is not closed by '>'";
    case TRequestFault::JsonTagOnWrongSide:
        return open ? "the opening tags hold a closing tag " + text
                    : "the closing tags hold an opening tag " + text;
    case TRequestFault::JsonUnknownStyle:
        return "unknown style " + text + ": the JSON format knows <b>, <i>, <u>, <st>, <obf>";
    case TRequestFault::NoCharacter:
        return "no {c}: the element must hold its character";
    case TRequestFault::CharacterTwice:
        return "{c} more than once: the element holds its character once";
    case TRequestFault::UnknownPlaceholder:
        return "unknown placeholder {" + text + "}: it takes {c}, {hex}, {r}, {g}, {b}";
    case TRequestFault::BraceNotClosed:
        return "a '{' is not closed: write {{ for a brace";
    case TRequestFault::LoneBrace:
        return "a lone '}': write }} for a brace";
    }
    return "is not good";
}
