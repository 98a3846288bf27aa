#include "screenplace.h"

#include <algorithm>
#include <limits>

namespace ScreenPlace {

QPoint Fit(const QRect& frame, const QRect& area) {
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

QPoint Beside(const QSize& size, const QRect& owner, const QRect& area, int gap, int gapAbove) {
    const QPoint candidates[] = {
        {owner.left(), owner.bottom() + 1 + gap},
        {owner.left(), owner.top() - gapAbove - size.height()},
        {owner.right() + 1 + gap, owner.top()},
        {owner.left() - gap - size.width(), owner.top()},
    };
    for (const QPoint& place : candidates)
        if (area.contains(QRect(place, size)))
            return place;
    QPoint best = Fit(QRect(candidates[0], size), area);
    long long leastCovered = std::numeric_limits<long long>::max();
    for (const QPoint& place : candidates) {
        const QPoint fitted = Fit(QRect(place, size), area);
        const QRect covered = QRect(fitted, size).intersected(owner);
        const long long coveredArea =
            covered.isEmpty() ? 0 : 1LL * covered.width() * covered.height();
        if (coveredArea < leastCovered) {
            leastCovered = coveredArea;
            best = fitted;
        }
    }
    return best;
}

} // namespace ScreenPlace
