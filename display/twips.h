#pragma once

#include <QRect>

namespace zok {

// Places controls by the twips of the layout tables, converted to pixels with the screen's
// twips per pixel on each axis.
class Twips {
public:
    Twips(double perPixelX, double perPixelY);

    int x(double twips) const;
    int y(double twips) const;
    QPoint point(double left, double top) const;
    QSize size(double width, double height) const;
    QRect rect(double left, double top, double width, double height) const;

    double perPixelX() const { return perPixelX_; }
    double perPixelY() const { return perPixelY_; }

private:
    double perPixelX_;
    double perPixelY_;
};

} // namespace zok
