/*
 * Watches whether a window reaches the top left it was asked to move to, and calls a handler if it
 * never does. A timer reads the window's origin on the X root, converted to independent pixels,
 * and stops as soon as the window is hidden or within a pixel of the target. One check hangs as a
 * named child of each window, so a new expectation replaces the previous target and handler and
 * restarts the count.
 */
#include "platform/movecheck.h"
#include "platform/scaling.h"
#include "platform/x11.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace zok {

namespace {

class MoveCheck final : public QObject {
    static constexpr QLatin1StringView objectNameOfCheck{"zokMoveCheck"};
    static constexpr int reads = 10;
    static constexpr int readInterval = 50;

public:
    static MoveCheck& of(QWidget* window)
    {
        QObject* found = window->findChild<QObject*>(objectNameOfCheck, Qt::FindDirectChildrenOnly);
        // A new check is parented to the window, which owns and deletes it.
        return found ? *static_cast<MoveCheck*>(found) : *new MoveCheck(window);
    }

    void expect(QPoint topLeft, std::function<void()> whenIgnored)
    {
        target_ = topLeft;
        whenIgnored_ = std::move(whenIgnored);
        readsLeft_ = reads;
        timer_.start();
    }

private:
    explicit MoveCheck(QWidget* window)
        : QObject(window)
        , window_(window)
    {
        setObjectName(objectNameOfCheck);
        timer_.setInterval(readInterval);
        connect(&timer_, &QTimer::timeout, this, &MoveCheck::read);
    }

    void read()
    {
        if (!window_->isVisible() || isAtTarget()) {
            timer_.stop();
            return;
        }
        // With ten reads fifty milliseconds apart, the handler runs at the tenth miss, about half
        // a second after expect.
        if (--readsLeft_ > 0)
            return;
        timer_.stop();
        whenIgnored_();
    }

    // Within a pixel: at a fractional scale Qt's way to device pixels and back can round.
    bool isAtTarget() const
    {
        xcb_connection_t* connection = x11Connection();
        const auto window = static_cast<xcb_window_t>(window_->windowHandle()->winId());
        const Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, rootWindow(connection), 0, 0), nullptr));
        // A failed query counts as arrived, so the check ends without calling the handler.
        if (!reply)
            return true;
        const ScreenPoint seen = inIndependentPixels({reply->dst_x, reply->dst_y});
        return std::abs(seen.x - target_.x()) <= 1 && std::abs(seen.y - target_.y()) <= 1;
    }

    QWidget* window_;
    QTimer timer_;
    QPoint target_;
    std::function<void()> whenIgnored_;
    int readsLeft_ = 0;
};

} // namespace

void checkMove(QWidget* window, QPoint topLeft, std::function<void()> whenIgnored)
{
    MoveCheck::of(window).expect(topLeft, std::move(whenIgnored));
}

} // namespace zok
