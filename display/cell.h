#pragma once

#include "display/gazou.h"

#include <QAccessible>
#include <QWidget>

#include <array>
#include <functional>

namespace zok {

class Twips;

// A picture cell: as large as its image, with or without a one-pixel border. It paints
// the store's own pixmap (held by pointer, never copied) and can tell which one it shows.
class Cell final : public QWidget {
    Q_OBJECT
public:
    enum class Border { none, single };

    Cell(const QPixmap& image, Border border, QWidget* parent);

    // Takes the store's own pixmap, which must outlive the cell.
    void setImage(const QPixmap& image);
    const QPixmap* image() const { return image_; }
    GlyphName glyph() const { return Gazou::store().nameOf(image_); }

    // Paints the cell where it stands, with its window's painter: for a window that paints its
    // cells itself. The offset is where the cell's parent lies in the painter's coordinates.
    void paintOn(QPainter& windowPainter, QPoint offset = {}) const;

    // A tag text the window keeps with the cell (the settings window's clock digits).
    QString tag;

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintAt(QPainter& painter, QPoint at) const;
    void paintInDevicePixels(QPainter& painter) const;

    const QPixmap* image_;
    Border border_;
};

// Six digit cells and two colon cells at the offsets of a time row (digits at 0, 210, 495,
// 705, 990, 1200 twips, colons at 420 and 915), bordered. For the row named "nokori" the
// cells are nokoritime(0..5) and nokoritenten(0..1). The row tells assistive technology
// what it shows, as a label of its caption followed by the time ("残り時間 00:05:00").
class TimeRow final : public QWidget {
    Q_OBJECT
public:
    TimeRow(const QString& caption, const QString& name, const QPixmap& digitImage, const QPixmap& colonImage,
            const Twips& twips, QWidget* parent);

    Cell& digit(int index) { return *digits_[index]; }
    Cell& colon(int index) { return *colons_[index]; }
    const Cell& digit(int index) const { return *digits_[index]; }
    const Cell& colon(int index) const { return *colons_[index]; }

    // What the row reads, digits as shown ("00:05:00"; an unlit digit reads "-").
    QString reading() const;
    // Its name for assistive technology: the caption and the reading ("残り時間 00:05:00").
    QString accessibleText() const;

private:
    void announceName();

    QString caption_;
    QString announced_;
    std::array<Cell*, 6> digits_{};
    std::array<Cell*, 2> colons_{};
};

// What assistive technology sees of a widget that shows cells: one element of the role, named
// by the given text, read when asked, without the cells, which are pictures the name reads out.
QAccessibleInterface* accessibleWithoutCells(QWidget* widget, QAccessible::Role role, std::function<QString()> name);

// Tells assistive technology, when any listens, that the widget's name has changed, unless it
// was announced already; the name is worked out only then.
void announceAccessibleName(QWidget* widget, const std::function<QString()>& name, QString& announced);

// The tens cell gets the glyph of value / 10, the units cell that of value % 10.
void DrawPair(GlyphSet set, int value, Cell& tens, Cell& units);
// The set's colon into both colon cells of the row.
void drawRowColons(GlyphSet set, TimeRow& row);
// Three pairs into digit cells 0-1, 2-3, 4-5 and the set's colon into both colon cells.
void DrawHmsRow(GlyphSet set, int first, int second, int third, TimeRow& row);
// A digit drawn from one character of a text (a clock text, a version number): the glyph
// of the character's numeric value, 0 for anything that is not a digit.
void drawCharacter(GlyphSet set, QChar character, Cell& cell);
// The counter's four-cell form: two pairs around one colon cell.
void drawCounterRow(GlyphSet set, int first, int second, const std::array<Cell*, 4>& digits, Cell& colon);

} // namespace zok
