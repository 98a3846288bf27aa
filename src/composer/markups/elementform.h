// One colour element in each markup but HTML's own (whose writer is detail/linestream.h): its
// opening for a colour, its closing, how a character is written inside it so that typed text
// stays text, and the line's start and end around the elements.
#pragma once

#include "palettes.h"
#include "request.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TElementForm {
  public:
    using Byte = unsigned char;

    TElementForm() = default;
    // `frame` gives everything but the message; its markup must not be TMarkup::Html.
    explicit TElementForm(const TLineRequest& frame);
    // Made for `frame`, keeping what it has learnt of the palette when the markup stays.
    void Reset(const TLineRequest& frame);

    // The length of `text` in the chat's unit; a byte that is not UTF-8 counts as one unit.
    static std::size_t Units(std::string_view text, TCountUnit unit);
    // What the cheapest and the dearest element add to the line besides its characters.
    std::size_t LeastCost(TCountUnit unit) { return Cost({0, 0, 0}, unit); }
    std::size_t MostCost(TCountUnit unit) { return Cost({255, 255, 255}, unit); }

    // The line's start and end around its elements, for the schemes that colour.
    const std::string& Start() const { return StartText; }
    const std::string& End() const { return EndText; }

    template <class Out> void Open(TRgb colour, Out& out) {
        out.Put(Opening(colour));
    }
    template <class Out> void Close(Out& out) const {
        if (Markup == TMarkup::Template)
            out.Put(Expand(Suffix));
        else
            out.Put(Closer);
    }
    // A character inside an element; `shared` when several characters share it.
    template <class Out> void Text(const Byte* ch, std::size_t length, bool shared, Out& out) const {
        if ((Escapes || (shared && Markup == TMarkup::Css)) && NeedsEscape(ch, length, shared))
            out.Put(Escaped(ch, length, shared));
        else
            out.Put(std::string_view(reinterpret_cast<const char*>(ch), length));
    }
    // A character after which its element must end, the run going on in a new element of
    // the same colour: no escape exists for it, and the markup's next code keeps it literal.
    bool EndsElement(const Byte* ch, std::size_t length) const;
    // IRC: a comma and a digit right after a colour code would be read as a background.
    bool GuardsComma() const { return Markup == TMarkup::Irc || Markup == TMarkup::Irc99; }
    static constexpr std::string_view kGuard = "\x02\x02"; // two bold toggles: no change

    // The most bytes an element adds to its characters, and what a byte may grow to.
    std::size_t MostElementBytes() const { return MostElement; }
    static constexpr std::size_t kMostTextPerByte = 4; // "\x9B" for a C1 control's two bytes

  private:
    std::string_view Opening(TRgb colour);
    std::size_t Cost(TRgb colour, TCountUnit unit);
    bool NeedsEscape(const Byte* ch, std::size_t length, bool shared) const;
    std::string Escaped(const Byte* ch, std::size_t length, bool shared) const;
    // The template's text with the colour's placeholders filled in.
    struct TPart {
        std::string Text; // literal, or a placeholder's name
        bool Placeholder = false;
    };
    std::string Expand(const std::vector<TPart>& parts) const;

    bool Made = false;
    std::string Size, Tags[2], Element; // what it was made for
    TMarkup Markup = TMarkup::Css;
    std::string OpenTags; // the markups whose tags follow every colour code
    std::string Closer;
    std::string StartText, EndText;
    bool Escapes = false; // some characters are written otherwise
    std::vector<TPart> Prefix, Suffix;
    std::size_t MostElement = 0;
    TNearestColour Nearest;
    TRgb Colour;
    char Buffer[64];
    std::string Built; // an opening longer than Buffer (the template's, the tags')
};
