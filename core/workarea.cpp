/*
 * Works out the part of one monitor, in X device pixels, that docks and panels leave free, and
 * maps it and the pointer into Qt's device-independent pixels. strutOf turns a window's strut
 * property values into a Strut. monitorWorkArea takes away each strut that reaches the monitor, or
 * falls back to the window manager's work area when no strut reserves anything.
 * toIndependentPixels then converts the result with a screen's Scaling.
 */
#include "core/workarea.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Whether the stretch from start to end, both included, covers more than one pixel of the one
// from `from` up to `to`. Some bars give the end one past their monitor (i3bar), which would
// otherwise reach the first column of the monitor beside it.
bool meets(std::int32_t start, std::int32_t end, std::int32_t from, std::int32_t to)
{
    // Example of a bar giving its end one past its monitor: start 0, end 1080 against a monitor
    // from 1080 to 2160 gives min(1080, 2159) = 1080, which is not above max(0, 1080) = 1080, so
    // the bar does not meet it.
    return std::min(end, to - 1) > std::max(start, from);
}

bool isEmpty(const WorkRect& area)
{
    return area.left >= area.right || area.top >= area.bottom;
}

WorkRect intersection(const WorkRect& a, const WorkRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool reservesSpace(const Strut& strut)
{
    return strut.left > 0 || strut.right > 0 || strut.top > 0 || strut.bottom > 0;
}

// An edge is cut only when the strut reaches past the monitor's own edge on that side. Example:
// root width 3840, monitor right 1920, strut right 40 gives 3800, which is not below 1920, so a
// panel on the right-hand monitor leaves this one alone.
WorkRect lessStrut(WorkRect area, const WorkRect& monitor, RootSize root, const Strut& strut)
{
    if (strut.left > monitor.left && meets(strut.leftStartY, strut.leftEndY, monitor.top, monitor.bottom))
        area.left = std::max(area.left, strut.left);
    if (root.width - strut.right < monitor.right
        && meets(strut.rightStartY, strut.rightEndY, monitor.top, monitor.bottom))
        area.right = std::min(area.right, root.width - strut.right);
    if (strut.top > monitor.top && meets(strut.topStartX, strut.topEndX, monitor.left, monitor.right))
        area.top = std::max(area.top, strut.top);
    if (root.height - strut.bottom < monitor.bottom
        && meets(strut.bottomStartX, strut.bottomEndX, monitor.left, monitor.right))
        area.bottom = std::min(area.bottom, root.height - strut.bottom);
    return area;
}

// Floating error must not carry an exact quotient across a whole number.
constexpr double slack = 1e-9;

std::int32_t scaledUp(std::int32_t device, std::int32_t origin, double ratio)
{
    // Example: device 300, origin 0, ratio 1.5 should give exactly 200; without the slack, a
    // quotient a hair above 200 would ceil to 201.
    return static_cast<std::int32_t>(std::ceil((device - origin) / ratio - slack)) + origin;
}

std::int32_t scaledDown(std::int32_t device, std::int32_t origin, double ratio)
{
    return static_cast<std::int32_t>(std::floor((device - origin) / ratio + slack)) + origin;
}

std::int32_t scaledNearest(std::int32_t device, std::int32_t origin, double ratio)
{
    return static_cast<std::int32_t>(std::lround((device - origin) / ratio)) + origin;
}

} // namespace

std::optional<Strut> strutOf(std::span<const std::uint32_t> partial, std::span<const std::uint32_t> full,
                             RootSize root)
{
    const auto value = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    if (partial.size() >= 12)
        return Strut{value(partial[0]), value(partial[1]), value(partial[2]),  value(partial[3]),
                     value(partial[4]), value(partial[5]), value(partial[6]),  value(partial[7]),
                     value(partial[8]), value(partial[9]), value(partial[10]), value(partial[11])};
    // Ends are included, so a strut along the whole edge runs from 0 to the root size less one.
    if (full.size() >= 4)
        return Strut{value(full[0]), value(full[1]),    value(full[2]),     value(full[3]),
                     0,              root.height - 1,   0,                  root.height - 1,
                     0,              root.width - 1,    0,                  root.width - 1};
    return std::nullopt;
}

WorkRect monitorWorkArea(const WorkRect& monitor, RootSize root, std::span<const Strut> struts,
                         const std::optional<WorkRect>& managerWorkArea)
{
    // A strut with all four widths zero does not block the fallback. A manager area that misses
    // the monitor entirely yields the whole monitor.
    if (managerWorkArea && std::none_of(struts.begin(), struts.end(), reservesSpace)) {
        const WorkRect covered = intersection(monitor, *managerWorkArea);
        return isEmpty(covered) ? monitor : covered;
    }
    WorkRect area = monitor;
    // Each strut is cut from the area left by the earlier ones; a strut that would empty the area
    // is skipped, and later struts still apply.
    for (const Strut& strut : struts) {
        const WorkRect reduced = lessStrut(area, monitor, root, strut);
        if (!isEmpty(reduced))
            area = reduced;
    }
    return area;
}

WorkRect toIndependentPixels(const WorkRect& device, const Scaling& scaling)
{
    const auto [x, y] = scaling.origin;
    return {scaledUp(device.left, x, scaling.ratio), scaledUp(device.top, y, scaling.ratio),
            scaledDown(device.right, x, scaling.ratio), scaledDown(device.bottom, y, scaling.ratio)};
}

ScreenPoint toIndependentPixels(ScreenPoint device, const Scaling& scaling)
{
    return {scaledNearest(device.x, scaling.origin.x, scaling.ratio),
            scaledNearest(device.y, scaling.origin.y, scaling.ratio)};
}

} // namespace zok
