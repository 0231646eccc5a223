#include "platform/real.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zok {

void preferX11Backend()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

namespace {

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

struct StateAtoms {
    xcb_atom_t state;
    xcb_atom_t skipTaskbar;
    xcb_atom_t skipPager;
    xcb_atom_t above;
};

const StateAtoms& stateAtoms(xcb_connection_t* connection)
{
    static const StateAtoms atoms{internAtom(connection, "_NET_WM_STATE"),
                                  internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                  internAtom(connection, "_NET_WM_STATE_SKIP_PAGER"),
                                  internAtom(connection, "_NET_WM_STATE_ABOVE")};
    return atoms;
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
            request(on, stateAtoms(connection_).above);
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
        const StateAtoms& atoms = stateAtoms(connection_);
        std::vector<xcb_atom_t> states = currentStates();
        std::erase_if(states, [&](xcb_atom_t atom) {
            return atom == atoms.skipTaskbar || atom == atoms.skipPager || atom == atoms.above;
        });
        if (skipTaskbar_) {
            states.push_back(atoms.skipTaskbar);
            states.push_back(atoms.skipPager);
        }
        if (above_)
            states.push_back(atoms.above);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, nativeWindow(), atoms.state, XCB_ATOM_ATOM, 32,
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
        const xcb_get_property_cookie_t cookie = xcb_get_property(connection_, 0, nativeWindow(), XCB_ATOM_WM_HINTS,
                                                                  XCB_ATOM_WM_HINTS, 0, hints.size());
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_WM_HINTS) {
            const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            const std::size_t count = xcb_get_property_value_length(reply) / sizeof(std::uint32_t);
            std::copy_n(values, std::min(count, hints.size()), hints.begin());
        }
        std::free(reply);
        hints[0] |= urgencyFlag;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, nativeWindow(), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                            32, hints.size(), hints.data());
    }

    std::vector<xcb_atom_t> currentStates() const
    {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection_, 0, nativeWindow(), stateAtoms(connection_).state, XCB_ATOM_ATOM, 0, 1024);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        std::vector<xcb_atom_t> states;
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            states.assign(values, values + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
        }
        std::free(reply);
        return states;
    }

    // The manager's _NET_WM_STATE request for a mapped window: add or remove one state.
    void request(bool add, xcb_atom_t state)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = nativeWindow();
        message.type = stateAtoms(connection_).state;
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

} // namespace

WorkRect QtDesktop::workArea()
{
    const QRect area = primaryScreen()->availableGeometry();
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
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
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootWindow(connection)), nullptr);
    if (!reply)
        return std::nullopt;
    const bool onThisScreen = reply->same_screen;
    const ScreenPoint point{reply->root_x, reply->root_y};
    std::free(reply);
    if (!onThisScreen)
        return std::nullopt;
    return point;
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
