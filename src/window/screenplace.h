#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window goes on the screen, worked out on rectangles in the desktop's (logical)
// coordinates, so that a large desktop font, which scales the form and its design place,
// never leaves a window partly off the screen or one window hidden under another.
namespace ScreenPlace {

// The top left for `frame` moved as little as needed to lie wholly in `area`; unmoved when
// it fits. A frame larger than the area keeps its top left corner in it.
QPoint Fit(const QRect& frame, const QRect& area);

// The top left for a window of `size` next to `owner`: below it `gap` apart, else above it
// `gapAbove` apart (room for a title bar), else to its right, else to its left: the first
// place that lies wholly in `area`. When none does, the place moved into the area that
// covers the least of the owner.
QPoint Beside(const QSize& size, const QRect& owner, const QRect& area, int gap, int gapAbove);

} // namespace ScreenPlace
