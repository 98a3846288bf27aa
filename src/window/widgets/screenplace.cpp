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

// The largest place in `area` that covers none of `keepClear` (each kept `gap` away), at most
// `preferred` and at least `floor`; of places as large, the one covering the least of `owner`.
// The places tried are the rectangles between the edges of the area and of what to keep clear.
std::optional<QRect> Clear(const QList<QRect>& keepClear, const QRect& owner, const QRect& area,
                           int gap, const QSize& preferred, const QSize& floor) {
    QList<int> xs{area.left(), area.right() + 1}, ys{area.top(), area.bottom() + 1};
    for (const QRect& r : keepClear) {
        xs << r.left() - gap << r.right() + 1 + gap;
        ys << r.top() - gap << r.bottom() + 1 + gap;
    }
    const auto inside = [](QList<int>& cuts, int from, int to) {
        for (int& cut : cuts)
            cut = std::clamp(cut, from, to);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    };
    inside(xs, area.left(), area.right() + 1);
    inside(ys, area.top(), area.bottom() + 1);
    std::optional<QRect> best;
    long long bestRoom = 0, bestCovered = 0;
    for (qsizetype x1 = 0; x1 < xs.size(); ++x1)
        for (qsizetype x2 = x1 + 1; x2 < xs.size(); ++x2)
            for (qsizetype y1 = 0; y1 < ys.size(); ++y1)
                for (qsizetype y2 = y1 + 1; y2 < ys.size(); ++y2) {
                    const QRect free(QPoint(xs[x1], ys[y1]), QPoint(xs[x2] - 1, ys[y2] - 1));
                    const QSize size = preferred.boundedTo(free.size());
                    if (size.width() < floor.width() || size.height() < floor.height())
                        continue;
                    const auto covers = [&](const QRect& r) {
                        return free.intersects(r.adjusted(-gap, -gap, gap, gap));
                    };
                    if (std::any_of(keepClear.begin(), keepClear.end(), covers))
                        continue;
                    // In the corner of the free place that covers the least of the owner.
                    const QPoint corners[] = {free.topLeft(),
                                              {free.right() + 1 - size.width(), free.top()},
                                              {free.left(), free.bottom() + 1 - size.height()},
                                              {free.right() + 1 - size.width(),
                                               free.bottom() + 1 - size.height()}};
                    for (const QPoint& corner : corners) {
                        const QRect place(corner, size);
                        const long long room = 1LL * size.width() * size.height();
                        const long long covered = Covered(place, owner);
                        if (!best || room > bestRoom ||
                            (room == bestRoom && covered < bestCovered)) {
                            best = place;
                            bestRoom = room;
                            bestCovered = covered;
                        }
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

QRect Beside(const TBeside& window, const QRect& owner, const QList<QRect>& keepClear,
             const QRect& area, const QList<QRect>& alsoClear) {
    const QSize frame(window.Frame.left() + window.Frame.right(),
                      window.Frame.top() + window.Frame.bottom());
    const QSize preferred = (window.Preferred + frame).boundedTo(area.size());
    const QSize least = (window.Least + frame).boundedTo(preferred);
    const QSize scrolled =
        window.LeastScrolled.isEmpty() ? least : (window.LeastScrolled + frame).boundedTo(least);
    for (const QSize& floor : {least, scrolled})
        if (const auto place = Around(owner, area, window.Gap, preferred, floor))
            return *place;
    for (const QSize& floor : {scrolled, QSize(1, 1)})
        for (const QList<QRect>& clear : {keepClear + alsoClear, keepClear})
            if (const auto place = Clear(clear, owner, area, window.Gap, preferred, floor))
                return *place;
    // Nowhere free of them all: the side where the least is hidden.
    QRect best;
    long long leastField = std::numeric_limits<long long>::max();
    long long leastOwner = leastField;
    for (int side = 0; side < 4; ++side) {
        const QRect place(
            Fit(QRect(Side(side, owner, area, window.Gap, preferred).Start, preferred), area),
            preferred);
        long long field = 0;
        for (const QRect& clear : keepClear)
            field += Covered(place, clear);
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
