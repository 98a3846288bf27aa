// What one line is made from (TLineRequest), how it came out (TLineFit), and the one
// error a request can meet (TLineTooLong): the words the composer's entries and its ways of
// writing share.
#pragma once

#include "colours.h"
#include "markups/markups.h"
#include "schemes.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// How a chat counts the length of what it takes.
enum class TCountUnit {
    Utf16, // UTF-16 code units, as a browser's maxlength and most chats count
    Bytes, // UTF-8 bytes, as IRC and some servers do
};

// The length of `text` in a unit. A byte that is not valid UTF-8 counts as one UTF-16 unit: a
// browser shows it as one replacement character.
std::size_t LengthIn(std::string_view text, TCountUnit unit);

// The longest line the chat takes; 0 is no limit.
struct TChatLimit {
    // The largest limit taken anywhere (command line, settings file, window): far beyond any
    // chat's, and a line of that length is still made in a moment.
    static constexpr std::size_t kMost = 10'000'000;
    std::size_t Max = 0;
    TCountUnit Unit = TCountUnit::Utf16;
};

// The defaults are the window's start-up values and the command line's.
struct TLineRequest {
    std::string SizeText = "3";
    std::string OpenTags = "<b>";
    std::string CloseTags = "</b>";
    std::string Message = {};
    TLineScheme Scheme = lsGold;
    std::vector<TRgb> Stops = {}; // lsOwn: kMinStops to kMaxStops colours
    TChatLimit Limit = {};
    // The markup the line is written in; the tags are its bytes (C escapes already read).
    TMarkup Markup = TMarkup::Html;
    std::string Element = {}; // TMarkup::Template: the user's element, e.g. [c=#{hex}]{c}[/c]
    TElementEscape ElementEscape = TElementEscape::None; // how the template writes {c}
};

// How a composed line came out: with a limit, several characters may share one colour.
struct TLineFit {
    std::size_t Characters = 0; // of the message
    std::size_t Elements = 0;   // colour elements: Characters unless the limit shared them out
    std::size_t Length = 0;     // of the line, in the limit's unit
};

// Not even one element for the whole message fits the chat's limit: nothing is made.
class TLineTooLong : public std::length_error {
  public:
    TLineTooLong(TChatLimit limit, std::size_t needed);
    TChatLimit Limit = {};
    // The least the line would need, in the limit's unit; 0 when the message alone is longer
    // than any line within the limit could be, and was not kept to be counted.
    std::size_t Needed;
};
