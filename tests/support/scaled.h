#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>

class QWidget;

namespace zok::test {

// The screen scales, as a desktop's 100 %, 125 %, 150 %, 175 % and 200 % give them.
inline constexpr qreal screenScales[] = {1.0, 1.25, 1.5, 1.75, 2.0};

// The widget painted on a screen of that device pixel ratio, in device pixels, on a ground
// of the colour given, which shows wherever the widget leaves a pixel unpainted.
QImage renderedAt(QWidget& widget, qreal ratio, QColor ground = Qt::magenta);

// A picture in device pixels read at the centre of each pixel of its widget's own size: where
// each pixel of the art became a block of whole device pixels, this is the picture at scale 1.
QImage atPixelCentres(const QImage& device, QSize size, qreal ratio);

// The colours of a picture that are not among those allowed, as #rrggbb: a smoothed edge
// shows blends.
QStringList coloursBesides(const QImage& image, const QList<QRgb>& allowed);

} // namespace zok::test
