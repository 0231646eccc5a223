#include "platform/real.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <optional>

namespace zok {
namespace {

using Value = std::optional<QByteArray>;  // nullopt: the variable is not set

Value read(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? Value(qgetenv(name)) : std::nullopt;
}

void write(const char* name, const Value& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

struct Case {
    const char* what;
    Value wayland;       // WAYLAND_DISPLAY
    Value platform;      // QT_QPA_PLATFORM, before and after
    Value platformAfter;
    Value noShm;         // QT_XCB_NO_MITSHM, before and after
    Value noShmAfter;
};

// The environment that Qt reads as it starts: X11 under Wayland unless the user chose a
// platform, and shared memory off unless the user turned it on with QT_XCB_NO_MITSHM=0 (Qt
// itself turns it off for any value of that variable, 0 too).
TEST(PreferX11Backend, SetsWhatTheUserLeftOpenAndKeepsWhatTheUserSet)
{
    const Case cases[] = {
        {"plain X11: shared memory off", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "1"},
        {"the user's 0 turns shared memory on", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt},
        {"the user's 1 stays", std::nullopt, std::nullopt, std::nullopt, "1", "1"},
        {"any other value of the user's stays", std::nullopt, std::nullopt, std::nullopt, "true", "true"},
        {"Wayland: X11 through Xwayland", "wayland-0", std::nullopt, "xcb", std::nullopt, "1"},
        {"Wayland with the user's platform", "wayland-0", "wayland", "wayland", "0", std::nullopt},
    };
    const char* names[] = {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_XCB_NO_MITSHM"};
    Value saved[3];
    for (int i = 0; i < 3; ++i)
        saved[i] = read(names[i]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("WAYLAND_DISPLAY", c.wayland);
        write("QT_QPA_PLATFORM", c.platform);
        write("QT_XCB_NO_MITSHM", c.noShm);
        preferX11Backend();
        EXPECT_EQ(read("QT_QPA_PLATFORM"), c.platformAfter);
        EXPECT_EQ(read("QT_XCB_NO_MITSHM"), c.noShmAfter);
    }
    for (int i = 0; i < 3; ++i)
        write(names[i], saved[i]);
}

} // namespace
} // namespace zok
