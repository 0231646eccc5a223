#include "platform/placement.h"
#include "platform/movecheck.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace zok {

namespace {

// A tiling window manager (i3) makes a floating window at least a smallest size of its own
// (75 x 50), whatever the window's fixed size, and places it as if it had a title bar; once
// the window shows, it grants the size and the place when asked again. Asked once a
// placement: a manager that insists keeps its way.
class FixedGeometry final : public QObject {
    static constexpr QLatin1StringView objectNameOfKeeper{"zokFixedGeometry"};

public:
    static FixedGeometry& of(QWidget* window)
    {
        QObject* found = window->findChild<QObject*>(objectNameOfKeeper, Qt::FindDirectChildrenOnly);
        return found ? *static_cast<FixedGeometry*>(found) : *new FixedGeometry(window);
    }

    void expect(QPoint topLeft)
    {
        target_ = topLeft;
        asked_ = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && !asked_ && isFixedSize() && window_->size() != window_->minimumSize()) {
            asked_ = true;
            QMetaObject::invokeMethod(this, &FixedGeometry::askAgain, Qt::QueuedConnection);
        }
        return false;
    }

private:
    explicit FixedGeometry(QWidget* window)
        : QObject(window)
        , window_(window)
    {
        setObjectName(objectNameOfKeeper);
        window->installEventFilter(this);
    }

    bool isFixedSize() const { return window_->minimumSize() == window_->maximumSize(); }

    // After the move that comes with the size.
    void askAgain()
    {
        window_->resize(window_->minimumSize());
        window_->move(target_);
    }

    QWidget* window_;
    QPoint target_;
    bool asked_ = false;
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
