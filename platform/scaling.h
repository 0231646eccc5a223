#pragma once

#include "core/workarea.h"

namespace zok {

// How Qt maps the device pixels of the screen that shows a device point; the primary
// screen's way for a point on none.
Scaling scalingAt(ScreenPoint device);

// A device point in the pixels that windows are moved in.
ScreenPoint inIndependentPixels(ScreenPoint device);

} // namespace zok
