/*
 * Finds Qt's connection to the X server and keeps the atoms interned on each connection, so that a
 * name costs a round trip only the first time it is asked for. internAtoms answers the names it
 * knows from that cache and sends requests for the rest before reading any reply. propertyValues
 * turns a get-property reply into its 32-bit values, or none.
 */
#include "platform/x11.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace zok {

namespace {

using AtomsByName = std::map<std::string, xcb_atom_t, std::less<>>;

// The atoms each connection has had named, asked for and kept on the GUI thread, where all
// X requests of the program go.
AtomsByName& internedOn(xcb_connection_t* connection)
{
    // operator[] makes an empty map the first time a connection is seen. Entries are never
    // removed, so a connection's atoms stay for as long as the program runs.
    static std::map<xcb_connection_t*, AtomsByName> interned;
    return interned[connection];
}

} // namespace

xcb_connection_t* x11Connection()
{
    // qGuiApp is null before the application exists, and the interface is null on a platform other
    // than xcb; either case gives null.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void internAtoms(xcb_connection_t* connection, std::span<const char* const> names, std::span<xcb_atom_t> atoms)
{
    AtomsByName& known = internedOn(connection);
    std::vector<std::pair<std::size_t, xcb_intern_atom_cookie_t>> asked;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        if (const auto found = known.find(name); found != known.end()) {
            atoms[i] = found->second;
            continue;
        }
        // Only the request is sent here. The replies are read in the next loop, so all the unknown
        // names share one round trip.
        asked.emplace_back(i, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    }
    for (const auto& [i, cookie] : asked) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
        // A name whose reply failed gets XCB_ATOM_NONE and is not cached, so it is asked for again
        // on a later call. If the same new name appears twice in one call, it is requested twice
        // and emplace keeps the first answer.
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        if (reply)
            known.emplace(names[i], reply->atom);
    }
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::vector<std::uint32_t> propertyValues(xcb_connection_t* connection, xcb_get_property_cookie_t cookie,
                                          xcb_atom_t type)
{
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, &error));
    // Any error is freed without being looked at, so a failed request reads as no values.
    std::free(error);
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length counts bytes: a 12-byte reply of format 32 gives 12 / 4 = 3 values.
    return {values, values + xcb_get_property_value_length(reply.get()) / sizeof(std::uint32_t)};
}

} // namespace zok
