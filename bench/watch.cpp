// Watches and drives the X display for the benchmark.
//
//   zokwatch paint COMMAND [ARG...]
//       starts the command and prints the milliseconds from its start to the first drawing
//       into a window of that process (the Damage extension), then ends the process.
//   zokwatch map CAPTION COUNT
//       prints "pid seconds" (wall clock, to the microsecond) as each of the next COUNT
//       windows captioned CAPTION is mapped.
//   zokwatch start WINDOW PHASE
//       presses Return in zok's settings window WINDOW (which has the keyboard focus) near
//       PHASE seconds after a wall-clock second; prints "press SECONDS read SECOND": when it
//       pressed, and the clock second that the window's 400 ms timer read last before.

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
#include <poll.h>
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
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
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

// Why the press comes when it does, and how the second is known.
//
// The settings window draws only what changed, so it paints once a second: at the first tick
// of its 400 ms timer after each second boundary, when its clock row shows the new second.
// Start freezes the detonation time that the last tick before it computed from its clock
// reading. So the second that the last tick read is the second in which the window last
// painted before the press: a tick that read a later second would have painted again.
//
// That holds if the last tick's paint has arrived before the press, and the press is taken
// before the next tick. The paints seen over a few seconds give the timer's grid (ticks fire
// late, never early, so the earliest phase seen is the grid); the press goes where it lies at
// least 100 ms from every grid point, at the asked phase of the wall-clock second or as near to
// it as that allows.
class SettingsPaints {
public:
    SettingsPaints(xcb_connection_t* connection, xcb_window_t window)
        : connection_(connection)
        , damageNotify_(damageNotifyType(connection))
        , damage_(xcb_generate_id(connection))
    {
        xcb_damage_create(connection, damage_, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        // The server reports the whole window once when the watch begins: a round trip brings
        // that report in, and it is dropped.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection))
            std::free(event);
        xcb_damage_subtract(connection, damage_, XCB_NONE, XCB_NONE);
        xcb_flush(connection);
    }

    // Records the window's paints until the wall-clock moment given.
    void watchUntil(double moment)
    {
        for (double left = moment - seconds(CLOCK_REALTIME); left > 0; left = moment - seconds(CLOCK_REALTIME)) {
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::ceil(left * 1000)));
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                if ((event->response_type & 0x7f) == damageNotify_)
                    record(seconds(CLOCK_REALTIME));
                std::free(event);
            }
            if (xcb_connection_has_error(connection_))
                die("lost the display");
        }
    }

    const std::vector<double>& times() const { return paints_; }

private:
    void record(double at)
    {
        // One paint can report several times; its first report is its time.
        if (paints_.empty() || at - paints_.back() > 0.1)
            paints_.push_back(at);
        xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    std::uint8_t damageNotify_;
    xcb_damage_damage_t damage_;
    std::vector<double> paints_;
};

constexpr double interval = 0.4;

// How far a moment lies past the grid point before it.
double sinceTick(double moment, double gridPoint)
{
    const double offset = std::fmod(moment - gridPoint, interval);
    return offset < 0 ? offset + interval : offset;
}

[[noreturn]] void dieWithPaints(const char* what, const std::vector<double>& paints)
{
    std::fprintf(stderr, "zokwatch: settings window paints at");
    for (const double paint : paints)
        std::fprintf(stderr, " %.3f", paint);
    std::fprintf(stderr, "\n");
    die(what);
}

// A grid point of the timer: the earliest phase of the paints, which may come late by up to
// 120 ms on a busy machine.
double gridPoint(const std::vector<double>& paints)
{
    if (paints.size() < 2)
        dieWithPaints("the settings window did not paint once a second", paints);
    double earliest = 0;
    double latest = 0;
    for (const double paint : paints) {
        double offset = sinceTick(paint, paints.back());
        if (offset > interval / 2)
            offset -= interval;
        earliest = std::min(earliest, offset);
        latest = std::max(latest, offset);
    }
    if (latest - earliest > 0.12)
        dieWithPaints("the settings window's paints are not on a 400 ms grid", paints);
    return paints.back() + earliest;
}

double pressMoment(double phase, double grid, double now)
{
    for (int shift = 0; shift <= 150; shift += 5) {
        for (double second = std::floor(now) + 1; second < now + 4; ++second) {
            for (const int sign : {1, -1}) {
                const double moment = second + phase + sign * shift / 1000.0;
                const double since = sinceTick(moment, grid);
                if (moment > now + 0.2 && since >= 0.1 && interval - since >= 0.1)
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

void pressReturn(xcb_connection_t* connection, xcb_keycode_t key)
{
    xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // A round trip, so that the server has taken the key before we leave: it drops what a
    // client that has hung up still had in its socket.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

int start(xcb_window_t window, double phase)
{
    const Display display = openDisplay();
    xcb_connection_t* connection = display.connection;
    Reply<xcb_test_get_version_reply_t> xtest(
        xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2), nullptr), std::free);
    if (!xtest)
        die("no XTEST extension");
    const xcb_keycode_t key = returnKey(connection);

    SettingsPaints paints(connection, window);
    paints.watchUntil(seconds(CLOCK_REALTIME) + 3.3);
    const double grid = gridPoint(paints.times());
    const double moment = pressMoment(phase, grid, seconds(CLOCK_REALTIME));
    paints.watchUntil(moment);
    const double pressed = seconds(CLOCK_REALTIME);
    pressReturn(connection, key);
    const double taken = seconds(CLOCK_REALTIME);

    const double lastTick = pressed - sinceTick(pressed, grid);
    if (taken > lastTick + interval - 0.05)
        dieWithPaints("the press came too close to the settings window's next tick", paints.times());
    const double lastPaint = paints.times().back();
    if (pressed - lastPaint > 1.2)
        dieWithPaints("the settings window did not paint in the last second before the press", paints.times());
    std::printf("press %.6f read %.0f\n", pressed, std::floor(lastPaint));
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
