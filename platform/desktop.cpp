// The Desktop seam: on X through the X server and the window manager, elsewhere (Qt's
// offscreen platform, a Wayland platform chosen by hand) through Qt alone.
#include "platform/pointer.h"
#include "platform/real.h"
#include "platform/scaling.h"
#include "platform/windowstates.h"
#include "platform/x11.h"
#include "platform/x11workarea.h"
#include "platform/x11workareawatch.h"
#include "platform/xwayland.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zok {

namespace {

QScreen* primaryScreen()
{
    return QGuiApplication::primaryScreen();
}

WorkRect qtWorkArea()
{
    const QRect area = primaryScreen()->availableGeometry();
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

bool underWeston()
{
    xcb_connection_t* connection = x11Connection();
    return connection && xwaylandUnderWeston(connection);
}

bool underWlroots()
{
    xcb_connection_t* connection = x11Connection();
    return connection && xwaylandUnderWlroots(connection);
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
    if (!connection)
        return qtWorkArea();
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
    if (x11Connection())
        placement_.place(window, topLeft);
    else
        showAt(window, topLeft);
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
    if (x11Connection())
        WindowStates::of(window).followTakesFocus();
}

void QtDesktop::keepOutOfTaskbar(QWidget* window)
{
    if (x11Connection())
        WindowStates::of(window).keepOutOfTaskbar();
}

// Unmanaged, weston and sway show the window exactly where it stands, move it with it, and
// keep it above every managed and native window: there, whatever the always-on-top setting
// says, it stays on top. weston never gives such a window the keyboard; sway gives it to one
// of an ordinary type as it maps, and not to a utility window, which the counter is there.
void QtDesktop::keepPlacedByProgram(QWidget* window)
{
    if (underWeston())
        window->setWindowFlags(window->windowFlags() | Qt::X11BypassWindowManagerHint);
    else if (underWlroots())
        window->setWindowFlags(window->windowFlags() | Qt::Tool | Qt::X11BypassWindowManagerHint);
}

// weston's window manager for Xwayland heeds no request to activate a window, but gives
// the keyboard to every window it maps; the same window mapped again would stand off by its frame.
void QtDesktop::takeBackKeyboard(QWidget* window)
{
    if (underWeston()) {
        showAsNewWindow(window, window->pos());
        return;
    }
    window->raise();
    window->activateWindow();
}

std::optional<PointerReading> QtDesktop::pointerPosition()
{
    if (xcb_connection_t* connection = x11Connection())
        return x11Pointer(connection);
    const QPoint p = QCursor::pos();
    return PointerReading{{p.x(), p.y()}};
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
