#include "markupstream.h"

#include <algorithm>
#include <stdexcept>

namespace {

using Byte = unsigned char;

// Appends to the line.
struct TAppend {
    std::string& Line;
    void Put(std::string_view text) { Line.append(text); }
};

// Counts what would be written in the chat's unit, exactly as the whole line would count: a
// byte that is not valid UTF-8 is one unit, and a sequence cut between two pieces is held
// until the next one shows whether it is whole.
class TCount {
  public:
    explicit TCount(TCountUnit unit) : Unit(unit) {}
    void Put(std::string_view text) {
        if (Unit == TCountUnit::Bytes) {
            Units += text.size();
            return;
        }
        if (!Pending.empty()) {
            Pending.append(text);
            const std::string joined = std::move(Pending);
            Pending.clear();
            return Count(joined);
        }
        Count(text);
    }
    std::size_t Total() {
        const std::size_t units = Units + Length(Pending);
        return units;
    }

  private:
    void Count(std::string_view text) {
        // Hold back a last lead byte whose sequence the text does not finish.
        std::size_t cut = text.size();
        for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
            const auto c = static_cast<Byte>(text[text.size() - back]);
            if (c >= 0xC0) {
                if (TCharacters::SequenceLength(c) > back)
                    cut = text.size() - back;
                break;
            }
            if (c < 0x80)
                break;
        }
        Units += Length(text.substr(0, cut));
        Pending.assign(text.substr(cut));
    }
    static std::size_t Length(std::string_view text) {
        return TElementForm::Units(text, TCountUnit::Utf16);
    }
    TCountUnit Unit;
    std::size_t Units = 0;
    std::string Pending;
};

// A line of at most this many characters gets the most elements that fit, exactly; a longer
// one at most 1 % fewer, so that finding them stays a matter of a few walks.
constexpr std::size_t kExactMost = 10'000;

} // namespace

TMarkupStream::TWaveRgb::TWaveRgb(TLineScheme scheme) {
    const auto fill = [&](auto wave, int period) {
        for (int i = 0; i < period; ++i)
            Colours[static_cast<std::size_t>(i)] = wave.Next();
        Period = static_cast<std::uint32_t>(period);
    };
    switch (scheme) {
    case lsSilver:
        fill(TWaveColours<lsSilver>(), TWaveColours<lsSilver>::kPeriod);
        break;
    case lsPink:
        fill(TWaveColours<lsPink>(), TWaveColours<lsPink>::kPeriod);
        break;
    case lsGreen:
        fill(TWaveColours<lsGreen>(), TWaveColours<lsGreen>::kPeriod);
        break;
    default:
        fill(TWaveColours<lsGold>(), TWaveColours<lsGold>::kPeriod);
    }
}

std::size_t TMarkupStream::TRuns::EndOf(std::size_t run) const {
    const std::size_t n = Characters, k = Elements;
    return n / k * (run + 1) + n % k * (run + 1) / k;
}

bool TMarkupStream::Streams(const TLineRequest& frame) {
    return SchemeInfo(frame.Scheme).Kind != TSchemeKind::Own && frame.Limit.Max == 0;
}

template <class Out>
void TMarkupStream::Start(const TLineRequest& frame, const TLineFit& plan, Out& out) {
    Frame = &frame;
    Kind = SchemeInfo(frame.Scheme).Kind;
    Held.clear();
    Runs = {};
    Open = Reopen = First = CommaHeld = false;
    if (Kind == TSchemeKind::Tags) {
        out.Put(frame.OpenTags);
        return;
    }
    Form.Reset(frame);
    Wave = TWaveRgb(frame.Scheme);
    if (Kind == TSchemeKind::Own)
        Own = TOwnColours(frame.Stops, plan.Elements);
    if (plan.Elements < plan.Characters) {
        Runs.On = true;
        Runs.Characters = plan.Characters;
        Runs.Elements = plan.Elements;
        Runs.RunEnd = Runs.EndOf(0);
    }
    out.Put(Form.Start());
}

template <class Source, class Out>
void TMarkupStream::Character(Source& source, const Byte* ch, std::size_t length, Out& out) {
    if (!Open) {
        if (!Reopen)
            Colour = source.Next();
        Form.Open(Colour, out);
        Open = First = true;
    }
    if (CommaHeld) {
        if (*ch >= '0' && *ch <= '9')
            out.Put(TElementForm::kGuard);
        out.Put(",");
        CommaHeld = false;
    }
    if (First && !Reopen && Form.GuardsComma() && length == 1 && *ch == ',')
        CommaHeld = true;
    else
        Form.Text(ch, length, Runs.On, out);
    First = Reopen = false;
    if (!Runs.On || ++Runs.Seen == Runs.RunEnd) {
        if (CommaHeld) {
            out.Put(",");
            CommaHeld = false;
        }
        Form.Close(out);
        Open = false;
        if (Runs.On)
            Runs.RunEnd = Runs.EndOf(++Runs.Run);
    } else if (Form.EndsElement(ch, length)) {
        Form.Close(out);
        Open = false;
        Reopen = true;
    }
}

template <class Out>
void TMarkupStream::Put(std::string_view text, bool last, Out& out, std::size_t& taken) {
    const auto as = [&](auto& source) {
        taken = Characters.Walk(text, last, [&](const Byte* ch, std::size_t length) {
            Character(source, ch, length, out);
        });
    };
    switch (Kind) {
    case TSchemeKind::Random:
        return as(Random);
    case TSchemeKind::Own:
        return as(Own);
    default:
        return as(Wave);
    }
}

template <class Out> void TMarkupStream::Finish(Out& out) {
    if (Kind == TSchemeKind::Tags) {
        out.Put(Frame->CloseTags);
        return;
    }
    if (Open) // a run cut short cannot happen with a plan; kept safe all the same
        Form.Close(out);
    Open = false;
    out.Put(Form.End());
}

void TMarkupStream::Begin(const TLineRequest& frame, std::string& out) {
    if (!Streams(frame))
        throw std::logic_error("own colours and a limit need the characters counted: Plan first");
    TAppend append{out};
    Start(frame, TLineFit{}, append);
}

void TMarkupStream::Begin(const TLineRequest& frame, const TLineFit& plan, std::string& out) {
    TAppend append{out};
    Start(frame, plan, append);
}

void TMarkupStream::Write(std::string_view piece, std::string& out) {
    TAppend append{out};
    if (Kind == TSchemeKind::Tags)
        return append.Put(piece);
    Held.append(piece);
    std::size_t taken;
    Put(std::string_view(Held), false, append, taken);
    Held.erase(0, taken);
}

void TMarkupStream::End(std::string_view rest, std::string& out) {
    TAppend append{out};
    if (Kind == TSchemeKind::Tags) {
        append.Put(rest);
    } else {
        Held.append(rest);
        std::size_t taken;
        Put(std::string_view(Held), true, append, taken);
        Held.clear();
    }
    Finish(append);
}

std::string TMarkupStream::WholeLine(const TLineRequest& r, const TLineFit& plan) {
    std::string line;
    TAppend append{line};
    Start(r, plan, append);
    if (Kind == TSchemeKind::Tags) {
        append.Put(r.Message);
    } else {
        std::size_t taken;
        Put(std::string_view(r.Message), true, append, taken);
    }
    Finish(append);
    return line;
}

std::size_t TMarkupStream::LengthWith(const TLineRequest& r, std::size_t characters,
                                      std::size_t elements) {
    TLineFit plan;
    plan.Characters = characters;
    plan.Elements = elements;
    const TRandomColours random = Random; // counting draws nothing from the line's stream
    TCount count(r.Limit.Unit);
    Start(r, plan, count);
    if (Kind == TSchemeKind::Tags) {
        count.Put(r.Message);
    } else {
        std::size_t taken;
        Put(std::string_view(r.Message), true, count, taken);
    }
    Finish(count);
    Random = random;
    return count.Total();
}

TLineFit TMarkupStream::Plan(const TLineRequest& r) {
    const TSchemeKind kind = SchemeInfo(r.Scheme).Kind;
    if (kind == TSchemeKind::Own && (r.Stops.size() < kMinStops || r.Stops.size() > kMaxStops))
        throw std::invalid_argument("own colours need 2 to 16 stops");
    if (r.Markup == TMarkup::Template)
        if (const auto error = TemplateError(r.Element))
            throw std::invalid_argument("element template: " + *error);
    TLineFit fit;
    if (kind != TSchemeKind::Tags)
        fit.Characters = fit.Elements = Characters.Count(r.Message);
    if (r.Limit.Max == 0)
        return fit;
    const std::size_t n = fit.Characters;
    const std::size_t whole = LengthWith(r, n, n);
    if (whole <= r.Limit.Max) {
        fit.Length = whole;
        return fit;
    }
    if (kind == TSchemeKind::Tags || n < 2)
        throw TLineTooLong(r.Limit, whole);
    // Fewer elements than characters. Every element costs at least the cheapest one, which
    // bounds how many could fit; below that bound, lengths are measured, not estimated.
    const std::size_t least = std::max<std::size_t>(Form.LeastCost(r.Limit.Unit), 1);
    const std::size_t floor = whole - std::min(whole, n * Form.MostCost(r.Limit.Unit));
    std::size_t most = n - 1;
    if (r.Limit.Max > floor)
        most = std::min(most, (r.Limit.Max - floor) / least + 1);
    else
        most = 1;
    std::size_t step = n > kExactMost ? std::max<std::size_t>(1, most / 200) : 1;
    std::size_t k = most + step;
    std::size_t length = 0;
    do {
        k = k > step ? k - step : 0;
        if (k == 0)
            throw TLineTooLong(r.Limit, LengthWith(r, n, 1));
        length = LengthWith(r, n, k);
    } while (length > r.Limit.Max);
    // A long line: between the last that fit and the next that did not, more closely.
    while (step > 1) {
        const std::size_t finer = std::max<std::size_t>(1, step / 20);
        for (std::size_t c = k + step - finer; c > k; c -= finer) {
            if (c > most)
                continue;
            const std::size_t l = LengthWith(r, n, c);
            if (l <= r.Limit.Max) {
                k = c;
                length = l;
                break;
            }
        }
        step = finer;
    }
    fit.Elements = k;
    fit.Length = length;
    return fit;
}
