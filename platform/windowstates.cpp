#include "platform/windowstates.h"
#include "platform/x11.h"
#include "platform/xwayland.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>

namespace zok {

namespace {

constexpr QLatin1StringView objectNameOfStates{"zokWindowStates"};

struct StateAtoms {
    xcb_atom_t state;
    xcb_atom_t skipTaskbar;
    xcb_atom_t skipPager;
    xcb_atom_t above;
};

StateAtoms stateAtoms(xcb_connection_t* connection)
{
    const auto [state, skipTaskbar, skipPager, above] = internAtoms(
        connection,
        {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"});
    return {state, skipTaskbar, skipPager, above};
}

} // namespace

WindowStates& WindowStates::of(QWidget* window)
{
    QObject* found = window->findChild<QObject*>(objectNameOfStates, Qt::FindDirectChildrenOnly);
    return found ? *static_cast<WindowStates*>(found) : *new WindowStates(window);
}

// The native window is left to the first show: created earlier, a window placed at 0,0
// before it shows tells the manager no position and gets placed by it.
WindowStates::WindowStates(QWidget* window)
    : QObject(window)
    , window_(window)
    , connection_(x11Connection())
{
    setObjectName(objectNameOfStates);
    window->installEventFilter(this);
}

void WindowStates::keepOutOfTaskbar()
{
    skipTaskbar_ = true;
}

void WindowStates::askForAttention()
{
    urgent_ = true;
}

bool WindowStates::above() const
{
    return above_;
}

void WindowStates::setAbove(bool on)
{
    above_ = on;
    if (window_->isVisible())
        request(on, stateAtoms(connection_).above);
}

void WindowStates::followTakesFocus()
{
    // A window not made yet, or destroyed to be made anew, gets it before its next map.
    if (window_->windowHandle() && window_->windowHandle()->handle()) {
        writeFocusProtocol();
        xcb_flush(connection_);
    }
}

bool WindowStates::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Show)
        writeBeforeMap();
    return false;
}

xcb_window_t WindowStates::nativeWindow() const
{
    return static_cast<xcb_window_t>(window_->windowHandle()->winId());
}

void WindowStates::writeBeforeMap()
{
    writeStates();
    if (urgent_)
        setUrgencyHint();
    writeFocusProtocol();
    xcb_flush(connection_);
}

// Ours replace what an earlier show left; the states that others set stay.
void WindowStates::writeStates()
{
    const StateAtoms names = stateAtoms(connection_);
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
}

// ICCCM's urgency flag, added to the WM_HINTS that Qt keeps. The window manager and the
// taskbar draw the user to the window while it is set, focused or not; the window
// keeps it until it closes.
void WindowStates::setUrgencyHint()
{
    constexpr std::uint32_t urgencyFlag = 1u << 8;
    std::array<std::uint32_t, 9> hints{};  // flags first, then the fields they announce
    const std::vector<std::uint32_t> kept = propertyValues(
        connection_,
        xcb_get_property(connection_, 0, nativeWindow(), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, hints.size()),
        XCB_ATOM_WM_HINTS);
    std::copy_n(kept.begin(), std::min(kept.size(), hints.size()), hints.begin());
    hints[0] |= urgencyFlag;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, nativeWindow(), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        hints.size(), hints.data());
}

// Qt offers WM_TAKE_FOCUS on every window it makes. A window that takes no input but offers it
// counts as focusable (ICCCM's globally active model): mutter's window manager for Xwayland,
// giving the focus to the topmost such window when the focused one unmaps, made the counter
// the active window and sent the user's keys nowhere. Without it the window takes no focus at
// all there. On X servers of their own the offer stays: i3 gives the X focus itself to a window
// that takes no input and does not offer it, as the pointer passes over it.
void WindowStates::writeFocusProtocol()
{
    if (!isXwayland(connection_))
        return;
    const auto [protocols, takeFocus] = internAtoms(connection_, {"WM_PROTOCOLS", "WM_TAKE_FOCUS"});
    std::vector<xcb_atom_t> offered = propertyValues(
        connection_, xcb_get_property(connection_, 0, nativeWindow(), protocols, XCB_ATOM_ATOM, 0, 32), XCB_ATOM_ATOM);
    std::erase(offered, takeFocus);
    if (!window_->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        offered.push_back(takeFocus);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, nativeWindow(), protocols, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(offered.size()), offered.data());
}

std::vector<xcb_atom_t> WindowStates::currentStates() const
{
    return propertyValues(
        connection_,
        xcb_get_property(connection_, 0, nativeWindow(), stateAtoms(connection_).state, XCB_ATOM_ATOM, 0, 1024),
        XCB_ATOM_ATOM);
}

// The manager's _NET_WM_STATE request for a mapped window: add or remove one state.
void WindowStates::request(bool add, xcb_atom_t state)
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

} // namespace zok
