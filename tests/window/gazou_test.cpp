/*
 * Checks the images the display is drawn from: digit, colon and decimal-point glyphs in three
 * colour sets, four background frames, and the shared store that hands them out as pixmaps. Most
 * tests compare an Indexed8 image pixel by pixel with a character picture that indexOf turns into
 * palette indices; others sample chosen pixels, or collect with indicesOf the set of indices an
 * image uses. The store tests check that there is one store, that it names each image it owns by
 * that image's address, and that its pixmaps show the same colours as the images built directly.
 */
#include "display/gazou.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace zok {
namespace {

// Palette indices, one character a pixel: '.' black 0, 'L' light grey 7, 'd' dark grey 8,
// 'R' red 9, 'G' green 10, 'Y' yellow 11, 'W' white 15.
int indexOf(char c)
{
    // Any character not listed, '.' included, maps to black 0, so a mistyped letter in a picture
    // reads as black rather than failing here.
    switch (c) {
    case 'L': return 7;
    case 'd': return 8;
    case 'R': return 9;
    case 'G': return 10;
    case 'Y': return 11;
    case 'W': return 15;
    default: return 0;
    }
}

// The format is asserted first because pixelIndex only makes sense on an indexed image; width is
// checked for every row, so each row string must be exactly as long as the image is wide, e.g.
// "RR." needs a width of 3.
void expectPixels(const QImage& image, const std::vector<const char*>& rows)
{
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.height(), int(rows.size()));
    for (int y = 0; y < image.height(); ++y) {
        ASSERT_EQ(image.width(), int(std::strlen(rows[y])));
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(image.pixelIndex(x, y), indexOf(rows[y][x])) << "pixel " << x << "," << y;
    }
}

// Gathers each palette index the image uses once, however many pixels carry it, so tests can check
// which colours appear without caring where.
std::set<int> indicesOf(const QImage& image)
{
    std::set<int> used;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            used.insert(image.pixelIndex(x, y));
    return used;
}

// The three colour sets the loops walk over; EverySetKeepsToItsColours pairs g, y and r with green
// 10, yellow 11 and red 9.
constexpr std::array sets{GlyphSet::g, GlyphSet::y, GlyphSet::r};

// The glyph is 12 wide and 18 high; with every segment lit no dark grey 8 is left, only black and
// green.
TEST(Glyphs, GreenEightLightsEverySegment)
{
    expectPixels(digitGlyphImage(GlyphSet::g, 8), {
        "............",
        "..GGGGGGGG..",
        ".G.GGGGGG.G.",
        ".GG......GG.",
        ".GG......GG.",
        ".GG......GG.",
        ".GG......GG.",
        ".GG......G..",
        "...GGGGGG...",
        ".G.GGGGGG.G.",
        ".GG......GG.",
        ".GG......GG.",
        ".GG......GG.",
        ".GG......GG.",
        ".GG......GG.",
        ".G.GGGGGG.G.",
        "..GGGGGGGG..",
        "............",
    });
}

// Unlit segments are drawn in dark grey 8, so the shape of an 8 always shows; here the top,
// upper-left and both right segments are red while the middle, lower-left and bottom stay dark.
TEST(Glyphs, RedSevenLightsTheUpperLeftSegmentToo)
{
    expectPixels(digitGlyphImage(GlyphSet::r, 7), {
        "............",
        "..RRRRRRRR..",
        ".R.RRRRRR.R.",
        ".RR......RR.",
        ".RR......RR.",
        ".RR......RR.",
        ".RR......RR.",
        ".RR......R..",
        "...dddddd...",
        ".d.dddddd.R.",
        ".dd......RR.",
        ".dd......RR.",
        ".dd......RR.",
        ".dd......RR.",
        ".dd......RR.",
        ".d.dddddd.R.",
        "..dddddddd..",
        "............",
    });
}

// Only the two right segments take yellow 11; the rest of the 8 is dark grey.
TEST(Glyphs, YellowOneShowsTheUnlitEightBehindIt)
{
    expectPixels(digitGlyphImage(GlyphSet::y, 1), {
        "............",
        "..dddddddd..",
        ".d.dddddd.Y.",
        ".dd......YY.",
        ".dd......YY.",
        ".dd......YY.",
        ".dd......YY.",
        ".dd......Y..",
        "...dddddd...",
        ".d.dddddd.Y.",
        ".dd......YY.",
        ".dd......YY.",
        ".dd......YY.",
        ".dd......YY.",
        ".dd......YY.",
        ".d.dddddd.Y.",
        "..dddddddd..",
        "............",
    });
}

// Both images are 3 wide and 18 high, the height of a digit; the decimal point takes no set and
// comes out green.
TEST(Glyphs, ColonHasTwoDotsAndTheDecimalPointOne)
{
    const std::vector<const char*> colon{
        "...", "...", "...", "...", "RR.", "RR.", "...", "...", "...",
        "...", "...", "RR.", "RR.", "...", "...", "...", "...", "...",
    };
    expectPixels(colonGlyphImage(GlyphSet::r), colon);
    expectPixels(decimalPointImage(), {
        "...", "...", "...", "...", "...", "...", "...", "...", "...",
        "...", "...", "...", "...", "...", "...", "GG.", "GG.", "...",
    });
}

// Which segment is lit, sampled at one pixel of it: f at (1, 4), g at (5, 8), e at (1, 12).
TEST(Glyphs, DigitTableAndTheSevens)
{
    struct Case {
        GlyphSet set;
        int digit;
        QPoint pixel;
        int index;
    };
    // The sevens differ by set: at (1, 4), in the upper-left segment, green and yellow 7 give dark
    // grey 8 while red 7 gives red 9.
    const Case cases[] = {
        {GlyphSet::g, 7, {1, 4}, 8},  {GlyphSet::y, 7, {1, 4}, 8},  {GlyphSet::r, 7, {1, 4}, 9},
        {GlyphSet::g, 0, {5, 8}, 8},  {GlyphSet::g, 2, {1, 4}, 8},  {GlyphSet::g, 2, {1, 12}, 10},
        {GlyphSet::y, 4, {5, 1}, 8},  {GlyphSet::y, 4, {1, 4}, 11}, {GlyphSet::r, 6, {10, 4}, 8},
        {GlyphSet::r, 9, {1, 12}, 8}, {GlyphSet::r, 5, {10, 12}, 9}, {GlyphSet::g, 3, {5, 16}, 10},
    };
    for (const Case& c : cases) {
        // The failure message names the glyph through GlyphName, e.g. "r7", so a failing case can
        // be told apart.
        EXPECT_EQ(digitGlyphImage(c.set, c.digit).pixelIndex(c.pixel), c.index)
            << GlyphName{GlyphName::Kind::digit, c.set, c.digit}.text().toStdString();
    }
}

TEST(Glyphs, EverySetKeepsToItsColours)
{
    const std::map<GlyphSet, int> colour{{GlyphSet::g, 10}, {GlyphSet::y, 11}, {GlyphSet::r, 9}};
    // The green 8 serves as the mask: a pixel of any digit is black exactly where the 8 is black.
    const QImage eight = digitGlyphImage(GlyphSet::g, 8);
    for (GlyphSet set : sets) {
        for (int d = 0; d < 10; ++d) {
            const QImage glyph = digitGlyphImage(set, d);
            const std::set<int> used = indicesOf(glyph);
            for (int index : used)
                EXPECT_TRUE(index == 0 || index == 8 || index == colour.at(set)) << index;
            // Lit or unlit, the shape of an 8 shows behind every digit.
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 12; ++x)
                    EXPECT_EQ(glyph.pixelIndex(x, y) == 0, eight.pixelIndex(x, y) == 0);
        }
        // An 8 and a colon have no unlit part, so dark grey never appears in them, only black and
        // the set's colour.
        EXPECT_EQ(indicesOf(digitGlyphImage(set, 8)), (std::set<int>{0, colour.at(set)}));
        EXPECT_EQ(indicesOf(colonGlyphImage(set)), (std::set<int>{0, colour.at(set)}));
    }
    // The unlit images use only black and dark grey.
    EXPECT_EQ(indicesOf(unlitDigitImage()), (std::set<int>{0, 8}));
    EXPECT_EQ(indicesOf(unlitColonImage()), (std::set<int>{0, 8}));
}

// Only the listed indices are compared with their VGA values; index 1 is checked although no glyph
// uses it.
TEST(Glyphs, PaletteIsTheVgaOne)
{
    const QImage image = digitGlyphImage(GlyphSet::g, 8);
    ASSERT_EQ(image.colorCount(), 16);
    const std::map<int, QRgb> named{{0, 0xFF000000}, {7, 0xFFC0C0C0}, {8, 0xFF808080}, {9, 0xFFFF0000},
                                    {10, 0xFF00FF00}, {11, 0xFFFFFF00}, {15, 0xFFFFFFFF}, {1, 0xFF800000}};
    for (auto [index, rgb] : named)
        EXPECT_EQ(image.color(index), rgb) << index;
}

// Background 2 is 66 by 30 with a two-pixel raised edge, white on the top and left, light grey on
// the bottom and right; at the top-right and bottom-left corners the two colours split along the
// diagonal, so (65, 1) and (1, 29) are light grey.
TEST(Backgrounds, ThickRaisedEdgeMeetsOnTheDiagonal)
{
    expectPixels(haikeiImage(2), {
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WW..............................................................LL",
        "WWLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL",
        "WLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL",
    });
}

TEST(Backgrounds, EdgesOfTheOtherThree)
{
    struct Case {
        int index;
        QPoint pixel;
        int colour;
    };
    // Background 0 has a one-pixel edge, white at (0, 0), (65, 0) and (0, 29) and light grey at
    // (65, 1), (1, 29) and (65, 29); background 1 has a two-pixel yellow 11 edge on all four sides
    // with black from (2, 2) inwards.
    const Case cases[] = {
        {0, {0, 0}, 15},  {0, {65, 0}, 15}, {0, {0, 29}, 15}, {0, {65, 1}, 7},  {0, {1, 29}, 7},
        {0, {65, 29}, 7}, {0, {1, 1}, 0},   {0, {64, 28}, 0}, {1, {0, 0}, 11},  {1, {1, 1}, 11},
        {1, {2, 2}, 0},   {1, {64, 28}, 11}, {1, {63, 27}, 0}, {1, {33, 29}, 11}, {1, {65, 15}, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(haikeiImage(c.index).pixelIndex(c.pixel), c.colour) << c.index << " " << c.pixel.x() << "," << c.pixel.y();
    // Background 3 is all black.
    EXPECT_EQ(indicesOf(haikeiImage(3)), std::set<int>{0});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(haikeiImage(i).size(), QSize(66, 30));
}

// store() returns one instance, shown by two calls giving the same address; nameOf looks an image
// up by that address, not by its content.
TEST(Store, NamesEveryImageByIdentity)
{
    const Gazou& store = Gazou::store();
    EXPECT_EQ(&store, &Gazou::store());
    EXPECT_EQ(store.nameOf(&store.digit(GlyphSet::g, 8)).text(), "g8");
    EXPECT_EQ(store.nameOf(&store.digit(GlyphSet::y, 0)).text(), "y0");
    EXPECT_EQ(store.nameOf(&store.digit(GlyphSet::r, 7)).text(), "r7");
    EXPECT_EQ(store.nameOf(&store.colon(GlyphSet::r)).text(), "rtenten");
    EXPECT_EQ(store.nameOf(&store.brack()).text(), "brack");
    EXPECT_EQ(store.nameOf(&store.tenten()).text(), "tenten");
    EXPECT_EQ(store.nameOf(&store.haikei(2)).text(), "haikei2");
    // An equal copy is not the store's image.
    const QPixmap copy = store.digit(GlyphSet::g, 8).copy();
    EXPECT_EQ(store.nameOf(&copy).kind, GlyphName::Kind::other);
}

TEST(Store, PixmapsShowTheGlyphImages)
{
    const Gazou& store = Gazou::store();
    // Both sides are converted to RGB32, so what is compared is the colours, not the palette or
    // the pixmap's own format.
    EXPECT_EQ(store.digit(GlyphSet::y, 3).toImage().convertToFormat(QImage::Format_RGB32),
              digitGlyphImage(GlyphSet::y, 3).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(store.haikei(2).toImage().convertToFormat(QImage::Format_RGB32),
              haikeiImage(2).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(store.colon(GlyphSet::g).size(), QSize(3, 18));
    // brack has the digit's size, 12 by 18; the colon and tenten are 3 by 18.
    EXPECT_EQ(store.brack().size(), QSize(12, 18));
    EXPECT_EQ(store.tenten().size(), QSize(3, 18));
}

} // namespace
} // namespace zok
