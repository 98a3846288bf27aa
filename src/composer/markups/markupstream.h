// Lines in every markup but HTML's own (detail/linestream.h writes that one, word by word):
// the same colours for the same characters, each markup's element around them. Streamed as
// the message comes when nothing needs counting first; with own colours or a limit, counted
// first (Plan), the limit's number of elements found from the exact length of candidate
// lines, since an element's cost varies with its colour and the text around it.
#pragma once

#include "detail/characters.h"
#include "detail/coloursources.h"
#include "elementform.h"
#include "request.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TMarkupStream {
  public:
    void Seed(std::uint32_t seed) { Random = TRandomColours(seed); }

    // Whether the message can arrive in pieces with no plan: not for own colours or a limit.
    static bool Streams(const TLineRequest& frame);

    // A streamed line, appended to `out` as it goes; `frame` must stay alive until End.
    void Begin(const TLineRequest& frame, std::string& out);
    void Write(std::string_view piece, std::string& out);
    void End(std::string_view rest, std::string& out);

    // A whole message: what its line takes (throws TLineTooLong when nothing fits) ...
    TLineFit Plan(const TLineRequest& request);
    // ... then its line, whole or streamed as above once begun with the plan.
    std::string WholeLine(const TLineRequest& request, const TLineFit& plan);
    void Begin(const TLineRequest& frame, const TLineFit& plan, std::string& out);

    // A wave's colours as the HTML writer's words have them, as colours.
    class TWaveRgb {
      public:
        explicit TWaveRgb(TLineScheme scheme = lsGold);
        TRgb Next() {
            const TRgb colour = Colours[Phase];
            Phase = Phase + 1 == Period ? 0 : Phase + 1;
            return colour;
        }

      private:
        std::array<TRgb, 16> Colours{};
        std::uint32_t Phase = 0, Period = 1;
    };

  private:
    template <class Out> void Start(const TLineRequest& frame, const TLineFit& plan, Out& out);
    template <class Out> void Put(std::string_view text, bool last, Out& out, std::size_t& taken);
    template <class Out> void Finish(Out& out);
    template <class Source, class Out>
    void Character(Source& source, const unsigned char* ch, std::size_t length, Out& out);
    // The length of the line of `elements` elements, in the limit's unit.
    std::size_t LengthWith(const TLineRequest& request, std::size_t characters,
                           std::size_t elements);

    const TLineRequest* Frame = nullptr;
    TSchemeKind Kind = TSchemeKind::Wave;
    TElementForm Form;
    TWaveRgb Wave;
    TRandomColours Random;
    TOwnColours Own;
    TCharacters Characters;
    std::string Held; // the end of what came so far, not yet certain to be whole characters
    // Runs of characters sharing an element: run Run of Elements ends after character RunEnd.
    struct TRuns {
        bool On = false;
        std::size_t Characters = 0, Elements = 0;
        std::size_t Seen = 0, Run = 0, RunEnd = 0;
        std::size_t EndOf(std::size_t run) const;
    } Runs;
    bool Open = false;          // an element is open
    bool Reopen = false;        // the next character opens an element of the same colour
    bool First = false;         // the open element has no character yet
    bool CommaHeld = false;     // IRC: a run's first comma, waiting for what follows
    TRgb Colour;
};
