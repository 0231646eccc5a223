#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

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

} // namespace zok
