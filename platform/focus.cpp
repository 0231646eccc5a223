#include "platform/placement.h"
#include "platform/real.h"
#include "platform/x11.h"
#include "platform/xwayland.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace zok {

namespace {

xcb_atom_t activeWindowAtom(xcb_connection_t* connection)
{
    return internAtoms(connection, {"_NET_ACTIVE_WINDOW"})[0];
}

std::uint32_t activeWindow(xcb_connection_t* connection)
{
    const std::vector<std::uint32_t> active = propertyValues(
        connection,
        xcb_get_property(connection, 0, rootWindow(connection), activeWindowAtom(connection), XCB_ATOM_WINDOW, 0, 1),
        XCB_ATOM_WINDOW);
    return active.empty() ? 0 : active.front();
}

// Qt's own selection on the root window is kept; property changes are added to it.
void followRootProperties(xcb_connection_t* connection)
{
    const xcb_window_t root = rootWindow(connection);
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr));
    const std::uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

bool isShowing(xcb_connection_t* connection, xcb_window_t window)
{
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Asked of the window manager as a pager asks, for a window the user chose: managers that
// keep windows of programs from taking the focus by themselves honour it.
void activate(xcb_connection_t* connection, xcb_window_t window, xcb_window_t current)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = activeWindowAtom(connection);
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = current;
    xcb_send_event(connection, 0, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace

void QtDesktop::followFocus()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    followRootProperties(connection);
    noteFocus(activeWindow(connection));
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool QtDesktop::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    xcb_connection_t* connection = x11Connection();
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->window == rootWindow(connection) && change->atom == activeWindowAtom(connection))
        noteFocus(activeWindow(connection));
    return false;
}

// Between two windows the manager may name none for a moment; that is not kept.
void QtDesktop::noteFocus(std::uint32_t window)
{
    if (window == 0 || (!focusHistory_.empty() && focusHistory_.back() == window))
        return;
    std::erase(focusHistory_, window);
    focusHistory_.push_back(window);
    constexpr std::size_t longestHistory = 16;
    if (focusHistory_.size() > longestHistory)
        focusHistory_.erase(focusHistory_.begin());
}

// Asked as a pager asks: the request comes from another process, after the user's last input
// to this one, and the window may not take the focus by itself. Unmanaged under Xwayland, the
// window cannot have the keyboard: the compositor gives it none, and the window manager takes
// back the X focus that the program sets.
bool QtDesktop::bringForward(QWidget* window)
{
    window->raise();
    if (window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        return false;
    setTakesFocus(window, true);
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        window->activateWindow();
        return true;
    }
    activate(connection, static_cast<xcb_window_t>(window->winId()), XCB_NONE);
    return true;
}

// To the window that had the keyboard last, before this one, and still shows: a box that had
// it in between may have gone. Under Xwayland it may have been a native window, which no X
// request can name: the compositor gives the keyboard back to it as this window unmaps, and
// the window maps again at once, taking no focus.
void QtDesktop::giveFocusBack(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto native = static_cast<xcb_window_t>(window->winId());
    for (auto it = focusHistory_.rbegin(); it != focusHistory_.rend(); ++it) {
        if (*it != native && isShowing(connection, *it)) {
            activate(connection, *it, native);
            return;
        }
    }
    if (isXwayland(connection)) {
        setTakesFocus(window, false);
        showAsNewWindow(window, window->pos());
    }
}

} // namespace zok
