#include "composer.h"

#include "detail/linestream.h"
#include "markups/markupstream.h"

#include <chrono>
#include <limits>

static_assert(TCharacters::kLongestCharacter == kLongestCharacter);

namespace {

// A line is written in pieces of this much message, so what the sink holds stays in the
// processor's cache.
constexpr std::size_t kPieceSize = 4 << 10;
// A line up to this size is written in one go.
constexpr std::size_t kWholeMost = 256 << 10;

// The most bytes a message can have and still fit: the line holds the message whole, and
// a UTF-8 byte is at least a third of a UTF-16 unit.
std::size_t MostBytes(const TChatLimit& limit) {
    if (limit.Max == 0)
        return std::numeric_limits<std::size_t>::max();
    return limit.Unit == TCountUnit::Bytes ? limit.Max : 3 * limit.Max;
}

} // namespace

std::uint32_t ClockSeed() {
    const auto ns = std::chrono::system_clock::now().time_since_epoch().count();
    const auto bits = static_cast<std::uint64_t>(ns);
    return static_cast<std::uint32_t>(bits ^ (bits >> 32));
}

std::uint32_t UtcMillisecondsOfDay() {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const auto midnight = floor<days>(now);
    return static_cast<std::uint32_t>((now - midnight).count());
}

std::string ComposeLine(const TLineRequest& request, TSeedClock clock, TLineFit* fit) {
    const bool draws = SchemeInfo(request.Scheme).Kind == TSchemeKind::Random;
    return ComposeLineSeeded(request, draws ? clock() : 0, fit);
}

std::string ComposeLineSeeded(const TLineRequest& r, std::uint32_t seed, TLineFit* fit) {
    if (r.Markup != TMarkup::Html) {
        TMarkupStream stream;
        stream.Seed(seed);
        const TLineFit plan = stream.Plan(r);
        if (fit)
            *fit = plan;
        return stream.WholeLine(r, plan);
    }
    TLineStream stream;
    stream.Seed(seed);
    const TLineStream::TPlan plan = stream.Plan(r);
    if (fit)
        *fit = plan;
    return stream.WholeLine(r, plan);
}

TLineComposer::TLineComposer(std::uint32_t seed)
    : Stream(std::make_unique<TLineStream>()), Markups(std::make_unique<TMarkupStream>()) {
    Stream->Seed(seed);
    Markups->Seed(seed);
}

TLineComposer::~TLineComposer() = default;

void TLineComposer::Begin(const TLineRequest& frame, TLineSink& sink) {
    Sink = &sink;
    InMarkup = frame.Markup != TMarkup::Html;
    if (InMarkup)
        Markups->CheckFrame(frame);
    Keeps = !StreamsUnplanned(frame);
    if (!Keeps && InMarkup) {
        Sink->Commit(Markups->Begin(frame, Sink->Room(TMarkupStream::BeginRoom(frame))));
        return;
    }
    if (!Keeps) {
        Sink->Commit(Stream->Begin(frame, Sink->Room(TLineStream::BeginRoom(frame))));
        return;
    }
    // Everything but the message, copied into storage kept from message to message.
    Kept.SizeText = frame.SizeText;
    Kept.OpenTags = frame.OpenTags;
    Kept.CloseTags = frame.CloseTags;
    Kept.Scheme = frame.Scheme;
    Kept.Stops = frame.Stops;
    Kept.Limit = frame.Limit;
    Kept.Markup = frame.Markup;
    Kept.Element = frame.Element;
    Kept.ElementEscape = frame.ElementEscape;
    Kept.Message.clear();
    Most = MostBytes(frame.Limit);
    Overflowed = false;
}

void TLineComposer::WriteNow(std::string_view piece) {
    while (!piece.empty()) {
        const std::string_view part = piece.substr(0, kPieceSize);
        piece.remove_prefix(part.size());
        if (InMarkup) {
            Sink->Commit(Markups->Write(part, Sink->Room(Markups->WriteRoom(part.size()))));
            continue;
        }
        Sink->Commit(Stream->Write(part, Sink->Room(Stream->WriteRoom(part.size()))));
    }
}

void TLineComposer::Write(std::string_view piece) {
    if (!Keeps)
        return WriteNow(piece);
    if (Overflowed)
        return;
    if (piece.size() > Most - Kept.Message.size()) {
        Overflowed = true;
        Kept.Message = std::string(); // let go at once: it cannot fit
        return;
    }
    Kept.Message.append(piece);
}

// The message's last piece and the line's end; all but the last piece's worth as it goes.
void TLineComposer::EndNow(std::string_view rest) {
    if (rest.size() > kPieceSize) {
        WriteNow(rest.substr(0, rest.size() - kPieceSize));
        rest.remove_prefix(rest.size() - kPieceSize);
    }
    if (InMarkup) {
        Sink->Commit(Markups->End(rest, Sink->Room(Markups->EndRoom(rest.size()))));
        return;
    }
    Sink->Commit(Stream->End(rest, Sink->Room(Stream->EndRoom(rest.size()))));
}

void TLineComposer::End(std::string_view rest) {
    if (!Keeps)
        return EndNow(rest);
    Write(rest);
    EndKept();
}

void TLineComposer::EndKept() {
    if (Overflowed)
        throw TLineTooLong(Kept.Limit, 0);
    if (InMarkup) {
        // As HTML's below: a short line whole, its characters walked again by the count's
        // list; a long one as it goes.
        const bool whole = Kept.Message.size() <= kWholeMost;
        const TLineFit plan = Markups->Plan(Kept, whole);
        const std::size_t room = whole ? Markups->Room(Kept, plan) : 0;
        if (whole && room <= kWholeMost) {
            Sink->Commit(Markups->Whole(Kept, plan, Sink->Room(room)));
            return;
        }
        Sink->Commit(Markups->Begin(Kept, plan, Sink->Room(TMarkupStream::BeginRoom(Kept))));
        return EndNow(Kept.Message);
    }
    if (TLineStream::InOneWalk(Kept)) {
        Sink->Commit(Stream->OneWalk(Kept, Sink->Room(TLineStream::OneWalkRoom(Kept))));
        return;
    }
    // A short line (a chat's, within its limit) is written whole, its characters walked again
    // by the list the count made; a long one as it goes, in cache-sized pieces, rather than
    // laid out first.
    // The line is longer than its message: past kWholeMost it goes as it comes and the list
    // of characters that are not one sequence (as large as the message at worst) is not made.
    TLineStream::TPlan plan = Stream->Plan(Kept, Kept.Message.size() <= kWholeMost);
    if (TLineStream::Room(plan) <= kWholeMost) {
        Sink->Commit(Stream->Whole(Kept, plan, Sink->Room(TLineStream::Room(plan))));
        return;
    }
    std::vector<TCharacters::TOther>().swap(plan.Others);
    Sink->Commit(Stream->Begin(Kept, plan, Sink->Room(TLineStream::BeginRoom(Kept))));
    EndNow(Kept.Message);
}
