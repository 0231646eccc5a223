// Writes every glyph, background, picture and pointer into one PNG, enlarged without
// smoothing and labelled, with the pictures also at 1:1 on a light and a dark ground.
// Usage: contactsheet [file.png]   (default contactsheet.png)

#include "display/gazou.h"
#include "display/pictures.h"

#include <QApplication>
#include <QBitmap>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace zok;

namespace {

// One labelled image on the sheet, enlarged by an integer factor, with an optional hot spot given
// in source pixels.
struct Tile {
    QString label;
    QImage image;
    // Each source pixel becomes a square of scale by scale sheet pixels.
    int scale;
    std::optional<QPoint> hotSpot;
};

struct Section {
    QString title;
    std::vector<Tile> tiles;
};

// All sizes are in sheet pixels; sheetWidth is also the width of the output image.
constexpr int margin = 16;
constexpr int gap = 14;
constexpr int labelHeight = 16;
constexpr int sheetWidth = 1500;
constexpr int minimumTileWidth = 64;

QImage argb(const QPixmap& pixmap)
{
    // Converting to ARGB32 gives the image an alpha channel, so its tile gets the checker and the
    // two 1:1 copies.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage cursorImage(const QCursor& cursor)
{
    const QImage ink = cursor.bitmap().toImage();
    const QImage mask = cursor.mask().toImage();
    QImage image(ink.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Where the mask's grey is 0 the pixel is opaque, black when the ink's grey is also 0
            // and white otherwise; every other pixel becomes fully transparent.
            const bool opaque = qGray(mask.pixel(x, y)) == 0;
            const bool black = qGray(ink.pixel(x, y)) == 0;
            image.setPixel(x, y, !opaque ? 0u : black ? 0xFF000000u : 0xFFFFFFFFu);
        }
    }
    return image;
}

// A checker in colours no picture uses, so transparency shows.
void paintChecker(QPainter& painter, const QRect& area, int cell)
{
    for (int y = area.top(); y <= area.bottom(); y += cell)
        for (int x = area.left(); x <= area.right(); x += cell) {
            // The parity of a square's column plus its row picks the colour. With cell 5, the
            // square at offset (5,0) is dark and the one at (5,5) is light.
            const bool dark = ((x - area.left()) / cell + (y - area.top()) / cell) % 2;
            // Squares on the right and bottom edges are clipped to the area, so the checker never
            // spills past the enlarged image.
            painter.fillRect(QRect(x, y, cell, cell).intersected(area), dark ? QColor(0x6E, 0xA8, 0xA8) : QColor(0x8C, 0xC4, 0xC4));
        }
}

QSize tileSize(const Tile& tile)
{
    // For example, a 7×11 image with alpha at scale 5 is 35×55, plus 2×(7+6)=26 for the copies,
    // giving 61. That is raised to the 64 minimum, and the label makes it 64×71.
    QSize size = tile.image.size() * tile.scale;
    if (tile.image.hasAlphaChannel())
        size.rwidth() += 2 * (tile.image.width() + 6);  // the 1:1 copies
    // Room for the label under narrow glyphs.
    return QSize(std::max(size.width(), minimumTileWidth), size.height() + labelHeight);
}

void paintTile(QPainter& painter, QPoint at, const Tile& tile)
{
    const QRect big(at, tile.image.size() * tile.scale);
    if (tile.image.hasAlphaChannel())
        paintChecker(painter, big, tile.scale);
    // FastTransformation repeats pixels without blending, so every pixel stays a hard-edged
    // square.
    painter.drawImage(big, tile.image.scaled(big.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    if (tile.hotSpot) {
        // Centres the circle on the hot-spot pixel's enlarged square. Hot spot (3,4) at scale 8
        // gives at+(24,32)+(4,4), which is at+(28,36).
        const QPoint centre = at + *tile.hotSpot * tile.scale + QPoint(tile.scale / 2, tile.scale / 2);
        painter.setPen(QPen(QColor(0xE0, 0x00, 0xE0), 2));
        painter.drawEllipse(centre, tile.scale, tile.scale);
    }
    if (tile.image.hasAlphaChannel()) {
        // big.right() is the last column of the enlargement, so +7 leaves a 6-pixel gap, matching
        // the +6 that tileSize reserves per copy.
        int x = big.right() + 7;
        for (QColor ground : {QColor(Qt::white), QColor(0x30, 0x30, 0x30)}) {
            const QRect small(x, at.y(), tile.image.width(), tile.image.height());
            painter.fillRect(small, ground);
            painter.drawImage(small.topLeft(), tile.image);
            x += tile.image.width() + 6;
        }
    }
    painter.setPen(Qt::black);
    // The text rectangle runs 200 pixels past the tile so that long labels are not clipped, and it
    // sits in the labelHeight band that tileSize reserves below the image.
    painter.drawText(QRect(at.x(), big.bottom() + 2, big.width() + 200, labelHeight), Qt::AlignLeft | Qt::AlignTop, tile.label);
}

// Lays the sections out row by row; with no painter, only measures.
int layOut(const std::vector<Section>& sections, QPainter* painter)
{
    // The measuring and painting passes run the same code, so the measured height always fits what
    // is painted.
    int y = margin;
    for (const Section& section : sections) {
        if (painter) {
            // The title is drawn bold, then bold is switched off again so the tile labels use
            // normal weight.
            QFont bold = painter->font();
            bold.setBold(true);
            painter->setFont(bold);
            painter->drawText(margin, y + 12, section.title);
            bold.setBold(false);
            painter->setFont(bold);
        }
        // Each title takes a 22-pixel band above its tiles.
        y += 22;
        int x = margin;
        int rowHeight = 0;
        for (const Tile& tile : section.tiles) {
            const QSize size = tileSize(tile);
            // A row wraps when the tile would cross the right margin, but never while the row is
            // still empty, so a tile wider than the sheet gets a row of its own.
            if (x + size.width() > sheetWidth - margin && x > margin) {
                x = margin;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            if (painter)
                paintTile(*painter, {x, y}, tile);
            x += size.width() + gap;
            rowHeight = std::max(rowHeight, size.height());
        }
        // Adds the last row's height plus a double gap before the next section; after the final
        // section, y is the full sheet height.
        y += rowHeight + 2 * gap;
    }
    return y;
}

QString setName(GlyphSet set)
{
    // The first character of digit 0's glyph name for the set is used as the set's label prefix.
    return GlyphName{GlyphName::Kind::digit, set, 0}.text().left(1);
}

std::vector<Section> sections()
{
    std::vector<Section> all;
    for (GlyphSet set : {GlyphSet::g, GlyphSet::y, GlyphSet::r}) {
        Section digits{QStringLiteral("digits %1").arg(setName(set)), {}};
        for (int d = 0; d < 10; ++d)
            digits.tiles.push_back({setName(set) + QString::number(d), digitGlyphImage(set, d), 5, {}});
        all.push_back(digits);
    }
    Section colons{QStringLiteral("colons, unlit glyphs, decimal point"), {}};
    for (GlyphSet set : {GlyphSet::g, GlyphSet::y, GlyphSet::r})
        colons.tiles.push_back({setName(set) + QStringLiteral("tenten"), colonGlyphImage(set), 5, {}});
    colons.tiles.push_back({QStringLiteral("tenten"), unlitColonImage(), 5, {}});
    colons.tiles.push_back({QStringLiteral("brack"), unlitDigitImage(), 5, {}});
    colons.tiles.push_back({QStringLiteral("gten"), decimalPointImage(), 5, {}});
    all.push_back(colons);

    Section backgrounds{QStringLiteral("backgrounds"), {}};
    for (int i = 0; i < 4; ++i)
        backgrounds.tiles.push_back({QStringLiteral("haikei(%1)").arg(i), haikeiImage(i), 5, {}});
    all.push_back(backgrounds);

    all.push_back({QStringLiteral("pictures (enlarged, then 1:1 on light and dark)"),
                   {
                       {QStringLiteral("program icon"), argb(programIconPixmap()), 8, {}},
                       {QStringLiteral("explosion"), argb(explosionPicture()), 8, {}},
                       {QStringLiteral("start"), argb(startPicture()), 8, {}},
                       {QStringLiteral("logo 1"), argb(logoPicture(1)), 8, {}},
                       {QStringLiteral("logo 2"), argb(logoPicture(2)), 8, {}},
                   }});

    Section pointers{QStringLiteral("pointers (hot spot circled)"), {}};
    const std::pair<Pointer, const char*> named[] = {
        {Pointer::click, "click"}, {Pointer::select, "select"}, {Pointer::hint, "hint"},
        {Pointer::tips, "tips"}, {Pointer::doubleArrow, "double arrow"},
    };
    for (auto [pointer, name] : named) {
        const QCursor cursor = pointerCursor(pointer);
        // The label carries the hot-spot coordinates, and the same point is passed on for the
        // circle.
        pointers.tiles.push_back({QStringLiteral("%1 (%2, %3)").arg(QLatin1String(name)).arg(cursor.hotSpot().x()).arg(cursor.hotSpot().y()),
                                  cursorImage(cursor), 8, cursor.hotSpot()});
    }
    all.push_back(pointers);
    return all;
}

} // namespace

int main(int argc, char* argv[])
{
    // Falls back to the offscreen platform only when none is set, so the tool runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("contactsheet.png");

    const std::vector<Section> all = sections();
    // The first pass only measures, so the image can be given its exact height before anything is
    // drawn.
    QImage sheet(sheetWidth, layOut(all, nullptr), QImage::Format_RGB32);
    // An RGB32 image starts with undefined contents, so it is filled with the light ground before
    // painting.
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&sheet);
    layOut(all, &painter);
    // Ending the painter finishes all drawing before the image is saved.
    painter.end();
    if (!sheet.save(file)) {
        std::fprintf(stderr, "contactsheet: cannot write %s\n", qPrintable(file));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));
    return 0;
}
