/*
 * Turns the texts of a request into a typed TLineRequest, or into the first error found with its
 * field and fault. ReadRequest takes the fields in a fixed order, scheme and markup first because
 * they decide what else is read: the element and its escape only for the template markup, the
 * stops only for lsOwn. ReadLimit, ReadStops, ReadUnit and ReadTags return nullopt on success and
 * write their out-parameter only then.
 */
#include "requestreader.h"

#include <algorithm>
#include <cstdint>

namespace {

TRequestError Error(TRequestField field, TRequestFault fault, std::string_view text = {},
                    std::size_t number = 0) {
    return {field, fault, std::string(text), number};
}

std::string_view Trimmed(std::string_view text) {
    while (text.starts_with(' '))
        text.remove_prefix(1);
    while (text.ends_with(' '))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos || text.find("\u2028") != text.npos ||
           text.find("\u2029") != text.npos;
}

std::optional<TRequestError> ReadLimit(std::string_view text, std::size_t& limit) {
    if (text.empty() || text.find_first_not_of("0123456789") != text.npos)
        return Error(TRequestField::Limit, TRequestFault::NotANumber, text);
    // Leading zeros are dropped so that they do not count towards the length check; one digit
    // always stays, so "000" reads as 0.
    std::string_view digits = text;
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    // Nineteen digits make at most 9999999999999999999, below 2^64 (about 1.8e19), so the sum
    // below cannot wrap before it is compared with kMost.
    if (digits.size() > 19)
        return Error(TRequestField::Limit, TRequestFault::PastLargest, text);
    std::uint64_t value = 0;
    for (const char c : digits)
        value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > TChatLimit::kMost)
        return Error(TRequestField::Limit, TRequestFault::PastLargest, text);
    limit = static_cast<std::size_t>(value);
    return std::nullopt;
}

std::optional<TRequestError> ReadStops(std::string_view text, std::vector<TRgb>& stops) {
    // Collected apart, so that a bad colour or a wrong count leaves the caller's stops as they
    // were.
    std::vector<TRgb> read;
    std::string_view list = text;
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view stop = Trimmed(list.substr(0, comma));
        const auto colour = ParseRgb(stop);
        // The number is the stop's place counted from 1: a bad colour after two good ones reports
        // 3.
        if (!colour)
            return Error(TRequestField::Stops, TRequestFault::BadColour, stop, read.size() + 1);
        read.push_back(*colour);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    // Reached only once every stop has parsed, so a bad colour is reported ahead of a wrong count.
    if (read.size() < kMinStops || read.size() > kMaxStops)
        return Error(TRequestField::Stops, TRequestFault::StopCount, text, read.size());
    stops = std::move(read);
    return std::nullopt;
}

std::optional<TRequestError> ReadUnit(std::string_view text, TCountUnit& unit) {
    if (text == "utf16")
        unit = TCountUnit::Utf16;
    else if (text == "bytes")
        unit = TCountUnit::Bytes;
    else
        return Error(TRequestField::Unit, TRequestFault::UnknownName, text);
    return std::nullopt;
}

std::optional<TRequestError> ReadTags(TMarkup markup, TRequestField field, std::string_view text,
                                      std::string& bytes) {
    std::string read(text);
    // Where the markup's tags are escaped, the checks below see the decoded bytes, so a line break
    // that came out of an escape is refused too.
    if (MarkupInfo(markup).EscapedTags) {
        TRequestError error;
        const auto escaped = ReadEscapes(text, &error);
        if (!escaped) {
            // ReadEscapes is not told which side it reads, so the field is filled in here.
            error.Field = field;
            return error;
        }
        read = *escaped;
    }
    if (HasLineBreak(read))
        return Error(field, TRequestFault::LineBreak, read);
    const bool open = field == TRequestField::OpenTags;
    // TagsError takes both sides; the one not being read goes in empty.
    if (auto error = TagsError(markup, open ? read : std::string_view(),
                               open ? std::string_view() : read))
        return error;
    bytes = std::move(read);
    return std::nullopt;
}

TReadRequest ReadRequest(const TRequestTexts& t, TReadRules rules) {
    TLineRequest r;
    const auto scheme = FindScheme(t.Scheme);
    if (!scheme)
        return Error(TRequestField::Scheme, TRequestFault::UnknownName, t.Scheme);
    r.Scheme = *scheme;
    const auto markup = FindMarkup(t.Markup);
    if (!markup)
        return Error(TRequestField::Markup, TRequestFault::UnknownName, t.Markup);
    r.Markup = *markup;
    if (r.Markup == TMarkup::Template) {
        if (HasLineBreak(t.Element))
            return Error(TRequestField::Element, TRequestFault::LineBreak, t.Element);
        if (auto error = TemplateError(t.Element))
            return *error;
        const auto escape = FindElementEscape(t.Escape);
        if (!escape)
            return Error(TRequestField::Escape, TRequestFault::UnknownName, t.Escape);
        r.Element = t.Element;
        r.ElementEscape = *escape;
    }
    if (HasLineBreak(t.Size))
        return Error(TRequestField::Size, TRequestFault::LineBreak, t.Size);
    r.SizeText = t.Size;
    const TMarkupInfo& info = MarkupInfo(r.Markup);
    const std::pair<const std::optional<std::string>*, TRequestField> sides[] = {
        {&t.OpenTags, TRequestField::OpenTags}, {&t.CloseTags, TRequestField::CloseTags}};
    for (const auto& [given, field] : sides) {
        std::string& bytes = field == TRequestField::OpenTags ? r.OpenTags : r.CloseTags;
        // A side that was not given takes the markup's own tags without passing through ReadTags.
        // An empty text counts as given and does not bring those defaults back.
        if (!*given) {
            bytes = field == TRequestField::OpenTags ? info.OpenTags : info.CloseTags;
            continue;
        }
        if (auto error = ReadTags(r.Markup, field, **given, bytes))
            return *error;
    }
    // For other schemes the stops' text is not looked at, so a bad list there is no error.
    if (r.Scheme == lsOwn)
        if (auto error = ReadStops(t.Stops, r.Stops))
            return *error;
    if (auto error = ReadLimit(t.Limit, r.Limit.Max))
        return *error;
    if (auto error = ReadUnit(t.Unit, r.Limit.Unit))
        return *error;
    // Comes after the tags are decoded and the defaults filled in, so it sees the final bytes,
    // with any NUL that an escape produced. Element is still empty here unless the markup is the
    // template one.
    if (rules.NulEndsRecord) {
        const std::pair<const std::string*, TRequestField> frame[] = {
            {&r.OpenTags, TRequestField::OpenTags},
            {&r.CloseTags, TRequestField::CloseTags},
            {&r.Element, TRequestField::Element}};
        for (const auto& [text, field] : frame)
            if (text->find('\0') != std::string::npos)
                return Error(field, TRequestFault::NulEndsRecord);
    }
    r.Message = t.Message;
    return r;
}
