// HTML's writer behind ComposeLine and TLineComposer (markups/markupstream.h writes every other
// markup's; what the two share is in lineshare.h): each way of writing a line, with the room
// each call needs. Not for callers of the composer, who take one of those two entries.
#pragma once

#include "characters.h"
#include "coloursources.h"
#include "request.h"
#include "elementwords.h"
#include "lineshare.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes lines into the caller's memory, one after another.
//
// A message arriving in pieces cut anywhere (even inside a character): Begin with the
// request's frame, Write every piece, End. The bytes are exactly ComposeLineSeeded's, however
// the message is cut; a character whose end is not yet certain is held back (at most
// TCharacters::kLongestCharacter bytes and the start of a UTF-8 sequence). Own colours and
// a limit need the message's characters counted first: Plan, then Whole, or Begin with the
// plan and Write and End as for any streamed line.
// Before each call the caller makes room at `out` for as many bytes as the matching *Room
// says; each call returns the end of what it wrote.
//
// lsRandom draws from one stream that only Seed restarts, so the lines after one Seed
// continue it: the first is ComposeLineSeeded(request, seed), the next ones differ.
class TLineStream {
  public:
    void Seed(std::uint32_t seed) { Random = TRandomColours(seed); }

    // `frame` gives everything but the message; it must stay alive until End.
    static std::size_t BeginRoom(const TLineRequest& frame);
    char* Begin(const TLineRequest& frame, char* out);
    std::size_t WriteRoom(std::size_t pieceSize) const;
    char* Write(std::string_view piece, char* out);
    std::size_t EndRoom(std::size_t restSize = 0) const;
    char* End(char* out);
    // Write(rest) and End in one: the message's last character needs no holding back.
    char* End(std::string_view rest, char* out);

    // A whole message: what its line takes (throws TLineTooLong when nothing fits) ...
    struct TPlan : TLineFit {
        std::size_t Bytes = 0;   // the line's exact size
        std::size_t Escapes = 0; // what the runs' entities add, when characters share colours
        // The characters that are not one UTF-8 sequence, when asked for and no larger than
        // the message itself; Known says whether they are listed.
        std::vector<TCharacters::TOther> Others;
        bool Known = false;
    };
    TPlan Plan(const TLineRequest& request, bool listOthers = true);
    // ... and the line itself, into Room(plan) bytes ...
    static std::size_t Room(const TPlan& plan);
    char* Whole(const TLineRequest& request, const TPlan& plan, char* out);
    std::string WholeLine(const TLineRequest& request, const TPlan& plan);
    // ... or streamed once counted: Begin with the plan, then Write and End as for any
    // streamed line, so a long line is written as it goes rather than whole. The same bytes
    // as Whole.
    char* Begin(const TLineRequest& frame, const TPlan& plan, char* out);

    // Own colours without a limit in one walk, for a message of at most kOneWalkMost bytes:
    // the elements are written as the characters are found and coloured once their number
    // is known. The same bytes as Plan and Whole, into OneWalkRoom(request) bytes.
    static constexpr std::size_t kOneWalkMost = 1 << 20;
    static bool InOneWalk(const TLineRequest& request);
    static std::size_t OneWalkRoom(const TLineRequest& request);
    char* OneWalk(const TLineRequest& request, char* out);

  private:
    // Writes the characters of `text` that are certain; `taken` says how far that reached.
    char* Put(std::string_view text, bool last, char* out, std::size_t& taken);
    template <class Source, bool ByLeadBytes>
    char* PutAs(Source& source, std::string_view text, bool last, char* out,
                std::size_t& taken);
    template <class Source, bool ByLeadBytes>
    char* PutRuns(Source& source, std::string_view text, bool last, char* out,
                  std::size_t& taken);
    char* PutFrameStart(const TLineRequest& frame, char* out);
    void StartColours(const TLineRequest& frame, const TPlan& plan);

    const TLineRequest* Frame = nullptr;
    TSchemeKind Kind = TSchemeKind::Wave;
    TWaveWords Wave;
    TRandomColours Random;
    TOwnColours Own;
    TOwnGradients Gradients;
    std::vector<std::uint32_t> ColourAt; // OneWalk: where each element's colour goes
    // When set, the characters are known: one UTF-8 sequence each, but for these.
    const std::vector<TCharacters::TOther>* Known = nullptr;
    std::string Held; // the end of what came so far, not yet certain to be whole characters
    TCharacters Characters;
    // Fewer elements than characters: run Run of Elements ends after character RunEnd.
    struct TRuns : TRunShare {
        bool On = false;
        std::size_t Seen = 0, Run = 0, RunEnd = 0;
        bool Open = false; // an element is open, its run not yet ended
    } Runs;
};
