// Watches and drives the X display for the benchmark.
//
//   zokwatch paint COMMAND [ARG...]
//       starts the command and prints the milliseconds from its start to the first drawing
//       into a window of that process (the Damage extension), then ends the process.
//   zokwatch map CAPTION COUNT
//       prints "pid seconds" (wall clock, to the microsecond) as each of the next COUNT
//       windows captioned CAPTION is mapped.
//   zokwatch start WINDOW PHASE
//       presses Return in the settings window WINDOW (which has the keyboard focus) at PHASE
//       seconds after a wall-clock second, at a moment that tells which clock second its
//       400 ms timer read last; prints "press SECONDS last-tick SECONDS read SECOND".

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cmath>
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
#include <vector>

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

Display openDisplay()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        die("cannot open the display");
    return {connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root};
}

// Every window created from now on is reported to us.
void watchCreations(const Display& display)
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(display.connection, display.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(display.connection);
}

std::uint8_t damageNotifyType(xcb_connection_t* connection)
{
    Reply<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr), std::free);
    if (!version)
        die("no Damage extension");
    return xcb_get_extension_data(connection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
}

int firstPaint(char** command)
{
    const Display display = openDisplay();
    xcb_connection_t* connection = display.connection;
    watchCreations(display);
    const std::uint8_t damageNotify = damageNotifyType(connection);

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
    watchCreations(display);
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

// The settings window draws only what changed, so it paints once a second, at the first tick
// of its 400 ms timer after each second boundary. Paints seen over a few seconds give the
// timer's grid; their wall-clock times are a few milliseconds late, which the margins below
// cover.
std::vector<double> settingsPaints(xcb_connection_t* connection, xcb_window_t window, std::uint8_t damageNotify)
{
    const xcb_damage_damage_t damage = xcb_generate_id(connection);
    xcb_damage_create(connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(connection);
    std::vector<double> paints;
    const double until = seconds(CLOCK_REALTIME) + 3.3;
    while (seconds(CLOCK_REALTIME) < until) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                die("lost the display");
            usleep(1000);
            continue;
        }
        if ((event->response_type & 0x7f) == damageNotify) {
            const double at = seconds(CLOCK_REALTIME);
            // One paint can report several times; its first report is its time.
            if (paints.empty() || at - paints.back() > 0.1)
                paints.push_back(at);
            xcb_damage_subtract(connection, damage, XCB_NONE, XCB_NONE);
            xcb_flush(connection);
        }
        std::free(event);
    }
    xcb_damage_destroy(connection, damage);
    return paints;
}

constexpr double interval = 0.4;

// How far a moment lies past the grid point before it.
double sinceTick(double moment, double gridPoint)
{
    const double offset = std::fmod(moment - gridPoint, interval);
    return offset < 0 ? offset + interval : offset;
}

double distanceToSecond(double moment)
{
    const double fraction = moment - std::floor(moment);
    return std::min(fraction, 1 - fraction);
}

void checkGrid(const std::vector<double>& paints)
{
    if (paints.size() < 3)
        die("the settings window did not paint once a second");
    for (const double paint : paints) {
        const double off = sinceTick(paint, paints.back());
        if (std::min(off, interval - off) > 0.05)
            die("the settings window's paints are not on a 400 ms grid");
    }
}

// The press lies at least 100 ms from every tick, so that it surely comes after the same tick
// whatever the delays; that tick lies at least 80 ms from a second boundary, so that the second
// it read is sure. A few tens of milliseconds off the asked phase can be needed for both.
double pressMoment(double phase, double gridPoint, double now)
{
    for (int shift = 0; shift <= 100; shift += 5) {
        for (double second = std::floor(now) + 1; second < now + 4; ++second) {
            for (const int sign : {1, -1}) {
                const double moment = second + phase + sign * shift / 1000.0;
                const double since = sinceTick(moment, gridPoint);
                if (moment > now + 0.2 && since >= 0.1 && interval - since >= 0.1 &&
                    distanceToSecond(moment - since) >= 0.08)
                    return moment;
            }
        }
    }
    die("found no moment to press start");
}

xcb_keycode_t returnKey(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(connection,
                                       xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr),
        std::free);
    if (!mapping)
        die("no keyboard mapping");
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    constexpr xcb_keysym_t returnSym = 0xff0d;
    for (int i = 0; i < count * mapping->keysyms_per_keycode; ++i) {
        if (keysyms[i] == returnSym)
            return setup->min_keycode + i / mapping->keysyms_per_keycode;
    }
    die("no Return key");
}

void sleepUntil(double moment)
{
    timespec at{};
    at.tv_sec = static_cast<time_t>(moment);
    at.tv_nsec = static_cast<long>((moment - at.tv_sec) * 1e9);
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &at, nullptr) != 0) {
    }
}

int start(xcb_window_t window, double phase)
{
    const Display display = openDisplay();
    xcb_connection_t* connection = display.connection;
    const std::uint8_t damageNotify = damageNotifyType(connection);
    Reply<xcb_test_get_version_reply_t> xtest(
        xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2), nullptr), std::free);
    if (!xtest)
        die("no XTEST extension");
    const xcb_keycode_t key = returnKey(connection);

    const std::vector<double> paints = settingsPaints(connection, window, damageNotify);
    checkGrid(paints);
    const double press = pressMoment(phase, paints.back(), seconds(CLOCK_REALTIME));
    const double lastTick = press - sinceTick(press, paints.back());

    sleepUntil(press);
    xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection);
    // Late as it may be, the press must still come well before the next tick.
    if (seconds(CLOCK_REALTIME) > lastTick + interval - 0.06)
        die("the press came too close to the settings window's next tick");
    std::printf("press %.6f last-tick %.6f read %.0f\n", press, lastTick, std::floor(lastTick));
    xcb_disconnect(connection);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "paint") == 0)
        return firstPaint(argv + 2);
    if (argc == 4 && std::strcmp(argv[1], "map") == 0)
        return mapped(argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "start") == 0)
        return start(std::strtoul(argv[2], nullptr, 0), std::atof(argv[3]));
    std::fprintf(stderr, "usage: zokwatch paint COMMAND [ARG...] | map CAPTION COUNT | start WINDOW PHASE\n");
    return 2;
}
