#include "platform/real.h"
#include "platform/x11.h"
#include "platform/x11workarea.h"

#include "core/workarea.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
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
};

// Interned once, all in one round trip.
const Atoms& atoms(xcb_connection_t* connection)
{
    static const Atoms interned = [connection] {
        constexpr std::array names{"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                   "_NET_WM_STATE_ABOVE"};
        std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
        for (std::size_t i = 0; i < names.size(); ++i)
            cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
        std::array<xcb_atom_t, names.size()> values{};
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
            values[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        return Atoms{values[0], values[1], values[2], values[3]};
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
    bool above() const { return above_; }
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

// A tiling window manager (i3) makes a floating window at least a smallest size of its own
// (75 x 50), whatever the window's fixed size, and places it as if it had a title bar; once
// the window shows, it grants the size and the place when asked again. Asked once a
// placement: a manager that insists keeps its way.
class FixedGeometry final : public QObject {
    static constexpr QLatin1StringView objectNameOfKeeper{"zokFixedGeometry"};

public:
    static FixedGeometry& of(QWidget* window)
    {
        QObject* found = window->findChild<QObject*>(objectNameOfKeeper, Qt::FindDirectChildrenOnly);
        return found ? *static_cast<FixedGeometry*>(found) : *new FixedGeometry(window);
    }

    void expect(QPoint topLeft)
    {
        target_ = topLeft;
        asked_ = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QSize fixed = window_->minimumSize();
        if (event->type() == QEvent::Resize && !asked_ && fixed == window_->maximumSize() && window_->size() != fixed) {
            asked_ = true;
            QMetaObject::invokeMethod(this, &FixedGeometry::askAgain, Qt::QueuedConnection);
        }
        return false;
    }

private:
    explicit FixedGeometry(QWidget* window)
        : QObject(window)
        , window_(window)
    {
        setObjectName(objectNameOfKeeper);
        window->installEventFilter(this);
    }

    // After the move that comes with the size.
    void askAgain()
    {
        window_->resize(window_->minimumSize());
        window_->move(target_);
    }

    QWidget* window_;
    QPoint target_;
    bool asked_ = false;
};

// Xwayland names its RandR outputs XWAYLAND0, XWAYLAND1, ..., and newer ones announce an
// extension of that name.
bool isXwayland(xcb_connection_t* connection)
{
    static const bool xwayland = [connection] {
        constexpr std::string_view name = "XWAYLAND";
        const Reply<xcb_query_extension_reply_t> extension(xcb_query_extension_reply(
            connection, xcb_query_extension(connection, name.size(), name.data()), nullptr));
        if (extension && extension->present)
            return true;
        // A request of an extension that the server lacks closes the connection.
        const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
        if (!randr || !randr->present)
            return false;
        const Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
            xcb_randr_get_screen_resources_current_reply(
                connection, xcb_randr_get_screen_resources_current(connection, rootWindow(connection)), nullptr));
        if (!resources)
            return false;
        const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
        const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
        for (int i = 0; i < count; ++i) {
            const Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
                connection, xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp), nullptr));
            if (!info)
                continue;
            const std::string_view output(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                                          xcb_randr_get_output_info_name_length(info.get()));
            if (output.starts_with(name))
                return true;
        }
        return false;
    }();
    return xwayland;
}

// The window manager as it names itself on its check window.
bool xwaylandUnderWeston()
{
    static const bool weston = [] {
        xcb_connection_t* connection = x11Connection();
        if (!connection)
            return false;
        const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
        const std::vector<std::uint32_t> manager = propertyValues(
            connection, xcb_get_property(connection, 0, rootWindow(connection), check, XCB_ATOM_WINDOW, 0, 1),
            XCB_ATOM_WINDOW);
        if (manager.empty())
            return false;
        const Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, manager.front(), internAtom(connection, "_NET_WM_NAME"),
                             internAtom(connection, "UTF8_STRING"), 0, 64),
            nullptr));
        if (!name)
            return false;
        const std::string_view text(static_cast<const char*>(xcb_get_property_value(name.get())),
                                    xcb_get_property_value_length(name.get()));
        return text == "Weston WM";
    }();
    return weston;
}

// Under Xwayland, whether the pointer is over an X window that shows on the screen. The root
// window shows nowhere, nor does an input-only window (mutter keeps one over the whole screen
// beneath every other): with the pointer on either, it is over a window of the compositor's
// own clients or over its desktop, and the point is only where it was last seen.
bool showsAnything(xcb_connection_t* connection, xcb_window_t child)
{
    if (child == XCB_NONE)
        return false;
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, child), nullptr));
    return attributes && attributes->_class != XCB_WINDOW_CLASS_INPUT_ONLY;
}

} // namespace

QtDesktop::QtDesktop()
{
    followFocus();
}

QtDesktop::~QtDesktop() = default;

WorkRect QtDesktop::workArea()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        const QRect area = primaryScreen()->availableGeometry();
        return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    }
    const DeviceWorkArea device = deviceWorkArea(connection);
    if (watch_)
        watch_->watchDocks(device.docks);
    return toIndependentPixels(device.area, scalingAt({device.area.left, device.area.top}));
}

void QtDesktop::onWorkAreaChange(std::function<void()> handler)
{
    watch_.reset();
    if (xcb_connection_t* connection = x11Connection(); handler && connection) {
        watch_ = std::make_unique<WorkAreaWatch>(std::move(handler));
        watch_->watchDocks(deviceWorkArea(connection).docks);
    }
}

void QtDesktop::placeWindow(QWidget* window, QPoint topLeft)
{
    const bool onX = x11Connection() != nullptr;
    if (onX)
        FixedGeometry::of(window).expect(topLeft);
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

// Qt writes the above state from its own flag whenever any flag of the window changes: that
// flag follows the state first, so that Qt keeps it.
void QtDesktop::setTakesFocus(QWidget* window, bool takes)
{
    QWindow* handle = window->windowHandle();
    if (x11Connection())
        handle->setFlag(Qt::WindowStaysOnTopHint, WindowStates::of(window).above());
    handle->setFlag(Qt::WindowDoesNotAcceptFocus, !takes);
}

void QtDesktop::keepOutOfTaskbar(QWidget* window)
{
    if (x11Connection())
        WindowStates::of(window).keepOutOfTaskbar();
}

// Unmanaged, weston shows the window exactly where it stands, moves it with it, never gives
// it the keyboard, and keeps it above every managed and native window: there, whatever the
// always-on-top setting says, it stays on top.
void QtDesktop::keepPlacedByProgram(QWidget* window)
{
    if (xwaylandUnderWeston())
        window->setWindowFlags(window->windowFlags() | Qt::X11BypassWindowManagerHint);
}

// weston's window manager for Xwayland heeds no request to activate a window, but gives
// the keyboard to every window it maps; the same window mapped again would stand off by its frame.
void QtDesktop::takeBackKeyboard(QWidget* window)
{
    if (xwaylandUnderWeston()) {
        showAsNewWindow(window, window->pos());
        return;
    }
    window->raise();
    window->activateWindow();
}

std::optional<PointerReading> QtDesktop::pointerPosition()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        const QPoint p = QCursor::pos();
        return PointerReading{{p.x(), p.y()}};
    }
    const Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootWindow(connection)), nullptr));
    if (!reply || !reply->same_screen)
        return std::nullopt;
    const ScreenPoint device{reply->root_x, reply->root_y};
    const bool outOfSight = isXwayland(connection) && !showsAnything(connection, reply->child);
    return PointerReading{toIndependentPixels(device, scalingAt(device)), outOfSight};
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
