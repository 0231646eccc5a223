#include "platform/real.h"

#include <xcb/xcb.h>

#include <cstdio>

namespace zok {

void preferX11Backend()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Windows this small are sent faster in the request itself than through shared memory,
    // which costs a round trip to the server before every repaint. Qt turns shared memory off
    // for any value, 0 too: a user's own 0 asks for it, and so the variable goes.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    else if (qgetenv("QT_XCB_NO_MITSHM") == "0")
        qunsetenv("QT_XCB_NO_MITSHM");
}

// Qt's X11 back end aborts when it finds no display, with a message about plugins that does
// not say what is missing; the program says it before Qt starts.
bool x11DisplayOpens()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (opened)
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    std::fprintf(stderr,
                 "zok: X11 のディスプレイに接続できません。zok には X11 (Wayland では Xwayland) が必要です。\n"
                 "zok: cannot connect to an X11 display (%s); zok needs X11, or Xwayland under Wayland.\n",
                 display.isEmpty() ? "DISPLAY is not set" : ("DISPLAY=" + display).constData());
    return false;
}

} // namespace zok
