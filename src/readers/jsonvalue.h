// A small reader of JSON values in UTF-16 text, for the game's JSON text: the line is checked
// whole first (one value, nested at most kMostDepth deep), then read where it stands, with no
// tree built, so a line of megabytes costs little more than itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace MarkupReaders::Json {

// Lists and objects nested deeper make no value: the reader of a line stays bounded.
inline constexpr int kMostDepth = 1023;

class TDocument {
  public:
    // Where the one value of `text` starts, or none when `text` is no JSON value (white space
    // around it aside). `text` must outlive the document.
    std::optional<std::size_t> Parse(std::u16string_view text);

    // Past the value that starts at `at`.
    std::size_t End(std::size_t at) const;
    // Past the white space from `at`.
    std::size_t Skip(std::size_t at) const;
    // The string that starts at `at` with its escapes undone; `close` is where its closing
    // quote stands.
    std::u16string String(std::size_t at, std::size_t* close = nullptr) const;
    // The number that starts at `at` as the game's text shows it: an integral value as an
    // integer, any other in the shorter of its plain and exponent forms.
    std::u16string Number(std::size_t at) const;

    char16_t operator[](std::size_t at) const { return Text[at]; }

  private:
    std::u16string_view Text;
    // Every list's and object's start and end, in the order they start.
    std::vector<std::pair<std::size_t, std::size_t>> Containers;
};

} // namespace MarkupReaders::Json
