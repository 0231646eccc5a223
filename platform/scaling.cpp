/*
 * Converts a device point to the pixels windows are moved in, using the origin and device pixel
 * ratio of the first screen that shows it.
 */
#include "platform/scaling.h"

#include <QGuiApplication>
#include <QScreen>

namespace zok {

namespace {

bool shows(const QScreen* screen, ScreenPoint device)
{
    const QRect geometry = screen->geometry();
    // Only the size is scaled, not the origin: a 1280 x 720 screen at 0,0 with ratio 2 covers
    // device x up to 2559.
    return QRect(geometry.topLeft(), geometry.size() * screen->devicePixelRatio()).contains(device.x, device.y);
}

QScreen* screenShowing(ScreenPoint device)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (shows(screen, device))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

Scaling scalingAt(ScreenPoint device)
{
    const QScreen* screen = screenShowing(device);
    return {{screen->geometry().x(), screen->geometry().y()}, screen->devicePixelRatio()};
}

ScreenPoint inIndependentPixels(ScreenPoint device)
{
    return toIndependentPixels(device, scalingAt(device));
}

} // namespace zok
