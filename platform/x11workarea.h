#pragma once

#include "core/corner.h"

#include <xcb/xcb.h>

#include <vector>

namespace zok {

// The work area in device pixels, and the windows that reserve a strut or are docks, which
// may come to reserve one.
struct DeviceWorkArea {
    WorkRect area;
    std::vector<xcb_window_t> docks;
};

// The properties that the work area is read from.
struct WorkAreaAtoms {
    xcb_atom_t clientList;
    xcb_atom_t strutPartial;
    xcb_atom_t strut;
    xcb_atom_t workArea;
    xcb_atom_t currentDesktop;
    xcb_atom_t windowType;
    xcb_atom_t dock;
};

WorkAreaAtoms workAreaAtoms(xcb_connection_t* connection);

// The primary monitor less what docks and panels reserve on it, in device pixels: those the
// window manager lists and those it does not (i3 leaves its bar out of _NET_CLIENT_LIST).
DeviceWorkArea deviceWorkArea(xcb_connection_t* connection);

} // namespace zok
