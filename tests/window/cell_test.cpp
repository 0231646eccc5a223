#include "display/cell.h"
#include "support/rows.h"
#include "support/scaled.h"

#include "display/twips.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace zok {
namespace {

const Gazou& store()
{
    return Gazou::store();
}

TEST(Cell, SizesItselfToItsImageAndBorder)
{
    struct Case {
        const QPixmap& image;
        Cell::Border border;
        QSize size;
    };
    const Case cases[] = {
        {store().brack(), Cell::Border::single, {14, 20}},
        {store().tenten(), Cell::Border::single, {5, 20}},
        {store().brack(), Cell::Border::none, {12, 18}},
        {store().tenten(), Cell::Border::none, {3, 18}},
        {store().haikei(0), Cell::Border::none, {66, 30}},
    };
    for (const Case& c : cases) {
        Cell cell(c.image, c.border, nullptr);
        EXPECT_EQ(cell.size(), c.size);
    }
}

TEST(Cell, PaintsTheStoreImageInsideItsBorder)
{
    Cell cell(store().brack(), Cell::Border::single, nullptr);
    cell.setImage(store().digit(GlyphSet::y, 4));
    EXPECT_EQ(cell.image(), &store().digit(GlyphSet::y, 4));
    EXPECT_EQ(cell.glyph().text(), "y4");

    const QImage shot = cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage glyph = store().digit(GlyphSet::y, 4).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.copy(1, 1, 12, 18), glyph);
    for (int x = 0; x < 14; ++x) {
        EXPECT_EQ(shot.pixel(x, 0), 0xFF000000u);
        EXPECT_EQ(shot.pixel(x, 19), 0xFF000000u);
    }
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(shot.pixel(0, y), 0xFF000000u);
        EXPECT_EQ(shot.pixel(13, y), 0xFF000000u);
    }
}

// A time row on a scaled screen: each digit and colon fills its cell as at scale 1, each pixel
// of the art a block of whole device pixels, read back at the centres of the row's own pixels
// as the row at scale 1 reads, its borders included; no pixel shows a blend of the glyph's
// colours or the window beneath, so no light line shows inside a border or between cells.
class RowAtScale : public ::testing::TestWithParam<qreal> {};

TEST_P(RowAtScale, GlyphsFillTheirCellsWithHardEdges)
{
    const qreal ratio = GetParam();
    TimeRow row(QStringLiteral("残り時間"), QStringLiteral("nokori"), store().brack(), store().tenten(), Twips(15, 15),
                nullptr);
    DrawHmsRow(GlyphSet::y, 12, 34, 57, row);
    const QImage atOne = test::renderedAt(row, 1);
    const QImage scaled = test::renderedAt(row, ratio);

    EXPECT_EQ(test::atPixelCentres(scaled, row.size(), ratio), atOne);

    const QSize wholeRow(std::floor(row.width() * ratio), std::floor(row.height() * ratio));
    EXPECT_EQ(test::coloursBesides(scaled.copy(QRect(QPoint(), wholeRow)), {0xFF000000, 0xFF808080, 0xFFFFFF00}),
              QStringList());
}

// A window that paints a row's cells itself with its own painter, as the counter paints its
// cells, the row where it lies in the window; with paintsCells false the cells paint themselves.
class RowWindow final : public QWidget {
public:
    explicit RowWindow(bool paintsCells)
        : row_(new TimeRow(QStringLiteral("現在時刻"), QStringLiteral("now"), store().brack(), store().tenten(),
                           Twips(15, 15), this))
        , paintsCells_(paintsCells)
    {
        row_->move(56, 54);
        resize(row_->geometry().bottomRight().x() + 9, row_->geometry().bottomRight().y() + 9);
        DrawHmsRow(GlyphSet::g, 21, 9, 58, *row_);
        if (paintsCells) {
            row_->setUpdatesEnabled(false);
            for (Cell* cell : row_->findChildren<Cell*>())
                cell->setAttribute(Qt::WA_OpaquePaintEvent, false);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::magenta);
        if (paintsCells_) {
            // In the order they were made, the order they lie on each other.
            for (const Cell* cell : row_->findChildren<Cell*>())
                cell->paintOn(painter, row_->pos());
        }
    }

private:
    TimeRow* row_;
    bool paintsCells_;
};

// On a whole or a fractional scale, a window that paints the cells shows every pixel that the
// cells themselves show: none moved, no edge column lost or gained between them or around them.
TEST_P(RowAtScale, PaintedByItsWindowLooksAsPaintedByItsCells)
{
    RowWindow paintedByCells(false);
    RowWindow paintedByWindow(true);
    EXPECT_EQ(test::renderedAt(paintedByWindow, GetParam(), Qt::white),
              test::renderedAt(paintedByCells, GetParam(), Qt::white));
}

INSTANTIATE_TEST_SUITE_P(Cell, RowAtScale, ::testing::ValuesIn(test::screenScales));

TEST(DrawPair, DrawsTensAndUnitsWithLeadingZero)
{
    Cell tens(store().brack(), Cell::Border::single, nullptr);
    Cell units(store().brack(), Cell::Border::single, nullptr);
    struct Case {
        int value;
        int tens;
        int units;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{7, 0, 7}, Case{59, 5, 9}, Case{23, 2, 3}}) {
        DrawPair(GlyphSet::r, c.value, tens, units);
        EXPECT_EQ(tens.image(), &store().digit(GlyphSet::r, c.tens)) << c.value;
        EXPECT_EQ(units.image(), &store().digit(GlyphSet::r, c.units)) << c.value;
    }
}

TEST(DrawCharacter, TakesTheDigitOfEachCharacter)
{
    Cell cell(store().brack(), Cell::Border::single, nullptr);
    for (auto [character, digit] : {std::pair{'0', 0}, std::pair{'9', 9}, std::pair{'5', 5}}) {
        drawCharacter(GlyphSet::g, QLatin1Char(character), cell);
        EXPECT_EQ(cell.image(), &store().digit(GlyphSet::g, digit)) << character;
    }
}

TEST(DrawCounterRow, TwoPairsAroundOneColon)
{
    std::array<Cell*, 4> digits{};
    for (Cell*& digit : digits)
        digit = new Cell(store().brack(), Cell::Border::none, nullptr);
    Cell colon(store().tenten(), Cell::Border::none, nullptr);
    drawCounterRow(GlyphSet::y, 5, 7, digits, colon);
    QString shown;
    for (Cell* digit : digits)
        shown += digit->glyph().text() + QLatin1Char(' ');
    EXPECT_EQ(shown, "y0 y5 y0 y7 ");
    EXPECT_EQ(colon.glyph().text(), "ytenten");
    qDeleteAll(digits);
}

class TimeRowTest : public ::testing::Test {
protected:
    Twips twips{15, 15};
    TimeRow row{QStringLiteral("残り時間"), QStringLiteral("nokori"), store().brack(), store().tenten(), twips, nullptr};
};

TEST_F(TimeRowTest, CellsAreNamedAndPlacedByTheTwipsTable)
{
    const int digitX[] = {0, 14, 33, 47, 66, 80};
    for (int i = 0; i < 6; ++i) {
        const auto* cell = row.findChild<Cell*>(QStringLiteral("nokoritime(%1)").arg(i));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell, &row.digit(i));
        EXPECT_EQ(cell->geometry(), QRect(digitX[i], 0, 14, 20)) << i;
    }
    const int colonX[] = {28, 61};
    for (int i = 0; i < 2; ++i) {
        const auto* cell = row.findChild<Cell*>(QStringLiteral("nokoritenten(%1)").arg(i));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->geometry(), QRect(colonX[i], 0, 5, 20)) << i;
    }
    EXPECT_EQ(row.size(), QSize(94, 20));
}

TEST_F(TimeRowTest, RedrawInAnotherSetLeavesNoColonOfTheOldOne)
{
    DrawHmsRow(GlyphSet::g, 1, 0, 0, row);
    DrawHmsRow(GlyphSet::y, 0, 5, 0, row);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(row.digit(i).glyph().set, GlyphSet::y) << i;
    EXPECT_EQ(row.colon(0).image(), &store().colon(GlyphSet::y));
    EXPECT_EQ(row.colon(1).image(), &store().colon(GlyphSet::y));
}

TEST_F(TimeRowTest, AccessibleNameFollowsEveryRedraw)
{
    EXPECT_EQ(test::accessibleNameOf(row), "残り時間 --:--:--");
    DrawHmsRow(GlyphSet::y, 0, 5, 0, row);
    EXPECT_EQ(test::accessibleNameOf(row), "残り時間 00:05:00");
    EXPECT_EQ(row.reading(), "00:05:00");
    // A pair drawn on its own, as the detonation row is, updates it too.
    DrawPair(GlyphSet::r, 23, row.digit(0), row.digit(1));
    EXPECT_EQ(test::accessibleNameOf(row), "残り時間 23:05:00");
}

} // namespace
} // namespace zok
