#include "platform/real.h"
#include "platform/x11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <poll.h>

#include <algorithm>
#include <vector>

namespace zok {

// A window larger than the area is made as large as the area holds, where it can be resized,
// and its frame starts at the area's upper left where it cannot: its title bar stays in reach.
QRect centredGeometry(const WorkRect& area, QSize clientSize, QMargins frame)
{
    const QSize areaSize(area.right - area.left, area.bottom - area.top);
    const QSize fitting = clientSize.boundedTo(areaSize.shrunkBy(frame));
    const QSize frameSize = fitting.grownBy(frame);
    const QPoint frameTopLeft(area.left + std::max(0, (areaSize.width() - frameSize.width()) / 2),
                              area.top + std::max(0, (areaSize.height() - frameSize.height()) / 2));
    return {frameTopLeft + QPoint(frame.left(), frame.top()), fitting};
}

namespace {

// A manager that has not answered in a tenth of a second is taken to tell the frame only
// once the window maps, if at all.
constexpr int longestFrameWait = 100;

struct FrameAtoms {
    xcb_atom_t supported;
    xcb_atom_t request;
    xcb_atom_t extents;
};

// The server's atoms serve every connection to it, the watching one too.
FrameAtoms frameAtoms(xcb_connection_t* connection)
{
    const auto [supported, request, extents] =
        internAtoms(connection, {"_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
    return {supported, request, extents};
}

std::vector<std::uint32_t> cardinalsOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type)
{
    return propertyValues(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), type);
}

bool managerAnswersFrameRequests(xcb_connection_t* connection, const FrameAtoms& atoms)
{
    const std::vector<std::uint32_t> supported =
        cardinalsOf(connection, rootWindow(connection), atoms.supported, XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), atoms.request) != supported.end();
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

// _NET_FRAME_EXTENTS (left, right, top, bottom, in X's pixels) as margins in the window's pixels.
std::optional<QMargins> extentsOf(xcb_connection_t* connection, xcb_atom_t extentsAtom, xcb_window_t native,
                                  const QWidget* window)
{
    const std::vector<std::uint32_t> extents = cardinalsOf(connection, native, extentsAtom, XCB_ATOM_CARDINAL);
    if (extents.size() != 4)
        return std::nullopt;
    const qreal ratio = window->devicePixelRatio();
    return QMargins(qRound(extents[0] / ratio), qRound(extents[2] / ratio), qRound(extents[1] / ratio),
                    qRound(extents[3] / ratio));
}

// A connection of its own on which the GUI thread can sleep until a property changes: Qt's
// connection hands every event to Qt's event queue. Opened once, on the display that Qt uses.
xcb_connection_t* watchingConnection()
{
    static xcb_connection_t* const connection = [] {
        xcb_connection_t* opened = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(opened)) {
            xcb_disconnect(opened);
            return static_cast<xcb_connection_t*>(nullptr);
        }
        return opened;
    }();
    return connection;
}

void selectPropertyChanges(xcb_connection_t* connection, xcb_window_t window, bool on)
{
    const std::uint32_t mask = on ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the selection holds before anyone is asked to change the property.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Sleeps until the connection brings an event or the deadline passes; false then.
bool awaitEvent(xcb_connection_t* connection, const QDeadlineTimer& deadline)
{
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            std::free(event);
            return true;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || xcb_connection_has_error(connection))
            return false;
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&socket, 1, static_cast<int>(left));
    }
}

// The frame the manager has put the mapped window in, on the screen, in X's pixels: the
// window's ancestor that is a child of the root. None while the window is not reparented.
std::optional<QRect> frameOnScreen(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_window_t root = rootWindow(connection);
    xcb_window_t top = window;
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == root)
            break;
        top = tree->parent;
    }
    if (top == window)
        return std::nullopt;
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr));
    if (!geometry)
        return std::nullopt;
    const int border = geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}

// The window's client area on the screen, in X's pixels.
std::optional<QRect> clientOnScreen(xcb_connection_t* connection, xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, rootWindow(connection), 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// Where the manager tells the frame only once the window has mapped, or never: centres the
// window again by the frame it has put the window in, once it first maps, and by the frame it
// tells, when it does. By the frame put around it, the window is moved by the frame's distance
// from its place: managers that take the asked place for the frame's (i3) and those that
// take it for the client's both follow.
class LateFrame final : public QObject, public QAbstractNativeEventFilter {
    static constexpr QLatin1StringView objectNameOfWatch{"zokLateFrame"};

public:
    static void watch(QWidget* window, Desktop& desktop)
    {
        if (!window->findChild<QObject*>(objectNameOfWatch, Qt::FindDirectChildrenOnly))
            new LateFrame(window, desktop);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && static_cast<const xcb_map_notify_event_t*>(message)->window == native_ &&
            !centredByFrame_) {
            centredByFrame_ = true;
            QMetaObject::invokeMethod(this, &LateFrame::centreByFrame, Qt::QueuedConnection);
        }
        if (type != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window == native_ && change->atom == extentsAtom_ && change->state == XCB_PROPERTY_NEW_VALUE) {
            // After Qt has seen the change too, which its idea of the frame follows.
            QMetaObject::invokeMethod(this, &LateFrame::centreAgain, Qt::QueuedConnection);
        }
        return false;
    }

private:
    LateFrame(QWidget* window, Desktop& desktop)
        : QObject(window)
        , window_(window)
        , desktop_(desktop)
        , native_(static_cast<xcb_window_t>(window->winId()))
        , extentsAtom_(frameAtoms(x11Connection()).extents)
    {
        setObjectName(objectNameOfWatch);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    void centreAgain()
    {
        const std::optional<QMargins> frame = extentsOf(x11Connection(), extentsAtom_, native_, window_);
        if (!frame)
            return;
        window_->setGeometry(centredGeometry(desktop_.workArea(), window_->size(), *frame));
        deleteLater();
    }

    void centreByFrame()
    {
        xcb_connection_t* connection = x11Connection();
        if (extentsOf(connection, extentsAtom_, native_, window_))
            return;
        const std::optional<QRect> frame = frameOnScreen(connection, native_);
        const std::optional<QRect> client = clientOnScreen(connection, native_);
        if (!frame || !client)
            return;
        const qreal ratio = window_->devicePixelRatio();
        const QMargins margins(qRound((client->left() - frame->left()) / ratio),
                               qRound((client->top() - frame->top()) / ratio),
                               qRound((frame->right() - client->right()) / ratio),
                               qRound((frame->bottom() - client->bottom()) / ratio));
        const QRect wanted = centredGeometry(desktop_.workArea(), window_->size(), margins);
        const QPoint frameNow(qRound(frame->left() / ratio), qRound(frame->top() / ratio));
        const QPoint frameWanted = wanted.topLeft() - QPoint(margins.left(), margins.top());
        window_->setGeometry(window_->geometry().translated(frameWanted - frameNow));
    }

    QWidget* window_;
    Desktop& desktop_;
    xcb_window_t native_;
    xcb_atom_t extentsAtom_;
    bool centredByFrame_ = false;
};

} // namespace

// _NET_REQUEST_FRAME_EXTENTS: the manager writes _NET_FRAME_EXTENTS into the window before it
// is mapped, within a few milliseconds; the GUI thread sleeps on a connection of its own until
// the property changes.
std::optional<QMargins> QtDesktop::frameMargins(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    xcb_connection_t* watching = watchingConnection();
    const FrameAtoms atoms = frameAtoms(connection);
    if (!watching || !managerAnswersFrameRequests(connection, atoms))
        return std::nullopt;
    const auto native = static_cast<xcb_window_t>(window->winId());
    selectPropertyChanges(watching, native, true);
    requestFrameExtents(connection, atoms.request, native);
    const QDeadlineTimer deadline(longestFrameWait);
    std::optional<QMargins> frame;
    do
        frame = extentsOf(watching, atoms.extents, native, window);
    while (!frame && awaitEvent(watching, deadline));
    selectPropertyChanges(watching, native, false);
    while (xcb_generic_event_t* event = xcb_poll_for_event(watching))
        std::free(event);
    return frame;
}

// Placed by the client area, which leaves no doubt about where the frame goes.
void QtDesktop::centre(QWidget* window)
{
    if (!x11Connection()) {
        window->setGeometry(centredGeometry(workArea(), window->size(), {}));
        return;
    }
    const std::optional<QMargins> frame = frameMargins(window);
    window->setGeometry(centredGeometry(workArea(), window->size(), frame.value_or(QMargins())));
    if (!frame)
        LateFrame::watch(window, *this);
}

} // namespace zok
