#include "platform/real.h"
#include "platform/x11.h"

#include "core/workarea.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace zok {

void preferX11Backend()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Windows this small are sent faster in the request itself than through shared memory,
    // which costs a round trip to the server before every repaint.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

namespace {

struct Atoms {
    xcb_atom_t state;
    xcb_atom_t skipTaskbar;
    xcb_atom_t skipPager;
    xcb_atom_t above;
    xcb_atom_t clientList;
    xcb_atom_t strutPartial;
    xcb_atom_t strut;
    xcb_atom_t workArea;
    xcb_atom_t currentDesktop;
};

// Interned once, all in one round trip.
const Atoms& atoms(xcb_connection_t* connection)
{
    static const Atoms interned = [connection] {
        constexpr std::array names{"_NET_WM_STATE",     "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                   "_NET_WM_STATE_ABOVE", "_NET_CLIENT_LIST",         "_NET_WM_STRUT_PARTIAL",
                                   "_NET_WM_STRUT",       "_NET_WORKAREA",            "_NET_CURRENT_DESKTOP"};
        std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
        for (std::size_t i = 0; i < names.size(); ++i)
            cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
        std::array<xcb_atom_t, names.size()> values{};
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
            values[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        return Atoms{values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[8]};
    }();
    return interned;
}

// The window manager states and the urgency hint the program keeps on one of its windows.
// Qt's own always-on-top flag is not used: after any change of it Qt destroys and recreates the
// X window at its next show, which drops the skip states and leaves the widget's winId
// stale. The states are written into the unmapped window before every show (the
// manager drops _NET_WM_STATE when a window is withdrawn, and Qt merges with what it
// finds there) and asked of the manager by message while the window shows.
class WindowStates final : public QObject {
    static constexpr QLatin1StringView objectNameOfStates{"zokWindowStates"};

public:
    static WindowStates& of(QWidget* window)
    {
        QObject* found = window->findChild<QObject*>(objectNameOfStates, Qt::FindDirectChildrenOnly);
        return found ? *static_cast<WindowStates*>(found) : *new WindowStates(window);
    }

    void keepOutOfTaskbar() { skipTaskbar_ = true; }
    void askForAttention() { urgent_ = true; }

    void setAbove(bool on)
    {
        above_ = on;
        if (window_->isVisible())
            request(on, atoms(connection_).above);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            writeBeforeMap();
        return false;
    }

private:
    WindowStates(QWidget* window)
        : QObject(window)
        , window_(window)
        , connection_(x11Connection())
    {
        // The native window is left to the first show: created earlier, a window placed at
        // 0,0 before it shows tells the manager no position and gets placed by it.
        setObjectName(objectNameOfStates);
        window->installEventFilter(this);
    }

    xcb_window_t nativeWindow() const { return static_cast<xcb_window_t>(window_->windowHandle()->winId()); }

    void writeBeforeMap()
    {
        const Atoms& names = atoms(connection_);
        std::vector<xcb_atom_t> states = currentStates();
        std::erase_if(states, [&](xcb_atom_t atom) {
            return atom == names.skipTaskbar || atom == names.skipPager || atom == names.above;
        });
        if (skipTaskbar_) {
            states.push_back(names.skipTaskbar);
            states.push_back(names.skipPager);
        }
        if (above_)
            states.push_back(names.above);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, nativeWindow(), names.state, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
        if (urgent_)
            setUrgencyHint();
        xcb_flush(connection_);
    }

    // ICCCM's urgency flag, added to the WM_HINTS that Qt keeps. The window manager and the
    // taskbar draw the user to the window while it is set, focused or not; the window
    // keeps it until it closes.
    void setUrgencyHint()
    {
        constexpr std::uint32_t urgencyFlag = 1u << 8;
        std::array<std::uint32_t, 9> hints{};  // flags first, then the fields they announce
        const std::vector<std::uint32_t> kept =
            propertyValues(connection_,
                           xcb_get_property(connection_, 0, nativeWindow(), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0,
                                            hints.size()),
                           XCB_ATOM_WM_HINTS);
        std::copy_n(kept.begin(), std::min(kept.size(), hints.size()), hints.begin());
        hints[0] |= urgencyFlag;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, nativeWindow(), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                            32, hints.size(), hints.data());
    }

    std::vector<xcb_atom_t> currentStates() const
    {
        return propertyValues(connection_,
                              xcb_get_property(connection_, 0, nativeWindow(), atoms(connection_).state, XCB_ATOM_ATOM,
                                               0, 1024),
                              XCB_ATOM_ATOM);
    }

    // The manager's _NET_WM_STATE request for a mapped window: add or remove one state.
    void request(bool add, xcb_atom_t state)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = nativeWindow();
        message.type = atoms(connection_).state;
        message.data.data32[0] = add ? 1 : 0;
        message.data.data32[1] = state;
        message.data.data32[3] = 1;  // from an ordinary application
        xcb_send_event(connection_, 0, rootWindow(connection_),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    QWidget* window_;
    xcb_connection_t* connection_;
    bool skipTaskbar_ = false;
    bool above_ = false;
    bool urgent_ = false;
};

QScreen* primaryScreen()
{
    return QGuiApplication::primaryScreen();
}

WorkRect rectOf(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    return {x, y, x + width, y + height};
}

enum class MonitorSource { randr, xinerama, none };

// RandR 1.5 marks the primary monitor; a server without it but with heads joined by
// Xinerama lists the primary head first.
MonitorSource monitorSource(xcb_connection_t* connection)
{
    static const MonitorSource source = [connection] {
        const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
        if (randr && randr->present) {
            const Reply<xcb_randr_query_version_reply_t> version(
                xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
            if (version && (version->major_version > 1 || version->minor_version >= 5))
                return MonitorSource::randr;
        }
        const xcb_query_extension_reply_t* xinerama = xcb_get_extension_data(connection, &xcb_xinerama_id);
        return xinerama && xinerama->present ? MonitorSource::xinerama : MonitorSource::none;
    }();
    return source;
}

// The primary monitor in device pixels: asked for when made, read by result(), so that its
// round trip overlaps the other requests of the work area.
class PrimaryMonitorQuery {
public:
    PrimaryMonitorQuery(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection)
        , source_(monitorSource(connection))
    {
        if (source_ == MonitorSource::randr)
            randr_ = xcb_randr_get_monitors(connection, root, 1);
        else if (source_ == MonitorSource::xinerama)
            xinerama_ = xcb_xinerama_query_screens(connection);
    }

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
        return first;
    }

    std::optional<WorkRect> fromXinerama() const
    {
        const Reply<xcb_xinerama_query_screens_reply_t> reply(
            xcb_xinerama_query_screens_reply(connection_, xinerama_, nullptr));
        if (!reply || xcb_xinerama_query_screens_screen_info_length(reply.get()) == 0)
            return std::nullopt;
        const xcb_xinerama_screen_info_t& head = *xcb_xinerama_query_screens_screen_info(reply.get());
        return rectOf(head.x_org, head.y_org, head.width, head.height);
    }

    xcb_connection_t* connection_;
    MonitorSource source_;
    xcb_randr_get_monitors_cookie_t randr_{};
    xcb_xinerama_query_screens_cookie_t xinerama_{};
};

// The struts of the managed windows, asked for all at once.
std::vector<Strut> strutsOf(xcb_connection_t* connection, const std::vector<std::uint32_t>& clients, RootSize root)
{
    const Atoms& names = atoms(connection);
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(clients.size());
    for (xcb_window_t client : clients)
        cookies.emplace_back(xcb_get_property(connection, 0, client, names.strutPartial, XCB_ATOM_CARDINAL, 0, 12),
                             xcb_get_property(connection, 0, client, names.strut, XCB_ATOM_CARDINAL, 0, 4));
    std::vector<Strut> struts;
    for (const auto& [partial, full] : cookies) {
        const std::vector<std::uint32_t> partialValues = propertyValues(connection, partial, XCB_ATOM_CARDINAL);
        const std::vector<std::uint32_t> fullValues = propertyValues(connection, full, XCB_ATOM_CARDINAL);
        if (const std::optional<Strut> strut = strutOf(partialValues, fullValues, root))
            struts.push_back(*strut);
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
    std::size_t first = currentDesktop.empty() ? 0 : std::size_t{currentDesktop.front()} * 4;
    if (first + 4 > areas.size())
        first = 0;
    const auto value = [&](std::size_t i) { return static_cast<std::int32_t>(areas[first + i]); };
    return rectOf(value(0), value(1), value(2), value(3));
}

// The primary monitor less what docks and panels reserve on it, in device pixels. Struts
// first: _NET_WORKAREA is one rectangle for the whole root, wrong for a monitor when another
// one has a panel of its own. Two round trips.
WorkRect deviceWorkArea(xcb_connection_t* connection)
{
    constexpr std::uint32_t mostClients = 4096;
    constexpr std::uint32_t mostDesktops = 64;
    const Atoms& names = atoms(connection);
    const xcb_window_t root = rootWindow(connection);
    const PrimaryMonitorQuery monitor(connection, root);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, root);
    const xcb_get_property_cookie_t clientsCookie =
        xcb_get_property(connection, 0, root, names.clientList, XCB_ATOM_WINDOW, 0, mostClients);
    const xcb_get_property_cookie_t workAreaCookie =
        xcb_get_property(connection, 0, root, names.workArea, XCB_ATOM_CARDINAL, 0, 4 * mostDesktops);
    const xcb_get_property_cookie_t desktopCookie =
        xcb_get_property(connection, 0, root, names.currentDesktop, XCB_ATOM_CARDINAL, 0, 1);

    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    const std::vector<std::uint32_t> clients = propertyValues(connection, clientsCookie, XCB_ATOM_WINDOW);
    const std::vector<std::uint32_t> workAreas = propertyValues(connection, workAreaCookie, XCB_ATOM_CARDINAL);
    const std::vector<std::uint32_t> desktop = propertyValues(connection, desktopCookie, XCB_ATOM_CARDINAL);
    const std::optional<WorkRect> primary = monitor.result();
    const RootSize size = geometry ? RootSize{geometry->width, geometry->height} : RootSize{};
    return monitorWorkArea(primary.value_or(rectOf(0, 0, size.width, size.height)), size,
                           strutsOf(connection, clients, size), managerWorkArea(workAreas, desktop));
}

// How Qt maps the device pixels of the screen that shows a device point.
Scaling scalingAt(ScreenPoint device)
{
    QScreen* shown = primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        if (QRect(geometry.topLeft(), geometry.size() * screen->devicePixelRatio()).contains(device.x, device.y)) {
            shown = screen;
            break;
        }
    }
    return {{shown->geometry().x(), shown->geometry().y()}, shown->devicePixelRatio()};
}

// Moved while it shows rather than hidden and shown again: the window manager erases a
// withdrawn window's states (out of the taskbar, always on top) at a moment of its own,
// which can come after the new map. A shown window is not raised: some managers (xfwm4)
// take a program's raise for a wish to be activated.
void showAt(QWidget* window, QPoint topLeft)
{
    window->move(topLeft);
    window->show();
}

// A window manager that places a window only when it first maps it ignores a move of the
// shown window; weston's for Xwayland does, and when the same window maps again it puts it
// where its frame stood. A new native window is placed where it asks to be. Its states
// are written into it before it maps, as into any window the program shows.
void showAsNewWindow(QWidget* window, QPoint topLeft)
{
    window->hide();
    window->windowHandle()->destroy();
    showAt(window, topLeft);
}

// Whether a shown window went where it was moved. The manager answers in its own time, so
// the place is read every 50 ms for half a second before the move counts as ignored; from
// then on every placement shows a new window.
class PlacementCheck final : public QObject {
    static constexpr QLatin1StringView objectNameOfCheck{"zokPlacementCheck"};
    static constexpr int reads = 10;

public:
    static PlacementCheck& of(QWidget* window, bool& movesIgnored)
    {
        QObject* found = window->findChild<QObject*>(objectNameOfCheck, Qt::FindDirectChildrenOnly);
        return found ? *static_cast<PlacementCheck*>(found) : *new PlacementCheck(window, movesIgnored);
    }

    void expect(QPoint topLeft)
    {
        target_ = topLeft;
        readsLeft_ = reads;
        timer_.start();
    }

private:
    PlacementCheck(QWidget* window, bool& movesIgnored)
        : QObject(window)
        , window_(window)
        , movesIgnored_(movesIgnored)
    {
        setObjectName(objectNameOfCheck);
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, &PlacementCheck::read);
    }

    void read()
    {
        if (!window_->isVisible() || isAtTarget()) {
            timer_.stop();
            return;
        }
        if (--readsLeft_ > 0)
            return;
        timer_.stop();
        movesIgnored_ = true;
        showAsNewWindow(window_, target_);
    }

    // Within a pixel: at a fractional scale Qt's way to device pixels and back can round.
    bool isAtTarget() const
    {
        xcb_connection_t* connection = x11Connection();
        const auto window = static_cast<xcb_window_t>(window_->windowHandle()->winId());
        const Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, rootWindow(connection), 0, 0), nullptr));
        if (!reply)
            return true;
        const ScreenPoint device{reply->dst_x, reply->dst_y};
        const ScreenPoint seen = toIndependentPixels(device, scalingAt(device));
        return std::abs(seen.x - target_.x()) <= 1 && std::abs(seen.y - target_.y()) <= 1;
    }

    QWidget* window_;
    bool& movesIgnored_;
    QTimer timer_;
    QPoint target_;
    int readsLeft_ = 0;
};

} // namespace

WorkRect QtDesktop::workArea()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        const QRect area = primaryScreen()->availableGeometry();
        return rectOf(area.left(), area.top(), area.width(), area.height());
    }
    const WorkRect device = deviceWorkArea(connection);
    return toIndependentPixels(device, scalingAt({device.left, device.top}));
}

void QtDesktop::placeWindow(QWidget* window, QPoint topLeft)
{
    const bool onX = x11Connection() != nullptr;
    if (onX && movesIgnored_) {
        showAsNewWindow(window, topLeft);
        return;
    }
    const bool moved = window->isVisible();
    showAt(window, topLeft);
    if (onX && moved)
        PlacementCheck::of(window, movesIgnored_).expect(topLeft);
}

void QtDesktop::setAlwaysOnTop(QWidget* window, bool on)
{
    if (x11Connection()) {
        WindowStates::of(window).setAbove(on);
        return;
    }
    window->winId();
    window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, on);
}

void QtDesktop::keepOutOfTaskbar(QWidget* window)
{
    if (x11Connection())
        WindowStates::of(window).keepOutOfTaskbar();
}

std::optional<ScreenPoint> QtDesktop::pointerPosition()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        const QPoint p = QCursor::pos();
        return ScreenPoint{p.x(), p.y()};
    }
    const Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootWindow(connection)), nullptr));
    if (!reply || !reply->same_screen)
        return std::nullopt;
    const ScreenPoint device{reply->root_x, reply->root_y};
    return toIndependentPixels(device, scalingAt(device));
}

double QtDesktop::twipsPerPixelX()
{
    return 1440.0 / primaryScreen()->logicalDotsPerInchX();
}

double QtDesktop::twipsPerPixelY()
{
    return 1440.0 / primaryScreen()->logicalDotsPerInchY();
}

void QtDesktop::askForAttention(QWidget* window)
{
    if (x11Connection())
        WindowStates::of(window).askForAttention();
}

} // namespace zok
