#pragma once

#include <QMargins>
#include <QPoint>

#include <optional>

class QWidget;

// The frame an X11 window manager has put around `window`, from the _NET_FRAME_EXTENTS it
// sets on the window, in Qt's logical pixels (rounded up); none on another platform, or while
// no window manager has said. Qt 6.4 reads the property once, before the window manager has
// framed the window, and keeps that empty frame.
std::optional<QMargins> X11FrameExtents(const QWidget* window);

// Where `window`'s client area is on the screen as the X server has it, in logical pixels:
// Qt's own geometry is what it last asked for, which a window manager may have placed
// otherwise. None on another platform.
std::optional<QPoint> X11ClientPosition(const QWidget* window);
