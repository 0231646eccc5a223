#include "display/gazou.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace zok {

namespace {

// The standard 16-colour VGA palette in its usual order.
enum Vga : uint { black = 0, lightGrey = 7, darkGrey = 8, red = 9, green = 10, yellow = 11, white = 15 };

const QList<QRgb>& vgaPalette()
{
    static const QList<QRgb> palette{
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
        0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
    };
    return palette;
}

constexpr QSize digitSize{12, 18};
constexpr QSize colonSize{3, 18};
constexpr QSize haikeiSize{66, 30};

QImage blackImage(QSize size)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable(vgaPalette());
    image.fill(black);
    return image;
}

// A straight run of pixels: a row from one column to another, or a column from one row to another.
struct Run {
    bool row;
    int line;
    int from;
    int to;
};

struct Segment {
    char name;
    std::array<Run, 2> runs;
};

const std::array<Segment, 7> segments{{
    {'a', {{{true, 1, 2, 9}, {true, 2, 3, 8}}}},
    {'b', {{{false, 10, 2, 6}, {false, 9, 3, 7}}}},
    {'c', {{{false, 10, 9, 15}, {false, 9, 10, 14}}}},
    {'d', {{{true, 15, 3, 8}, {true, 16, 2, 9}}}},
    {'e', {{{false, 1, 9, 15}, {false, 2, 10, 14}}}},
    {'f', {{{false, 1, 2, 7}, {false, 2, 3, 7}}}},
    {'g', {{{true, 8, 3, 8}, {true, 9, 3, 8}}}},
}};

std::string_view litSegments(GlyphSet set, int digit)
{
    static constexpr std::array<std::string_view, 10> table{
        "abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg",
    };
    // The red 7 also lights its upper-left segment.
    if (set == GlyphSet::r && digit == 7)
        return "abcf";
    return table[digit];
}

void paint(QImage& image, const Run& run, uint index)
{
    for (int i = run.from; i <= run.to; ++i) {
        if (run.row)
            image.setPixel(i, run.line, index);
        else
            image.setPixel(run.line, i, index);
    }
}

uint colourOf(GlyphSet set)
{
    switch (set) {
    case GlyphSet::g: return green;
    case GlyphSet::y: return yellow;
    case GlyphSet::r: return red;
    }
    return green;
}

QImage segmentImage(std::string_view lit, uint colour)
{
    QImage image = blackImage(digitSize);
    for (const Segment& segment : segments) {
        const uint index = lit.find(segment.name) != std::string_view::npos ? colour : darkGrey;
        for (const Run& run : segment.runs)
            paint(image, run, index);
    }
    return image;
}

QImage dotsImage(std::initializer_list<int> topRows, uint colour)
{
    QImage image = blackImage(colonSize);
    for (int top : topRows) {
        paint(image, {true, top, 0, 1}, colour);
        paint(image, {true, top + 1, 0, 1}, colour);
    }
    return image;
}

QImage colonImage(uint colour)
{
    return dotsImage({4, 11}, colour);
}

// A raised edge of the given width: white on the top and left, light grey on the right and
// bottom; in the top-right and bottom-left corners the two meet on the diagonal.
QImage raisedEdgeImage(int width)
{
    QImage image = blackImage(haikeiSize);
    const int right = haikeiSize.width() - 1;
    const int bottom = haikeiSize.height() - 1;
    for (int y = 0; y <= bottom; ++y) {
        for (int x = 0; x <= right; ++x) {
            const int ring = std::min({x, y, right - x, bottom - y});
            if (ring < width)
                image.setPixel(x, y, x == ring || y == ring ? white : lightGrey);
        }
    }
    return image;
}

QImage yellowFrameImage(int width)
{
    QImage image = blackImage(haikeiSize);
    const int right = haikeiSize.width() - 1;
    const int bottom = haikeiSize.height() - 1;
    for (int y = 0; y <= bottom; ++y) {
        for (int x = 0; x <= right; ++x) {
            if (std::min({x, y, right - x, bottom - y}) < width)
                image.setPixel(x, y, yellow);
        }
    }
    return image;
}

// The indexed image stays the source of truth; the pixmap takes the screen's own format, which
// is copied as it stands where an indexed one goes through a conversion at every paint.
QPixmap pixmapOf(const QImage& image)
{
    return QPixmap::fromImage(image);
}

char letterOf(GlyphSet set)
{
    switch (set) {
    case GlyphSet::g: return 'g';
    case GlyphSet::y: return 'y';
    case GlyphSet::r: return 'r';
    }
    return 'g';
}

// Nearest neighbour by each device pixel's centre: the pixel takes the colour of the image's
// pixel under its centre, so that the picture read at the centres of its own pixels is the image.
QPixmap stretchedOver(const QPixmap& pixmap, const QRectF& device)
{
    const QImage image = pixmap.toImage();
    const QRect owned = devicePixelsOf(device);
    QImage stretched(owned.size(), QImage::Format_ARGB32);
    const double perX = image.width() / device.width();
    const double perY = image.height() / device.height();
    // The last pixel's centre may lie on the far edge, which belongs to the last column or row.
    const auto from = [](double at, int size) { return std::min(static_cast<int>(at), size - 1); };
    for (int y = 0; y < owned.height(); ++y) {
        const int fromY = from((owned.top() + y + 0.5 - device.top()) * perY, image.height());
        for (int x = 0; x < owned.width(); ++x) {
            const int fromX = from((owned.left() + x + 0.5 - device.left()) * perX, image.width());
            stretched.setPixel(x, y, image.pixel(fromX, fromY));
        }
    }
    return QPixmap::fromImage(stretched);
}

} // namespace

GlyphSet glyphSetOf(Band band)
{
    switch (band) {
    case Band::G: return GlyphSet::g;
    case Band::Y: return GlyphSet::y;
    case Band::R: return GlyphSet::r;
    }
    return GlyphSet::g;
}

QImage digitGlyphImage(GlyphSet set, int digit)
{
    return segmentImage(litSegments(set, digit), colourOf(set));
}

QImage colonGlyphImage(GlyphSet set)
{
    return colonImage(colourOf(set));
}

QImage unlitDigitImage()
{
    return segmentImage({}, darkGrey);
}

QImage unlitColonImage()
{
    return colonImage(darkGrey);
}

QImage decimalPointImage()
{
    return dotsImage({15}, green);
}

QImage haikeiImage(int index)
{
    switch (index) {
    case 0: return raisedEdgeImage(1);
    case 1: return yellowFrameImage(2);
    case 2: return raisedEdgeImage(2);
    default: return blackImage(haikeiSize);
    }
}

QString GlyphName::text() const
{
    const QChar letter = QLatin1Char(letterOf(set));
    switch (kind) {
    case Kind::digit: return letter + QString::number(number);
    case Kind::colon: return letter + QStringLiteral("tenten");
    case Kind::brack: return QStringLiteral("brack");
    case Kind::tenten: return QStringLiteral("tenten");
    case Kind::haikei: return QStringLiteral("haikei") + QString::number(number);
    case Kind::other: break;
    }
    return {};
}

const Gazou& Gazou::store()
{
    static const Gazou gazou;
    return gazou;
}

Gazou::Gazou()
    : brack_(pixmapOf(unlitDigitImage()))
    , tenten_(pixmapOf(unlitColonImage()))
{
    for (GlyphSet set : {GlyphSet::g, GlyphSet::y, GlyphSet::r}) {
        const auto s = static_cast<std::size_t>(set);
        for (int d = 0; d < 10; ++d)
            digits_[s][d] = pixmapOf(digitGlyphImage(set, d));
        colons_[s] = pixmapOf(colonGlyphImage(set));
    }
    for (int i = 0; i < 4; ++i)
        haikei_[i] = pixmapOf(haikeiImage(i));
}

const QPixmap& Gazou::digit(GlyphSet set, int digit) const
{
    Q_ASSERT(digit >= 0 && digit <= 9);
    return digits_[static_cast<std::size_t>(set)][digit];
}

const QPixmap& Gazou::colon(GlyphSet set) const
{
    return colons_[static_cast<std::size_t>(set)];
}

const QPixmap& Gazou::haikei(int index) const
{
    Q_ASSERT(index >= 0 && index <= 3);
    return haikei_[index];
}

const QPixmap& Gazou::atScale(const QPixmap& image, int scale) const
{
    if (scale <= 1)
        return image;
    auto [kept, made] = scaled_.try_emplace({&image, scale});
    if (made) {
        kept->second = image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        kept->second.setDevicePixelRatio(scale);
    }
    return kept->second;
}

QRect devicePixelsOf(const QRectF& device)
{
    return {QPoint(qRound(device.left()), qRound(device.top())),
            QPoint(qRound(device.right()) - 1, qRound(device.bottom()) - 1)};
}

// Where the image lies on the device tells which pixels' centres fall where in it: the
// stretched picture is kept for that size and for where its edges fall between pixels.
const QPixmap& Gazou::inDevicePixels(const QPixmap& image, const QRectF& device) const
{
    const double left = device.left() - std::floor(device.left());
    const double top = device.top() - std::floor(device.top());
    auto [kept, made] = stretched_.try_emplace({&image, device.width(), device.height(), left, top});
    if (made)
        kept->second = stretchedOver(image, device);
    return kept->second;
}

GlyphName Gazou::nameOf(const QPixmap* image) const
{
    using Kind = GlyphName::Kind;
    if (image == &brack_)
        return {Kind::brack};
    if (image == &tenten_)
        return {Kind::tenten};
    for (GlyphSet set : {GlyphSet::g, GlyphSet::y, GlyphSet::r}) {
        const auto s = static_cast<std::size_t>(set);
        for (int d = 0; d < 10; ++d) {
            if (image == &digits_[s][d])
                return {Kind::digit, set, d};
        }
        if (image == &colons_[s])
            return {Kind::colon, set};
    }
    for (int i = 0; i < 4; ++i) {
        if (image == &haikei_[i])
            return {Kind::haikei, GlyphSet::g, i};
    }
    return {};
}

} // namespace zok
