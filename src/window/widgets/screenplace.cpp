#include "screenplace.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace ScreenPlace {

namespace {

long long Covered(const QRect& window, const QRect& other) {
    const QRect covered = window.intersected(other);
    return covered.isEmpty() ? 0 : 1LL * covered.width() * covered.height();
}

// The free strips of `area` below, above, right of and left of `clear`, `gap` apart from
// it, and where a window of `size` starts in each: along the edge of `clear` nearest it.
struct TSide {
    QRect Strip;
    QPoint Start;
};

TSide Side(int side, const QRect& clear, const QRect& area, int gap, const QSize& size) {
    switch (side) {
    case 0: { // below
        const int top = clear.bottom() + 1 + gap;
        return {QRect(area.left(), top, area.width(), area.bottom() + 1 - top),
                {clear.left(), top}};
    }
    case 1: { // above
        const int bottom = clear.top() - gap;
        return {QRect(area.left(), area.top(), area.width(), bottom - area.top()),
                {clear.left(), bottom - size.height()}};
    }
    case 2: { // right
        const int left = clear.right() + 1 + gap;
        return {QRect(left, area.top(), area.right() + 1 - left, area.height()),
                {left, clear.top()}};
    }
    default: { // left
        const int right = clear.left() - gap;
        return {QRect(area.left(), area.top(), right - area.left(), area.height()),
                {right - size.width(), clear.top()}};
    }
    }
}

bool Holds(const QRect& strip, const QSize& size) {
    return strip.width() >= size.width() && strip.height() >= size.height();
}

// The preferred size on the first side of `clear` with room for it, else the largest size
// down to `least` on the roomiest side.
std::optional<QRect> Around(const QRect& clear, const QRect& area, int gap, const QSize& preferred,
                            const QSize& least) {
    for (int side = 0; side < 4; ++side) {
        const TSide s = Side(side, clear, area, gap, preferred);
        if (Holds(s.Strip, preferred))
            return QRect(Fit(QRect(s.Start, preferred), s.Strip), preferred);
    }
    std::optional<QRect> best;
    long long largest = 0;
    for (int side = 0; side < 4; ++side) {
        const QSize probe =
            preferred.boundedTo(Side(side, clear, area, gap, preferred).Strip.size());
        const TSide s = Side(side, clear, area, gap, probe);
        if (!Holds(s.Strip, least))
            continue;
        const long long room = 1LL * probe.width() * probe.height();
        if (room > largest) {
            largest = room;
            best = QRect(Fit(QRect(s.Start, probe), s.Strip), probe);
        }
    }
    return best;
}

} // namespace

QPoint Fit(const QRect& frame, const QRect& area) {
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

QSize Scrolled(const QSize& content, const QSize& room, int scrollBar) {
    QSize wanted = content;
    bool across = wanted.width() > room.width();
    if (across)
        wanted.rheight() += scrollBar;
    if (wanted.height() > room.height()) {
        wanted.rwidth() += scrollBar;
        // The vertical bar may push the width over the room in turn.
        if (!across && wanted.width() > room.width())
            wanted.rheight() += scrollBar;
    }
    return wanted.boundedTo(room);
}

QRect Beside(const TBeside& window, const QRect& owner, const QRect& keepClear, const QRect& area) {
    const QSize frame(window.Frame.left() + window.Frame.right(),
                      window.Frame.top() + window.Frame.bottom());
    const QSize preferred = (window.Preferred + frame).boundedTo(area.size());
    const QSize least = (window.Least + frame).boundedTo(preferred);
    const QSize scrolled =
        window.LeastScrolled.isEmpty() ? least : (window.LeastScrolled + frame).boundedTo(least);
    for (const QSize& floor : {least, scrolled})
        for (const QRect& clear : {owner, keepClear}) {
            if (clear.isEmpty())
                continue;
            if (const auto place = Around(clear, area, window.Gap, preferred, floor))
                return *place;
        }
    // Nowhere free of the owner: the side where the least is hidden.
    QRect best;
    long long leastField = std::numeric_limits<long long>::max();
    long long leastOwner = leastField;
    for (int side = 0; side < 4; ++side) {
        const QRect place(
            Fit(QRect(Side(side, owner, area, window.Gap, preferred).Start, preferred), area),
            preferred);
        const long long field = Covered(place, keepClear);
        const long long covered = Covered(place, owner);
        if (field < leastField || (field == leastField && covered < leastOwner)) {
            leastField = field;
            leastOwner = covered;
            best = place;
        }
    }
    return best;
}

} // namespace ScreenPlace
