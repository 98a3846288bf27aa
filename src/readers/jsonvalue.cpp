#include "jsonvalue.h"

#include "digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>

namespace MarkupReaders::Json {

namespace {

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The number's parts from `at`: its end, or none when it is no number. A fraction may lack
// digits on either side of the point, not on both.
std::optional<std::size_t> NumberEnd(std::u16string_view text, std::size_t at) {
    std::size_t i = at;
    if (i < text.size() && text[i] == u'-')
        ++i;
    const std::size_t integer = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    if (i - integer > 1 && text[integer] == u'0')
        return std::nullopt;
    std::size_t digits = i - integer;
    if (i < text.size() && text[i] == u'.') {
        const std::size_t fraction = ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        digits += i - fraction;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const std::size_t exponent = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        if (i == exponent)
            return std::nullopt;
    }
    return i;
}

// A real number in JSON's form, read in the C locale whatever the program's (the window's is
// the desktop's, where a comma may be the decimal point); none where it is too large or too
// small for a double. Streams rather than from_chars, which not every standard library
// (emscripten's) has for doubles.
std::optional<double> ParseReal(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value))
        return std::nullopt;
    // Some libraries read a value too small for a double as nought, with no error.
    const std::size_t e = text.find_first_of("eE");
    if (value == 0 && text.substr(0, e).find_first_of("123456789") != std::string::npos)
        return std::nullopt;
    return value;
}

// The fewest significant digits that read back as `value`, in exponent form: 1e+20, 2.5e-07.
std::string ShortestScientific(double value) {
    std::string written;
    for (int digits = 0; digits <= 17; ++digits) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::scientific << std::setprecision(digits) << value;
        written = out.str();
        if (ParseReal(written) == value)
            break;
    }
    return written;
}

std::string Narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end()); // digits, signs, points and e only
}

// A number's value: an integer where it is written as one and fits, else a double; none
// where it is too large for either.
struct TNumber {
    bool Integral = false;
    std::int64_t Integer = 0;
    double Real = 0;
};
std::optional<TNumber> NumberValue(std::u16string_view written) {
    const std::string text = Narrow(written);
    TNumber number;
    if (text.find_first_of(".eE") == std::string::npos) {
        const auto [end, error] =
            std::from_chars(text.data(), text.data() + text.size(), number.Integer);
        if (error == std::errc() && end == text.data() + text.size()) {
            number.Integral = true;
            return number;
        }
    }
    // Not every reader of a double takes a leading point or a trailing one.
    std::string real = text;
    if (const std::size_t point = real.find('.'); point != std::string::npos) {
        if (point == 0 || !IsDigit(static_cast<char16_t>(real[point - 1])))
            real.insert(point, "0");
        const std::size_t after = real.find('.') + 1;
        if (after == real.size() || !IsDigit(static_cast<char16_t>(real[after])))
            real.insert(after, "0");
    }
    const std::optional<double> value = ParseReal(real);
    if (!value)
        return std::nullopt;
    number.Real = *value;
    constexpr double kIntegers = 9223372036854775808.0; // 2^63
    if (number.Real == std::trunc(number.Real) && number.Real > -kIntegers &&
        number.Real < kIntegers) {
        number.Integral = true;
        number.Integer = static_cast<std::int64_t>(number.Real);
    }
    return number;
}

std::u16string Widen(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// Checks the value that starts at `at` and every value inside it, without recursion; its end,
// or none.
class TChecker {
  public:
    TChecker(std::u16string_view text, std::vector<std::pair<std::size_t, std::size_t>>& containers)
        : Text(text), Containers(containers) {}

    std::optional<std::size_t> Value(std::size_t at) {
        struct TOpen {
            std::size_t Index; // in Containers
            bool Object;
        };
        std::vector<TOpen> open;
        std::size_t i = at;
        for (;;) {
            // A value at i.
            i = Skip(i);
            if (i >= Text.size())
                return std::nullopt;
            const char16_t c = Text[i];
            if (c == u'[' || c == u'{') {
                if (open.size() >= static_cast<std::size_t>(kMostDepth))
                    return std::nullopt;
                open.push_back({Containers.size(), c == u'{'});
                Containers.emplace_back(i, 0);
                i = Skip(i + 1);
                if (i < Text.size() && Text[i] == (c == u'{' ? u'}' : u']')) {
                    Containers[open.back().Index].second = ++i;
                    open.pop_back();
                } else if (c == u'{') {
                    const auto key = Key(i);
                    if (!key)
                        return std::nullopt;
                    i = *key;
                    continue;
                } else {
                    continue;
                }
            } else {
                const auto end = Scalar(i);
                if (!end)
                    return std::nullopt;
                i = *end;
            }
            // After a value: the next of its list or object, or their end.
            for (;;) {
                if (open.empty())
                    return i;
                i = Skip(i);
                if (i >= Text.size())
                    return std::nullopt;
                const bool object = open.back().Object;
                if (Text[i] == u',') {
                    i = Skip(i + 1);
                    if (object) {
                        const auto key = Key(i);
                        if (!key)
                            return std::nullopt;
                        i = *key;
                    }
                    break;
                }
                if (Text[i] != (object ? u'}' : u']'))
                    return std::nullopt;
                Containers[open.back().Index].second = ++i;
                open.pop_back();
            }
        }
    }

    std::size_t Skip(std::size_t i) const {
        while (i < Text.size() && IsSpace(Text[i]))
            ++i;
        return i;
    }

  private:
    // A member's key and its colon from `at`: where its value may start.
    std::optional<std::size_t> Key(std::size_t at) const {
        if (at >= Text.size() || Text[at] != u'"')
            return std::nullopt;
        const auto end = StringEnd(at);
        if (!end)
            return std::nullopt;
        const std::size_t colon = Skip(*end);
        if (colon >= Text.size() || Text[colon] != u':')
            return std::nullopt;
        return colon + 1;
    }

    std::optional<std::size_t> Scalar(std::size_t at) const {
        const char16_t c = Text[at];
        if (c == u'"')
            return StringEnd(at);
        for (const std::u16string_view word : {u"true", u"false", u"null"})
            if (Text.substr(at, word.size()) == word)
                return at + word.size();
        const auto end = NumberEnd(Text, at);
        if (!end || !NumberValue(Text.substr(at, *end - at)))
            return std::nullopt;
        return end;
    }

    // Past the closing quote of the string at `at`. Any character may stand in it as it
    // is; an escape other than JSON's is the character escaped, \u needs four hex digits.
    std::optional<std::size_t> StringEnd(std::size_t at) const {
        for (std::size_t i = at + 1; i < Text.size(); ++i) {
            if (Text[i] == u'"')
                return i + 1;
            if (Text[i] != u'\\')
                continue;
            if (++i >= Text.size())
                return std::nullopt;
            if (Text[i] == u'u') {
                for (int k = 1; k <= 4; ++k)
                    if (i + k >= Text.size() || HexDigit(Text[i + k]) < 0)
                        return std::nullopt;
                i += 4;
            }
        }
        return std::nullopt;
    }

    std::u16string_view Text;
    std::vector<std::pair<std::size_t, std::size_t>>& Containers;
};

} // namespace

std::optional<std::size_t> TDocument::Parse(std::u16string_view text) {
    Text = text;
    Containers.clear();
    TChecker checker(text, Containers);
    const std::size_t start = checker.Skip(0);
    const auto end = checker.Value(start);
    if (!end || checker.Skip(*end) != text.size())
        return std::nullopt;
    return start;
}

std::size_t TDocument::Skip(std::size_t at) const {
    while (at < Text.size() && IsSpace(Text[at]))
        ++at;
    return at;
}

std::size_t TDocument::End(std::size_t at) const {
    const char16_t c = Text[at];
    if (c == u'[' || c == u'{') {
        const auto found = std::lower_bound(Containers.begin(), Containers.end(), at,
                                            [](const std::pair<std::size_t, std::size_t>& c,
                                               std::size_t a) { return c.first < a; });
        return found->second;
    }
    if (c == u'"') {
        std::size_t close = at;
        String(at, &close);
        return close + 1;
    }
    if (c == u't' || c == u'n')
        return at + 4;
    if (c == u'f')
        return at + 5;
    return *NumberEnd(Text, at);
}

std::u16string TDocument::String(std::size_t at, std::size_t* close) const {
    std::u16string out;
    std::size_t i = at + 1;
    for (; Text[i] != u'"'; ++i) {
        const char16_t c = Text[i];
        if (c != u'\\') {
            // A surrogate with no partner is no character: it reads as "?".
            const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
            const bool paired =
                (high && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) ||
                (low && i > 0 && Text[i - 1] >= 0xD800 && Text[i - 1] <= 0xDBFF);
            out += (high || low) && !paired ? u'?' : c;
            continue;
        }
        const char16_t e = Text[++i];
        switch (e) {
        case u'b':
            out += u'\b';
            break;
        case u'f':
            out += u'\f';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'u': {
            char16_t unit = 0;
            for (int k = 1; k <= 4; ++k)
                unit = static_cast<char16_t>(unit << 4 | HexDigit(Text[i + k]));
            out += unit;
            i += 4;
            break;
        }
        default:
            out += e;
        }
    }
    if (close)
        *close = i;
    return out;
}

std::u16string TDocument::Number(std::size_t at) const {
    const std::u16string_view written = Text.substr(at, *NumberEnd(Text, at) - at);
    const TNumber number = *NumberValue(written);
    if (number.Integral)
        return Widen(std::to_string(number.Integer));
    // The shortest digits that read back as the number, then written out in full with
    // noughts where the digits end, or with an exponent where that is shorter.
    const std::string scientific = ShortestScientific(number.Real);
    const std::size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (const char c : scientific.substr(0, e))
        if (c >= '0' && c <= '9')
            digits += c;
    const int exponent = std::stoi(std::string(scientific.substr(e + 1)));
    std::string plain = negative ? "-" : "";
    if (exponent < 0) {
        plain += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        plain += digits + std::string(exponent + 1 - digits.size(), '0');
    } else {
        plain += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
    return Widen(scientific.size() < plain.size() ? scientific : std::string_view(plain));
}

} // namespace MarkupReaders::Json
