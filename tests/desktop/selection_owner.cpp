// Prints the window that owns the X selection named on the command line, or "none".
// The desktop tests use it to see which copy of the program holds the desktop.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: selection_owner SELECTION\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "selection_owner: cannot open the display\n");
        return 2;
    }
    const char* name = argv[1];
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    xcb_window_t owner = XCB_NONE;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        if (reply)
            owner = reply->owner;
        std::free(reply);
    }
    std::free(atom);
    xcb_disconnect(connection);
    if (owner == XCB_NONE)
        std::printf("none\n");
    else
        std::printf("0x%x\n", owner);
    return 0;
}
