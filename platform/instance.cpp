#include "platform/real.h"
#include "platform/x11.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdlib>

namespace zok {

namespace {

// The screen that DISPLAY names, chosen as xcb and Qt choose it: ":0" and ":0.0" are one.
int screenNumber()
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        return 0;
    std::free(host);
    return screen;
}

struct InstanceAtoms {
    xcb_atom_t selection;
    xcb_atom_t comeForward;
};

InstanceAtoms instanceAtoms(xcb_connection_t* connection)
{
    const QByteArray selectionName = QByteArrayLiteral("_ZOK_S") + QByteArray::number(screenNumber());
    const auto [selection, comeForward] = internAtoms(connection, {selectionName.constData(), "_ZOK_COME_FORWARD"});
    return {selection, comeForward};
}

xcb_window_t selectionOwner(xcb_connection_t* connection, xcb_atom_t selection)
{
    const Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : xcb_window_t{XCB_NONE};
}

// Stands for this copy on the display; never mapped.
xcb_window_t createOwnerWindow(xcb_connection_t* connection)
{
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, rootWindow(connection), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
}

} // namespace

bool SelectionInstance::claim()
{
    xcb_connection_t* connection = x11Connection();
    // Without an X connection (Qt's offscreen platform of the tests, or a Wayland platform
    // chosen by hand) there is no display to key the rule on: this copy runs.
    if (!connection)
        return true;
    const InstanceAtoms atoms = instanceAtoms(connection);
    const xcb_atom_t selection = atoms.selection;
    const xcb_window_t window = createOwnerWindow(connection);
    // Checked, taken and verified under a server grab, so that copies started together cannot
    // both find the selection free. For the same reason the current time is a safe timestamp.
    xcb_grab_server(connection);
    if (selectionOwner(connection, selection) == XCB_NONE)
        xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
    const bool ours = selectionOwner(connection, selection) == window;
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    if (!ours) {
        xcb_destroy_window(connection, window);
        xcb_flush(connection);
        return false;
    }
    ownerWindow_ = window;
    selection_ = selection;
    comeForwardType_ = atoms.comeForward;
    QCoreApplication::instance()->installNativeEventFilter(this);
    return true;
}

void SelectionInstance::askRunningCopyToComeForward()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const InstanceAtoms atoms = instanceAtoms(connection);
    const xcb_window_t owner = selectionOwner(connection, atoms.selection);
    if (owner == XCB_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = owner;
    message.type = atoms.comeForward;
    // With no event mask the server hands the message to the client that created the window.
    // Checked, so that an owner that has ended meanwhile costs an error reply, not a warning.
    const xcb_void_cookie_t sent = xcb_send_event_checked(connection, 0, owner, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&message));
    std::free(xcb_request_check(connection, sent));
}

void SelectionInstance::onComeForwardRequest(std::function<void()> handler)
{
    comeForward_ = std::move(handler);
}

bool SelectionInstance::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_SELECTION_CLEAR)
        return takeBack(static_cast<const xcb_selection_clear_event_t*>(message));
    // The high bit marks an event sent by another client, as every request to come forward is.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->window != ownerWindow_ || request->type != comeForwardType_)
        return false;
    if (comeForward_)
        comeForward_();
    return true;
}

// Another client has taken the selection: this copy still runs, so it takes it back, or the
// next start would run beside it once that client lets go.
bool SelectionInstance::takeBack(const xcb_selection_clear_event_t* event)
{
    if (event->owner != ownerWindow_ || event->selection != selection_)
        return false;
    xcb_connection_t* connection = x11Connection();
    xcb_set_selection_owner(connection, ownerWindow_, selection_, XCB_CURRENT_TIME);
    xcb_flush(connection);
    return true;
}

} // namespace zok
