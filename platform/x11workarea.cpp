/*
 * Works out the primary monitor's work area in device pixels from the monitor's rectangle, the
 * struts of docks and panels, and the window manager's _NET_WORKAREA. deviceWorkArea sends its
 * first batch of requests before reading any reply: the monitor query, the root geometry, the
 * client list, the work area, the current desktop and the root tree. It then adds the mapped
 * windows near the top of the tree to the client list, drops duplicates, and asks each window for
 * its struts and window type. monitorWorkArea combines the pieces, and the windows found to
 * reserve struts or to be docks are returned so they can be watched.
 */
#include "platform/x11workarea.h"
#include "platform/x11.h"

#include "core/workarea.h"

#include <xcb/randr.h>
#include <xcb/xinerama.h>

#include <algorithm>
#include <map>

namespace zok {

WorkAreaAtoms workAreaAtoms(xcb_connection_t* connection)
{
    // The binding order must match both the order of the names and the field order of
    // WorkAreaAtoms. All seven names are interned in one call.
    const auto [clientList, strutPartial, strut, workArea, currentDesktop, windowType, dock] =
        internAtoms(connection, {"_NET_CLIENT_LIST", "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT", "_NET_WORKAREA",
                                 "_NET_CURRENT_DESKTOP", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK"});
    return {clientList, strutPartial, strut, workArea, currentDesktop, windowType, dock};
}

namespace {

WorkRect rectOf(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    // Turns an origin and a size into edges: x 100 with width 50 gives 100 and 150.
    return {x, y, x + width, y + height};
}

enum class MonitorSource { randr, xinerama, none };

bool hasRandrMonitors(xcb_connection_t* connection)
{
    // xcb_get_extension_data answers from xcb's per-connection cache and asks the server only the
    // first time.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present)
        return false;
    const Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    // Version 2.0 or later counts as well. A server that answers 1.4 gives false, and Xinerama is
    // tried next.
    return version && (version->major_version > 1 || version->minor_version >= 5);
}

// RandR 1.5 marks the primary monitor; a server without it but with heads joined by
// Xinerama lists the primary head first.
MonitorSource findMonitorSource(xcb_connection_t* connection)
{
    if (hasRandrMonitors(connection))
        return MonitorSource::randr;
    const xcb_query_extension_reply_t* xinerama = xcb_get_extension_data(connection, &xcb_xinerama_id);
    return xinerama && xinerama->present ? MonitorSource::xinerama : MonitorSource::none;
}

// Found once a connection: the server's extensions do not change under it.
MonitorSource monitorSource(xcb_connection_t* connection)
{
    static std::map<xcb_connection_t*, MonitorSource> known;
    // The entry is stored as none first and filled in only when it is new, so the extension
    // queries run once for each connection.
    const auto [entry, added] = known.try_emplace(connection, MonitorSource::none);
    if (added)
        entry->second = findMonitorSource(connection);
    return entry->second;
}

// The primary monitor in device pixels: asked for when made, read by result(), so that its
// round trip overlaps the other requests of the work area.
class PrimaryMonitorQuery {
public:
    PrimaryMonitorQuery(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection)
        , source_(monitorSource(connection))
    {
        // Only the request for the chosen source is sent; its reply is read in result(). The 1
        // asks for active monitors only.
        if (source_ == MonitorSource::randr)
            randr_ = xcb_randr_get_monitors(connection, root, 1);
        else if (source_ == MonitorSource::xinerama)
            xinerama_ = xcb_xinerama_query_screens(connection);
    }

    // Gives no rectangle when there is no source or the reply failed. deviceWorkArea then uses the
    // whole root instead.
    std::optional<WorkRect> result() const
    {
        switch (source_) {
        case MonitorSource::randr:
            return fromRandr();
        case MonitorSource::xinerama:
            return fromXinerama();
        case MonitorSource::none:
            break;
        }
        return std::nullopt;
    }

private:
    // The one marked primary, else the first (Xwayland marks none).
    std::optional<WorkRect> fromRandr() const
    {
        const Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(connection_, randr_, nullptr));
        if (!reply)
            return std::nullopt;
        std::optional<WorkRect> first;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            const WorkRect monitor = rectOf(it.data->x, it.data->y, it.data->width, it.data->height);
            if (it.data->primary)
                return monitor;
            if (!first)
                first = monitor;
        }
        // Stays empty when the server lists no monitor at all.
        return first;
    }

    std::optional<WorkRect> fromXinerama() const
    {
        const Reply<xcb_xinerama_query_screens_reply_t> reply(
            xcb_xinerama_query_screens_reply(connection_, xinerama_, nullptr));
        // A reply with no heads is treated the same as a failed reply.
        if (!reply || xcb_xinerama_query_screens_screen_info_length(reply.get()) == 0)
            return std::nullopt;
        // Only the first head is read, which is the primary one when Xinerama joins the heads.
        const xcb_xinerama_screen_info_t& head = *xcb_xinerama_query_screens_screen_info(reply.get());
        return rectOf(head.x_org, head.y_org, head.width, head.height);
    }

    xcb_connection_t* connection_;
    MonitorSource source_;
    // These stay zero unless the constructor sends the matching request. Only the cookie for
    // source_ is ever read.
    xcb_randr_get_monitors_cookie_t randr_{};
    xcb_xinerama_query_screens_cookie_t xinerama_{};
};

std::vector<xcb_window_t> childrenOf(xcb_connection_t* connection, xcb_query_tree_cookie_t cookie)
{
    const Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(connection, cookie, nullptr));
    // A failed request, for example for a window that has gone, gives an empty list.
    if (!reply)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
}

bool isMapped(xcb_connection_t* connection, xcb_get_window_attributes_cookie_t cookie)
{
    const Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(connection, cookie, nullptr));
    // Viewable means the window and all its ancestors are mapped, so a mapped child of an unmapped
    // frame does not count.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The windows that show at the top of the tree, and those one level down, where a reparenting
// window manager puts its clients into their frames. Two round trips.
std::vector<xcb_window_t> shownTopWindows(xcb_connection_t* connection, xcb_query_tree_cookie_t rootTree)
{
    const std::vector<xcb_window_t> tops = childrenOf(connection, rootTree);
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_query_tree_cookie_t>> topCookies;
    topCookies.reserve(tops.size());
    // Both requests for every top window go out before any reply is read, which makes the first of
    // the two round trips.
    for (xcb_window_t top : tops)
        topCookies.emplace_back(xcb_get_window_attributes(connection, top), xcb_query_tree(connection, top));
    std::vector<xcb_window_t> shown;
    std::vector<xcb_window_t> inner;
    for (std::size_t i = 0; i < tops.size(); ++i) {
        const bool mapped = isMapped(connection, topCookies[i].first);
        // The tree reply is read before the mapped check, so it is taken off the connection
        // whether or not the window shows.
        const std::vector<xcb_window_t> children = childrenOf(connection, topCookies[i].second);
        if (!mapped)
            continue;
        shown.push_back(tops[i]);
        // Only the children of mapped top windows are checked in the second round trip.
        inner.insert(inner.end(), children.begin(), children.end());
    }
    std::vector<xcb_get_window_attributes_cookie_t> innerCookies;
    innerCookies.reserve(inner.size());
    for (xcb_window_t window : inner)
        innerCookies.push_back(xcb_get_window_attributes(connection, window));
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (isMapped(connection, innerCookies[i]))
            shown.push_back(inner[i]);
    }
    return shown;
}

struct DockQuery {
    xcb_window_t window;
    xcb_get_property_cookie_t partial;
    xcb_get_property_cookie_t full;
    xcb_get_property_cookie_t type;
};

// The struts of the windows, asked for all at once; the windows that reserve one or are
// docks go into `docks`.
std::vector<Strut> strutsOf(xcb_connection_t* connection, const std::vector<xcb_window_t>& windows, RootSize root,
                            std::vector<xcb_window_t>& docks)
{
    const WorkAreaAtoms names = workAreaAtoms(connection);
    std::vector<DockQuery> queries;
    queries.reserve(windows.size());
    for (xcb_window_t window : windows) {
        // Lengths are in 32-bit units: 12 values for the partial strut, 4 for the full strut, and
        // up to 16 window types. All three requests for every window are sent before any reply is
        // read.
        const auto property = [&](xcb_atom_t name, xcb_atom_t type, std::uint32_t length) {
            return xcb_get_property(connection, 0, window, name, type, 0, length);
        };
        queries.push_back({window, property(names.strutPartial, XCB_ATOM_CARDINAL, 12),
                           property(names.strut, XCB_ATOM_CARDINAL, 4), property(names.windowType, XCB_ATOM_ATOM, 16)});
    }
    std::vector<Strut> struts;
    for (const DockQuery& query : queries) {
        const std::vector<std::uint32_t> partial = propertyValues(connection, query.partial, XCB_ATOM_CARDINAL);
        const std::vector<std::uint32_t> full = propertyValues(connection, query.full, XCB_ATOM_CARDINAL);
        const std::vector<std::uint32_t> types = propertyValues(connection, query.type, XCB_ATOM_ATOM);
        const std::optional<Strut> strut = strutOf(partial, full, root);
        if (strut)
            struts.push_back(*strut);
        // A window without a strut is still listed as a dock when its types include the dock atom,
        // because it may come to reserve one later.
        if (strut || std::find(types.begin(), types.end(), names.dock) != types.end())
            docks.push_back(query.window);
    }
    return struts;
}

// The window manager's work area of the current desktop, from _NET_WORKAREA's four values a
// desktop and _NET_CURRENT_DESKTOP.
std::optional<WorkRect> managerWorkArea(const std::vector<std::uint32_t>& areas,
                                        const std::vector<std::uint32_t>& currentDesktop)
{
    if (areas.size() < 4)
        return std::nullopt;
    // With four values for each desktop, desktop 2 starts at index 8. If the property holds 12
    // values, desktop 3 would need 12 + 4 > 12 values and falls back to desktop 0. A missing
    // current desktop also means desktop 0.
    std::size_t first = currentDesktop.empty() ? 0 : std::size_t{currentDesktop.front()} * 4;
    if (first + 4 > areas.size())
        first = 0;
    const auto value = [&](std::size_t i) { return static_cast<std::int32_t>(areas[first + i]); };
    return rectOf(value(0), value(1), value(2), value(3));
}

} // namespace

// Struts first: _NET_WORKAREA is one rectangle for the whole root, wrong for a monitor when
// another one has a panel of its own. Four round trips.
DeviceWorkArea deviceWorkArea(xcb_connection_t* connection)
{
    // These cap the reply lengths in 32-bit units: at most 4096 client windows, and 64 desktops of
    // four values each.
    constexpr std::uint32_t mostClients = 4096;
    constexpr std::uint32_t mostDesktops = 64;
    const WorkAreaAtoms names = workAreaAtoms(connection);
    const xcb_window_t root = rootWindow(connection);
    // The monitor query is sent first. Together with the five requests below it makes the first
    // round trip, which is read in the block that follows.
    const PrimaryMonitorQuery monitor(connection, root);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, root);
    const xcb_get_property_cookie_t clientsCookie =
        xcb_get_property(connection, 0, root, names.clientList, XCB_ATOM_WINDOW, 0, mostClients);
    const xcb_get_property_cookie_t workAreaCookie =
        xcb_get_property(connection, 0, root, names.workArea, XCB_ATOM_CARDINAL, 0, 4 * mostDesktops);
    const xcb_get_property_cookie_t desktopCookie =
        xcb_get_property(connection, 0, root, names.currentDesktop, XCB_ATOM_CARDINAL, 0, 1);
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(connection, root);

    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    std::vector<xcb_window_t> windows = propertyValues(connection, clientsCookie, XCB_ATOM_WINDOW);
    const std::vector<std::uint32_t> workAreas = propertyValues(connection, workAreaCookie, XCB_ATOM_CARDINAL);
    const std::vector<std::uint32_t> desktop = propertyValues(connection, desktopCookie, XCB_ATOM_CARDINAL);
    const std::optional<WorkRect> primary = monitor.result();
    const std::vector<xcb_window_t> shown = shownTopWindows(connection, treeCookie);
    // The client list can leave out windows the manager does not manage, so the mapped windows
    // near the top of the tree are added to it.
    windows.insert(windows.end(), shown.begin(), shown.end());
    std::sort(windows.begin(), windows.end());
    // Sorting and then removing duplicates drops windows found both ways, so each window's struts
    // are asked for only once.
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());

    const RootSize size = geometry ? RootSize{geometry->width, geometry->height} : RootSize{};
    DeviceWorkArea result;
    // strutsOf fills result.docks as it reads each window's reply.
    const std::vector<Strut> struts = strutsOf(connection, windows, size, result.docks);
    // When no primary monitor is known, the whole root stands in for it. The manager's area is
    // passed as none when _NET_WORKAREA is missing.
    result.area = monitorWorkArea(primary.value_or(rectOf(0, 0, size.width, size.height)), size, struts,
                                  managerWorkArea(workAreas, desktop));
    return result;
}

} // namespace zok
