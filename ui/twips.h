#pragma once

#include <QRect>

namespace zok {

class Desktop;

// Places controls by the twips of the layout tables, converted with the screen's logical DPI.
class Twips {
public:
    explicit Twips(Desktop& desktop);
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
