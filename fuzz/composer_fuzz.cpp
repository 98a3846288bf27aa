// Feeds the composer arbitrary requests and checks what every line must be: its frame, one
// colour element per character (grapheme cluster, found here independently of the
// composer's fast paths, straight from ICU's iterator), the characters whole and in order,
// six upper-case hex digits per colour, the waves' channel sequences and the random
// channels' range; and that TLineComposer, given the message cut where the fuzzer chooses,
// writes the same bytes. Own colours meet their end stops exactly, and one composer kept for
// every input writes their line; with a limit, the line fits it with the most elements that can, in
// runs of whole characters. A browser's parser reads every coloured line, with a limit or
// without, as the frame's elements and the colours' alone, showing the message's text.
#include "composer.h"
#include "htmlreader.h"
#include "markupreaders.h"
#include "streamed.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, std::size_t at = 0) {
    std::fprintf(stderr, "invariant broken: %s (near element %zu)\n", what, at);
    std::abort();
}

void Check(bool ok, const char* what, std::size_t at = 0) {
    if (!ok)
        Fail(what, at);
}

// Extended grapheme clusters by ICU's iterator over each run of valid UTF-8 on its own;
// every byte that is not valid UTF-8 stands alone, and a cluster longer than the longest
// character is cut at the last code point that fits, the rest segmented anew.
std::vector<std::string_view> Characters(std::string_view text) {
    static const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            Fail("no ICU character iterator");
        return it;
    }();
    const auto bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<std::int32_t>(text.size());
    std::vector<std::string_view> out;
    std::int32_t i = 0;
    while (i < size) {
        std::int32_t runEnd = i, next = i;
        for (UChar32 c = 0; runEnd < size; runEnd = next) {
            U8_NEXT(bytes, next, size, c);
            if (c < 0)
                break;
        }
        if (runEnd == i) {
            out.push_back(text.substr(static_cast<std::size_t>(i), 1));
            ++i;
            continue;
        }
        while (i < runEnd) {
            UErrorCode status = U_ZERO_ERROR;
            UText ut = UTEXT_INITIALIZER;
            utext_openUTF8(&ut, text.data() + i, runEnd - i, &status);
            iterator->setText(&ut, status);
            std::int32_t end = i + iterator->next();
            utext_close(&ut);
            if (static_cast<std::size_t>(end - i) > kLongestCharacter) {
                end = i + static_cast<std::int32_t>(kLongestCharacter);
                while (U8_IS_TRAIL(bytes[end]))
                    --end;
            }
            out.push_back(
                text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(end - i)));
            i = end;
        }
    }
    return out;
}

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Value of a moving wave channel for the character at `index`: a triangle from 80 up to
// the peak and back, 20 a step.
int WaveValue(std::size_t index, int period) {
    const int k = static_cast<int>(index % static_cast<std::size_t>(period));
    return 80 + 20 * std::min(k, period - k);
}


// The line's length as the chat counts it: UTF-16 units of valid UTF-8, one for each byte
// that is not.
std::size_t Length(std::string_view text, TCountUnit unit) {
    if (unit == TCountUnit::Bytes)
        return text.size();
    const auto bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<std::int32_t>(text.size());
    std::size_t units = 0;
    for (std::int32_t i = 0; i < size;) {
        UChar32 c;
        const std::int32_t from = i;
        U8_NEXT(bytes, i, size, c);
        if (c < 0) {
            i = from + 1;
            ++units;
        } else {
            units += c > 0xFFFF ? 2 : 1;
        }
    }
    return units;
}

// A run's text as its element holds it: '<' and '&' as entities.
std::string Escaped(std::string_view run) {
    std::string out;
    for (const char c : run)
        out += c == '<' ? "&lt;" : c == '&' ? "&amp;" : std::string(1, c);
    return out;
}

// The elements of a coloured line hold the characters in order, in runs of whole
// characters whose lengths differ by at most one (each of n / k or one more); where they
// share elements, with their '<' and '&' as entities.
void CheckRuns(const TLineRequest& r, std::string_view line,
               const std::vector<std::string_view>& characters, std::size_t k) {
    const std::string head = "<font size=" + r.SizeText + ">" + r.OpenTags;
    const std::string tail = r.CloseTags + "</font>";
    Check(line.size() >= head.size() + tail.size() && line.starts_with(head) &&
              line.ends_with(tail),
          "the frame");
    const std::string_view open = "<font color=\"#";
    const std::size_t end = line.size() - tail.size();
    const std::size_t n = characters.size(), q = k ? n / k : 0;
    std::size_t at = head.size(), c = 0, offset = 0;
    for (std::size_t i = 0; i < k; ++i) {
        Check(line.compare(at, open.size(), open) == 0, "colour element opener", i);
        at += open.size() + 6 + 2;
        bool found = false;
        for (const std::size_t m : {q, q + 1}) {
            if (m == 0 || c + m > n)
                continue;
            std::size_t length = 0;
            for (std::size_t j = c; j < c + m; ++j)
                length += characters[j].size();
            const std::string_view run = std::string_view(r.Message).substr(offset, length);
            const std::string text = k < n ? Escaped(run) : std::string(run);
            const std::size_t after = at + text.size() + 7;
            if (after <= end && line.compare(at, text.size(), text) == 0 &&
                line.compare(at + text.size(), 7, "</font>") == 0 &&
                (after == end || line.compare(after, open.size(), open) == 0)) {
                at = after;
                c += m;
                offset += length;
                found = true;
                break;
            }
        }
        Check(found, "a run of whole characters, as even as possible", i);
    }
    Check(c == n && at == end, "every character, and nothing but elements between the tags");
}

// Own colours: the first and last characters on the end stops; a line like any other.
int CheckOwn(const TLineRequest& r, const std::string& line) {
    const auto characters = Characters(r.Message);
    CheckRuns(r, line, characters, characters.size());
    {
        // One composer for every input, as the command line keeps its own: a short message in
        // own colours is written in one walk, the colours kept for lines of one length.
        static TLineComposer composer(0);
        Check(Composed(composer, r) == line, "own colours in one walk: ComposeLine's line");
    }
    if (!characters.empty()) {
        const std::string first = FormatRgb(r.Stops.front()).substr(1);
        const std::string last = FormatRgb(r.Stops.back()).substr(1);
        const std::size_t opener = 11 + r.SizeText.size() + 1 + r.OpenTags.size() + 14;
        Check(line.compare(opener, 6, first) == 0, "the first stop exactly");
        if (characters.size() > 1) {
            const std::size_t lastAt =
                line.size() - r.CloseTags.size() - 7 - 7 - characters.back().size() - 2 - 6;
            Check(line.compare(lastAt, 6, last) == 0, "the last stop exactly");
        }
    }
    return 0;
}

// With a limit: a line within it with the most elements that fit, runs of whole characters
// whose lengths differ by at most one; or, when nothing fits, no line.
int CheckLimit(const TLineRequest& r, std::uint32_t seed) {
    TLineRequest free = r;
    free.Limit = {};
    const std::string unlimited = ComposeLineSeeded(free, seed);
    std::string line;
    TLineFit fit;
    try {
        line = ComposeLineSeeded(r, seed, &fit);
    } catch (const TLineTooLong& e) {
        Check(e.Needed > r.Limit.Max, "refused although it fits");
        if (r.Scheme == lsTags || Characters(r.Message).size() <= 1)
            Check(Length(unlimited, r.Limit.Unit) == e.Needed, "the least a line needs");
        return 0;
    }
    Check(Length(line, r.Limit.Unit) <= r.Limit.Max, "the line within the limit");
    Check(fit.Length == Length(line, r.Limit.Unit), "the length reported");
    if (r.Scheme == lsTags || fit.Elements == fit.Characters) {
        Check(line == unlimited, "every character fits: the line without a limit");
        return 0;
    }
    Check(Length(line, r.Limit.Unit) + 29 > r.Limit.Max, "one more element would fit");
    const auto characters = Characters(r.Message);
    Check(fit.Characters == characters.size(), "the characters counted");
    CheckRuns(r, line, characters, fit.Elements);
    return 0;
}

bool ValidUtf8(std::string_view text) {
    const auto bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < size;) {
        UChar32 c;
        U8_NEXT(bytes, i, size, c);
        if (c < 0)
            return false;
    }
    return true;
}

// The command line's entry, the message cut where the fuzzer chooses: ComposeLine's line, or
// nothing at all when it cannot fit.
void CheckComposer(const TLineRequest& r, std::uint32_t seed,
                   const std::vector<std::size_t>& cuts) {
    std::string line;
    bool fits = true;
    try {
        line = ComposeLineSeeded(r, seed);
    } catch (const TLineTooLong&) {
        fits = false;
    } catch (const std::invalid_argument&) {
        return;
    }
    TLineComposer composer(seed);
    TStringSink sink;
    composer.Begin(r, sink);
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        composer.Write(std::string_view(r.Message).substr(from, cut - from));
        from = cut;
    }
    try {
        composer.End(std::string_view(r.Message).substr(from));
        Check(fits, "the composer made a line that cannot fit");
        Check(sink.Out == line, "the composer, cut anywhere: ComposeLine's line");
    } catch (const TLineTooLong&) {
        Check(!fits, "the composer refused a line that fits");
        Check(sink.Out.empty(), "a refused line writes nothing");
    }
}

// A coloured line in a markup but HTML's, with the markup's own frame and tags, read back by
// the markup's own reader, which follows the target's rules: nothing acts beyond colours and
// bold, the text shown is the message (in the visible forms of the codes it cannot carry),
// and no fewer colour codes open elements than the composer said. MiniMessage does not refuse
// the line and nests no deeper than its tag and a colour; the game's codes are read forwards,
// each "§" taking the character after it, once the server has turned "&" codes into "§" ones;
// JSON is parsed by a real JSON parser, the plain message's line too.
void ReadMarkupBack(const TLineRequest& given, std::uint32_t seed) {
    if ((given.Scheme == lsTags && given.Markup != TMarkup::Json) ||
        given.Markup == TMarkup::Template || MarkupInfo(given.Markup).ReadsAsHtml)
        return;
    TLineRequest r = given;
    r.SizeText = "3";
    r.OpenTags = std::string(MarkupInfo(r.Markup).OpenTags);
    r.CloseTags = std::string(MarkupInfo(r.Markup).CloseTags);
    TLineFit fit;
    std::string line;
    try {
        line = ComposeLineSeeded(r, seed, &fit);
    } catch (const std::exception&) {
        return; // too long for the limit, or own colours without stops: seen above
    }
    const std::string_view name = MarkupInfo(r.Markup).Name;
    const markupreaders::TReading read = markupreaders::ReadLine(name, line);
    if (r.Markup == TMarkup::MiniMessage) {
        Check(!markupreaders::MiniMessageRefusal(line),
              "MiniMessage refuses the line: a section sign before a code letter");
        Check(read.Depth <= 2, "MiniMessage's tags nest deeper than the tag and a colour");
    }
    Check(read.Strays.empty(), "a markup's line read back: something acts beyond colours");
    Check(read.Text() == markupreaders::Visible(name, r.Message),
          "a markup's line read back: the message's text");
    if (r.Scheme != lsTags)
        Check(read.Elements() >= fit.Elements, "a markup's line read back: its colour codes");
}

// The template's {c} escaped as JSON, in the game's JSON text written by hand: the JSON
// parser reads the line, and its text is the message.
void ReadTemplateJsonBack(const TLineRequest& given, std::uint32_t seed) {
    if (given.Scheme == lsTags)
        return;
    TLineRequest r = given;
    r.Markup = TMarkup::Template;
    r.Element = R"(,{{"text":"{c}","color":"#{hex}"}})";
    r.ElementEscape = TElementEscape::Json;
    r.OpenTags = "[\"\"";
    r.CloseTags = "]";
    std::string line;
    try {
        line = ComposeLineSeeded(r, seed);
    } catch (const std::exception&) {
        return;
    }
    const markupreaders::TReading read = markupreaders::ReadJson(line);
    Check(read.Strays.empty(), "the template's JSON read back: not JSON, or more than text");
    Check(read.Text() == markupreaders::Visible("json", r.Message),
          "the template's JSON read back: the message's text");
}

// The same request in another markup, chosen by the message so that the inputs keep their
// form: the composer cut anywhere writes ComposeLine's line, which keeps to the limit with
// the length it reports, and has as many elements as without a limit when all fit.
void CheckMarkup(const TLineRequest& given, std::uint32_t seed,
                 const std::vector<std::size_t>& cuts) {
    TLineRequest r = given;
    const std::size_t pick = (r.Message.size() + r.OpenTags.size()) % (std::size(kMarkups) - 1);
    r.Markup = kMarkups[pick + 1].Markup;
    if (r.Markup == TMarkup::Template)
        r.Element = "[" + r.SizeText + "{hex}]{c}<{r},{g},{b}>";
    if (TemplateError(r.Element) && r.Markup == TMarkup::Template)
        r.Element = "{c}{hex}";
    CheckComposer(r, seed, cuts);
    TLineFit fit;
    std::string line;
    try {
        line = ComposeLineSeeded(r, seed, &fit);
    } catch (const TLineTooLong& e) {
        Check(r.Limit.Max > 0 && e.Needed > r.Limit.Max,
              "a markup's line refused although it fits");
        return;
    } catch (const std::invalid_argument&) {
        // Own colours without good stops, a template that is not one, or tags the markup
        // cannot take: JSON's that are not styles it knows, IRC's with a NUL.
        Check(r.Scheme == lsOwn || r.Markup == TMarkup::Template ||
                  TagsError(r.Markup, r.OpenTags, r.CloseTags),
              "a good request refused");
        return;
    }
    if (r.Limit.Max) {
        Check(Length(line, r.Limit.Unit) <= r.Limit.Max, "a markup's line within the limit");
        Check(fit.Length == Length(line, r.Limit.Unit), "a markup's length reported");
        Check(fit.Elements <= fit.Characters && (fit.Characters == 0 || fit.Elements >= 1),
              "a markup's elements");
    }
    if (r.Scheme != lsTags)
        Check(fit.Characters == Characters(r.Message).size(), "a markup's characters counted");
    ReadMarkupBack(r, seed);
    if (r.Markup == TMarkup::Template)
        ReadTemplateJsonBack(r, seed);
}

void CheckReadBack(const TLineRequest& given, std::uint32_t seed) {
    if (given.Scheme == lsTags)
        return;
    TLineRequest r = given;
    r.SizeText = "3";
    r.OpenTags = "<b>";
    r.CloseTags = "</b>";
    std::string line;
    try {
        line = ComposeLineSeeded(r, seed);
    } catch (const TLineTooLong&) {
        return;
    }
    const TReadBack read = ReadBack(line);
    Check(read.Strays.empty(), "typed markup stays text: no element but ours");
    if (ValidUtf8(r.Message))
        Check(read.Text == ShownText(r.Message), "the text shown is the message");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    TLineRequest r;
    r.Scheme = static_cast<TLineScheme>(input.ConsumeIntegralInRange<int>(lsGold, lsOwn));
    const auto seed = input.ConsumeIntegral<std::uint32_t>();
    if (r.Scheme == lsOwn)
        for (std::size_t n = input.ConsumeIntegralInRange<std::size_t>(2, 16); n > 0; --n)
            r.Stops.push_back({input.ConsumeIntegral<std::uint8_t>(),
                               input.ConsumeIntegral<std::uint8_t>(),
                               input.ConsumeIntegral<std::uint8_t>()});
    if (input.ConsumeBool())
        r.Limit = {input.ConsumeIntegralInRange<std::size_t>(0, 3000),
                   input.ConsumeBool() ? TCountUnit::Bytes : TCountUnit::Utf16};
    r.SizeText = input.ConsumeRandomLengthString(8);
    r.OpenTags = input.ConsumeRandomLengthString(16);
    r.CloseTags = input.ConsumeRandomLengthString(16);
    const bool endWithRest = input.ConsumeBool();
    std::vector<std::uint16_t> cutsAt(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (auto& at : cutsAt)
        at = input.ConsumeIntegral<std::uint16_t>();
    r.Message = input.ConsumeRemainingBytesAsString();

    CheckReadBack(r, seed);
    std::vector<std::size_t> cuts;
    for (auto at : cutsAt)
        cuts.push_back(at % (r.Message.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    CheckComposer(r, seed, cuts);
    CheckMarkup(r, seed, cuts);
    if (r.Limit.Max)
        return CheckLimit(r, seed);
    const std::string line = ComposeLineSeeded(r, seed);
    if (r.Scheme == lsOwn) {
        Check(Streamed(r, seed, cuts, !endWithRest) == line,
              "own colours counted, then streamed, cut anywhere: ComposeLine's line");
        return CheckOwn(r, line);
    }
    Check(Streamed(r, seed, cuts, !endWithRest) == line,
          "the stream, cut anywhere, writes ComposeLine's line");
    if (r.Scheme == lsTags) {
        Check(line == r.OpenTags + r.Message + r.CloseTags + r.CloseTags + "</font>", "tags line");
        return 0;
    }
    if (r.Scheme == lsRandom)
        Check(ComposeLineSeeded(r, seed) == line, "a seed reproduces its line");

    const std::string head = "<font size=" + r.SizeText + ">" + r.OpenTags;
    const std::string tail = r.CloseTags + "</font>";
    Check(line.size() >= head.size() + tail.size(), "line too short");
    Check(line.compare(0, head.size(), head) == 0, "size opener and opening tags");
    Check(line.compare(line.size() - tail.size(), tail.size(), tail) == 0,
          "closing tags and font closer");

    const std::string_view open = "<font color=\"#";
    std::size_t at = head.size();
    const auto characters = Characters(r.Message);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        Check(line.compare(at, open.size(), open) == 0, "colour element opener", i);
        at += open.size();
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            const int high = Hex(line[at + 2 * c]), low = Hex(line[at + 2 * c + 1]);
            Check(high >= 0 && low >= 0, "six upper-case hex digits", i);
            rgb[c] = high * 16 + low;
        }
        at += 6;
        Check(line.compare(at, 2, "\">") == 0, "colour element middle", i);
        at += 2;
        Check(line.compare(at, characters[i].size(), characters[i]) == 0, "the character, whole",
              i);
        at += characters[i].size();
        Check(line.compare(at, 7, "</font>") == 0, "colour element closer", i);
        at += 7;

        const int gold = WaveValue(i, 12), pink = WaveValue(i, 14);
        switch (r.Scheme) {
        case lsGold:
            Check(rgb[0] == gold && rgb[1] == gold && rgb[2] == 0, "gold wave", i);
            break;
        case lsSilver:
            Check(rgb[0] == 0 && rgb[1] == gold && rgb[2] == gold, "silver wave", i);
            break;
        case lsPink:
            Check(rgb[0] == pink && rgb[1] == 0 && rgb[2] == pink, "pink wave", i);
            break;
        case lsGreen:
            Check(rgb[0] == 0 && rgb[1] == gold && rgb[2] == 0, "green wave", i);
            break;
        default:
            for (int v : rgb)
                Check(v >= 60 && v <= 255, "random channel within 60..255", i);
        }
    }
    Check(at == line.size() - tail.size(), "nothing but the elements between the tags");
    return 0;
}
