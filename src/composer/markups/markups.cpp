/*
 * Resolves the names of markups and element escapes, turns bytes into visible backslash escapes
 * and back, and checks templates and tags before a line is built from them. The finders and
 * readers return an empty optional when they fail, while TemplateError and TagsError return one
 * when all is well and an error otherwise. Nothing here keeps state, so the functions can be
 * called in whatever order suits. ReadEscapes takes back what ShowEscapes writes.
 */
#include "markups/markups.h"

#include "jsontext.h"
#include "text/utf8.h"

#include <algorithm>

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Gives -1 for a character that is no hex digit, which callers test for before using the value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Returns false whatever it is given. The error may be null, and its Field is left as the caller
// set it.
bool Fail(TRequestError* error, TRequestFault fault, std::string text = {}) {
    if (error) {
        error->Fault = fault;
        error->Text = std::move(text);
    }
    return false;
}

TRequestError ElementError(TRequestFault fault, std::string text = {}) {
    return {TRequestField::Element, fault, std::move(text)};
}

} // namespace

// Only the asked name is lowered, so the table's names have to be in lower case to be found. The
// four-iterator std::equal also compares lengths, so a prefix does not match.
std::optional<TMarkup> FindMarkup(std::string_view name) {
    for (const TMarkupInfo& info : kMarkups)
        if (std::equal(name.begin(), name.end(), info.Name.begin(), info.Name.end(),
                       [](char a, char b) { return Lower(a) == b; }))
            return info.Markup;
    return std::nullopt;
}

// The result is printable ASCII alone. A backslash is doubled, so text that already looks like an
// escape comes back from ReadEscapes as it was.
std::string ShowEscapes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            shown += "\\\\";
            continue;
        case '\x1B':
            shown += "\\e";
            continue;
        case '\t':
            shown += "\\t";
            continue;
        case '\n':
            shown += "\\n";
            continue;
        case '\r':
            shown += "\\r";
            continue;
        default:
            break;
        }
        // Two digits are written even for small values: byte 0x01 before the letter A becomes
        // \x01A, which reads back as the same two bytes because ReadEscapes stops after two
        // digits. The unsigned copy matters, since a negative char would index outside kHex.
        if (byte < 0x20 || byte >= 0x7F)
            shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
        else
            shown += c;
    }
    return shown;
}

// Stops at the first fault and returns no bytes at all, not the part read so far. An empty text
// gives an empty string, which is a success.
std::optional<std::string> ReadEscapes(std::string_view text, TRequestError* error) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        // Steps onto the character after the backslash; the cases below leave i on the last one
        // they used, and the loop moves past it.
        if (++i == text.size()) {
            Fail(error, TRequestFault::BackslashAtEnd);
            return std::nullopt;
        }
        switch (text[i]) {
        case '\\': bytes += '\\'; break;
        case 'a': bytes += '\a'; break;
        case 'b': bytes += '\b'; break;
        case 'e': bytes += '\x1B'; break;
        case 'f': bytes += '\f'; break;
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case 'v': bytes += '\v'; break;
        case 'x': {
            // One or two digits are taken: \x4g gives byte 4 and then the letter g, and \x414
            // gives byte 0x41 and then the digit 4.
            int value = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            if (value < 0) {
                Fail(error, TRequestFault::HexDigitMissing);
                return std::nullopt;
            }
            ++i;
            if (i + 1 < text.size() && HexDigit(text[i + 1]) >= 0)
                value = value * 16 + HexDigit(text[++i]);
            bytes += static_cast<char>(value);
            break;
        }
        default: {
            // The whole character after the backslash, which a face may echo.
            const auto* at = reinterpret_cast<const unsigned char*>(text.data()) + i;
            // Bytes that form no sequence give no positive length; one byte is then echoed, so the
            // fault's text is not empty.
            const int length =
                Utf8Sequence(at, reinterpret_cast<const unsigned char*>(text.data()) + text.size());
            Fail(error, TRequestFault::UnknownEscape,
                 std::string(text.substr(i, length > 0 ? std::size_t(length) : 1)));
            return std::nullopt;
        }
        }
    }
    return bytes;
}

// A good template has {c} exactly once and {hex}, {r}, {g} and {b} as often as it likes, or not at
// all; {{ and }} stand for plain braces. The first fault from the left is reported, and the count
// of {c} is judged only after the whole template has been read.
std::optional<TRequestError> TemplateError(std::string_view element) {
    int characters = 0;
    for (std::size_t i = 0; i < element.size(); ++i) {
        // A placeholder's own closing brace never gets here, because i jumps onto it below and the
        // loop steps over it.
        if (element[i] == '}') {
            if (i + 1 < element.size() && element[i + 1] == '}') {
                ++i;
                continue;
            }
            return ElementError(TRequestFault::LoneBrace);
        }
        if (element[i] != '{')
            continue;
        if (i + 1 < element.size() && element[i + 1] == '{') {
            ++i;
            continue;
        }
        const std::size_t close = element.find('}', i);
        if (close == std::string_view::npos)
            return ElementError(TRequestFault::BraceNotClosed);
        // In <{c}> the opening brace is at 1 and the closing one at 3, so the name is the one byte
        // at 2. An empty {} gives an empty name, which is unknown.
        const std::string_view name = element.substr(i + 1, close - i - 1);
        if (name == "c")
            ++characters;
        else if (name != "hex" && name != "r" && name != "g" && name != "b")
            return ElementError(TRequestFault::UnknownPlaceholder, std::string(name));
        i = close;
    }
    if (characters == 0)
        return ElementError(TRequestFault::NoCharacter);
    if (characters > 1)
        return ElementError(TRequestFault::CharacterTwice);
    return std::nullopt;
}

std::optional<TElementEscape> FindElementEscape(std::string_view name) {
    for (const TElementEscapeInfo& info : kElementEscapes)
        if (std::equal(name.begin(), name.end(), info.Name.begin(), info.Name.end(),
                       [](char a, char b) { return Lower(a) == b; }))
            return info.Escape;
    return std::nullopt;
}

// The opening tags are tested before the closing ones, so when both hold a NUL the opening field
// is named. For JSON the error is filled in by json_text::Styles; the remaining markups take their
// tags unchecked here.
std::optional<TRequestError> TagsError(TMarkup markup, std::string_view open,
                                       std::string_view close) {
    if (markup == TMarkup::Irc || markup == TMarkup::Irc99) {
        if (open.find('\0') != std::string_view::npos)
            return TRequestError{TRequestField::OpenTags, TRequestFault::NulEndsIrcLine};
        if (close.find('\0') != std::string_view::npos)
            return TRequestError{TRequestField::CloseTags, TRequestFault::NulEndsIrcLine};
    }
    if (markup == TMarkup::Json) {
        TRequestError error;
        if (!json_text::Styles(open, close, &error))
            return error;
    }
    return std::nullopt;
}

// Reads a size from 1 to 7, or one relative to 3 when it has a sign: +2 gives 5 and so 24 pixels,
// -5 gives -2, raised to 1, and so 10. What follows the digits is ignored, so 4px reads as 4; no
// digits at all gives nothing.
std::optional<int> CssFontPixels(std::string_view text) {
    static constexpr int kPixels[] = {10, 13, 16, 18, 24, 32, 48};
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\f' || text[i] == '\r'))
        ++i;
    int sign = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        sign = text[i++] == '+' ? 1 : -1;
    const std::size_t digits = i;
    int number = 0;
    // The cap keeps a long row of digits from overflowing int, and changes no result, since 1000
    // is far outside the range clamped to below.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = std::min(number * 10 + (text[i] - '0'), 1000);
    if (i == digits)
        return std::nullopt;
    if (sign != 0)
        number = 3 + sign * number;
    return kPixels[std::clamp(number, 1, 7) - 1];
}
