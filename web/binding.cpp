// The composer's face to the page: plain C entry points over bytes, called from page.js.
// Text comes in as UTF-8 made by TextEncoder (a lone surrogate is U+FFFD by then, as the
// desktop's QString::toStdString makes it), never as embind strings. Every refusal comes
// back as a message for the page, never as an abort.
#include "composer.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace {

std::string Result; // the line, or the message of what went wrong
TLineFit Fit;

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

// A frame text may not break the line in two, as the command line says of its options.
bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos || text.find("\u2028") != text.npos ||
           text.find("\u2029") != text.npos;
}

std::string CountWord(TCountUnit unit) {
    return unit == TCountUnit::Bytes ? "байтов UTF-8" : "знаков UTF-16";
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

// Composes one line. 0: the line is in the result; 1: the result is the message of what
// is wrong (a tag, a colour, a template, a line the limit cannot hold). `stops` is a
// comma-separated list of #RRGGBB or #RGB, read only for own colours; `unit` 0 counts UTF-16
// code units, 1 UTF-8 bytes; `escape` is the template's {c} escaping, by its kElementEscapes
// index.
EMSCRIPTEN_KEEPALIVE int PestroslovCompose(const char* message, std::size_t messageSize,
                                           const char* size, std::size_t sizeSize,
                                           const char* open, std::size_t openSize,
                                           const char* close, std::size_t closeSize,
                                           int scheme, const char* stops, std::size_t stopsSize,
                                           double limit, int unit, int markup,
                                           const char* element, std::size_t elementSize,
                                           int escape, std::uint32_t seed) {
    Fit = {};
    Result.clear();
    try {
        if (scheme < 0 || scheme >= static_cast<int>(std::size(kSchemes)) || markup < 0 ||
            markup >= static_cast<int>(std::size(kMarkups)) || escape < 0 ||
            escape >= static_cast<int>(std::size(kElementEscapes))) {
            Result = "Нет такой схемы или разметки";
            return 1;
        }
        if (!(limit >= 0 && limit <= static_cast<double>(TChatLimit::kMost)) ||
            limit != static_cast<double>(static_cast<std::size_t>(limit))) {
            Result = "Предел строки — целое число от 0 до " + std::to_string(TChatLimit::kMost);
            return 1;
        }
        TLineRequest request;
        request.Message = std::string(Bytes(message, messageSize));
        request.SizeText = std::string(Bytes(size, sizeSize));
        request.Scheme = static_cast<TLineScheme>(scheme);
        request.Markup = static_cast<TMarkup>(markup);
        request.Limit = {static_cast<std::size_t>(limit),
                         unit == 1 ? TCountUnit::Bytes : TCountUnit::Utf16};
        const TMarkupInfo& info = MarkupInfo(request.Markup);
        const std::string_view tags[2] = {Bytes(open, openSize), Bytes(close, closeSize)};
        std::string* into[2] = {&request.OpenTags, &request.CloseTags};
        for (int i = 0; i < 2; ++i) {
            const char* which = i == 0 ? "Открытые тэги" : "Закрытые тэги";
            std::string bytes(tags[i]);
            if (info.EscapedTags) {
                std::string error;
                const auto read = ReadEscapes(tags[i], &error);
                if (!read) {
                    Result = std::string(which) + ": " + error;
                    return 1;
                }
                bytes = *read;
            }
            if (HasLineBreak(bytes) || HasLineBreak(request.SizeText)) {
                Result = std::string(which) + " и размер — без переносов строки";
                return 1;
            }
            const auto wrong = TagsError(request.Markup, i == 0 ? bytes : std::string(),
                                         i == 1 ? bytes : std::string());
            if (wrong) {
                Result = std::string(which) + ": " + *wrong;
                return 1;
            }
            *into[i] = std::move(bytes);
        }
        if (request.Markup == TMarkup::Template) {
            request.Element = std::string(Bytes(element, elementSize));
            request.ElementEscape = static_cast<TElementEscape>(escape);
            if (const auto error = TemplateError(request.Element)) {
                Result = "Шаблон: " + *error;
                return 1;
            }
        }
        if (request.Scheme == lsOwn) {
            std::string_view list = Bytes(stops, stopsSize);
            for (;;) {
                const std::size_t comma = list.find(',');
                std::string_view stop = list.substr(0, comma);
                while (stop.starts_with(' '))
                    stop.remove_prefix(1);
                while (stop.ends_with(' '))
                    stop.remove_suffix(1);
                const auto colour = ParseRgb(stop);
                if (!colour) {
                    Result = "Это не цвет: нужно #RRGGBB или #RGB: " + std::string(stop);
                    return 1;
                }
                request.Stops.push_back(*colour);
                if (comma == std::string_view::npos)
                    break;
                list.remove_prefix(comma + 1);
            }
            if (request.Stops.size() < kMinStops || request.Stops.size() > kMaxStops) {
                Result = "Своих цветов нужно от " + std::to_string(kMinStops) + " до " +
                         std::to_string(kMaxStops);
                return 1;
            }
        }
        Result = ComposeLineSeeded(request, seed, &Fit);
        return 0;
    } catch (const TLineTooLong& e) {
        Result = "Строка не влезет в чат: ей нужно не меньше " + std::to_string(e.Needed) + " " +
                 CountWord(e.Limit.Unit) + ", а предел — " + std::to_string(e.Limit.Max);
    } catch (const std::bad_alloc&) {
        Result = "Не хватило памяти для строки";
    } catch (const std::exception& e) {
        Result = std::string("Строка не сделана: ") + e.what();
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
// The line's memory back, once the page has its text: a 100,000-character line is megabytes.
EMSCRIPTEN_KEEPALIVE void PestroslovRelease() {
    std::string().swap(Result);
}
}
