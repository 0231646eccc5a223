#include "ui/dialogwindow.h"

#include "display/pictures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zok {

void makeFixedDialogWindow(QWidget* window, const QSize& clientSize)
{
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setWindowIcon(programIcon());
    if (clientSize.isValid())
        window->setFixedSize(clientSize);
}

void centreOnScreen(QWidget* window)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen.center());
    window->move(frame.topLeft());
}

} // namespace zok
