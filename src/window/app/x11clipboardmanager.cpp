/*
 * Finds out whether a clipboard manager is present by two blocking round trips to the X server,
 * first for the selection's atom, then for its owner; a failure at either step counts as no
 * manager.
 */
#include "x11clipboardmanager.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The owner of the CLIPBOARD_MANAGER selection, asked on Qt's own connection.
bool X11ClipboardManagerRuns() {
    // Null without an application object or on a platform other than X11, such as Wayland: the
    // answer is then false.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // An array, not a pointer, so that sizeof counts the text: 18 bytes, less the closing zero,
    // gives the 17 that X expects.
    static const char name[] = "CLIPBOARD_MANAGER";
    // xcb allocates each reply with malloc and leaves it to the caller, hence std::free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name),
                              nullptr),
        &std::free);
    // only_if_exists: no atom means no program ever claimed the selection.
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    // A null reply means the request failed; XCB_NONE means that the atom exists but nobody holds
    // the selection now.
    return owner && owner->owner != XCB_NONE;
}

