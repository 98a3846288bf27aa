// Lines in every markup but HTML's own (detail/linestream.h writes that one, word by word):
// the same colours for the same characters, each markup's element around them. Streamed as
// the message comes when nothing needs counting first; with own colours or a limit, counted
// first (Plan), the limit's number of elements worked out from one walk of the message
// (lineplanner.h), since an element's cost varies with its colour and the text around it; a
// counted line of own colours short enough is written whole (Whole), walked again by the
// count's list, as HTML's is. What the two writers share is in detail/lineshare.h.
#pragma once

#include "detail/characters.h"
#include "detail/coloursources.h"
#include "detail/lineshare.h"
#include "elementform.h"
#include "request.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMarkupStream {
  public:
    void Seed(std::uint32_t seed) { Random = TRandomColours(seed); }

    // Throws std::invalid_argument when the template or the tags cannot make a good line.
    // A frame like the last one checked is not read again.
    void CheckFrame(const TLineRequest& frame);

    // A streamed line into the caller's memory, as TLineStream writes HTML's: before each
    // call, room at `out` for as many bytes as the matching *Room says; each call returns
    // the end of what it wrote. `frame` must stay alive until End.
    static std::size_t BeginRoom(const TLineRequest& frame);
    char* Begin(const TLineRequest& frame, char* out);
    std::size_t WriteRoom(std::size_t pieceSize) const;
    char* Write(std::string_view piece, char* out);
    std::size_t EndRoom(std::size_t restSize) const;
    char* End(std::string_view rest, char* out);

    // A whole message: what its line takes (throws TLineTooLong when nothing fits); with
    // `listOthers`, own colours without a limit note the characters that are not one UTF-8
    // sequence, so that Whole walks the message again by lead bytes, without the rules ...
    TLineFit Plan(const TLineRequest& request, bool listOthers = false);
    // ... then its line, whole, or streamed as above once begun with the plan ...
    std::string WholeLine(const TLineRequest& request, const TLineFit& plan);
    // ... or right after Plan, the line in one go into Room(request, plan) bytes.
    std::size_t Room(const TLineRequest& request, const TLineFit& plan);
    char* Whole(const TLineRequest& request, const TLineFit& plan, char* out);
    char* Begin(const TLineRequest& frame, const TLineFit& plan, char* out);
    // The length of the line of `elements` elements in the limit's unit, measured by writing
    // it to a counter: what the plan's lengths must agree with.
    std::size_t LengthWith(const TLineRequest& request, std::size_t characters,
                           std::size_t elements);

    // A wave's elements' openings, made once a line: its colours repeat. Where the closing
    // holds the colour too (MiniMessage's, JSON's, the template's), the closings beside them.
    struct TOpening {
        char Bytes[64];
        std::size_t Length;
    };
    class TWaveOpenings {
      public:
        // A walk's place in the period, kept in registers; the bytes are read where they are.
        struct TCursor {
            const TOpening* Openings;
            const TOpening* Closings;
            std::uint32_t Phase, Period;
            // The phase of the next element, moving on.
            [[gnu::always_inline]] std::uint32_t Next() {
                const std::uint32_t at = Phase;
                Phase = at + 1 == Period ? 0 : at + 1;
                return at;
            }
        };
        TCursor Cursor() const { return {Openings.data(), Closings.data(), Phase, Period}; }
        void Keep(const TCursor& cursor) { Phase = cursor.Phase; }
        template <TMarkup M> bool Make(TElementForm& form, TLineScheme scheme);
        void Restart() { Phase = 0; }

      private:
        std::array<TOpening, 16> Openings, Closings;
        std::uint32_t Phase = 0, Period = 1;
    };

  private:
    // Where the line stands; copied into a local for a walk, so it stays in registers while
    // the line's bytes are stored.
    struct TState : TRunShare {
        // Runs of characters sharing an element: run Run of Elements ends after RunEnd.
        bool Runs = false;
        std::size_t Seen = 0, Run = 0, RunEnd = 0;
        bool Open = false;      // an element is open
        bool Reopen = false;    // the next character opens an element of the same colour
        bool First = false;     // the open element has no character yet
        bool CommaHeld = false; // IRC: a run's first comma, waiting for what follows
        TRgb Colour;
    };

    struct TAnyColours;
    // Own colours read from a gradient made once for the line's number of elements (and
    // kept for lines of the same number): no mixing in OKLab an element.
    struct TListColours {
        const TRgb* At = nullptr;
        const TRgb* Last = nullptr;
        [[gnu::always_inline]] TRgb Next() {
            const TRgb colour = *At;
            At += At != Last; // past the last element, the last colour, as TOwnColours gives
            return colour;
        }
    };
    // A gradient of more elements than this is mixed as it goes: kept, it would take three
    // bytes an element.
    static constexpr std::size_t kListedMost = 1 << 20;
    // Calls f with the line's colour source, a local copy kept back after: a wave, random
    // colours or a listed gradient by their own type, any other through TAnyColours.
    template <class F> void WithSource(F&& f);
    template <class Out> void Start(const TLineRequest& frame, const TLineFit& plan, Out& out);
    template <class Out> void Put(std::string_view text, bool last, Out& out, std::size_t& taken);
    template <TMarkup M, class Out>
    void PutIn(std::string_view text, bool last, Out& out, std::size_t& taken);
    template <class Out> void Finish(Out& out);
    bool MakeOpenings(TLineScheme scheme);
    template <TMarkup M, class Source, class Out>
    void Character(TState& w, Source& source, const unsigned char* ch, std::size_t length,
                   Out& out);
    // Writes the characters of Held that are certain, and keeps the rest.
    template <class Out> void PutHeld(bool last, Out& out);

    const TLineRequest* Frame = nullptr;
    TSchemeKind Kind = TSchemeKind::Wave;
    TElementForm Form;
    TWaveRgb Wave;
    TWaveOpenings WaveOpenings;
    bool Openings = false; // a wave's openings are made: the line's elements take them
    TLineScheme OpeningsFor = lsGold;
    TRandomColours Random;
    TOwnColours Own;
    TOwnGradients Gradients;
    TListColours OwnList;
    bool Listed = false; // own colours from OwnList
    // What the last Plan's count found: the characters that are not one UTF-8 sequence.
    std::vector<TCharacters::TOther> Others;
    bool OthersListed = false;
    const std::vector<TCharacters::TOther>* Known = nullptr; // while Whole walks by them
    TCharacters Characters;
    std::string Held; // the end of what came so far, not yet certain to be whole characters
    struct TChecked {
        bool Made = false;
        TMarkup Markup = TMarkup::Html;
        std::string Element, Tags[2];
    } Checked; // the last frame CheckFrame found good
    bool JsonTags = false; // the plain message in JSON: one component, its text escaped
    TState State;
};
