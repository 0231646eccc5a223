#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace zok {

// The program's other built-in pictures, drawn as pixel art in the source.
QPixmap programIconPixmap();      // 32 x 32, transparent ground
QIcon programIcon();
QPixmap explosionPicture();       // 32 x 32, transparent ground
QPixmap startPicture();           // 20 x 20, transparent ground
QPixmap logoPicture(int pose);    // 32 x 32, pose 1 or 2
const QPixmap& decimalPoint();    // 3 x 18, the about window's green point

enum class Pointer { click, select, hint, tips, doubleArrow };
QCursor pointerCursor(Pointer pointer);

} // namespace zok
