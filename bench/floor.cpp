// The benchmark's floor: the least any program can do to show a counter of the same kind.
// A 66 x 30 undecorated window showing MM:SS with a colon lit on even seconds, on libxcb
// alone. A 300 ms timer reads the local time once; only the cells whose picture changed
// are copied from pictures kept in the X server, so there is no round trip after start-up.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// Digits span columns 5 to 59 and rows 6 to 23; the colon fills columns 31 to 33, one column clear
// of the third digit at 35.
constexpr int width = 66;
constexpr int height = 30;
constexpr int digitWidth = 12;
constexpr int digitHeight = 18;
constexpr int colonWidth = 3;
constexpr int cellTop = 6;
constexpr std::array<int, 4> digitLefts{5, 18, 35, 48};
constexpr int colonLeft = 31;
// Used directly as X pixel values, so they read as 0xRRGGBB only on a 24-bit true-colour visual.
constexpr std::uint32_t background = 0x000000;
constexpr std::uint32_t lit = 0xffff00;

// Segments a to g as rectangles of a 12 x 18 cell, and which of them each digit lights.
constexpr std::array<xcb_rectangle_t, 7> segments{{
    {2, 0, 8, 2}, {10, 1, 2, 8}, {10, 9, 2, 8}, {2, 16, 8, 2}, {0, 9, 2, 8}, {0, 1, 2, 8}, {2, 8, 8, 2},
}};
// Bit n lights segments[n], bit 0 being a: 0x06 lights b and c, the two right-hand bars of a 1.
constexpr std::array<std::uint8_t, 10> digitSegments{0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
// Two 3 x 3 dots at rows 5 and 11 of the 3 x 18 colon cell.
constexpr std::array<xcb_rectangle_t, 2> colonDots{{{0, 5, 3, 3}, {0, 11, 3, 3}}};

// Two Pictures are compared by tick to decide which cells need copying.
struct Picture {
    std::array<int, 4> digits;
    bool colon;
    bool operator==(const Picture&) const = default;
};

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "zokfloor: %s\n", what);
    std::exit(2);
}

// Minutes and seconds left in the current hour, read from the local time once.
Picture pictureNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // At 09:12:34, left is 3599 - 754 = 2845: 47 minutes 25 seconds, digits 4 7 2 5, colon dark
    // since 25 is odd. At minute 0 second 0 it shows 59:59.
    const int left = 3599 - (local.tm_min * 60 + local.tm_sec);
    const int minutes = left / 60;
    const int seconds = left % 60;
    return {{minutes / 10, minutes % 10, seconds / 10, seconds % 10}, seconds % 2 == 0};
}

class Floor {
public:
    // The window must exist before the GCs and pixmaps, which take it as their drawable, and the
    // GCs before the pictures, which are filled with them.
    Floor()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_))
            die("cannot open the display");
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        createWindow();
        litGc_ = gc(lit);
        backgroundGc_ = gc(background);
        for (int digit = 0; digit < 10; ++digit)
            digits_[digit] = digitPicture(digit);
        colon_ = pixmap(colonWidth, digitHeight);
        xcb_poly_fill_rectangle(connection_, colon_, backgroundGc_, 1, &colonCell);
        xcb_poly_fill_rectangle(connection_, colon_, litGc_, colonDots.size(), colonDots.data());
        // Nothing is drawn here; the first Expose or timer tick in run does that.
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }

    // Disconnecting frees the window, GCs and pixmaps made on this connection.
    ~Floor() { xcb_disconnect(connection_); }

    int run()
    {
        // A monotonic timer is not moved by changes to the wall clock; the first expiry comes 300
        // ms after start.
        const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        const itimerspec every300ms{{0, 300'000'000}, {0, 300'000'000}};
        if (timer < 0 || timerfd_settime(timer, 0, &every300ms, nullptr) != 0)
            die("no timer");
        std::array<pollfd, 2> fds{{{xcb_get_file_descriptor(connection_), POLLIN, 0}, {timer, POLLIN, 0}}};
        while (poll(fds.data(), fds.size(), -1) >= 0) {
            if (fds[1].revents & POLLIN) {
                // Reading clears the readiness; several expiries still mean one tick, as tick
                // reads the clock afresh.
                std::uint64_t expirations = 0;
                if (read(timer, &expirations, sizeof expirations) < 0)
                    die("timer read failed");
                tick();
            }
            // All queued events are drained on every wakeup. Before the first tick there is no
            // Picture to repaint, so tick draws and records one.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // The mask drops the bit that marks events sent by another client.
                if ((event->response_type & 0x7f) == XCB_EXPOSE)
                    shown_ ? drawAll(*shown_) : tick();
                std::free(event);
            }
            // The display going away ends the program with status 0.
            if (xcb_connection_has_error(connection_))
                return 0;
            // Drawing queued by tick or Expose reaches the server before poll sleeps again.
            xcb_flush(connection_);
        }
        // The loop leaves only when poll returns an error, including an interrupted call.
        die("poll failed");
    }

private:
    static constexpr xcb_rectangle_t colonCell{0, 0, colonWidth, digitHeight};

    void createWindow()
    {
        window_ = xcb_generate_id(connection_);
        // Values follow the order of the mask bits: background pixel, then event mask. Only Expose
        // events are asked for.
        const std::uint32_t values[] = {background, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const char name[] = "zokfloor";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::strlen(name), name);
        // The same undecorated window as Qt's frameless hint asks the window manager for.
        const xcb_atom_t motif = atom("_MOTIF_WM_HINTS");
        // The five words of _MOTIF_WM_HINTS: flags 2 marks only the decorations field as set, and
        // that field is 0.
        const std::uint32_t noDecorations[] = {2, 0, 0, 0, 0};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, motif, motif, 32, 5, noDecorations);
        // _NET_WM_PID lets other programs match this window to its process.
        const std::uint32_t pid = getpid();
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                            1, &pid);
    }

    // Each call waits for the server's reply, so it is used only while building the window.
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        if (!reply)
            die("no atom");
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    // Without graphics exposures: each copy would otherwise bring a NoExpose event, and a wakeup.
    xcb_gcontext_t gc(std::uint32_t colour)
    {
        const xcb_gcontext_t id = xcb_generate_id(connection_);
        // Foreground colour first, then graphics exposures off, in mask bit order.
        const std::uint32_t values[] = {colour, 0};
        xcb_create_gc(connection_, id, window_, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
        return id;
    }

    xcb_pixmap_t pixmap(int w, int h)
    {
        const xcb_pixmap_t id = xcb_generate_id(connection_);
        // Pixmaps take the root's depth, the same as the window, since copying between drawables
        // needs equal depths.
        xcb_create_pixmap(connection_, screen_->root_depth, id, window_, w, h);
        return id;
    }

    xcb_pixmap_t digitPicture(int digit)
    {
        const xcb_pixmap_t id = pixmap(digitWidth, digitHeight);
        const xcb_rectangle_t cell{0, 0, digitWidth, digitHeight};
        // A new pixmap's contents are undefined, so the whole cell is cleared before the segments
        // are lit.
        xcb_poly_fill_rectangle(connection_, id, backgroundGc_, 1, &cell);
        for (int segment = 0; segment < 7; ++segment) {
            if (digitSegments[digit] & (1 << segment))
                xcb_poly_fill_rectangle(connection_, id, litGc_, 1, &segments[segment]);
        }
        return id;
    }

    void drawDigit(int cell, int digit)
    {
        // The GC adds no colour here; the copy brings the picture's own pixels.
        xcb_copy_area(connection_, digits_[digit], window_, litGc_, 0, 0, digitLefts[cell], cellTop, digitWidth,
                      digitHeight);
    }

    void drawColon(bool shown)
    {
        // A dark colon is cleared with the background instead of copying a blank picture.
        if (shown) {
            xcb_copy_area(connection_, colon_, window_, litGc_, 0, 0, colonLeft, cellTop, colonWidth, digitHeight);
        } else {
            const xcb_rectangle_t where{colonLeft, cellTop, colonWidth, digitHeight};
            xcb_poly_fill_rectangle(connection_, window_, backgroundGc_, 1, &where);
        }
    }

    void drawAll(const Picture& picture)
    {
        for (int cell = 0; cell < 4; ++cell)
            drawDigit(cell, picture.digits[cell]);
        drawColon(picture.colon);
    }

    // The first call draws every cell. After that only changed cells are copied: 47:25 to 47:24
    // redraws the last digit and lights the colon.
    void tick()
    {
        const Picture now = pictureNow();
        if (!shown_) {
            drawAll(now);
        } else if (now != *shown_) {
            for (int cell = 0; cell < 4; ++cell) {
                if (now.digits[cell] != shown_->digits[cell])
                    drawDigit(cell, now.digits[cell]);
            }
            if (now.colon != shown_->colon)
                drawColon(now.colon);
        }
        shown_ = now;
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_gcontext_t litGc_ = 0;
    xcb_gcontext_t backgroundGc_ = 0;
    std::array<xcb_pixmap_t, 10> digits_{};
    xcb_pixmap_t colon_ = 0;
    // Empty until something is drawn; Expose then repaints from it without reading the clock.
    std::optional<Picture> shown_;
};

} // namespace

int main()
{
    // run returns only when the connection breaks; the temporary Floor then disconnects.
    return Floor().run();
}
