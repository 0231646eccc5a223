#include "platform/xwayland.h"
#include "platform/x11.h"

#include <xcb/randr.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zok {

namespace {

constexpr std::string_view xwaylandName = "XWAYLAND";

bool announcesXwayland(xcb_connection_t* connection)
{
    const Reply<xcb_query_extension_reply_t> extension(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, xwaylandName.size(), xwaylandName.data()), nullptr));
    return extension && extension->present;
}

bool hasRandr(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    return randr && randr->present;
}

std::string_view outputName(const xcb_randr_get_output_info_reply_t* info)
{
    return {reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info)),
            static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info))};
}

// Xwayland names its RandR outputs XWAYLAND0, XWAYLAND1, ...
bool namesOutputsXwayland(xcb_connection_t* connection)
{
    const Reply<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, rootWindow(connection)), nullptr));
    if (!resources)
        return false;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        const Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            connection, xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp), nullptr));
        if (info && outputName(info.get()).starts_with(xwaylandName))
            return true;
    }
    return false;
}

// Newer Xwaylands announce an extension of that name, older ones only name their outputs so.
// A request of an extension that the server lacks closes the connection: RandR is asked of
// only where it is present.
bool findXwayland(xcb_connection_t* connection)
{
    return announcesXwayland(connection) || (hasRandr(connection) && namesOutputsXwayland(connection));
}

// The name that the window manager gives itself on its check window; empty without one.
std::string managerName(xcb_connection_t* connection)
{
    const auto [check, wmName, utf8] =
        internAtoms(connection, {"_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "UTF8_STRING"});
    const std::vector<std::uint32_t> manager = propertyValues(
        connection, xcb_get_property(connection, 0, rootWindow(connection), check, XCB_ATOM_WINDOW, 0, 1),
        XCB_ATOM_WINDOW);
    if (manager.empty())
        return {};
    const Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, manager.front(), wmName, utf8, 0, 64), nullptr));
    if (!name)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(name.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(name.get()))};
}

// The answer of find for the connection, found at the first call for it.
template <typename Answer>
const Answer& knownFor(xcb_connection_t* connection, std::map<xcb_connection_t*, Answer>& known,
                       Answer (*find)(xcb_connection_t*))
{
    const auto [entry, added] = known.try_emplace(connection);
    if (added)
        entry->second = find(connection);
    return entry->second;
}

// The window manager does not change under the program: its name is read once a connection.
const std::string& knownManagerName(xcb_connection_t* connection)
{
    static std::map<xcb_connection_t*, std::string> known;
    return knownFor(connection, known, managerName);
}

} // namespace

bool isXwayland(xcb_connection_t* connection)
{
    static std::map<xcb_connection_t*, bool> known;
    return knownFor(connection, known, findXwayland);
}

bool xwaylandUnderWeston(xcb_connection_t* connection)
{
    return knownManagerName(connection) == "Weston WM";
}

// The window manager for Xwayland of the compositors built on wlroots: sway and others.
bool xwaylandUnderWlroots(xcb_connection_t* connection)
{
    return knownManagerName(connection) == "wlroots wm";
}

} // namespace zok
