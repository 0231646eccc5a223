#pragma once

#include <xcb/xcb.h>

namespace zok {

// Qt's own connection to the X server; null on any other platform (offscreen, Wayland).
xcb_connection_t* x11Connection();

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

// The root window of the server's first screen.
xcb_window_t rootWindow(xcb_connection_t* connection);

} // namespace zok
