/*
 * Watches the root window and the docks, on a connection of its own, for changes that can move the
 * work area, and calls the handler once a burst of such changes has passed. The constructor
 * selects the root's events and RandR's notifications, then attaches a socket notifier to the
 * connection's descriptor. readEvents drains every queued event and starts the single-shot timer
 * when any of them matters. watchDocks adds windows whose strut and type changes then count as
 * well.
 */
#include "platform/x11workareawatch.h"
#include "platform/x11.h"
#include "platform/x11workarea.h"

#include <QSocketNotifier>

#include <xcb/randr.h>

#include <cstdlib>

namespace zok {

namespace {

// Substructure notification on the root reports maps, unmaps and destroys of its children.
// Property changes cover the manager's properties on the root.
constexpr std::uint32_t rootEvents =
    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr std::uint32_t dockEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
// Long enough for a burst of events to end, short beside the second a user waits.
constexpr int settleMilliseconds = 100;

} // namespace

WorkAreaWatch::WorkAreaWatch(std::function<void()> handler)
    : handler_(std::move(handler))
{
    settle_.setSingleShot(true);
    settle_.setInterval(settleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, [this] { handler_(); });

    connection_ = xcb_connect(nullptr, nullptr);
    // If the display cannot be opened, no notifier is made, so the handler never runs and
    // watchDocks returns at once.
    if (xcb_connection_has_error(connection_))
        return;
    root_ = rootWindow(connection_);
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootEvents);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
    if (randr && randr->present) {
        randrFirstEvent_ = randr->first_event;
        xcb_randr_select_input(connection_, root_,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE
                                   | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    // The event selections only reach the server once they are flushed here.
    xcb_flush(connection_);
    auto* notifier = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &WorkAreaWatch::readEvents);
}

WorkAreaWatch::~WorkAreaWatch()
{
    xcb_disconnect(connection_);
}

void WorkAreaWatch::watchDocks(const std::vector<xcb_window_t>& docks)
{
    if (xcb_connection_has_error(connection_))
        return;
    bool added = false;
    for (xcb_window_t dock : docks) {
        // A dock that is already watched is not selected again, and the connection is flushed only
        // when a new dock was added.
        if (docks_.insert(dock).second) {
            xcb_change_window_attributes(connection_, dock, XCB_CW_EVENT_MASK, &dockEvents);
            added = true;
        }
    }
    if (added)
        xcb_flush(connection_);
}

void WorkAreaWatch::readEvents()
{
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // Every queued event is read and freed, even after one has mattered. This leaves nothing
        // waiting in xcb's queue, where the socket notifier would not see it.
        changed = concernsWorkArea(*event) || changed;
        std::free(event);
    }
    // A running timer is not restarted, so the handler runs settleMilliseconds after the first
    // event of a burst, not after the last.
    if (changed && !settle_.isActive())
        settle_.start();
}

bool WorkAreaWatch::concernsWorkArea(const xcb_generic_event_t& event)
{
    const WorkAreaAtoms names = workAreaAtoms(connection_);
    // The top bit marks an event sent by another client; masking it off makes such events count
    // the same.
    const std::uint8_t type = event.response_type & 0x7f;
    // randrFirstEvent_ stays 0 without RandR, so RandR event codes are never matched then.
    // XCB_RANDR_NOTIFY carries the CRTC and output changes.
    if (randrFirstEvent_ != 0
        && (type == randrFirstEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == randrFirstEvent_ + XCB_RANDR_NOTIFY))
        return true;
    switch (type) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.window == root_)
            return notify.atom == names.workArea || notify.atom == names.clientList
                   || notify.atom == names.currentDesktop;
        // Property events come only from the root and the watched docks, so any other window
        // reaching this line is a dock.
        return notify.atom == names.strutPartial || notify.atom == names.strut || notify.atom == names.windowType;
    }
    case XCB_CONFIGURE_NOTIFY:
        return reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == root_;
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
        return true;
    case XCB_DESTROY_NOTIFY: {
        const auto& destroy = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        // A destroyed dock is forgotten, so a later window with the same id is selected again by
        // watchDocks.
        docks_.erase(destroy.window);
        return true;
    }
    default:
        return false;
    }
}

} // namespace zok
