#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace zok {

// An xcb reply, freed with the C library as xcb wants.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Qt's own connection to the X server; null on any other platform (offscreen, Wayland).
xcb_connection_t* x11Connection();

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

// The root window of the server's first screen.
xcb_window_t rootWindow(xcb_connection_t* connection);

// The 32-bit values of a property asked for with the cookie; none when the property is
// absent, of another type, or its window has gone.
std::vector<std::uint32_t> propertyValues(xcb_connection_t* connection, xcb_get_property_cookie_t cookie,
                                          xcb_atom_t type);

} // namespace zok
