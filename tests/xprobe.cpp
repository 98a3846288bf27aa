// Two things the end-to-end tests ask of the X server that no packaged tool does:
//   xprobe owner NAME   prints the window that owns the selection NAME, 0 when none does
//                       (how the test sees that a clipboard manager is up);
//   xprobe close WINDOW sends WINDOW the WM_DELETE_WINDOW message that a window manager sends
//                       when its close box is pressed.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command != "owner" && command != "close") {
        std::fputs("usage: xprobe owner SELECTION | xprobe close WINDOW\n", stderr);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("xprobe: cannot open the display\n", stderr);
        return 1;
    }
    int status = 0;
    if (command == "owner") {
        auto* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, Atom(connection, argv[2])), nullptr);
        if (owner)
            std::printf("%u\n", owner->owner);
        else
            status = 1;
        std::free(owner);
    } else {
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
        message.type = Atom(connection, "WM_PROTOCOLS");
        message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        // A round trip, so that the message has gone out before we disconnect.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    if (status != 0)
        std::fputs("xprobe: the server did not answer\n", stderr);
    xcb_disconnect(connection);
    return status;
}
