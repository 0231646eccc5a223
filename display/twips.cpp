/*
 * Converts layout twips to pixels, each axis with its own twips-per-pixel ratio; point, size and
 * rect are built only from x and y.
 */
#include "display/twips.h"

#include "core/corner.h"

namespace zok {

Twips::Twips(double perPixelX, double perPixelY)
    : perPixelX_(perPixelX)
    , perPixelY_(perPixelY)
{
}

int Twips::x(double twips) const
{
    return twipsToPixels(twips, perPixelX_);
}

int Twips::y(double twips) const
{
    return twipsToPixels(twips, perPixelY_);
}

QPoint Twips::point(double left, double top) const
{
    return {x(left), y(top)};
}

QSize Twips::size(double width, double height) const
{
    return {x(width), y(height)};
}

QRect Twips::rect(double left, double top, double width, double height) const
{
    // Origin and extent are converted separately, so the right edge follows the converted width,
    // not a conversion of left plus width.
    return {point(left, top), size(width, height)};
}

} // namespace zok
