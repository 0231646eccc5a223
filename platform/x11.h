#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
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

// The atoms of the names, in their order: those the connection has not named yet are interned
// in one round trip, every request sent before the first reply is read, and kept for the
// connection. XCB_ATOM_NONE for a name the server did not answer.
void internAtoms(xcb_connection_t* connection, std::span<const char* const> names, std::span<xcb_atom_t> atoms);

template <std::size_t N>
std::array<xcb_atom_t, N> internAtoms(xcb_connection_t* connection, const char* const (&names)[N])
{
    std::array<xcb_atom_t, N> atoms{};
    internAtoms(connection, names, atoms);
    return atoms;
}

// The root window of the server's first screen.
xcb_window_t rootWindow(xcb_connection_t* connection);

// The 32-bit values of a property asked for with the cookie; none when the property is
// absent, of another type, or its window has gone.
std::vector<std::uint32_t> propertyValues(xcb_connection_t* connection, xcb_get_property_cookie_t cookie,
                                          xcb_atom_t type);

} // namespace zok
