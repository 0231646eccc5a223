#include "display/pictures.h"

#include "display/art.h"
#include "display/gazou.h"

#include <QBitmap>
#include <QImage>

#include <array>
#include <cstring>
#include <optional>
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

// A monochrome pointer: '#' black, 'W' white, '.' transparent. The bits are packed straight
// from the art, leftmost pixel in the lowest bit.
QCursor cursorOf(const art::Pointer& pointer)
{
    constexpr int side = 32;
    constexpr int bytesPerRow = side / 8;
    std::array<uchar, side * bytesPerRow> ink{};
    std::array<uchar, side * bytesPerRow> mask{};
    for (int y = 0; y < side; ++y) {
        Q_ASSERT(std::strlen(pointer.rows[y]) == side);
        for (int x = 0; x < side; ++x) {
            const char c = pointer.rows[y][x];
            const uchar bit = uchar(1u << (x % 8));
            const int byte = y * bytesPerRow + x / 8;
            if (c == '#')
                ink[byte] |= bit;
            if (c != '.')
                mask[byte] |= bit;
        }
    }
    return QCursor(QBitmap::fromData({side, side}, ink.data()), QBitmap::fromData({side, side}, mask.data()),
                   pointer.hotX, pointer.hotY);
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

namespace {

const art::Pointer& artOf(Pointer pointer)
{
    switch (pointer) {
    case Pointer::click: return art::click;
    case Pointer::select: return art::select;
    case Pointer::hint: return art::hint;
    case Pointer::tips: return art::tips;
    case Pointer::doubleArrow: return art::doubleArrow;
    }
    return art::click;
}

} // namespace

// Each pointer is built once, when a control first asks for it, and shared.
QCursor pointerCursor(Pointer pointer)
{
    static std::array<std::optional<QCursor>, 5> built;
    std::optional<QCursor>& cursor = built[static_cast<std::size_t>(pointer)];
    if (!cursor)
        cursor = cursorOf(artOf(pointer));
    return *cursor;
}

} // namespace zok
