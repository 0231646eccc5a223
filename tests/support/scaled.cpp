/*
 * Paints a widget at a device pixel ratio, samples the result back at one pixel per logical pixel,
 * and lists any colours outside an allowed set, so tests can check scaled art for blends and gaps.
 */
#include "support/scaled.h"

#include <QWidget>

#include <cmath>

namespace zok::test {

QImage renderedAt(QWidget& widget, qreal ratio, QColor ground)
{
    // QSizeF::toSize rounds to the nearest, so 33 by 20 at 1.25 gives 41.25 by 25, which becomes
    // 41 by 25.
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    widget.render(&image);
    // Back at ratio 1, the image's size is given in device pixels.
    image.setDevicePixelRatio(1);
    return image;
}

QImage atPixelCentres(const QImage& device, QSize size, qreal ratio)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // At ratio 1.5, x = 1 reads device column floor(2.25) = 2.
            const QPoint centre(static_cast<int>(std::floor((x + 0.5) * ratio)),
                                static_cast<int>(std::floor((y + 0.5) * ratio)));
            picture.setPixel(x, y, device.pixel(centre));
        }
    }
    return picture;
}

QStringList coloursBesides(const QImage& image, const QList<QRgb>& allowed)
{
    QStringList others;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = image.pixel(x, y);
            const QString name = QColor(colour).name();
            // Each colour not allowed is named once, in the order first met.
            if (!allowed.contains(colour) && !others.contains(name))
                others.append(name);
        }
    }
    return others;
}

} // namespace zok::test
