#include "platform/placement.h"
#include "platform/movecheck.h"

#include <QEvent>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zok {

namespace {

// A tiling window manager (i3) makes a floating window at least a smallest size of its own
// (75 x 50), whatever the window's fixed size, and places it as if it had a title bar; once
// the window shows, it grants the size and the place when asked again. Asked once a
// placement: a manager that insists keeps its way. Until the window has its size and place it
// is masked out, so that nothing of it shows at the manager's size: the manager tells the size
// before it maps the window, so the mask comes before the first paint.
class FixedGeometry final : public QObject {
    static constexpr QLatin1StringView objectNameOfKeeper{"zokFixedGeometry"};
    // How long the window stays masked at most, should the manager not answer at all.
    static constexpr int patienceMilliseconds = 1000;

public:
    static FixedGeometry& of(QWidget* window)
    {
        QObject* found = window->findChild<QObject*>(objectNameOfKeeper, Qt::FindDirectChildrenOnly);
        return found ? *static_cast<FixedGeometry*>(found) : *new FixedGeometry(window);
    }

    void expect(QPoint topLeft)
    {
        target_ = topLeft;
        ask_ = Ask::notYet;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the native window tells the geometry that the manager gave: the widget already
        // has it from the program's own request.
        if (event->type() == QEvent::Show && watched == window_ && window_->windowHandle())
            window_->windowHandle()->installEventFilter(this);
        if (watched == window_ || (event->type() != QEvent::Resize && event->type() != QEvent::Move) || asking_
            || !isFixedSize())
            return false;
        const QRect given = window_->windowHandle()->geometry();
        const bool otherSize = given.size() != window_->minimumSize();
        if (given == QRect(target_, window_->minimumSize()) || (ask_ == Ask::sent && otherSize)) {
            unmask();
        } else if (otherSize && ask_ == Ask::notYet) {
            ask_ = Ask::due;
            mask();
            QMetaObject::invokeMethod(this, &FixedGeometry::askAgain, Qt::QueuedConnection);
        }
        return false;
    }

private:
    enum class Ask { notYet, due, sent };

    explicit FixedGeometry(QWidget* window)
        : QObject(window)
        , window_(window)
    {
        setObjectName(objectNameOfKeeper);
        window->installEventFilter(this);
        patience_.setSingleShot(true);
        patience_.setInterval(patienceMilliseconds);
        connect(&patience_, &QTimer::timeout, this, &FixedGeometry::unmask);
    }

    bool isFixedSize() const { return window_->minimumSize() == window_->maximumSize(); }

    // A mask that lies wholly outside the window leaves nothing of it on the screen.
    void mask()
    {
        window_->setMask(QRegion(-1, -1, 1, 1));
        patience_.start();
    }

    void unmask()
    {
        patience_.stop();
        if (!window_->mask().isEmpty())
            window_->clearMask();
    }

    // After the move that comes with the size. The native window may hear of the request at
    // once, on a platform that grants it itself: only the manager's answer counts.
    void askAgain()
    {
        asking_ = true;
        window_->resize(window_->minimumSize());
        window_->move(target_);
        asking_ = false;
        ask_ = Ask::sent;
    }

    QWidget* window_;
    QPoint target_;
    Ask ask_ = Ask::notYet;
    bool asking_ = false;
    QTimer patience_;
};

} // namespace

// Moved while it shows rather than hidden and shown again: the window manager erases a
// withdrawn window's states (out of the taskbar, always on top) at a moment of its own,
// which can come after the new map.
void showAt(QWidget* window, QPoint topLeft)
{
    window->move(topLeft);
    window->show();
}

// For a window manager that places a window only when it first maps it and ignores a move of
// the shown window; weston's for Xwayland does, and when the same window maps again it puts
// it where its frame stood. The states are written into the new window before it maps, as
// into any window the program shows.
void showAsNewWindow(QWidget* window, QPoint topLeft)
{
    window->hide();
    window->windowHandle()->destroy();
    showAt(window, topLeft);
}

void X11Placement::place(QWidget* window, QPoint topLeft)
{
    FixedGeometry::of(window).expect(topLeft);
    if (movesIgnored_) {
        showAsNewWindow(window, topLeft);
        return;
    }
    const bool moved = window->isVisible();
    showAt(window, topLeft);
    if (moved)
        checkMove(window, topLeft, [this, window, topLeft] { takeMovesAsIgnored(window, topLeft); });
}

void X11Placement::takeMovesAsIgnored(QWidget* window, QPoint topLeft)
{
    movesIgnored_ = true;
    showAsNewWindow(window, topLeft);
}

} // namespace zok
