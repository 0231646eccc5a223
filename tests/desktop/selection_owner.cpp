// Prints the window that owns the X selection named on the command line, or "none".
// The desktop tests use it to see which copy of the program holds the desktop.
// With --take it takes the selection for a window of its own and ends once another client
// has taken it from it (SelectionClear); the tests run it under a time limit.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    return result;
}

xcb_window_t ownerOf(xcb_connection_t* connection, xcb_atom_t selection)
{
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_NONE};
    std::free(reply);
    return owner;
}

// Takes the selection and waits until it is taken away; 0 then, 1 when it could not take it.
int takeUntilLost(xcb_connection_t* connection, xcb_atom_t selection)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
    if (ownerOf(connection, selection) != window)
        return 1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool lost = (event->response_type & 0x7f) == XCB_SELECTION_CLEAR;
        std::free(event);
        if (lost)
            return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool take = argc == 3 && std::strcmp(argv[1], "--take") == 0;
    if (argc != 2 && !take) {
        std::fprintf(stderr, "usage: selection_owner [--take] SELECTION\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "selection_owner: cannot open the display\n");
        return 2;
    }
    const xcb_atom_t selection = atomNamed(connection, argv[argc - 1]);
    int status = 0;
    if (take) {
        status = takeUntilLost(connection, selection);
    } else {
        const xcb_window_t owner = ownerOf(connection, selection);
        if (owner == XCB_NONE)
            std::printf("none\n");
        else
            std::printf("0x%x\n", owner);
    }
    xcb_disconnect(connection);
    return status;
}
