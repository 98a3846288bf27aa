// Composer throughput against its floor: a memcpy of as many bytes as the line has; and the
// time to plan a long line under the chat's limit in every markup but HTML.
#include "chattext.h"
#include "composer.h"
#include "detail/characters.h"
#include "markups/markupstream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Upper bound for a message, not its exact size, since Repeat adds whole units only.
constexpr std::size_t kMessageBytes = 1 << 20;

// Stops before a copy would pass kMessageBytes, so no UTF-8 sequence or emoji is cut in half. The
// 16-byte ASCII unit fits exactly 65,536 times. The unit must not be empty, or the loop would not
// end.
std::string Repeat(const std::string& unit) {
    std::string s;
    while (s.size() + unit.size() <= kMessageBytes)
        s += unit;
    return s;
}

const std::map<std::string, std::string>& Messages() {
    static const std::map<std::string, std::string> messages = {
        {"ascii", Repeat("Hello, chat! <3 ")},
        {"cyrillic", Repeat("Привет Вам Всем! ")},
        {"emoji", Repeat("Hi \U0001F44B\U0001F3FD ой \U0001F1F7\U0001F1FA "
                         "\U0001F468\u200D\U0001F469\u200D\U0001F467 e\u0301! ")},
    };
    return messages;
}

// Own colours through three stops, beside the fixed schemes.
TLineRequest Request(TLineScheme scheme, const std::string& message) {
    return {
        .Message = message, .Scheme = scheme, .Stops = {{255, 0, 0}, {255, 200, 0}, {0, 0, 255}}};
}

void Compose(benchmark::State& state, TLineScheme scheme, const std::string& message) {
    // Built before the loop, so that the timing covers composing alone.
    const TLineRequest r = Request(scheme, message);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The fixed seed gives the random scheme the same line every time, and main measures the
        // size for the memcpy floor with the same seed.
        std::string line = ComposeLineSeeded(r, 1);
        bytes = line.size();
        benchmark::DoNotOptimize(line.data());
    }
    // Counts the bytes of the finished line, not of the message. This yields the bytes_per_second
    // counter that TRatioReporter collects.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
    state.counters["line_MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void Memcpy(benchmark::State& state, std::size_t bytes) {
    // Filling both buffers here touches their pages before the timing starts.
    std::vector<char> from(bytes, 'x'), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

// The texts planned: chat text; chat text with the markups' own signs in every few words
// (the characters that end an element or guard a comma: [b] &l <3 \\ ,5 §a); those signs
// dense among letters at random; and a pattern over and over, which puts them evenly spaced,
// where the answer falls at a resonance of the runs with the pattern.
enum TText { Chat, Marked, Dense, Repeated };
// Indexed by TText, so the order must follow the enum.
constexpr const char* kTextNames[] = {"", "-marked", "-dense", "-repeated"};

// Makes more text than needed, then cuts it after the given number of characters, so that the
// kinds are compared at equal length.
std::string PlannedText(std::size_t characters, TText kind) {
    std::string text;
    if (kind == Chat || kind == Marked) {
        text = ChatText(characters * 3);
    } else if (kind == Dense) {
        // No piece takes more than two bytes a character, so twice as many bytes as characters is
        // always enough.
        static const char* const kPieces[] = {"a", "b",      " ", "[",  "&", ",5", "x",
                                              "y", "\u00A7", "<", "\\", "1", "2",  ",",
                                              "z", "w",      "q", "r",  "s", "t"};
        std::uint32_t state = 7;
        while (text.size() < characters * 2) {
            // The same generator as ChatText's, from another fixed seed, so the text is the same
            // every run. The shift drops the low bits, which vary least in such a generator.
            state = state * 1664525u + 1013904223u;
            text += kPieces[(state >> 8) % std::size(kPieces)];
        }
    } else {
        while (text.size() < characters * 2)
            text += ",5x[&";
    }
    if (kind == Marked) {
        static const char* const kSigns[] = {"[b]", "&l", "<3", "\\", ",5", "\u00A7a"};
        std::string out;
        std::size_t words = 0, sign = 0;
        // Going byte by byte is fine, as a space byte never occurs inside a longer UTF-8 sequence.
        // A sign follows every fourth space: [b] after the 4th, &l after the 8th, and the six
        // start over after the 24th. The space added behind a sign goes to the output only and is
        // not counted.
        for (const char c : text) {
            out += c;
            if (c == ' ' && ++words % 4 == 0)
                out += std::string(kSigns[sign++ % std::size(kSigns)]) + " ";
        }
        text = std::move(out);
    }
    std::size_t seen = 0, cut = text.size();
    TCharacters walk;
    // The test holds once, at the first character beyond those wanted: for 3 characters, at the
    // fourth call, when seen is 3. Its offset becomes the cut, so the text ends on a whole
    // character. A text with no more characters than that keeps its full length.
    walk.Walk(text, true, [&](const unsigned char* ch, std::size_t) {
        if (seen++ == characters)
            cut = std::min(
                cut, static_cast<std::size_t>(reinterpret_cast<const char*>(ch) - text.data()));
    });
    text.resize(cut);
    return text;
}

// A request in a markup whose limit is half its line without one: about half the characters
// get an element of their own.
TLineRequest Limited(TMarkup markup, TLineScheme scheme, std::string message) {
    TLineRequest r = Request(scheme, message);
    r.Markup = markup;
    r.OpenTags = std::string(MarkupInfo(markup).OpenTags);
    r.CloseTags = std::string(MarkupInfo(markup).CloseTags);
    if (markup == TMarkup::Template)
        r.Element = "[c={r},{g},{b}]{c}[/c]";
    // Must come last: the line is composed with the markup, tags and element set above and with no
    // limit yet, and half its length becomes the limit. The seed is the one PlanLine uses.
    r.Limit = {LengthIn(ComposeLineSeeded(r, 1), TCountUnit::Utf16) / 2, TCountUnit::Utf16};
    return r;
}

void PlanLine(benchmark::State& state, const TLineRequest& r) {
    TLineFit fit;
    for (auto _ : state) {
        // A new stream each time, so that no plan profits from state left by the one before.
        TMarkupStream stream;
        stream.Seed(1);
        fit = stream.Plan(r);
        benchmark::DoNotOptimize(fit);
    }
    // Every iteration plans the same request, so the last fit stands for all.
    state.counters["characters"] = static_cast<double>(fit.Characters);
    state.counters["elements"] = static_cast<double>(fit.Elements);
}

void RegisterPlans() {
    struct TCase {
        TLineScheme Scheme;
        TText Text;
        std::vector<TMarkup> Markups;
    };
    std::vector<TMarkup> all;
    for (const TMarkupInfo& info : kMarkups)
        if (info.Markup != TMarkup::Html)
            all.push_back(info.Markup);
    const std::vector<TMarkup> withSigns = {TMarkup::Css, TMarkup::BbCode, TMarkup::MiniMessage,
                                            TMarkup::Ampersand, TMarkup::Irc};
    const TCase cases[] = {
        {lsGold, Chat, all},
        {lsRandom, Chat, {TMarkup::Ansi, TMarkup::Ansi256}},
        {lsOwn, Chat, {TMarkup::Ansi, TMarkup::Ansi256, TMarkup::Template}},
        {lsGold, Marked, withSigns},
        {lsGold, Dense, withSigns},
        {lsGold, Repeated, withSigns},
    };
    for (const std::size_t characters : {std::size_t{100'000}, std::size_t{1'000'000}})
        for (const TText text : {Chat, Marked, Dense, Repeated}) {
            // Made once for each size and kind, and shared by the cases that use it.
            const std::string message = PlannedText(characters, text);
            for (const TCase& c : cases) {
                if (c.Text != text)
                    continue;
                for (const TMarkup markup : c.Markups) {
                    const std::string name = "Plan/" + std::string(MarkupInfo(markup).Name) + "/" +
                                             std::string(SchemeInfo(c.Scheme).Name) +
                                             kTextNames[text] + "/" + std::to_string(characters);
                    // Limited composes the whole line here, at registration, so that cost stays
                    // out of the timed plans.
                    benchmark::RegisterBenchmark(name.c_str(), PlanLine,
                                                 Limited(markup, c.Scheme, message))
                        ->Unit(benchmark::kMillisecond)
                        ->Repetitions(3)
                        ->ReportAggregatesOnly(true);
                }
            }
        }
}

// Prints the usual table, then each composition's speed as a share of its floor.
class TRatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Plans set no bytes processed, so they have no such counter and are left out.
        for (const auto& run : runs)
            if (const auto speed = run.counters.find("bytes_per_second");
                speed != run.counters.end())
                Speed[run.benchmark_name()] = speed->second;
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %12s %12s %8s\n", "composition", "MB/s", "floor MB/s", "ratio");
        for (const auto& [name, speed] : Speed) {
            // True only for names that begin with the prefix, which is 8 characters long; the rest
            // of the name finds the matching Memcpy run. A composition at 500 MB/s over a floor of
            // 10,000 prints 5.0%.
            if (name.rfind("Compose/", 0) != 0)
                continue;
            const double floor = Speed["Memcpy/" + name.substr(8)];
            std::printf("%-26s %12.0f %12.0f %7.1f%%\n", name.substr(8).c_str(), speed / 1e6,
                        floor / 1e6, 100 * speed / floor);
        }
    }

  private:
    std::map<std::string, double> Speed;
};

} // namespace

int main(int argc, char** argv) {
    for (const TLineScheme scheme : {lsGold, lsRandom, lsOwn, lsTags})
        for (const auto& [textName, message] : Messages()) {
            const std::string name = std::string(SchemeInfo(scheme).Name) + "/" + textName;
            // Composed once, untimed, to learn how many bytes the floor must copy.
            const std::size_t bytes = ComposeLineSeeded(Request(scheme, message), 1).size();
            // Both names must end alike, as the reporter pairs them by what follows the prefix.
            benchmark::RegisterBenchmark(("Compose/" + name).c_str(), Compose, scheme, message)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Memcpy/" + name).c_str(), Memcpy, bytes)
                ->Unit(benchmark::kMillisecond);
        }
    RegisterPlans();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
