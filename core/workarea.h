#pragma once

#include "core/corner.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zok {

struct RootSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// What a dock or panel reserves, measured from the edges of the whole X screen (the root
// window, not a monitor): a width from each edge and the stretch along that edge it covers,
// both ends included (_NET_WM_STRUT_PARTIAL).
struct Strut {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int32_t leftStartY = 0;
    std::int32_t leftEndY = 0;
    std::int32_t rightStartY = 0;
    std::int32_t rightEndY = 0;
    std::int32_t topStartX = 0;
    std::int32_t topEndX = 0;
    std::int32_t bottomStartX = 0;
    std::int32_t bottomEndX = 0;
};

// A window's strut from its twelve _NET_WM_STRUT_PARTIAL values, or else from the four of
// _NET_WM_STRUT, which reserve along the whole edge; none when it has neither.
std::optional<Strut> strutOf(std::span<const std::uint32_t> partial, std::span<const std::uint32_t> full,
                             RootSize root);

// The monitor less what the struts reserve on it. Struts that reserve elsewhere on the root,
// such as a panel on another monitor, leave it alone; struts that would leave nothing of it
// are ignored. Where no window reserves anything, as where the compositor draws the panels
// itself, the window manager's one work area for the whole root (_NET_WORKAREA) stands
// instead, as far as it covers the monitor.
WorkRect monitorWorkArea(const WorkRect& monitor, RootSize root, std::span<const Strut> struts,
                         const std::optional<WorkRect>& managerWorkArea);

// How Qt maps device pixels to its device-independent pixels on one screen: the screen's
// top-left corner is the same point in both, and each independent pixel is `ratio` device
// pixels wide and high.
struct Scaling {
    ScreenPoint origin;
    double ratio = 1;
};

// Rounded inward, so that a window flush with an edge never reaches past the device edge.
WorkRect toIndependentPixels(const WorkRect& device, const Scaling& scaling);
// Rounded to the nearest, as Qt maps the pointer.
ScreenPoint toIndependentPixels(ScreenPoint device, const Scaling& scaling);

} // namespace zok
