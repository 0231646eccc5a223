#pragma once

#include <xcb/xcb.h>

namespace zok {

// Whether the X server is Xwayland. Asked once a connection: the server does not change.
bool isXwayland(xcb_connection_t* connection);

// Whether the window manager is weston's for Xwayland, as it names itself on its check
// window. Asked once a connection.
bool xwaylandUnderWeston(xcb_connection_t* connection);

// Whether the window manager is that of the compositors built on wlroots (sway), as it names
// itself on its check window. Asked once a connection.
bool xwaylandUnderWlroots(xcb_connection_t* connection);

} // namespace zok
