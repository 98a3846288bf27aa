#include "lineplanner.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using Byte = unsigned char;
using TUnits = std::int64_t; // signed: savings are taken off

// Bytes as a writer puts them.
struct TBytesOut {
    std::string Text, Room;
    void Put(std::string_view text) { Text.append(text); }
    void PutCharacter(const Byte* ch, std::size_t length) {
        Text.append(reinterpret_cast<const char*>(ch), length);
    }
    char* Reserve(std::size_t bytes) {
        Room.resize(std::max(Room.size(), bytes));
        return Room.data();
    }
    void Advance(char* end) { Text.append(Room.data(), end); }
};

// The length of one character as the element writes it, counted alone.
struct TUnitsOut {
    TCountUnit Unit;
    TUnits Units = 0;
    void Put(std::string_view text) { Units += static_cast<TUnits>(LengthIn(text, Unit)); }
    // A character of several bytes is valid UTF-8: a unit for each code point, two beyond
    // U+FFFF. A single byte is one unit, valid or not.
    [[gnu::always_inline]] void PutCharacter(const Byte* ch, std::size_t length) {
        if (Unit == TCountUnit::Bytes || length == 1) {
            Units += static_cast<TUnits>(length);
            return;
        }
        for (std::size_t i = 0; i < length; ++i)
            Units += ((ch[i] & 0xC0) != 0x80) + (ch[i] >= 0xF0);
    }
};

// Whether bytes before `text` could be joined by its start into one UTF-8 sequence, or bytes
// after it by its end: where the frame around the characters is cut inside a sequence.
bool HeadOpen(std::string_view text) {
    return !text.empty() && (static_cast<Byte>(text.front()) & 0xC0) == 0x80;
}
bool TailOpen(std::string_view text) {
    const auto* s = reinterpret_cast<const Byte*>(text.data());
    const Byte* end = s + text.size();
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const Byte* p = end - back;
        if ((*p & 0xC0) != 0x80)
            return *p >= 0xC0 && Utf8Sequence(p, end) == 0;
    }
    return false;
}

TUnits Digits(unsigned value) {
    return 1 + (value >= 10) + (value >= 100);
}

// Whether position p (0 < p < n) ends one of k even runs over n characters: run j ends after
// floor(n * j / k) of them, and some j lands there when (p * k - 1) mod n >= n - k.
bool EndsRun(TUnits p, TUnits k, TUnits n) {
    return (p * k - 1) % n >= n - k;
}

// What an element adds to the line for a colour: what every colour shares, and the decimals of
// its numbers, which are ASCII, so the line grows by their digits and no more.
struct TColourCost {
    TUnits Fixed = 0;
    TElementForm::TDecimals Decimals;
    TElementForm* Form = nullptr;

    bool Varies() const {
        return Decimals.Palette || Decimals.Channels[0] || Decimals.Channels[1] ||
               Decimals.Channels[2];
    }
    TUnits Numbers(TRgb colour) const {
        TUnits units = Decimals.Channels[0] * Digits(colour.Red) +
                       Decimals.Channels[1] * Digits(colour.Green) +
                       Decimals.Channels[2] * Digits(colour.Blue);
        if (Decimals.Palette)
            units += Digits(static_cast<unsigned>(Form->PaletteNumber(colour)));
        return units;
    }
    TUnits Of(TRgb colour) const { return Fixed + Numbers(colour); }
    // Over every colour: a channel has one to three digits, xterm's numbers 16 to 255 two or
    // three.
    TUnits Least() const {
        return Fixed + Decimals.Channels[0] + Decimals.Channels[1] + Decimals.Channels[2] +
               (Decimals.Palette ? 2 : 0);
    }
    TUnits Most() const {
        return Fixed + 3 * (Decimals.Channels[0] + Decimals.Channels[1] + Decimals.Channels[2]) +
               (Decimals.Palette ? 3 : 0);
    }
    // The least and the most over the colours of a box, channel by channel.
    std::pair<TUnits, TUnits> Over(TRgb low, TRgb high) const {
        TUnits least = Fixed, highest = Fixed;
        const std::uint8_t TRgb::*channels[] = {&TRgb::Red, &TRgb::Green, &TRgb::Blue};
        for (int c = 0; c < 3; ++c) {
            least += Decimals.Channels[c] * Digits(low.*channels[c]);
            highest += Decimals.Channels[c] * Digits(high.*channels[c]);
        }
        if (Decimals.Palette) {
            const std::size_t colours = std::size_t(high.Red - low.Red + 1) *
                                        (high.Green - low.Green + 1) * (high.Blue - low.Blue + 1);
            if (colours > 8) // too many to look up: the finer cells will tell
                return {least + 2, highest + 3};
            TUnits fewest = 3, most = 2;
            for (int r = low.Red; r <= high.Red; ++r)
                for (int g = low.Green; g <= high.Green; ++g)
                    for (int b = low.Blue; b <= high.Blue; ++b) {
                        const TUnits digits = Digits(static_cast<unsigned>(Form->PaletteNumber(
                            {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                             static_cast<std::uint8_t>(b)})));
                        fewest = std::min(fewest, digits);
                        most = std::max(most, digits);
                    }
            return {least + fewest, highest + most};
        }
        return {least, highest};
    }
};

// The elements' costs of a gradient over k elements, for any k, from cells of the way between
// each two stops over which the cost cannot change: an element's colour stands rest / (k - 1)
// of the way along its segment, so the elements in a cell are counted, not coloured. Cells
// where the cost changes are narrowed until hardly an element falls in them, and those few
// are coloured.
class TGradientCosts {
  public:
    TGradientCosts(const std::vector<TRgb>& stops, const TColourCost& cost)
        : Stops(stops), Cost(cost), Segments(static_cast<TUnits>(stops.size()) - 1) {
        const TOwnColours gradient(stops, 2);
        for (const TRgb& stop : stops)
            StopCost.push_back(cost.Of(stop));
        Pieces.resize(static_cast<std::size_t>(Segments));
        double perLow = 0;
        for (TUnits s = 0; s < Segments; ++s) {
            std::vector<TPiece>& pieces = Pieces[static_cast<std::size_t>(s)];
            const std::function<void(double, double, int)> split = [&](double t0, double t1,
                                                                       int depth) {
                const TOwnColours::TBounds b =
                    gradient.Between(static_cast<std::size_t>(s), t0, t1);
                const auto [low, high] = cost.Over(b.Low, b.High);
                if (low != high && depth < kDeepest) {
                    const double middle = (t0 + t1) / 2;
                    split(t0, middle, depth + 1);
                    split(middle, t1, depth + 1);
                    return;
                }
                if (low == high && !pieces.empty() && pieces.back().Low == low &&
                    pieces.back().High == low)
                    pieces.back().To = t1;
                else
                    pieces.push_back({t0, t1, low, high});
            };
            for (int c = 0; c < kCells; ++c)
                split(static_cast<double>(c) / kCells, static_cast<double>(c + 1) / kCells, 0);
            for (const TPiece& p : pieces) {
                perLow += static_cast<double>(p.Low) * (p.To - p.From);
                SlackLow += 3 * p.Low;
            }
        }
        PerElementLow = perLow / static_cast<double>(Segments);
    }

    TUnits Of(TUnits k) const {
        if (k == 1)
            return StopCost[0];
        const TUnits last = k - 1, s = Segments;
        TUnits total = StopCost.back(); // the last element stands on the last stop
        std::optional<TOwnColours> exact;
        for (TUnits segment = 0; segment < s; ++segment) {
            // The rests of this segment's elements: i * s - segment * last, in steps of s.
            const TUnits first = (s - segment * last % s) % s;
            if (first == 0)
                total += StopCost[static_cast<std::size_t>(segment)];
            TUnits from = 1;
            for (const TPiece& piece : Pieces[static_cast<std::size_t>(segment)]) {
                const TUnits to = FirstRest(piece.To, last);
                if (piece.Low == piece.High) {
                    total += piece.Low * (Below(to, first, s) - Below(from, first, s));
                } else {
                    for (TUnits rest = first + std::max<TUnits>(0, (from - first + s - 1) / s) * s;
                         rest < to; rest += s) {
                        if (!exact)
                            exact.emplace(Stops, static_cast<std::size_t>(k));
                        const auto i = static_cast<std::size_t>((segment * last + rest) / s);
                        total += Cost.Of(exact->At(i));
                    }
                }
                from = to;
            }
        }
        return total;
    }
    // A bound that grows with k: a cell of width w holds w * (k - 1) / s elements, give or
    // take three.
    TUnits Low(TUnits k) const {
        const double bound =
            static_cast<double>(k - 1) * PerElementLow - static_cast<double>(SlackLow);
        return std::max<TUnits>(k * Cost.Least(), static_cast<TUnits>(std::floor(bound)) - 1);
    }

  private:
    static constexpr int kCells = 16;   // a segment's first cells
    static constexpr int kDeepest = 26; // halvings of a cell: 2^-30 of the way at the finest

    struct TPiece {
        double From, To;  // of the way along the segment
        TUnits Low, High; // equal when every colour in it costs the same
    };
    // The first rest whose element stands at t or beyond (the mix divides rest by last).
    static TUnits FirstRest(double t, TUnits last) {
        const auto l = static_cast<double>(last);
        auto rest = std::clamp<TUnits>(static_cast<TUnits>(std::ceil(t * l)), 1, last);
        while (rest > 1 && static_cast<double>(rest - 1) / l >= t)
            --rest;
        while (rest < last && static_cast<double>(rest) / l < t)
            ++rest;
        return rest;
    }
    // How many of first, first + s, ... are below x.
    static TUnits Below(TUnits x, TUnits first, TUnits s) {
        return x > first ? (x - first - 1) / s + 1 : 0;
    }

    std::vector<TRgb> Stops;
    TColourCost Cost;
    TUnits Segments;
    std::vector<TUnits> StopCost;
    std::vector<std::vector<TPiece>> Pieces;
    double PerElementLow = 0;
    TUnits SlackLow = 0;
};

// The sum of the costs of a line's k elements, and a bound below it that grows with k.
class TCosts {
  public:
    // Every element the same.
    explicit TCosts(TUnits same) : Least(same), Most(same), Same(same) {}
    // A wave's colours, repeating.
    explicit TCosts(std::vector<TUnits> period) : Kind(Periodic) {
        Prefix.push_back(0);
        for (const TUnits cost : period)
            Prefix.push_back(Prefix.back() + cost);
        Least = *std::min_element(period.begin(), period.end());
        Most = *std::max_element(period.begin(), period.end());
    }
    // Random colours: element i takes draw i whatever k is.
    TCosts(const TColourCost& cost, const TRandomColours& random)
        : Least(cost.Least()), Most(cost.Most()), Kind(Drawn), Cost(cost), Random(random) {
        Prefix.push_back(0);
    }
    // A gradient over the k elements: from cells of the way, or for a few short lines, each
    // element coloured.
    TCosts(const std::vector<TRgb>& stops, const TColourCost& cost, bool cells)
        : Least(cost.Least()), Most(cost.Most()), Kind(cells ? Gradient : Coloured), Cost(cost),
          Stops(stops) {
        if (cells)
            Gradients.emplace(stops, cost);
    }

    TUnits Of(TUnits k) {
        switch (Kind) {
        case Periodic: {
            const TUnits period = static_cast<TUnits>(Prefix.size()) - 1;
            return k / period * Prefix.back() + Prefix[static_cast<std::size_t>(k % period)];
        }
        case Drawn:
            while (static_cast<TUnits>(Prefix.size()) <= k)
                Prefix.push_back(Prefix.back() + Cost.Of(Random.Next()));
            return Prefix[static_cast<std::size_t>(k)];
        case Gradient:
            return Gradients->Of(k);
        case Coloured: {
            TOwnColours colours(Stops, static_cast<std::size_t>(k));
            TUnits sum = 0;
            for (TUnits i = 0; i < k; ++i)
                sum += Cost.Of(colours.Next());
            return sum;
        }
        default:
            return k * Same;
        }
    }
    TUnits Low(TUnits k) {
        return Kind == Gradient ? Gradients->Low(k) : Kind == Coloured ? k * Least : Of(k);
    }

    TUnits Least, Most; // an element's

  private:
    enum { Constant, Periodic, Drawn, Gradient, Coloured } Kind = Constant;
    TUnits Same = 0;
    std::vector<TUnits> Prefix; // of a period, or of the draws so far
    TColourCost Cost;
    TRandomColours Random;
    std::vector<TRgb> Stops;
    std::optional<TGradientCosts> Gradients;
};

// Wide enough for the products of any count and modulus a message can give.
__extension__ typedef unsigned __int128 TWide;

// The sum of floor((a * i + b) / m) for i below `count` (a, b >= 0): Euclid's steps on the
// lattice points under a line.
TUnits FloorSum(TWide count, TWide m, TWide a, TWide b) {
    TWide sum = 0;
    for (;;) {
        if (a >= m) {
            sum += count * (count - 1) / 2 * (a / m);
            a %= m;
        }
        if (b >= m) {
            sum += count * (b / m);
            b %= m;
        }
        const TWide top = a * count + b;
        if (top < m)
            return static_cast<TUnits>(sum);
        count = top / m;
        b = top % m;
        std::swap(m, a);
    }
}

// Positions of one kind in [1, n), grouped for counting those that end one of k runs: runs of
// evenly spaced ones (long enough to be worth it) counted at once by floor sums, and the
// others one by one. Messages that repeat a pattern put their positions in a few runs.
class TPositions {
  public:
    TPositions(TUnits n, const std::vector<TUnits>& sorted) : N(n) {
        constexpr std::size_t kShortest = 8;
        for (std::size_t i = 0; i < sorted.size();) {
            std::size_t j = i + 1;
            while (j + 1 < sorted.size() && i + 1 < sorted.size() &&
                   sorted[j + 1] - sorted[j] == sorted[i + 1] - sorted[i])
                ++j;
            if (i + 1 < sorted.size() && j + 1 - i >= kShortest) {
                const TUnits step = sorted[i + 1] - sorted[i];
                Evenly.push_back({sorted[i], step, static_cast<TUnits>(j + 1 - i)});
                // A run ends at count - 1 or count positions of a step of 1; at every one of a
                // longer step at a resonance.
                Slack += step == 1 ? 1 : Evenly.back().Count;
                i = j + 1;
            } else {
                Alone.push_back(sorted[i]);
                ++Slack;
                ++i;
            }
        }
        Total = static_cast<TUnits>(sorted.size());
    }

    TUnits Count() const { return Total; }
    // How far above count * k / n the ends among them can be.
    TUnits Spread() const { return Slack; }
    const std::vector<TUnits>& Single() const { return Alone; }
    // The evenly spaced ones, moved by `shift`, that end one of k runs.
    TUnits EvenlyEnding(TUnits k, TUnits shift = 0) const {
        TUnits ends = 0;
        for (const TEvenly& e : Evenly)
            ends += Ending(e.First + shift, e.Step, e.Count, k);
        return ends;
    }
    TUnits SingleEnding(TUnits k) const {
        TUnits ends = 0;
        for (const TUnits p : Alone)
            ends += EndsRun(p, k, N);
        return ends;
    }
    // Of the ones counted alone, those that end a run while the next position ends none.
    TUnits SingleEndingAlone(TUnits k) const {
        TUnits ends = 0;
        for (const TUnits p : Alone)
            ends += EndsRun(p, k, N) && !EndsRun(p + 1, k, N);
        return ends;
    }

  private:
    struct TEvenly {
        TUnits First, Step, Count;
    };
    // Of first, first + step, ..., those a run ends at: run j ends at floor(n * j / k), so the
    // j from ceil(first * k / n) to just under (last + 1) * k / n land in the span, and of
    // those, the ones whose end is first plus a multiple of the step.
    TUnits Ending(TUnits first, TUnits step, TUnits count, TUnits k) const {
        const TUnits last = first + step * (count - 1);
        const TUnits from = (first * k + N - 1) / N, to = ((last + 1) * k + N - 1) / N;
        if (to <= from)
            return 0;
        if (step == 1)
            return to - from;
        // floor((n * j - c * k) / (step * k)) steps up where floor(n * j / k) passes c
        // modulo the step; started a period above, so that nothing is negative.
        const TUnits m = step * k;
        const auto steps = [&](TUnits c) {
            return FloorSum(static_cast<TWide>(to - from), static_cast<TWide>(m),
                            static_cast<TWide>(N), static_cast<TWide>(N * from - c * k + m)) -
                   (to - from);
        };
        return steps(first) - steps(first + 1);
    }

    TUnits N;
    std::vector<TEvenly> Evenly;
    std::vector<TUnits> Alone;
    TUnits Total = 0, Slack = 0;
};

// What the runs' ends change: the characters that end their element, which cost an element
// more unless a run ends right after them (Z: how many do), and IRC's commas before a digit,
// which cost a guard where they start a run of two or more (G).
struct TSparse {
    TUnits N;
    TPositions After;  // the positions right after the characters that end their element
    bool CommaFirst;   // a guarded comma starts the message
    TPositions Commas; // the other guarded commas

    TSparse(TUnits n, const std::vector<TUnits>& after, std::vector<TUnits> commas)
        : N(n), After(n, after), CommaFirst(!commas.empty() && commas.front() == 0),
          Commas(n, Without(std::move(commas))) {}
    bool Empty() const { return After.Count() == 0 && Commas.Count() == 0 && !CommaFirst; }

    TUnits Z(TUnits k) const { return After.EvenlyEnding(k) + After.SingleEnding(k); }
    // A comma at p > 0 starts a run when p ends one; with runs of two or more (k <= n / 2)
    // the run goes on past it; with runs of one or two, every two positions hold an end, and
    // the run goes on unless p + 1 ends one too.
    TUnits G(TUnits k) const {
        return GuardsFirst(k) + CommasEvenly(k) + Commas.SingleEndingAlone(k);
    }
    TUnits GuardsFirst(TUnits k) const { return CommaFirst && 2 * k <= N; }
    TUnits CommasEvenly(TUnits k) const {
        return 2 * k <= N ? Commas.EvenlyEnding(k)
                          : Commas.Count() - static_cast<TUnits>(Commas.Single().size()) -
                                Commas.EvenlyEnding(k, 1);
    }
    // Each group of positions holds (count) * k / n run ends, give or take its spread.
    TUnits ZHigh(TUnits k) const {
        return std::min({After.Count(), k - 1, After.Count() * k / N + After.Spread()});
    }

  private:
    static std::vector<TUnits> Without(std::vector<TUnits> commas) {
        if (!commas.empty() && commas.front() == 0)
            commas.erase(commas.begin());
        return commas;
    }
};

// Z and G of the positions counted one by one for k, then k - 1, ... without a division:
// for a position p, r = (p * k - 1) mod n says whether a run ends there (r >= n - k), and
// loses p, mod n, when k does. 32 bits hold a remainder of any line of up to 2^31 characters,
// and twice as many of them go through the processor at once.
template <class TInt> class TSweep {
  public:
    TSweep(const TSparse& sparse, TUnits k) : N(static_cast<TInt>(sparse.N)), K(k) {
        const auto start = [&](const std::vector<TUnits>& positions, std::vector<TInt>& steps,
                               std::vector<TInt>& remainders) {
            for (const TUnits p : positions) {
                steps.push_back(static_cast<TInt>(p));
                remainders.push_back(static_cast<TInt>((p * k - 1) % sparse.N));
            }
        };
        start(sparse.After.Single(), AfterSteps, After);
        start(sparse.Commas.Single(), CommaSteps, Commas);
    }
    // The positions after enders that end a run (Z), and the commas that start a run going on
    // past them (G: p ends a run, and p + 1, whose remainder is r + k mod n, does not; that
    // is n - k <= r < 2 (n - k)); then k goes down by one.
    void Next(TUnits& z, TUnits& g) {
        const TInt edge = static_cast<TInt>(N - K);
        z = Pass<false>(After, AfterSteps, edge);
        g = Pass<true>(Commas, CommaSteps, edge);
        --K;
    }

  private:
    // Counts and steps in one pass, without a branch, so that it goes through in vectors.
    template <bool Guards>
    TInt Pass(std::vector<TInt>& remainders, const std::vector<TInt>& steps, TInt edge) const {
        using TBits = std::make_unsigned_t<TInt>;
        TInt* r = remainders.data();
        const TInt* p = steps.data();
        const TInt n = N;
        TInt count = 0;
        for (std::size_t i = 0, size = remainders.size(); i < size; ++i) {
            const TInt now = r[i];
            if constexpr (Guards)
                count += static_cast<TBits>(now - edge) < static_cast<TBits>(edge);
            else
                count += now >= edge;
            const TInt next = now - p[i];
            r[i] = next + (n & (next >> (sizeof(TInt) * 8 - 1)));
        }
        return count;
    }
    TInt N;
    TUnits K;
    std::vector<TInt> AfterSteps, After, CommaSteps, Commas;
};

// The length of the line of any k < n elements, and of n.
struct TModel {
    TModel(TUnits n, TSparse sparse, TCosts costs)
        : N(n), Sparse(std::move(sparse)), Costs(std::move(costs)) {}

    TUnits N = 0;
    TUnits Fixed = 0;      // frame and shared text, and an extra element for each ender
    TUnits WholeFixed = 0; // frame and text written alone, for every character its element
    TUnits Extra = 0;      // an extra element's cost
    TSparse Sparse;
    TCosts Costs;
    // What the frame's cut sequences save where they meet lone bytes, for k; none when the
    // frame is whole.
    std::function<TUnits(TUnits)> Joins;
    TUnits JoinsMost = 0;

    TUnits JoinsOf(TUnits k) const { return Joins ? Joins(k) : 0; }
    TUnits Length(TUnits k) {
        if (k == N)
            return WholeFixed + Costs.Of(k) - JoinsOf(k);
        return Fixed + Costs.Of(k) - Extra * Sparse.Z(k) + 2 * Sparse.G(k) - JoinsOf(k);
    }
    TUnits Lower(TUnits k) { return Fixed + Costs.Low(k) - Extra * Sparse.ZHigh(k) - JoinsMost; }
};

// The last k in [from, to] for which `fits` holds, `fits` holding up to some k and not after;
// from - 1 when it holds for none.
template <class Fits> TUnits LastFitting(TUnits from, TUnits to, Fits&& fits) {
    TUnits good = from - 1;
    while (from <= to) {
        const TUnits middle = from + (to - from) / 2;
        if (fits(middle)) {
            good = middle;
            from = middle + 1;
        } else {
            to = middle - 1;
        }
    }
    return good;
}

TLineFit Search(TModel& m, const TChatLimit& chat) {
    const TUnits n = m.N, limit = static_cast<TUnits>(chat.Max);
    const auto tooLong = [&](TUnits needed) {
        return TLineTooLong(chat, static_cast<std::size_t>(needed));
    };
    TLineFit fit;
    fit.Characters = fit.Elements = static_cast<std::size_t>(n);
    // Every character its own element: counted when its least length could fit.
    std::optional<TUnits> whole;
    if (m.WholeFixed + n * m.Costs.Least - m.JoinsMost <= limit || n < 2) {
        whole = m.Length(n);
        if (*whole <= limit) {
            fit.Length = static_cast<std::size_t>(*whole);
            return fit;
        }
    }
    if (n < 2)
        throw tooLong(*whole);
    // One run is the shortest line of runs: every other has its elements and more. Not
    // quite where the frame joins lone bytes: an element can save more than it costs.
    if (!m.Joins)
        if (const TUnits least = m.Length(1); least > limit)
            throw tooLong(least);
    TUnits cap = n - 1;
    const TUnits floor = m.Fixed - m.Extra * m.Sparse.After.Count();
    if (m.Costs.Least > 0)
        cap = std::clamp<TUnits>((limit + m.JoinsMost - floor) / m.Costs.Least, 1, n - 1);
    // No k above `top` fits even at its least; below it, the first k that fits is the most.
    const TUnits top = LastFitting(1, cap, [&](TUnits k) { return m.Lower(k) <= limit; });
    const auto fits = [&](TUnits k, TUnits length) {
        if (length > limit)
            return false;
        fit.Elements = static_cast<std::size_t>(k);
        fit.Length = static_cast<std::size_t>(length);
        return true;
    };
    if (m.Sparse.Empty()) {
        for (TUnits k = top; k >= 1; --k)
            if (fits(k, m.Length(k)))
                return fit;
    } else {
        const auto sweep = [&]<class TInt>(TSweep<TInt> s) {
            for (TUnits k = top; k >= 1; --k) {
                TUnits z, g;
                s.Next(z, g);
                z += m.Sparse.After.EvenlyEnding(k);
                g += m.Sparse.GuardsFirst(k) + m.Sparse.CommasEvenly(k);
                if (fits(k, m.Fixed + m.Costs.Of(k) - m.Extra * z + 2 * g - m.JoinsOf(k)))
                    return true;
            }
            return false;
        };
        if (n < (TUnits{1} << 31) ? sweep(TSweep<std::int32_t>(m.Sparse, top))
                                  : sweep(TSweep<std::int64_t>(m.Sparse, top)))
            return fit;
    }
    if (!m.Joins)
        throw std::logic_error("one run fitted, yet no number of runs did");
    // Nothing fits: the least line of any count, for the refusal.
    TUnits least = whole ? *whole : m.Length(n);
    for (TUnits k = 1; k < n && m.Lower(k) < least; ++k)
        least = std::min(least, m.Length(k));
    throw tooLong(least);
}

// The most elements a plan colours one by one, over all the counts it tries, rather than
// make the cells of a gradient.
constexpr std::int64_t kColouredMost = 4096;

template <TMarkup M>
TLineFit PlanIn(const TLineRequest& r, TElementForm& form, TCharacters& characters,
                const TRandomColours& random) {
    const TCountUnit unit = r.Limit.Unit;
    const auto units = [unit](std::string_view text) {
        return static_cast<TUnits>(LengthIn(text, unit));
    };
    // The frame: the line's start and end, and an element with nothing in it.
    const TRgb reference{80, 80, 0};
    TBytesOut opening, closing;
    form.Open<M>(reference, opening);
    form.Close<M>(closing);
    const std::string &open = opening.Text, &close = closing.Text;
    const std::string &start = form.Start(), &end = form.End();
    // Where the frame's own pieces meet: an element's closing and the next one's opening, the
    // start and the first opening, the last closing and the end; their ends may complete
    // each other's UTF-8, and then count less together.
    const TUnits glueSaves = units(close) + units(open) - units(close + open);
    const TUnits startSaves = units(start) + units(open) - units(start + open);
    const TUnits endSaves = units(close) + units(end) - units(close + end);
    // A frame cut inside a sequence could be completed by a lone byte of the message.
    const bool openEnds =
        unit == TCountUnit::Utf16 && (HeadOpen(close + open) || TailOpen(close + open) ||
                                      TailOpen(start + open) || HeadOpen(close + end));

    // One walk over the message.
    TUnits n = 0, shared = 0, alone = 0;
    std::vector<TUnits> enders, guards, lone;
    std::vector<std::size_t> offsets;
    bool comma = false;
    const auto* message = reinterpret_cast<const Byte*>(r.Message.data());
    characters.Walk(r.Message, true, [&](const Byte* ch, std::size_t length) {
        TUnitsOut text{unit};
        form.Text<M>(ch, length, true, text);
        shared += text.Units;
        if constexpr (M == TMarkup::Css) { // the one markup whose shared text differs
            TUnitsOut own{unit};
            form.Text<M>(ch, length, false, own);
            alone += own.Units;
        }
        if constexpr (TElementForm::kGuardsComma<M>) {
            if (comma && *ch >= '0' && *ch <= '9')
                guards.push_back(n - 1);
            comma = length == 1 && *ch == ',';
        }
        if (TElementForm::EndsElement<M>(ch, length))
            enders.push_back(n);
        if (openEnds) [[unlikely]] {
            offsets.push_back(static_cast<std::size_t>(ch - message));
            if (length == 1 && *ch >= 0x80) {
                TBytesOut written;
                form.Text<M>(ch, length, true, written);
                if (written.Text.size() == 1) // written as it is: a lone byte
                    lone.push_back(n);
            }
        }
        ++n;
    });
    if constexpr (M != TMarkup::Css)
        alone = shared;
    if (n == 0) {
        const TUnits length = units(start + end);
        if (length > static_cast<TUnits>(r.Limit.Max))
            throw TLineTooLong(r.Limit, static_cast<std::size_t>(length));
        return {0, 0, static_cast<std::size_t>(length)};
    }
    offsets.push_back(r.Message.size());
    // A character that ends its element costs an element more unless its run ends there.
    if (!enders.empty() && enders.back() == n - 1)
        enders.pop_back();
    std::vector<TUnits> after = enders;
    for (TUnits& p : after)
        ++p;

    TColourCost cost{0, form.Decimals(), &form};
    cost.Fixed = units(open) + units(close) - glueSaves - cost.Numbers(reference);
    const TSchemeKind kind = SchemeInfo(r.Scheme).Kind;
    TCosts costs(cost.Of(reference));
    if (cost.Varies()) {
        switch (kind) {
        case TSchemeKind::Random:
            costs = TCosts(cost, random);
            break;
        case TSchemeKind::Own: {
            // The cells cost about as much as colouring a few thousand elements: a short line
            // whose counts between the least and the most per element are few is coloured.
            const TUnits room =
                static_cast<TUnits>(r.Limit.Max) - units(start) - units(end) - shared;
            const TUnits most = std::clamp<TUnits>(room / cost.Least(), 0, n - 1);
            const TUnits least = std::clamp<TUnits>(room / cost.Most(), 0, most);
            costs = TCosts(r.Stops, cost, (most - least + 1) * most > kColouredMost);
            break;
        }
        case TSchemeKind::Wave: {
            TWaveRgb wave(r.Scheme);
            std::vector<TUnits> period;
            for (std::uint32_t i = 0; i < wave.ColoursInPeriod(); ++i)
                period.push_back(cost.Of(wave.Next()));
            costs = TCosts(std::move(period));
            break;
        }
        case TSchemeKind::Tags:
            throw std::logic_error("the plain message is planned without elements");
        }
    }

    TModel m(n, TSparse(n, after, std::move(guards)), std::move(costs));
    const TUnits frame = units(start) + units(end) - startSaves - endSaves + glueSaves;
    m.Extra = cost.Fixed; // the markups with enders have a cost of one colour
    m.Fixed = frame + shared + m.Extra * m.Sparse.After.Count();
    m.WholeFixed = frame + alone;

    if (openEnds && !lone.empty()) {
        // Windows of characters around the lone bytes, three either side, which no sequence
        // cut by the frame can reach beyond; nearby ones in one window.
        std::vector<std::pair<TUnits, TUnits>> windows;
        for (const TUnits h : lone) {
            if (!windows.empty() && h - 3 < windows.back().second)
                windows.back().second = std::min(n, h + 4);
            else
                windows.emplace_back(std::max<TUnits>(0, h - 3), std::min(n, h + 4));
        }
        m.JoinsMost = 2 * static_cast<TUnits>(lone.size());
        m.Joins = [&form, units, message, n, offsets = std::move(offsets),
                   windows = std::move(windows), after, open, close, start, end, glueSaves,
                   startSaves, endSaves](TUnits k) {
            TUnits saved = 0;
            for (const auto& [from, to] : windows) {
                std::string bytes;
                TUnits pieces = 0, glues = 0;
                const auto piece = [&](std::string_view text) {
                    bytes.append(text);
                    pieces += units(text);
                };
                if (from == 0) {
                    piece(start);
                    piece(open);
                }
                for (TUnits c = from; c < to; ++c) {
                    if (c > from && (k == n || EndsRun(c, k, n) ||
                                     std::binary_search(after.begin(), after.end(), c))) {
                        piece(close);
                        piece(open);
                        ++glues;
                    }
                    const auto at = static_cast<std::size_t>(c);
                    TBytesOut text;
                    form.Text<M>(message + offsets[at], offsets[at + 1] - offsets[at], k < n, text);
                    piece(text.Text);
                }
                if (to == n) {
                    piece(close);
                    piece(end);
                }
                saved += pieces - units(bytes) - glues * glueSaves - (from == 0 ? startSaves : 0) -
                         (to == n ? endSaves : 0);
            }
            return saved;
        };
    }
    return Search(m, r.Limit);
}

} // namespace

TLineFit PlanLine(const TLineRequest& r, TElementForm& form, TCharacters& characters,
                  const TRandomColours& random) {
    return WithMarkup(r.Markup,
                      [&](auto markup) { return PlanIn<markup()>(r, form, characters, random); });
}
