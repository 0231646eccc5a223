/*
 * Gives dialog windows a fixed frame and centres them on their first show. makeFixedDialogWindow
 * rebuilds the window flags and fixes the size. centreWhenShown attaches a one-shot event filter
 * that centres the window through Desktop on its first Show event, then detaches and deletes
 * itself.
 */
#include "ui/dialogwindow.h"

#include "display/pictures.h"
#include "platform/seams.h"

#include <QEvent>
#include <QWidget>

namespace zok {

void makeFixedDialogWindow(QWidget* window, const QSize& clientSize)
{
    // Only the window-type bits are kept. With CustomizeWindowHint, just the listed hints remain,
    // so no minimise or maximise button appears.
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setWindowIcon(programIcon());
    if (clientSize.isValid())
        window->setFixedSize(clientSize);
}

namespace {

// Acts on the window's first show, when its size is final and it is not yet mapped.
class CentreOnFirstShow final : public QObject {
public:
    CentreOnFirstShow(QWidget* window, Desktop& desktop)
        : QObject(window)
        , window_(window)
        , desktop_(desktop)
    {
        // The filter is a child of the window, so it dies with a window that never shows.
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            desktop_.centre(window_);
            window_->removeEventFilter(this);
            // This is deleteLater rather than delete, because the object is still inside its own
            // eventFilter.
            deleteLater();
        }
        // Returning false lets the Show event go on to the window.
        return false;
    }

private:
    QWidget* window_;
    Desktop& desktop_;
};

} // namespace

void centreWhenShown(QWidget* window, Desktop& desktop)
{
    new CentreOnFirstShow(window, desktop);
}

} // namespace zok
