// Prints the window that owns an X selection, 0 when none does: how the end-to-end test
// sees that a clipboard manager (CLIPBOARD_MANAGER) is up. Usage: selection_owner NAME
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: selection_owner NAME\n", stderr);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("selection_owner: cannot open the display\n", stderr);
        return 1;
    }
    auto* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(argv[1]), argv[1]), nullptr);
    auto* owner = atom ? xcb_get_selection_owner_reply(
                             connection, xcb_get_selection_owner(connection, atom->atom), nullptr)
                       : nullptr;
    if (!owner) {
        std::fputs("selection_owner: the server did not answer\n", stderr);
        return 1;
    }
    std::printf("%u\n", owner->owner);
    std::free(owner);
    std::free(atom);
    xcb_disconnect(connection);
    return 0;
}
