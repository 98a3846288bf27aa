// The fixed palettes of IRC and of xterm's 256 colours, and the nearest of their colours to
// any colour, measured in OKLab (where distance follows what the eye sees, unlike sRGB's).
#pragma once

#include "colours.h"

#include <array>
#include <cstdint>

// mIRC's colours: 0-15 are the ones every client shows, 16-98 its extension.
inline constexpr int kIrcBasic = 16, kIrcExtended = 99;
TRgb IrcColour(int number);
// xterm's colour N, 16-255 (0-15 follow the user's theme, so the line never uses them).
TRgb XtermColour(int number);

// The nearest palette colour, remembered for the colours seen last: a wave's few colours
// are measured once.
class TNearestColour {
  public:
    enum TPalette { IrcBasic, IrcExtended, Xterm256 };
    explicit TNearestColour(TPalette palette = IrcBasic);
    int Of(TRgb colour);

  private:
    int Search(TRgb colour) const;
    TPalette Palette;
    int End; // past the palette's numbers used
    struct TSeen {
        std::uint32_t Key = ~0u; // 0x00RRGGBB, or none
        int Number = 0;
    };
    std::array<TSeen, 256> Seen{};
};
