#include "platform/real.h"

#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace zok {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct FrameAtoms {
    xcb_atom_t supported;
    xcb_atom_t request;
    xcb_atom_t extents;
};

const FrameAtoms& frameAtoms(xcb_connection_t* connection)
{
    static const FrameAtoms interned = [connection] {
        constexpr std::array names{"_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"};
        std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
        for (std::size_t i = 0; i < names.size(); ++i)
            cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
        std::array<xcb_atom_t, names.size()> atoms{};
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
            atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        return FrameAtoms{atoms[0], atoms[1], atoms[2]};
    }();
    return interned;
}

// A property of 32-bit values; empty when the window has none.
std::vector<std::uint32_t> cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / sizeof(std::uint32_t)};
}

bool managerAnswersFrameRequests(xcb_connection_t* connection, xcb_window_t root)
{
    const std::vector<std::uint32_t> supported =
        cardinals(connection, root, frameAtoms(connection).supported, XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), frameAtoms(connection).request) != supported.end();
}

void requestFrameExtents(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = frameAtoms(connection).request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace

// _NET_REQUEST_FRAME_EXTENTS: the manager writes _NET_FRAME_EXTENTS (left, right, top,
// bottom) into the window before it is mapped. Its answer comes within a few milliseconds;
// a manager that does not answer in a tenth of a second is taken to put no frame.
QMargins QtDesktop::frameMargins(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return {};
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (!managerAnswersFrameRequests(connection, root))
        return {};
    const auto native = static_cast<xcb_window_t>(window->winId());
    requestFrameExtents(connection, root, native);
    for (int waited = 0; waited < 100; ++waited) {
        const std::vector<std::uint32_t> extents =
            cardinals(connection, native, frameAtoms(connection).extents, XCB_ATOM_CARDINAL);
        if (extents.size() == 4) {
            const qreal ratio = window->devicePixelRatio();
            return QMargins(qRound(extents[0] / ratio), qRound(extents[2] / ratio), qRound(extents[1] / ratio),
                            qRound(extents[3] / ratio));
        }
        QThread::msleep(1);
    }
    return {};
}

} // namespace zok
