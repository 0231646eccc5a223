/*
 * Checks the program's drawn pictures and mouse pointers against fixed expectations. For pictures
 * it checks size, transparent corners and which opaque colours appear. For pointers it checks the
 * hot spot, 1-bit depth, and that ink lies inside the mask. Each test only reads what
 * programIconPixmap, explosionPicture, startPicture, logoPicture, decimalPoint, programIcon and
 * pointerCursor return, so the tests need no order among themselves. Images are converted to
 * 32-bit ARGB before comparing, so colours and whole images compare as plain QRgb values whatever
 * format each pixmap holds.
 */
#include "display/gazou.h"
#include "display/pictures.h"

#include <QBitmap>

#include <gtest/gtest.h>

#include <set>

namespace zok {
namespace {

// Every opaque pixel of every picture in the table test must be one of these colours; a colour
// outside the set fails with its value printed in hex.
const std::set<QRgb> vga{
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// Gathers each distinct colour of fully opaque pixels only; a pixel with alpha below 255 is left
// out, so only what is drawn solid is counted for the colour rules.
std::set<QRgb> opaqueColours(const QPixmap& pixmap)
{
    // Converting first means pixel() yields comparable 32-bit ARGB values even when the pixmap is
    // stored in another format.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                colours.insert(image.pixel(x, y));
    return colours;
}

bool transparentAt(const QPixmap& pixmap, QPoint point)
{
    // Only the alpha is read here, so no conversion is needed before calling pixel().
    return qAlpha(pixmap.toImage().pixel(point)) == 0;
}

TEST(Pictures, SizesGroundsAndColours)
{
    constexpr QRgb black = 0xFF000000, white = 0xFFFFFFFF, red = 0xFFFF0000, darkRed = 0xFF800000,
                   yellow = 0xFFFFFF00, blue = 0xFF0000FF, lightGrey = 0xFFC0C0C0;
    struct Case {
        const char* name;
        QPixmap picture;
        QSize size;
        std::set<QRgb> motif;  // colours the picture must show
        std::set<QRgb> only;   // when set, the only colours it may show
    };
    // With an empty only set, a row just requires its motif colours to be present. The explosion
    // row also forbids anything else, so its shown set must be exactly red, yellow and black.
    const Case cases[] = {
        {"icon", programIconPixmap(), {32, 32}, {red, yellow, white, blue, lightGrey}, {}},
        {"explosion", explosionPicture(), {32, 32}, {red, yellow, black}, {red, yellow, black}},
        {"start", startPicture(), {20, 20}, {red, yellow, white, blue, lightGrey}, {}},
        {"logo 1", logoPicture(1), {32, 32}, {white, red, darkRed, black}, {}},
        {"logo 2", logoPicture(2), {32, 32}, {white, red, darkRed, black}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.picture.isNull());
        EXPECT_EQ(c.picture.size(), c.size);
        EXPECT_TRUE(c.picture.hasAlphaChannel());
        EXPECT_TRUE(transparentAt(c.picture, {0, 0}));
        // Either the bottom-right or the top-right corner must be clear, so a picture may reach
        // into one of them but not both.
        EXPECT_TRUE(transparentAt(c.picture, {c.size.width() - 1, c.size.height() - 1}) ||
                    transparentAt(c.picture, {c.size.width() - 1, 0}));
        const std::set<QRgb> shown = opaqueColours(c.picture);
        for (QRgb colour : shown)
            EXPECT_TRUE(vga.count(colour)) << std::hex << colour;
        for (QRgb colour : c.motif)
            EXPECT_TRUE(shown.count(colour)) << std::hex << colour;
        if (!c.only.empty()) {
            EXPECT_EQ(shown, c.only);
        }
    }
}

TEST(Pictures, LogoPosesDiffer)
{
    // Whole images are compared, so the two poses count as different if any single pixel differs.
    EXPECT_NE(logoPicture(1).toImage(), logoPicture(2).toImage());
}

TEST(Pictures, ProgramIconOffersItsPicture)
{
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    // At 32×32 the icon must give back exactly the pixmap programIconPixmap draws.
    EXPECT_EQ(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
              programIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32));
}

// The build writes the theme icons for installation; the install test checks the other sizes
// against this one.
TEST(Pictures, ThemeIconAt32PixelsIsTheProgramIcon)
{
    // Reads the icon file the build wrote under ZOK_BUILD_DIR, so this test depends on that build
    // step having run.
    const QImage file(QStringLiteral(ZOK_BUILD_DIR "/dist/icons/32x32/apps/org.example.zok.png"));
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file.convertToFormat(QImage::Format_ARGB32),
              programIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32));
}

TEST(Pictures, DecimalPointIsOneGreenDotLowDown)
{
    const QPixmap& point = decimalPoint();
    // Two calls give the same address: decimalPoint returns one shared pixmap rather than a fresh
    // one.
    EXPECT_EQ(&point, &decimalPoint());
    const QImage image = point.toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(3, 18));
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 3; ++x) {
            // In the 3×18 image the dot fills columns 0 and 1 of rows 15 and 16, four pixels in
            // all; column 2 and every other row must be black.
            const bool dot = x < 2 && (y == 15 || y == 16);
            EXPECT_EQ(image.pixel(x, y), dot ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
        }
}

// In a cursor's bitmaps a set bit reads black: ink black, mask opaque.
bool bitSet(const QImage& bits, int x, int y)
{
    return qGray(bits.pixel(x, y)) == 0;
}

TEST(Pointers, MonochromeWithTheirHotSpotsAtTheArrowTip)
{
    struct Case {
        Pointer pointer;
        QPoint hotSpot;
    };
    // Hot spots are positions in the 32×32 bitmap; only doubleArrow's tip sits on the top row.
    const Case cases[] = {
        {Pointer::click, {8, 1}}, {Pointer::select, {6, 1}}, {Pointer::hint, {8, 1}},
        {Pointer::tips, {8, 1}},  {Pointer::doubleArrow, {13, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pointer));
        const QCursor cursor = pointerCursor(c.pointer);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
        const QImage ink = cursor.bitmap().toImage();
        const QImage mask = cursor.mask().toImage();
        ASSERT_EQ(ink.size(), QSize(32, 32));
        ASSERT_EQ(mask.size(), QSize(32, 32));
        EXPECT_EQ(cursor.bitmap().depth(), 1);

        const int x = c.hotSpot.x(), y = c.hotSpot.y();
        // The tip: drawn, with nothing above it or beside it on its row.
        EXPECT_TRUE(bitSet(mask, x, y));
        // When y is 0 there is no row above, so the check is skipped instead of reading outside
        // the image.
        if (y > 0) {
            EXPECT_FALSE(bitSet(mask, x, y - 1));
        }
        // Neighbours at x − 1 and x + 1 stay inside the image because every listed hot spot has x
        // between 1 and 30.
        EXPECT_FALSE(bitSet(mask, x - 1, y));
        EXPECT_FALSE(bitSet(mask, x + 1, y));
        // The ground is transparent and black ink is only where the pointer is drawn.
        EXPECT_FALSE(bitSet(mask, 31, 31));
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 32; ++px)
                if (bitSet(ink, px, py)) {
                    EXPECT_TRUE(bitSet(mask, px, py)) << px << "," << py;
                }
    }
}

} // namespace
} // namespace zok
