#include "display/pictures.h"

#include "display/art.h"
#include "display/gazou.h"

#include <QBitmap>
#include <QImage>

#include <cstring>
#include <span>

namespace zok {

namespace {

// One character a pixel; '.' is transparent. Only colours of the 16-colour palette.
QRgb colourOf(char c)
{
    switch (c) {
    case '#': return 0xFF000000;  // black
    case 'M': return 0xFF800000;  // dark red
    case 'O': return 0xFF808000;  // olive
    case 'N': return 0xFF000080;  // navy
    case 'L': return 0xFFC0C0C0;  // light grey
    case 'D': return 0xFF808080;  // dark grey
    case 'R': return 0xFFFF0000;  // red
    case 'Y': return 0xFFFFFF00;  // yellow
    case 'B': return 0xFF0000FF;  // blue
    case 'W': return 0xFFFFFFFF;  // white
    default: return 0x00000000;
    }
}

QImage imageOf(std::span<const char* const> rows)
{
    const int width = int(std::strlen(rows[0]));
    QImage image(width, int(rows.size()), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        Q_ASSERT(int(std::strlen(rows[y])) == width);
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colourOf(rows[y][x]));
    }
    return image;
}

QPixmap pixmapOf(std::span<const char* const> rows)
{
    return QPixmap::fromImage(imageOf(rows));
}

// A monochrome pointer: '#' black, 'W' white, '.' transparent.
QCursor cursorOf(const art::Pointer& pointer)
{
    const QImage image = imageOf(pointer.rows);
    QImage ink(image.size(), QImage::Format_ARGB32);
    QImage mask(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ink.setPixel(x, y, pixel == 0xFF000000 ? 0xFF000000 : 0xFFFFFFFF);
            mask.setPixel(x, y, qAlpha(pixel) != 0 ? 0xFF000000 : 0xFFFFFFFF);
        }
    }
    return QCursor(QBitmap::fromImage(ink), QBitmap::fromImage(mask), pointer.hotX, pointer.hotY);
}

} // namespace

QPixmap programIconPixmap()
{
    return pixmapOf(art::programIcon);
}

QIcon programIcon()
{
    return QIcon(programIconPixmap());
}

QPixmap explosionPicture()
{
    return pixmapOf(art::explosion);
}

QPixmap startPicture()
{
    return pixmapOf(art::start);
}

QPixmap logoPicture(int pose)
{
    return pixmapOf(pose == 2 ? std::span<const char* const>(art::logo2) : std::span<const char* const>(art::logo1));
}

const QPixmap& decimalPoint()
{
    static const QPixmap point = QPixmap::fromImage(decimalPointImage());
    return point;
}

QCursor pointerCursor(Pointer pointer)
{
    switch (pointer) {
    case Pointer::click: return cursorOf(art::click);
    case Pointer::select: return cursorOf(art::select);
    case Pointer::hint: return cursorOf(art::hint);
    case Pointer::tips: return cursorOf(art::tips);
    case Pointer::doubleArrow: return cursorOf(art::doubleArrow);
    }
    return {};
}

} // namespace zok
