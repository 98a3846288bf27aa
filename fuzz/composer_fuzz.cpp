// Feeds the composer arbitrary requests and checks what every line must be: its frame, one
// colour element per character (grapheme cluster, found here independently of the
// composer, straight from utf8proc), the characters whole and in order, six upper-case hex
// digits per colour, the waves' channel sequences and the random channels' range.
#include "composer.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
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

// Extended grapheme clusters by asking utf8proc about every pair of code points; every
// byte that is not valid UTF-8 stands alone.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> out;
    auto bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::size_t start = 0, i = 0;
    utf8proc_int32_t state = 0, previous = 0;
    bool previousValid = false;
    while (i < text.size()) {
        utf8proc_int32_t cp;
        const auto n =
            utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
        if (n < 0) {
            if (i > start)
                out.push_back(text.substr(start, i - start));
            out.push_back(text.substr(i, 1));
            start = ++i;
            previousValid = false;
            state = 0;
            continue;
        }
        if (previousValid && utf8proc_grapheme_break_stateful(previous, cp, &state)) {
            out.push_back(text.substr(start, i - start));
            start = i;
        }
        previous = cp;
        previousValid = true;
        i += static_cast<std::size_t>(n);
    }
    if (i > start)
        out.push_back(text.substr(start, i - start));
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    TLineRequest r;
    r.Scheme = static_cast<TLineScheme>(input.ConsumeIntegralInRange<int>(lsGold, lsTags));
    const auto seed = input.ConsumeIntegral<std::uint32_t>();
    r.SizeText = input.ConsumeRandomLengthString(8);
    r.OpenTags = input.ConsumeRandomLengthString(16);
    r.CloseTags = input.ConsumeRandomLengthString(16);
    r.Message = input.ConsumeRemainingBytesAsString();

    const std::string line = ComposeLineSeeded(r, seed);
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
