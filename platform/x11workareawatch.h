#pragma once

#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace zok {

// Hears of every change that can move the work area: RandR's notifications and the root's
// size, the window manager's properties on the root, windows mapped and gone near the top of
// the tree, and the docks' struts. It listens on a connection of its own, so that none of
// this reaches Qt. A change comes as a burst of events (a resized screen moves its panels
// after it), so the handler runs once, a moment after the first of them.
class WorkAreaWatch final : public QObject {
public:
    explicit WorkAreaWatch(std::function<void()> handler);
    ~WorkAreaWatch() override;

    // Listens to these windows' struts from now on.
    void watchDocks(const std::vector<xcb_window_t>& docks);

private:
    void readEvents();
    bool concernsWorkArea(const xcb_generic_event_t& event);

    std::function<void()> handler_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    std::uint8_t randrFirstEvent_ = 0;
    std::set<xcb_window_t> docks_;
    QTimer settle_;
};

} // namespace zok
