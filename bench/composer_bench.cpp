// Composer throughput against its floor: a memcpy of as many bytes as the line has.
#include "composer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMessageBytes = 1 << 20;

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
    return {.Message = message, .Scheme = scheme, .Stops = {{255, 0, 0}, {255, 200, 0}, {0, 0, 255}}};
}

void Compose(benchmark::State& state, TLineScheme scheme, const std::string& message) {
    const TLineRequest r = Request(scheme, message);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string line = ComposeLineSeeded(r, 1);
        bytes = line.size();
        benchmark::DoNotOptimize(line.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
    state.counters["line_MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void Memcpy(benchmark::State& state, std::size_t bytes) {
    std::vector<char> from(bytes, 'x'), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

// Prints the usual table, then each composition's speed as a share of its floor.
class TRatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            Speed[run.benchmark_name()] = run.counters.at("bytes_per_second");
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %12s %12s %8s\n", "composition", "MB/s", "floor MB/s", "ratio");
        for (const auto& [name, speed] : Speed) {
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
            const std::size_t bytes = ComposeLineSeeded(Request(scheme, message), 1).size();
            benchmark::RegisterBenchmark(("Compose/" + name).c_str(), Compose, scheme, message)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Memcpy/" + name).c_str(), Memcpy, bytes)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
