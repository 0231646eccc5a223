// Watches the X display for the benchmark.
//
//   zokwatch paint COMMAND [ARG...]
//       starts the command and prints the milliseconds from its start to the first drawing
//       into a window of that process (the Damage extension), then ends the process.
//   zokwatch map CAPTION COUNT
//       prints "pid seconds" (wall clock, to the microsecond) as each of the next COUNT
//       windows captioned CAPTION is mapped.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "zokwatch: %s\n", what);
    std::exit(2);
}

double seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr), std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

std::optional<std::string> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                    xcb_atom_t type)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr),
        std::free);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       xcb_get_property_value_length(reply.get()));
}

std::optional<std::uint32_t> windowPid(xcb_connection_t* connection, xcb_window_t window)
{
    const std::optional<std::string> value =
        property(connection, window, atom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (!value || value->size() < 4)
        return std::nullopt;
    std::uint32_t pid = 0;
    std::memcpy(&pid, value->data(), 4);
    return pid;
}

struct Display {
    xcb_connection_t* connection;
    xcb_window_t root;
};

// Every window created from now on is reported to us.
Display openDisplay()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        die("cannot open the display");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    return {connection, root};
}

int firstPaint(char** command)
{
    const Display display = openDisplay();
    xcb_connection_t* connection = display.connection;
    Reply<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr), std::free);
    if (!version)
        die("no Damage extension");
    const std::uint8_t damageNotify = xcb_get_extension_data(connection, &xcb_damage_id)->first_event;

    const double start = seconds(CLOCK_MONOTONIC);
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            xcb_damage_create(connection, xcb_generate_id(connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(connection);
        } else if (type == damageNotify) {
            const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            if (windowPid(connection, damaged->drawable) == std::uint32_t(child)) {
                std::printf("%.1f\n", (seconds(CLOCK_MONOTONIC) - start) * 1000);
                std::free(event);
                kill(child, SIGTERM);
                waitpid(child, nullptr, 0);
                return 0;
            }
        }
        std::free(event);
    }
    die("lost the display");
}

int mapped(const char* caption, int count)
{
    const Display display = openDisplay();
    xcb_connection_t* connection = display.connection;
    const xcb_atom_t name = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    while (count > 0) {
        xcb_generic_event_t* event = xcb_wait_for_event(connection);
        if (!event)
            die("lost the display");
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // The manager reparents the window; its own map is reported to itself.
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection, reinterpret_cast<xcb_create_notify_event_t*>(event)->window,
                                         XCB_CW_EVENT_MASK, &mask);
            xcb_flush(connection);
        } else if (type == XCB_MAP_NOTIFY) {
            const double at = seconds(CLOCK_REALTIME);
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (property(connection, window, name, utf8) == std::string(caption)) {
                std::printf("%u %.6f\n", windowPid(connection, window).value_or(0), at);
                std::fflush(stdout);
                --count;
            }
        }
        std::free(event);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "paint") == 0)
        return firstPaint(argv + 2);
    if (argc == 4 && std::strcmp(argv[1], "map") == 0)
        return mapped(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: zokwatch paint COMMAND [ARG...] | zokwatch map CAPTION COUNT\n");
    return 2;
}
