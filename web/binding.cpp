// The composer's face to the page: plain C entry points over bytes, called from page.js.
// Text comes in as UTF-8 made by TextEncoder (a lone surrogate is U+FFFD by then, as the
// desktop's QString::toStdString makes it), never as embind strings. Every refusal comes
// back typed, as JSON the page words in its language (see PestroslovCompose), never as an
// abort.
#include "composer.h"
#include "readers.h"
#include "requestreader.h"
#include "text/printable.h"

#include <emscripten/emscripten.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::string Result; // the line, or what went wrong, typed, as JSON
std::string Kept;   // a long line the page shows in part, kept whole here for the clipboard
TLineFit Fit;
// What the last request's fault was about: the field, by its place in the request (-1: none,
// or not one field, as a line the limit cannot hold) and its number (a stop's, from 1); and the limit as the reader read
// it (-1: it refused it), so the page shows no number the reader would not take.
int ErrorField = -1;
std::size_t ErrorNumber = 0;
long long LimitRead = -1;
std::string Reading; // the last line read by its markup's reader, as JSON

std::string_view Bytes(const char* data, std::size_t size) {
    return size ? std::string_view(data, size) : std::string_view();
}

void Json(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            (out += '\\') += c;
        else if (byte < 0x20)
            out += std::string("\\u00") + kHex[byte >> 4] + kHex[byte & 15];
        else
            out += c;
    }
    out += '"';
}

// UTF-8 as UTF-16 and back, a byte that is no UTF-8 (or a lone surrogate) as U+FFFD.
std::u16string Utf16(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                         &length, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD,
                         nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}
std::string Utf8(std::u16string_view utf16) {
    std::string out(utf16.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(utf16.data()),
                       static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

// A fault's name for the page, which words it (web/lang/page.js).
std::string_view FaultName(TRequestFault fault) {
    switch (fault) {
    case TRequestFault::UnknownName: return "UnknownName";
    case TRequestFault::NotANumber: return "NotANumber";
    case TRequestFault::PastLargest: return "PastLargest";
    case TRequestFault::BadColour: return "BadColour";
    case TRequestFault::StopCount: return "StopCount";
    case TRequestFault::LineBreak: return "LineBreak";
    case TRequestFault::BackslashAtEnd: return "BackslashAtEnd";
    case TRequestFault::HexDigitMissing: return "HexDigitMissing";
    case TRequestFault::UnknownEscape: return "UnknownEscape";
    case TRequestFault::NulEndsIrcLine: return "NulEndsIrcLine";
    case TRequestFault::NulEndsRecord: return "NulEndsRecord";
    case TRequestFault::JsonTextAroundTags: return "JsonTextAroundTags";
    case TRequestFault::JsonTagNotClosed: return "JsonTagNotClosed";
    case TRequestFault::JsonTagOnWrongSide: return "JsonTagOnWrongSide";
    case TRequestFault::JsonUnknownStyle: return "JsonUnknownStyle";
    case TRequestFault::NoCharacter: return "NoCharacter";
    case TRequestFault::CharacterTwice: return "CharacterTwice";
    case TRequestFault::UnknownPlaceholder: return "UnknownPlaceholder";
    case TRequestFault::BraceNotClosed: return "BraceNotClosed";
    case TRequestFault::LoneBrace: return "LoneBrace";
    }
    return "";
}

// A refusal with nothing but its kind, or with one text.
std::string Refusal(std::string_view fault, std::string_view text = {}) {
    std::string out = "{\"fault\":";
    Json(out, fault);
    if (!text.empty()) {
        out += ",\"text\":";
        Json(out, text);
    }
    return out + "}";
}

// A field's place in the page's request (see PestroslovCompose), the order the page knows.
int RequestPosition(TRequestField field) {
    switch (field) {
    case TRequestField::Message: return 0;
    case TRequestField::Size: return 1;
    case TRequestField::OpenTags: return 2;
    case TRequestField::CloseTags: return 3;
    case TRequestField::Scheme: return 4;
    case TRequestField::Stops: return 5;
    case TRequestField::Limit: return 6;
    case TRequestField::Unit: return 7;
    case TRequestField::Markup: return 8;
    case TRequestField::Element: return 9;
    case TRequestField::Escape: return 10;
    }
    return -1;
}

} // namespace

extern "C" {

// The tables the page builds its controls from, as JSON: the schemes and the markups with
// their default tags (C escapes where the markup's codes do not print).
EMSCRIPTEN_KEEPALIVE const char* PestroslovTables() {
    static std::string tables;
    if (!tables.empty())
        return tables.c_str();
    tables = "{\"schemes\":[";
    for (const TSchemeInfo& s : kSchemes) {
        tables += &s == kSchemes ? "{" : ",{";
        tables += "\"name\":";
        Json(tables, s.Name);
        tables += ",\"caption\":";
        Json(tables, s.Caption);
        tables += ",\"kind\":";
        Json(tables, s.Kind == TSchemeKind::Wave     ? "wave"
                     : s.Kind == TSchemeKind::Random ? "random"
                     : s.Kind == TSchemeKind::Own    ? "own"
                                                     : "tags");
        tables += "}";
    }
    tables += "],\"markups\":[";
    for (const TMarkupInfo& m : kMarkups) {
        tables += &m == kMarkups ? "{" : ",{";
        tables += "\"name\":";
        Json(tables, m.Name);
        tables += ",\"description\":";
        Json(tables, m.Description);
        tables += ",\"open\":";
        Json(tables, m.EscapedTags ? ShowEscapes(m.OpenTags) : std::string(m.OpenTags));
        tables += ",\"close\":";
        Json(tables, m.EscapedTags ? ShowEscapes(m.CloseTags) : std::string(m.CloseTags));
        tables += std::string(",\"hasSize\":") + (m.HasSize ? "true" : "false");
        tables += std::string(",\"readsAsHtml\":") + (m.ReadsAsHtml ? "true" : "false");
        tables += std::string(",\"escapedTags\":") + (m.EscapedTags ? "true" : "false");
        tables += "}";
    }
    tables += "],\"minStops\":" + std::to_string(kMinStops) +
              ",\"maxStops\":" + std::to_string(kMaxStops) +
              ",\"mostLimit\":" + std::to_string(TChatLimit::kMost) + "}";
    return tables.c_str();
}

// Composes one line from one request: its fields as the form holds them, each a 32-bit
// little-endian length and its UTF-8 bytes, in the order of TRequestTexts (message, size,
// open, close, scheme, stops, limit, unit, markup, element, escape). 0: the line is in the
// result; 1: the result says what is wrong, as JSON: {"fault": a TRequestFault's name,
// "field": its place in the request, "text": the part at fault made printable, "number": a
// stop's number or how many}, {"fault":"tooLong","needed":N,"unit":"utf16"|"bytes","max":M},
// {"fault":"request"} (not read), {"fault":"memory"} or {"fault":"other","text":why}.
// replacesKept: the line is to take the kept one's place (Make's), so the kept one is let go
// before composing once nothing but memory can refuse the new one (a request read, no limit):
// the heap then holds one long line, not two, and never gives back what it grew to.
// PestroslovKeptSize says whether it was let go.
EMSCRIPTEN_KEEPALIVE int PestroslovCompose(const char* request, std::size_t size,
                                           std::uint32_t seed, int replacesKept) {
    Fit = {};
    Result.clear();
    ErrorField = -1;
    ErrorNumber = 0;
    LimitRead = -1;
    try {
        std::optional<TReadRequest> read;
        {
            // The fields as typed live only until they are read: a long message's copy less
            // while its line is composed.
            std::string_view rest = Bytes(request, size);
            const auto next = [&](std::string& into) {
                if (rest.size() < 4)
                    return false;
                const auto* b = reinterpret_cast<const unsigned char*>(rest.data());
                const std::size_t length = b[0] | b[1] << 8 | b[2] << 16 | std::size_t(b[3]) << 24;
                rest.remove_prefix(4);
                if (length > rest.size())
                    return false;
                into.assign(rest.substr(0, length));
                rest.remove_prefix(length);
                return true;
            };
            TRequestTexts t;
            t.OpenTags.emplace();
            t.CloseTags.emplace();
            std::string* fields[] = {&t.Message, &t.Size,   &*t.OpenTags, &*t.CloseTags,
                                     &t.Scheme,  &t.Stops,  &t.Limit,     &t.Unit,
                                     &t.Markup,  &t.Element, &t.Escape};
            for (std::string* field : fields)
                if (!next(*field)) {
                    Result = Refusal("request");
                    return 1;
                }
            // An empty limit field is no limit.
            if (t.Limit.empty())
                t.Limit = "0";
            if (std::size_t limit = 0; !ReadLimit(t.Limit, limit))
                LimitRead = static_cast<long long>(limit);
            read = ReadRequest(t);
        }
        if (const auto* error = std::get_if<TRequestError>(&*read)) {
            ErrorField = RequestPosition(error->Field);
            Result = "{\"fault\":";
            Json(Result, FaultName(error->Fault));
            Result += ",\"field\":" + std::to_string(ErrorField) + ",\"text\":";
            Json(Result, PrintableText(error->Text));
            Result += ",\"number\":" + std::to_string(error->Number) + "}";
            ErrorNumber = error->Fault == TRequestFault::BadColour ? error->Number : 0;
            return 1;
        }
        const TLineRequest& line = std::get<TLineRequest>(*read);
        // Without a limit no line is refused for its length: the kept one can go first.
        if (replacesKept && line.Limit.Max == 0)
            std::string().swap(Kept);
        Result = ComposeLineSeeded(line, seed, &Fit);
        return 0;
    } catch (const TLineTooLong& e) {
        Result = "{\"fault\":\"tooLong\",\"needed\":" + std::to_string(e.Needed) +
                 ",\"unit\":" + (e.Limit.Unit == TCountUnit::Bytes ? "\"bytes\"" : "\"utf16\"") +
                 ",\"max\":" + std::to_string(e.Limit.Max) + "}";
    } catch (const std::bad_alloc&) {
        Result = Refusal("memory");
    } catch (const std::exception& e) {
        Result = Refusal("other", e.what());
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* PestroslovResult() {
    return Result.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t PestroslovResultSize() {
    return Result.size();
}
// The last line's counts: the message's characters, the colour elements, the line's length
// in the limit's unit.
EMSCRIPTEN_KEEPALIVE std::size_t PestroslovFitCharacters() {
    return Fit.Characters;
}
EMSCRIPTEN_KEEPALIVE std::size_t PestroslovFitElements() {
    return Fit.Elements;
}
EMSCRIPTEN_KEEPALIVE std::size_t PestroslovFitLength() {
    return Fit.Length;
}
// The result's length in UTF-16 code units, so that the page need not decode a long line
// whole to count it: every byte that starts a character counts one, a four-byte one two.
EMSCRIPTEN_KEEPALIVE std::size_t PestroslovResultUtf16Length() {
    std::size_t units = 0;
    for (const char c : Result) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}
// The field the last refusal was about, by its place in the request (-1: none), and the
// colour stop at fault (from 1; 0: none).
EMSCRIPTEN_KEEPALIVE int PestroslovErrorField() {
    return ErrorField;
}
EMSCRIPTEN_KEEPALIVE std::size_t PestroslovErrorNumber() {
    return ErrorNumber;
}
// The limit as the request reader read it (0: none), or -1 where it refused the field.
EMSCRIPTEN_KEEPALIVE double PestroslovLimit() {
    return static_cast<double>(LimitRead);
}

// Reads a line in the markup of kMarkups' row `markup` as its target shows it, with the
// window's preview's readers: the runs of its first `shown` UTF-16 units and the characters a
// reader sees in all of it, as JSON: {"visible":N,"cut":false,"runs":[[text, colour,
// background, styles, pixels], ...]}, a colour "#RRGGBB" or "" for the chat's own, the styles
// letters of "biusm" (bold, italic, underline, strike, monospace), pixels 0 for the usual size.
// A markup that reads as HTML gives its line as plain text.
EMSCRIPTEN_KEEPALIVE const char* PestroslovRead(std::size_t markup, const char* line,
                                                std::size_t size, std::size_t shown) {
    Reading.clear();
    try {
        const TMarkup read =
            markup < std::size(kMarkups) ? kMarkups[markup].Markup : TMarkup::Template;
        const MarkupReaders::TReading reading =
            MarkupReaders::ReadLine(read, Utf16(Bytes(line, size)), shown);
        Reading = "{\"visible\":" + std::to_string(reading.Visible) +
                  ",\"cut\":" + (reading.Cut ? "true" : "false") + ",\"runs\":[";
        for (const MarkupReaders::TRun& run : reading.Runs) {
            const MarkupReaders::TStyle& style = run.Style;
            Reading += &run == reading.Runs.data() ? "[" : ",[";
            Json(Reading, Utf8(run.Text));
            Reading += ",";
            Json(Reading, style.Colour ? FormatRgb(*style.Colour) : "");
            Reading += ",";
            Json(Reading, style.Background ? FormatRgb(*style.Background) : "");
            std::string styles;
            for (const auto& [on, letter] : {std::pair{style.Bold, 'b'}, {style.Italic, 'i'},
                                             {style.Underline, 'u'}, {style.Strike, 's'},
                                             {style.Monospace, 'm'}})
                if (on)
                    styles += letter;
            Reading += ",";
            Json(Reading, styles);
            Reading += "," + std::to_string(style.PixelSize) + "]";
        }
        Reading += "]}";
    } catch (const std::exception&) {
        // No reading: the page shows the line as it is.
        Reading.clear();
    }
    return Reading.c_str();
}
EMSCRIPTEN_KEEPALIVE std::size_t PestroslovReadSize() {
    return Reading.size();
}

// The result kept as it is for the page to read again (a long line, whose box and preview
// show a part): its bytes stay where this returns until the next Keep or DropKept.
EMSCRIPTEN_KEEPALIVE const char* PestroslovKeep() {
    Kept = std::move(Result);
    Result.clear();
    return Kept.data();
}
EMSCRIPTEN_KEEPALIVE void PestroslovDropKept() {
    std::string().swap(Kept);
}
// The kept line's size: 0 once it is let go (by a Make that replaces it).
EMSCRIPTEN_KEEPALIVE std::size_t PestroslovKeptSize() {
    return Kept.size();
}
// The line's memory back, once the page has its text: a 100,000-character line is megabytes.
EMSCRIPTEN_KEEPALIVE void PestroslovRelease() {
    std::string().swap(Result);
    std::string().swap(Reading);
}
}
