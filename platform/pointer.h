#pragma once

#include "core/corner.h"

#include <xcb/xcb.h>

#include <optional>

namespace zok {

// The pointer as the X server tells it, in the pixels that windows are moved in; none when it
// is on another screen of the display.
std::optional<PointerReading> x11Pointer(xcb_connection_t* connection);

} // namespace zok
