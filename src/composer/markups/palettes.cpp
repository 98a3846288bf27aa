#include "markups/palettes.h"

#include "detail/oklab.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace {

// mIRC's defaults: 0-15 as mIRC ships them, 16-98 as the extended palette defines them.
constexpr std::uint32_t kIrc[kIrcExtended] = {
    0xFFFFFF, 0x000000, 0x00007F, 0x009300, 0xFF0000, 0x7F0000, 0x9C009C, 0xFC7F00,
    0xFFFF00, 0x00FC00, 0x009393, 0x00FFFF, 0x0000FC, 0xFF00FF, 0x7F7F7F, 0xD2D2D2,
    0x470000, 0x472100, 0x474700, 0x324700, 0x004700, 0x00472C, 0x004747, 0x002747,
    0x000047, 0x2E0047, 0x470047, 0x47002A, 0x740000, 0x743A00, 0x747400, 0x517400,
    0x007400, 0x007449, 0x007474, 0x004074, 0x000074, 0x4B0074, 0x740074, 0x740045,
    0xB50000, 0xB56300, 0xB5B500, 0x7DB500, 0x00B500, 0x00B571, 0x00B5B5, 0x0063B5,
    0x0000B5, 0x7500B5, 0xB500B5, 0xB5006B, 0xFF0000, 0xFF8C00, 0xFFFF00, 0xB2FF00,
    0x00FF00, 0x00FFA0, 0x00FFFF, 0x008CFF, 0x0000FF, 0xA500FF, 0xFF00FF, 0xFF0098,
    0xFF5959, 0xFFB459, 0xFFFF71, 0xCFFF60, 0x6FFF6F, 0x65FFC9, 0x6DFFFF, 0x59B4FF,
    0x5959FF, 0xC459FF, 0xFF66FF, 0xFF59BC, 0xFF9C9C, 0xFFD39C, 0xFFFF9C, 0xE2FF9C,
    0x9CFF9C, 0x9CFFDB, 0x9CFFFF, 0x9CD3FF, 0x9C9CFF, 0xDC9CFF, 0xFF9CFF, 0xFF94D3,
    0x000000, 0x131313, 0x282828, 0x363636, 0x4D4D4D, 0x656565, 0x818181, 0x9F9F9F,
    0xBCBCBC, 0xE2E2E2, 0xFFFFFF,
};

TRgb FromWord(std::uint32_t word) {
    return {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word)};
}

// The palette's colours in OKLab, ordered by lightness, so that a search can stop once the
// lightness alone puts the rest further than the nearest found.
struct TLabs {
    std::vector<TLab> Labs;
    std::vector<int> Numbers;
};

TLabs ByLightness(int first, int end, TRgb (*colour)(int)) {
    std::vector<int> numbers;
    for (int n = first; n < end; ++n)
        numbers.push_back(n);
    std::vector<TLab> labs(static_cast<std::size_t>(end));
    for (const int n : numbers)
        labs[static_cast<std::size_t>(n)] = ToLab(colour(n));
    std::stable_sort(numbers.begin(), numbers.end(), [&](int a, int b) {
        return labs[static_cast<std::size_t>(a)].L < labs[static_cast<std::size_t>(b)].L;
    });
    TLabs sorted;
    for (const int n : numbers) {
        sorted.Labs.push_back(labs[static_cast<std::size_t>(n)]);
        sorted.Numbers.push_back(n);
    }
    return sorted;
}

const TLabs& Labs(TNearestColour::TPalette palette) {
    static const TLabs basic = ByLightness(0, kIrcBasic, IrcColour);
    static const TLabs extended = ByLightness(0, kIrcExtended, IrcColour);
    static const TLabs xterm = ByLightness(16, 256, XtermColour);
    return palette == TNearestColour::Xterm256  ? xterm
           : palette == TNearestColour::IrcBasic ? basic
                                                  : extended;
}

double Square(double d) {
    return d * d;
}

} // namespace

TRgb IrcColour(int number) {
    return FromWord(kIrc[number]);
}

TRgb XtermColour(int number) {
    if (number >= 232) {
        const auto grey = static_cast<std::uint8_t>(8 + 10 * (number - 232));
        return {grey, grey, grey};
    }
    static constexpr std::uint8_t kLevels[] = {0, 95, 135, 175, 215, 255};
    const int cube = number - 16;
    return {kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

TNearestColour::TNearestColour(TPalette palette)
    : Palette(palette),
      End(palette == Xterm256 ? 256 : palette == IrcExtended ? kIrcExtended : kIrcBasic) {}

int TNearestColour::Of(TRgb colour) {
    const std::uint32_t key = std::uint32_t(colour.Red) << 16 | colour.Green << 8 | colour.Blue;
    TSeen& seen = Seen[(key * 2654435761u) >> 24];
    if (seen.Key != key) {
        seen.Key = key;
        seen.Number = Search(colour);
    }
    return seen.Number;
}

// The first of the nearest by number, so equal distances always give the same number. The
// search walks out from the colour's lightness both ways and stops a way once the lightness
// difference alone is further than the best: the answer is the one a full scan gives.
int TNearestColour::Search(TRgb colour) const {
    const TLab lab = ToLab(colour);
    const TLabs& palette = Labs(Palette);
    const auto size = static_cast<std::ptrdiff_t>(palette.Labs.size());
    const std::ptrdiff_t start =
        std::lower_bound(palette.Labs.begin(), palette.Labs.end(), lab.L,
                         [](const TLab& p, double l) { return p.L < l; }) -
        palette.Labs.begin();
    int best = End;
    double bestDistance = std::numeric_limits<double>::max();
    const auto consider = [&](std::ptrdiff_t i) {
        const TLab& p = palette.Labs[static_cast<std::size_t>(i)];
        // Summed as a full scan sums, and a part is never more than the whole.
        const double part = Square(p.L - lab.L) + Square(p.A - lab.A);
        if (part > bestDistance)
            return;
        const double d = part + Square(p.B - lab.B);
        const int n = palette.Numbers[static_cast<std::size_t>(i)];
        if (d < bestDistance || (d == bestDistance && n < best)) {
            bestDistance = d;
            best = n;
        }
    };
    for (std::ptrdiff_t up = start, down = start - 1; up < size || down >= 0;) {
        if (up < size) {
            if (Square(palette.Labs[static_cast<std::size_t>(up)].L - lab.L) > bestDistance)
                up = size;
            else
                consider(up++);
        }
        if (down >= 0) {
            if (Square(palette.Labs[static_cast<std::size_t>(down)].L - lab.L) > bestDistance)
                down = -1;
            else
                consider(down--);
        }
    }
    return best;
}
