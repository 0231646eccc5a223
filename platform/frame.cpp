#include "platform/real.h"
#include "platform/x11.h"

#include <QThread>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace zok {

namespace {

std::vector<std::uint32_t> cardinalsOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type)
{
    return propertyValues(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), type);
}

bool managerAnswersFrameRequests(xcb_connection_t* connection, xcb_atom_t request)
{
    const std::vector<std::uint32_t> supported =
        cardinalsOf(connection, rootWindow(connection), internAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), request) != supported.end();
}

void requestFrameExtents(xcb_connection_t* connection, xcb_atom_t request, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(connection, 0, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace

// _NET_REQUEST_FRAME_EXTENTS: the manager writes _NET_FRAME_EXTENTS (left, right, top,
// bottom, in X's pixels) into the window before it is mapped. Its answer comes within a few
// milliseconds; a manager that has not answered in a tenth of a second is taken to put no frame.
QMargins QtDesktop::frameMargins(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return {};
    const xcb_atom_t request = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (!managerAnswersFrameRequests(connection, request))
        return {};
    const auto native = static_cast<xcb_window_t>(window->winId());
    requestFrameExtents(connection, request, native);
    const xcb_atom_t extentsAtom = internAtom(connection, "_NET_FRAME_EXTENTS");
    for (int waited = 0; waited < 100; ++waited) {
        const std::vector<std::uint32_t> extents = cardinalsOf(connection, native, extentsAtom, XCB_ATOM_CARDINAL);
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
