#include "display/cell.h"

#include "display/twips.h"

#include <QAccessibleWidget>
#include <QPainter>

#include <cmath>

namespace zok {

namespace {

// Twips from a time row's left edge.
constexpr std::array<int, 6> digitOffsets{0, 210, 495, 705, 990, 1200};
constexpr std::array<int, 2> colonOffsets{420, 915};

QString indexedName(const QString& name, int index)
{
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

class AccessibleWithoutCells final : public QAccessibleWidget {
public:
    AccessibleWithoutCells(QWidget* widget, QAccessible::Role role, std::function<QString()> name)
        : QAccessibleWidget(widget, role)
        , name_(std::move(name))
    {
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? name_() : QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

private:
    std::function<QString()> name_;
};

QAccessibleInterface* timeRowAccessible(const QString&, QObject* object)
{
    auto* row = qobject_cast<TimeRow*>(object);
    return row ? accessibleWithoutCells(row, QAccessible::StaticText, [row] { return row->accessibleText(); }) : nullptr;
}

} // namespace

QAccessibleInterface* accessibleWithoutCells(QWidget* widget, QAccessible::Role role, std::function<QString()> name)
{
    return new AccessibleWithoutCells(widget, role, std::move(name));
}

// Nothing is worked out while no assistive technology listens, which is nearly always.
void announceAccessibleName(QWidget* widget, const std::function<QString()>& name, QString& announced)
{
    if (!QAccessible::isActive())
        return;
    const QString now = name();
    if (now == announced)
        return;
    announced = now;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

Cell::Cell(const QPixmap& image, Border border, QWidget* parent)
    : QWidget(parent)
    , image_(&image)
    , border_(border)
{
    // A bordered cell covers its own pixels, so nothing beneath it is painted when it changes;
    // a borderless one lies on its window's background, which is painted with it anyway.
    setAttribute(Qt::WA_OpaquePaintEvent, border == Border::single);
    const int edge = border_ == Border::single ? 1 : 0;
    setFixedSize(image.size() + QSize(2 * edge, 2 * edge));
}

void Cell::setImage(const QPixmap& image)
{
    if (image_ == &image)
        return;
    const bool resized = image_->size() != image.size();
    image_ = &image;
    if (resized) {
        const int edge = border_ == Border::single ? 1 : 0;
        setFixedSize(image.size() + QSize(2 * edge, 2 * edge));
    }
    update();
    emit imageChanged();
}

// Every pixel of the cell is its own: the border and whatever the glyph leaves are filled
// black, so nothing beneath a cell is painted when it changes.
void Cell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintAt(painter, QPoint());
}

void Cell::paintOn(QPainter& windowPainter, QPoint offset) const
{
    paintAt(windowPainter, offset + pos());
}

void Cell::paintAt(QPainter& painter, QPoint at) const
{
    const qreal ratio = painter.deviceTransform().m11();
    if (ratio == std::floor(ratio)) {
        // A whole-number scale doubles each pixel, in the store's copy made for it.
        const int edge = border_ == Border::single ? 1 : 0;
        if (edge)
            painter.fillRect(QRect(at, size()), Qt::black);
        painter.drawPixmap(at + QPoint(edge, edge), Gazou::store().atScale(*image_, static_cast<int>(ratio)));
        return;
    }
    painter.save();
    painter.translate(at);
    paintInDevicePixels(painter);
    painter.restore();
}

// On a fractional scale the cell is painted in device pixels: the glyph fills the pixels that
// its place at scale 1 covers, each of its pixels a block of whole device pixels (nearest
// neighbour, never smoothed), and the border around it is solid black.
void Cell::paintInDevicePixels(QPainter& painter) const
{
    const QTransform toDevice = painter.deviceTransform();
    // Device pixels: the device's scale undone after whatever the painter's own transform holds
    // (a window painting its cells has moved it to each cell's place).
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    const int edge = border_ == Border::single ? 1 : 0;
    if (edge)
        painter.fillRect(devicePixelsOf(toDevice.mapRect(QRectF(rect()))), Qt::black);
    const QRectF glyph = toDevice.mapRect(QRectF(rect().adjusted(edge, edge, -edge, -edge)));
    painter.drawPixmap(devicePixelsOf(glyph).topLeft(), Gazou::store().inDevicePixels(*image_, glyph));
}

TimeRow::TimeRow(const QString& caption, const QString& name, const QPixmap& digitImage, const QPixmap& colonImage,
                 const Twips& twips, QWidget* parent)
    : QWidget(parent)
    , caption_(caption)
{
    for (int i = 0; i < 6; ++i) {
        digits_[i] = new Cell(digitImage, Cell::Border::single, this);
        digits_[i]->setObjectName(indexedName(name + QStringLiteral("time"), i));
        digits_[i]->move(twips.x(digitOffsets[i]), 0);
    }
    for (int i = 0; i < 2; ++i) {
        colons_[i] = new Cell(colonImage, Cell::Border::single, this);
        colons_[i]->setObjectName(indexedName(name + QStringLiteral("tenten"), i));
        colons_[i]->move(twips.x(colonOffsets[i]), 0);
    }
    // One factory serves every row; Qt asks each factory in its list about every object.
    [[maybe_unused]] static const bool factoryInstalled = (QAccessible::installFactory(timeRowAccessible), true);
    for (Cell* cell : digits_)
        connect(cell, &Cell::imageChanged, this, &TimeRow::announceName);
    setFixedSize(digits_[5]->geometry().right() + 1, digits_[5]->height());
}

QString TimeRow::reading() const
{
    QString text;
    for (int i = 0; i < 6; ++i) {
        if (i == 2 || i == 4)
            text += QLatin1Char(':');
        const GlyphName name = digits_[i]->glyph();
        text += name.kind == GlyphName::Kind::digit ? QString::number(name.number) : QStringLiteral("-");
    }
    return text;
}

QString TimeRow::accessibleText() const
{
    return caption_ + QLatin1Char(' ') + reading();
}

void TimeRow::announceName()
{
    announceAccessibleName(this, [this] { return accessibleText(); }, announced_);
}

void DrawPair(GlyphSet set, int value, Cell& tens, Cell& units)
{
    const TensUnits split = tensUnits(value);
    tens.setImage(Gazou::store().digit(set, split.tens));
    units.setImage(Gazou::store().digit(set, split.units));
}

void drawRowColons(GlyphSet set, TimeRow& row)
{
    row.colon(0).setImage(Gazou::store().colon(set));
    row.colon(1).setImage(Gazou::store().colon(set));
}

void DrawHmsRow(GlyphSet set, int first, int second, int third, TimeRow& row)
{
    DrawPair(set, first, row.digit(0), row.digit(1));
    DrawPair(set, second, row.digit(2), row.digit(3));
    DrawPair(set, third, row.digit(4), row.digit(5));
    drawRowColons(set, row);
}

void drawCharacter(GlyphSet set, QChar character, Cell& cell)
{
    const int digit = character.isDigit() ? character.digitValue() : 0;
    cell.setImage(Gazou::store().digit(set, digit));
}

void drawCounterRow(GlyphSet set, int first, int second, const std::array<Cell*, 4>& digits, Cell& colon)
{
    DrawPair(set, first, *digits[0], *digits[1]);
    colon.setImage(Gazou::store().colon(set));
    DrawPair(set, second, *digits[2], *digits[3]);
}

} // namespace zok
