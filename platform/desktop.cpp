#include "platform/real.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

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

// The window manager drops _NET_WM_STATE when a window is withdrawn, so the
// skip states are written again before every mapping; Qt keeps what it finds there.
class SkipTaskbarOnShow final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            writeSkipStates(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void writeSkipStates(QWidget* window)
    {
        xcb_connection_t* connection = x11Connection();
        if (!connection)
            return;
        const xcb_atom_t states[] = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                     internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->winId()),
                            internAtom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
        xcb_flush(connection);
    }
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

// Switched on the native window: a change of the widget's flags would recreate the X window.
void QtDesktop::setAlwaysOnTop(QWidget* window, bool on)
{
    window->winId();
    window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, on);
}

void QtDesktop::keepOutOfTaskbar(QWidget* window)
{
    window->winId();
    window->installEventFilter(new SkipTaskbarOnShow(window));
}

std::optional<ScreenPoint> QtDesktop::pointerPosition()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        const QPoint p = QCursor::pos();
        return ScreenPoint{p.x(), p.y()};
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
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

void QtDesktop::beep()
{
    QApplication::beep();
}

} // namespace zok
