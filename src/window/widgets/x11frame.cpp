#include "x11frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

std::optional<QPoint> X11ClientPosition(const QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (!connection || !window->internalWinId())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return std::nullopt;
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, screens.data->root, 0, 0),
            nullptr),
        &std::free);
    if (!reply)
        return std::nullopt;
    const double ratio = window->devicePixelRatioF();
    return QPoint(static_cast<int>(std::lround(reply->dst_x / ratio)),
                  static_cast<int>(std::lround(reply->dst_y / ratio)));
}

std::optional<QMargins> X11FrameExtents(const QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (!connection || !window->internalWinId())
        return std::nullopt;
    static const char name[] = "_NET_FRAME_EXTENTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0,
                                                static_cast<xcb_window_t>(window->internalWinId()),
                                                atom->atom, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    std::uint32_t edges[4]; // left, right, top, bottom
    std::memcpy(edges, xcb_get_property_value(reply.get()), sizeof edges);
    const double ratio = window->devicePixelRatioF();
    const auto logical = [ratio](std::uint32_t pixels) {
        return static_cast<int>(std::ceil(pixels / ratio - 1e-9));
    };
    return QMargins(logical(edges[0]), logical(edges[2]), logical(edges[1]), logical(edges[3]));
}
