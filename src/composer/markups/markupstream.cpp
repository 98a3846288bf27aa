/*
 * Writes a message as one line of coloured elements, or measures that line, with the same
 * templated code: Start sets up the line's state and writes what comes first, Put walks the
 * characters and Finish closes the line. The output type decides the rest, TRaw storing into the
 * caller's memory without a bounds check and TCount adding up units. A streamed line is Begin,
 * some Writes and End, with Held carrying unfinished bytes from one piece to the next; a whole one
 * is Plan, Room and Whole, or Plan and WholeLine. All of them share the form, the colour sources
 * and State, so one stream object handles one line at a time.
 */
#include "markupstream.h"

#include "lineplanner.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace {

using Byte = unsigned char;

// Writes into room made beforehand.
struct TRaw {
    // The next byte to write. No end is kept, so the caller's room, as the matching Room method
    // reckons it, is the only bound.
    char* P;
    [[gnu::always_inline]] void Put(std::string_view text) {
        std::memcpy(P, text.data(), text.size());
        P += text.size();
    }
    // Most characters are one to four bytes: no call to memcpy for them.
    // An opening made beforehand, in one fixed-size copy: room allows it.
    [[gnu::always_inline]] void PutOpening(const char (&bytes)[64], std::size_t length) {
        // All 64 bytes are stored but P moves by the real length, so the surplus is overwritten by
        // what follows or falls into kSlack, which must therefore stay large enough for it.
        std::memcpy(P, bytes, 64);
        P += length;
    }
    // The length must be at least one, as the first byte is copied without a test.
    [[gnu::always_inline]] void PutCharacter(const Byte* ch, std::size_t length) {
        if (length <= 4) {
            P[0] = static_cast<char>(ch[0]);
            if (length > 1) {
                P[1] = static_cast<char>(ch[1]);
                if (length > 2) {
                    P[2] = static_cast<char>(ch[2]);
                    if (length > 3)
                        P[3] = static_cast<char>(ch[3]);
                }
            }
            P += length;
            return;
        }
        std::memcpy(P, ch, length);
        P += length;
    }
    // The room exists already, so the form writes straight to its final place and the size asked
    // for is ignored; the other two outputs hand out a scratch string instead.
    char* Reserve(std::size_t) { return P; }
    void Advance(char* end) { P = end; }
};

// What a writer's stores may touch past the exact end: PutDecimal's fourth byte, a start's.
constexpr std::size_t kSlack = 80;

// An opening as bytes, to be kept.
struct TOpeningBytes {
    // Text collects the bytes to keep, while Room is scratch whose contents count only between
    // Reserve and Advance.
    std::string Text, Room;
    void Put(std::string_view text) { Text.append(text); }
    // Growing may move the scratch, so a pointer from an earlier Reserve must not be used after a
    // new one.
    char* Reserve(std::size_t bytes) {
        Room.resize(std::max(Room.size(), bytes));
        return Room.data();
    }
    void Advance(char* end) { Text.append(Room.data(), end); }
};
// A whole line is written in pieces of this much message, through a scratch buffer.
constexpr std::size_t kPiece = 4 << 10;

// Counts what would be written in the chat's unit, exactly as the whole line would count: a
// byte that is not valid UTF-8 is one unit, and a sequence cut between two pieces is held
// until the next one shows whether it is whole.
class TCount {
  public:
    explicit TCount(TCountUnit unit) : Unit(unit) {}
    // Bytes add up however the text is cut, so they need no care. UTF-16 units do, because a
    // sequence split between two calls would otherwise be counted as stray bytes.
    void Put(std::string_view text) {
        if (Unit == TCountUnit::Bytes) {
            Units += text.size();
            return;
        }
        if (!Pending.empty()) {
            Pending.append(text);
            // Count reads its text while it replaces Pending, so the joined bytes must live in a
            // string of their own.
            const std::string joined = std::move(Pending);
            Pending.clear();
            return Count(joined);
        }
        Count(text);
    }
    void PutCharacter(const Byte* ch, std::size_t length) {
        Put(std::string_view(reinterpret_cast<const char*>(ch), length));
    }
    void PutOpening(const char (&bytes)[64], std::size_t length) {
        Put(std::string_view(bytes, length));
    }
    char* Reserve(std::size_t bytes) {
        Room.resize(std::max(Room.size(), bytes));
        return Room.data();
    }
    void Advance(char* end) {
        Put(std::string_view(Room.data(), static_cast<std::size_t>(end - Room.data())));
    }
    // A sequence still held back will not be finished any more, so its bytes are counted as they
    // stand.
    std::size_t Total() {
        const std::size_t units = Units + Length(Pending);
        return units;
    }

  private:
    void Count(std::string_view text) {
        // Hold back a last lead byte whose sequence the text does not finish.
        std::size_t cut = text.size();
        // Looking back three bytes is enough, since a UTF-8 sequence has at most four. Text ending
        // in E2 82 finds the lead E2 at back 2; its sequence needs three bytes, so both are held.
        // An ASCII byte ends the search, as nothing before it can be unfinished.
        for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
            const auto c = static_cast<Byte>(text[text.size() - back]);
            if (c >= 0xC0) {
                if (Utf8SequenceLength(c) > back)
                    cut = text.size() - back;
                break;
            }
            if (c < 0x80)
                break;
        }
        Units += Length(text.substr(0, cut));
        Pending = std::string(text.substr(cut)); // built apart: GCC 12 fears an overlap
    }
    static std::size_t Length(std::string_view text) {
        return TElementForm::Units(text, TCountUnit::Utf16);
    }
    TCountUnit Unit;
    std::size_t Units = 0;
    std::string Pending;
    std::string Room; // where an opening is written before it is counted
};

} // namespace

void TMarkupStream::CheckFrame(const TLineRequest& frame) {
    if (Checked.Made && frame.Markup == Checked.Markup && frame.Element == Checked.Element &&
        frame.OpenTags == Checked.Tags[0] && frame.CloseTags == Checked.Tags[1])
        return;
    // Cleared before the checks, so that a frame that throws leaves nothing marked as good.
    Checked.Made = false;
    if (frame.Markup == TMarkup::Template && TemplateError(frame.Element))
        throw std::invalid_argument("the element template is not good: read it first");
    if (TagsError(frame.Markup, frame.OpenTags, frame.CloseTags))
        throw std::invalid_argument("the tags do not suit the markup: read them first");
    // The strings are copied, not viewed, because the caller's request may be gone when the next
    // frame is compared.
    Checked = {true, frame.Markup, frame.Element, {frame.OpenTags, frame.CloseTags}};
}

// Prepares one line and writes what stands before its first character. The form is reset before
// the openings are made, since they are made from it. It resets State and Held, so it must not
// run, not even through LengthWith, in the middle of a streamed line. The frame is kept by pointer
// for Finish.
template <class Out>
void TMarkupStream::Start(const TLineRequest& frame, const TLineFit& plan, Out& out) {
    Frame = &frame;
    Kind = SchemeInfo(frame.Scheme).Kind;
    Held.clear();
    State = {};
    JsonTags = Kind == TSchemeKind::Tags && frame.Markup == TMarkup::Json;
    if (JsonTags) {
        // JSON has no tags to write around the message: one component with their styles.
        Form.Reset(frame);
        out.Put("[\"\",{\"text\":\"");
        return;
    }
    // The plain message goes through as it is, so neither the form nor a colour source is set up,
    // and callers must not send its text to Put.
    if (Kind == TSchemeKind::Tags) {
        out.Put(frame.OpenTags);
        return;
    }
    // Reset tells whether the form was made anew. Kept openings hold bytes of the old form, so
    // they are then made again, as they are for another scheme.
    const bool remade = Form.Reset(frame);
    // Set even when openings are made, because a line with runs and a counted line take their
    // colours from here.
    if (Kind == TSchemeKind::Wave)
        Wave = TWaveRgb(frame.Scheme);
    // Lines one after another in one frame keep the openings made for the first.
    if (Kind != TSchemeKind::Wave)
        Openings = false;
    else if (remade || !Openings || OpeningsFor != frame.Scheme)
        Openings = MakeOpenings(frame.Scheme);
    else
        WaveOpenings.Restart();
    OpeningsFor = frame.Scheme;
    // A line that is written (not counted) takes its own colours from the gradient's list.
    Listed = Kind == TSchemeKind::Own && std::is_same_v<Out, TRaw> && plan.Elements > 0 &&
             plan.Elements <= kListedMost;
    // A counted line takes the other branch, since TAnyColours reads Own and not the list. Zero
    // elements must not come here either: the pointer to the last colour would lie before the
    // list.
    if (Listed) {
        const std::vector<TRgb>& colours = Gradients.Colours(frame.Stops, plan.Elements);
        OwnList = {colours.data(), colours.data() + colours.size() - 1};
    } else if (Kind == TSchemeKind::Own) {
        Own = TOwnColours(frame.Stops, plan.Elements);
    }
    // Fewer elements than characters means sharing: by the rule in lineplanner.h, 10 characters in
    // 4 elements end their runs after 2, 5, 7 and 10. An empty plan has zero of both, so a line
    // streamed without one has no runs.
    if (plan.Elements < plan.Characters) {
        State.Runs = true;
        State.Characters = plan.Characters;
        State.Elements = plan.Elements;
        State.RunEnd = State.EndOf(0);
    }
    out.Put(Form.Start());
}

// Writes the elements of one period of the wave beforehand. The period must not exceed the 16
// places of the arrays. False means that an opening or closing is longer than 64 bytes; the line's
// elements are then written through the form one by one.
template <TMarkup M>
bool TMarkupStream::TWaveOpenings::Make(TElementForm& form, TLineScheme scheme) {
    TWaveRgb wave(scheme);
    Period = wave.ColoursInPeriod();
    Phase = 0;
    const auto keep = [](const TOpeningBytes& bytes, TOpening& into) {
        if (bytes.Text.size() > sizeof(TOpening::Bytes))
            return false; // long tags or template: written as they come
        std::memcpy(into.Bytes, bytes.Text.data(), bytes.Text.size());
        into.Length = bytes.Text.size();
        return true;
    };
    for (std::uint32_t i = 0; i < Period; ++i) {
        TOpeningBytes opening;
        form.Open<M>(wave.Next(), opening);
        if (!keep(opening, Openings[i]))
            return false;
        // The closing is taken right after its opening, while the form still has that colour. For
        // the other markups Closings stays unfilled, and PutIn asks the form for the closing
        // instead.
        if constexpr (!TElementForm::kOpeningHoldsColour<M>) {
            TOpeningBytes closing;
            form.Close<M>(closing);
            if (!keep(closing, Closings[i]))
                return false;
        }
    }
    return true;
}

// Turns the markup known at run time into a template argument, so that Make is compiled for each
// one.
bool TMarkupStream::MakeOpenings(TLineScheme scheme) {
    return WithMarkup(Form.Markup(), [&](auto markup) {
        return WaveOpenings.Make<markup()>(Form, scheme);
    });
}

// The colours of whichever scheme the line has.
struct TMarkupStream::TAnyColours {
    // A pointer, not a copy: colours drawn here move the stream's own sources on, which is why
    // LengthWith has to put Random back.
    TMarkupStream* Stream;
    TRgb Next() {
        switch (Stream->Kind) {
        case TSchemeKind::Wave:
            return Stream->Wave.Next();
        case TSchemeKind::Random:
            return Stream->Random.Next();
        case TSchemeKind::Own:
            return Stream->Own.Next();
        case TSchemeKind::Tags:
            break;
        }
        throw std::logic_error("the plain message has no colours");
    }
};

// Each copy is stored back after f, so the next piece goes on with the colour after the last one
// used. A gradient that is not listed falls to the last branch, where Own is advanced in place.
template <class F> void TMarkupStream::WithSource(F&& f) {
    if (Kind == TSchemeKind::Wave) {
        TWaveRgb colours = Wave;
        f(colours);
        Wave = colours;
    } else if (Kind == TSchemeKind::Random) {
        TRandomColours colours = Random;
        f(colours);
        Random = colours;
    } else if (Kind == TSchemeKind::Own && Listed) {
        TListColours colours = OwnList;
        f(colours);
        OwnList = colours;
    } else {
        TAnyColours colours{this};
        f(colours);
    }
}

// Writes one character and moves the line's state on: it opens an element if none is open, writes
// the text, then closes the element if the run is over or the character itself ends it. Without
// runs each character is a run of its own. The state is passed in, so the caller can keep it in a
// local and must store it back after the walk.
template <TMarkup M, class Source, class Out>
[[gnu::always_inline]] inline void
TMarkupStream::Character(TState& w, Source& source, const Byte* ch, std::size_t length, Out& out) {
    if (!w.Open) {
        // An element reopened inside a run keeps the colour in w and draws none. Otherwise the
        // source would run ahead, and the later runs would get the wrong colours.
        if (!w.Reopen)
            w.Colour = source.Next();
        Form.Open<M>(w.Colour, out);
        w.Open = w.First = true;
    }
    if constexpr (TElementForm::kGuardsComma<M>) {
        // IRC reads a comma and a digit after a colour code as a background colour. So a run
        // starting with ,5 is written as guard, comma, 5, while ,a needs no guard. The comma waits
        // because the digit may come in the next piece.
        if (w.CommaHeld) {
            if (*ch >= '0' && *ch <= '9')
                out.Put(TElementForm::kGuard);
            out.Put(",");
            w.CommaHeld = false;
        }
        if (w.First && length == 1 && *ch == ',')
            w.CommaHeld = true;
        else
            Form.Text<M>(ch, length, w.Runs, out);
    } else {
        Form.Text<M>(ch, length, w.Runs, out);
    }
    w.First = w.Reopen = false;
    // Seen counts from the line's start, as RunEnd does, so neither is reset between runs. This
    // test comes before EndsElement: a character that ends both its run and its element needs no
    // second element.
    if (!w.Runs || ++w.Seen == w.RunEnd) {
        // The run is over with its comma still waiting, so the comma was its only character; no
        // digit follows inside the element, and no guard is written.
        if (TElementForm::kGuardsComma<M> && w.CommaHeld) {
            out.Put(",");
            w.CommaHeld = false;
        }
        Form.Close<M>(out);
        w.Open = false;
        if (w.Runs)
            w.RunEnd = w.EndOf(++w.Run);
    } else if (TElementForm::EndsElement<M>(ch, length)) {
        Form.Close<M>(out);
        w.Open = false;
        w.Reopen = true;
    }
}

// Walks the text in the loop that suits the line and sets taken to the bytes used up. When last is
// false that may be less than the whole text, and the caller must bring the rest again before what
// follows it.
template <TMarkup M, class Out>
void TMarkupStream::PutIn(std::string_view text, bool last, Out& out, std::size_t& taken) {
    // The common line, a wave's with every character its own element, has a loop of its own
    // with its state in registers; the others share one loop a markup, which keeps the
    // markups' loops few enough to compile in reasonable time.
    if constexpr (std::is_same_v<Out, TRaw>) {
        // The choice stays the same for a whole line, since Openings and Runs are set in Start;
        // the phase and the Wave source therefore never have to agree with each other.
        if (Openings && !State.Runs) {
            TWaveOpenings::TCursor colours = WaveOpenings.Cursor();
            // A local copy lets the write position stay in a register while bytes are stored
            // through it; it has to be copied back after the walk.
            Out o = out;
            taken = Characters.Walk(
                text, last, [&](const Byte* ch, std::size_t length) __attribute__((always_inline)) {
                    const std::uint32_t at = colours.Next();
                    o.PutOpening(colours.Openings[at].Bytes, colours.Openings[at].Length);
                    Form.Text<M>(ch, length, false, o);
                    if constexpr (TElementForm::kOpeningHoldsColour<M>)
                        Form.Close<M>(o);
                    else
                        o.PutOpening(colours.Closings[at].Bytes, colours.Closings[at].Length);
                });
            // Without this the next piece would start the wave from its old phase.
            WaveOpenings.Keep(colours);
            out = o;
            return;
        }
        // The others with their colour source's own type, so a colour is no switch on it.
        WithSource([&](auto& colours) __attribute__((always_inline)) {
            Out o = out;
            const auto element = [&](const Byte* ch, std::size_t length)
                                     __attribute__((always_inline)) {
                                         Form.Open<M>(colours.Next(), o);
                                         Form.Text<M>(ch, length, false, o);
                                         Form.Close<M>(o);
                                     };
            using Source = std::remove_reference_t<decltype(colours)>;
            // Known is set by Whole alone, which passes the complete message, so the walk may use
            // up all of the text. A gradient too long to be listed takes the ordinary walk below.
            if (std::is_same_v<Source, TListColours> && Known && !State.Runs) {
                // Counted own colours: by lead bytes, the plan's count having found the rest.
                TCharacters::WalkKnown(text, *Known, element);
                taken = text.size();
            } else if (!State.Runs) {
                taken = Characters.Walk(text, last, element);
            } else {
                TState w = State;
                taken = Characters.Walk(
                    text, last,
                    [&](const Byte* ch, std::size_t length) __attribute__((always_inline)) {
                        Character<M>(w, colours, ch, length, o);
                    });
                State = w;
            }
            out = o;
        });
        return;
    }
    // The counting path: one loop for every scheme, with or without runs, as Character handles
    // both. It has to make the same choices as the writing loops above, or the measured length
    // would differ from the line.
    TAnyColours colours{this};
    TState w = State;
    Out o = out;
    taken = Characters.Walk(text, last, [&](const Byte* ch, std::size_t length) {
        Character<M>(w, colours, ch, length, o);
    });
    State = w;
    out = o;
}

// The plain JSON message has one component, so its characters are written as text with no element
// around them. All else goes to the loop of its markup.
template <class Out>
void TMarkupStream::Put(std::string_view text, bool last, Out& out, std::size_t& taken) {
    if (JsonTags) {
        taken = Characters.Walk(text, last, [&](const Byte* ch, std::size_t length) {
            Form.Text<TMarkup::Json>(ch, length, true, out);
        });
        return;
    }
    WithMarkup(Form.Markup(), [&](auto markup) { PutIn<markup()>(text, last, out, taken); });
}

// The text is a view of Held itself, so nothing may be erased until the walk is done.
template <class Out> void TMarkupStream::PutHeld(bool last, Out& out) {
    std::size_t taken;
    Put(std::string_view(Held), last, out, taken);
    Held.erase(0, taken);
}

// Ends what Start began, so the branches must match: for plain JSON it closes the text's string,
// adds the styles, and closes the object and the array.
template <class Out> void TMarkupStream::Finish(Out& out) {
    if (JsonTags) {
        out.Put("\"");
        out.Put(Form.JsonStyles());
        out.Put("}]");
        return;
    }
    if (Kind == TSchemeKind::Tags) {
        out.Put(Frame->CloseTags);
        return;
    }
    out.Put(Form.End());
}

// Static, so it cannot ask the form: what Start writes besides the tags and the size text must fit
// in kSlack.
std::size_t TMarkupStream::BeginRoom(const TLineRequest& frame) {
    return frame.OpenTags.size() + frame.SizeText.size() + kSlack;
}

// Goes on with an empty plan: no runs and no listed colours. Nothing here reads the template or
// the tags, so CheckFrame has to be called beforehand.
char* TMarkupStream::Begin(const TLineRequest& frame, char* out) {
    if (!StreamsUnplanned(frame))
        throw std::logic_error("own colours and a limit need the characters counted: Plan first");
    return Begin(frame, TLineFit{}, out);
}

char* TMarkupStream::Begin(const TLineRequest& frame, const TLineFit& plan, char* out) {
    TRaw raw{out};
    Start(frame, plan, raw);
    return raw.P;
}

// Held is reckoned in, because Write puts out those bytes too. The answer holds for the Held of
// this moment, so it must be asked again before each Write, and after Begin, which sets the form.
std::size_t TMarkupStream::WriteRoom(std::size_t pieceSize) const {
    if (Kind == TSchemeKind::Tags && !JsonTags)
        return pieceSize;
    // The worst case, in which every byte is a character with the longest element around it.
    const std::size_t perByte = Form.MostElementBytes() + TElementForm::kMostTextPerByte;
    return (Held.size() + pieceSize) * perByte + kSlack;
}

char* TMarkupStream::Write(std::string_view piece, char* out) {
    TRaw raw{out};
    if (Kind == TSchemeKind::Tags && !JsonTags) {
        raw.Put(piece);
        return raw.P;
    }
    // With nothing held the piece is walked where it lies, and just its uncertain end is copied.
    // Otherwise the piece is joined to the held bytes first, so that a character cut between two
    // pieces is seen whole.
    if (Held.empty()) {
        std::size_t taken;
        Put(piece, false, raw, taken);
        Held.assign(piece.substr(taken));
        return raw.P;
    }
    Held.append(piece);
    PutHeld(false, raw);
    return raw.P;
}

// Reads Frame, so it may be called only after Begin and while the request is alive.
std::size_t TMarkupStream::EndRoom(std::size_t restSize) const {
    return WriteRoom(restSize) + Frame->CloseTags.size() + Form.End().size() + kSlack;
}

// Nothing can follow, so the walk is told that this is the last text, and bytes held back until
// now are written too. The closing part comes after them.
char* TMarkupStream::End(std::string_view rest, char* out) {
    TRaw raw{out};
    if (Kind == TSchemeKind::Tags && !JsonTags) {
        raw.Put(rest);
    } else if (Held.empty()) {
        std::size_t taken;
        Put(rest, true, raw, taken);
    } else {
        Held.append(rest);
        PutHeld(true, raw);
    }
    Held.clear();
    Finish(raw);
    return raw.P;
}

// Written in pieces through a scratch buffer: a line's room is reckoned for its worst case.
std::string TMarkupStream::WholeLine(const TLineRequest& r, const TLineFit& plan) {
    std::string line;
    std::vector<char> scratch(BeginRoom(r));
    line.assign(scratch.data(), Begin(r, plan, scratch.data()));
    std::string_view rest = r.Message;
    // The last piece is left for End, even when it is a full one: 10000 bytes go as 4096 and 4096
    // through Write and 1808 through End, and a message of exactly 4096 goes to End alone.
    while (rest.size() > kPiece) {
        const std::string_view piece = rest.substr(0, kPiece);
        rest.remove_prefix(kPiece);
        // Resized before its address is taken, as growing may move the buffer. The room is asked
        // each time because Held differs from piece to piece.
        scratch.resize(std::max(scratch.size(), WriteRoom(piece.size())));
        line.append(scratch.data(), Write(piece, scratch.data()));
    }
    scratch.resize(std::max(scratch.size(), EndRoom(rest.size())));
    line.append(scratch.data(), End(rest, scratch.data()));
    return line;
}

// Runs the line through Start, Put and Finish with a counter for output, so the result covers
// openings, guards and closings as they would be written. It overwrites the state of a line in
// progress.
std::size_t TMarkupStream::LengthWith(const TLineRequest& r, std::size_t characters,
                                      std::size_t elements) {
    TLineFit plan;
    plan.Characters = characters;
    plan.Elements = elements;
    const TRandomColours random = Random; // counting draws nothing from the line's stream
    TCount count(r.Limit.Unit);
    Start(r, plan, count);
    if (Kind == TSchemeKind::Tags && !JsonTags) {
        count.Put(r.Message);
    } else {
        std::size_t taken;
        Put(std::string_view(r.Message), true, count, taken);
    }
    Finish(count);
    Random = random;
    return count.Total();
}

// Reckons by the message's bytes, not by the plan, so the room suffices for however many elements
// the plan gives.
std::size_t TMarkupStream::Room(const TLineRequest& r, const TLineFit&) {
    // The form the line will have, for its longest element; made anew, the wave's openings
    // are made again for the line.
    if (Form.Reset(r))
        Openings = false;
    const std::size_t perByte = Form.MostElementBytes() + TElementForm::kMostTextPerByte;
    return BeginRoom(r) + r.Message.size() * perByte + kSlack + r.CloseTags.size() +
           Form.End().size() + kSlack;
}

// Belongs right after Plan for the same message, since Others describes the characters of the
// message counted last.
char* TMarkupStream::Whole(const TLineRequest& r, const TLineFit& plan, char* out) {
    TRaw raw{out};
    Start(r, plan, raw);
    if (Kind == TSchemeKind::Tags && !JsonTags) {
        raw.Put(r.Message);
    } else {
        Known = OthersListed ? &Others : nullptr;
        std::size_t taken;
        Put(r.Message, true, raw, taken);
        Known = nullptr;
    }
    // The list serves one line; another Whole without a new Plan walks by the full rules.
    OthersListed = false;
    Finish(raw);
    return raw.P;
}

// Checks the stops and the frame before the form is used. Without a limit each character gets its
// own element, so both counts are equal and Length is not set.
TLineFit TMarkupStream::Plan(const TLineRequest& r, bool listOthers) {
    OthersListed = false;
    CheckOwnStops(r);
    const TSchemeKind kind = SchemeInfo(r.Scheme).Kind;
    CheckFrame(r);
    TLineFit fit;
    if (r.Limit.Max == 0) {
        if (kind != TSchemeKind::Tags) {
            Others.clear();
            fit.Characters = fit.Elements =
                Characters.Count(r.Message, listOthers ? &Others : nullptr, &OthersListed);
        }
        return fit;
    }
    // The plain message has no elements to save on, so it either fits as it is or throws.
    if (kind == TSchemeKind::Tags) {
        fit.Length = LengthWith(r, 0, 0);
        if (fit.Length > r.Limit.Max)
            throw TLineTooLong(r.Limit, fit.Length);
        return fit;
    }
    // The wave's openings follow the form: made anew, they are made again for the line.
    if (Form.Reset(r))
        Openings = false;
    // PlanLine gets the random colours as const, so the line written afterwards starts from the
    // same colour that its length was planned with.
    return PlanLine(r, Form, Characters, Random);
}
