#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window goes on the screen, and how large it may be there, worked out on rectangles
// in the desktop's (logical) coordinates, so that a large desktop font, which scales the
// form and its design place, never leaves a window partly off the screen or one window
// hidden under another.
namespace ScreenPlace {

// The top left for `frame` moved as little as needed to lie wholly in `area`; unmoved when
// it fits. A frame larger than the area keeps its top left corner in it.
QPoint Fit(const QRect& frame, const QRect& area);

// The size of a window showing `content` within `room` (the free area less the window's
// frame): the content's own size where it fits; otherwise no larger than the room, with
// space for the scroll bars (`scrollBar` thick) that the content then needs.
QSize Scrolled(const QSize& content, const QSize& room, int scrollBar);

// A window to go beside another: the size it would like, the least it can do with (its
// client area), the least it can do with by scrolling (no less than that when empty), the
// frame the window system will give it, and the gap to keep.
struct TBeside {
    QSize Preferred;
    QSize Least;
    QSize LeastScrolled;
    QMargins Frame;
    int Gap = 0;
};

// The frame rectangle for `window` next to `owner`, wholly in `area`: below the owner, else
// above it, else to its right, else to its left, at its preferred size on the first side
// with room for it; else shrunk to the roomiest side with room for its least size, then the
// same down to its least size by scrolling. Failing that, over the owner where it covers none
// of `keepClear` (what must stay in sight, such as the message field, Make and the status
// bar): the largest place down to its least size by scrolling, covering the least of the
// owner, kept off `alsoClear` too where it can be; then the largest such place however
// small. Where not even that is free, the preferred size where it covers the least of
// `keepClear`, then of the owner.
QRect Beside(const TBeside& window, const QRect& owner, const QList<QRect>& keepClear,
             const QRect& area, const QList<QRect>& alsoClear = {});

} // namespace ScreenPlace
