#include "platform/pointer.h"
#include "platform/scaling.h"
#include "platform/x11.h"
#include "platform/xwayland.h"

namespace zok {

namespace {

// Under Xwayland, whether the pointer is over an X window that shows on the screen. The root
// window shows nowhere, nor does an input-only window (mutter keeps one over the whole screen
// beneath every other): with the pointer on either, it is over a window of the compositor's
// own clients or over its desktop, and the point is only where it was last seen.
bool showsAnything(xcb_connection_t* connection, xcb_window_t child)
{
    if (child == XCB_NONE)
        return false;
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, child), nullptr));
    return attributes && attributes->_class != XCB_WINDOW_CLASS_INPUT_ONLY;
}

} // namespace

std::optional<PointerReading> x11Pointer(xcb_connection_t* connection)
{
    const Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootWindow(connection)), nullptr));
    if (!reply || !reply->same_screen)
        return std::nullopt;
    const bool outOfSight = isXwayland(connection) && !showsAnything(connection, reply->child);
    return PointerReading{inIndependentPixels({reply->root_x, reply->root_y}), outOfSight};
}

} // namespace zok
