#pragma once

#include "core/hms.h"

#include <QImage>
#include <QPixmap>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace zok {

enum class GlyphSet { g, y, r };

GlyphSet glyphSetOf(Band band);

// The indexed 4-bit glyph images, built from the segment, digit and dot tables with the
// 16-colour VGA palette. The store makes its pixmaps from these; tests read their indices.
QImage digitGlyphImage(GlyphSet set, int digit);
QImage colonGlyphImage(GlyphSet set);
QImage unlitDigitImage();   // brack
QImage unlitColonImage();   // tenten
QImage decimalPointImage(); // the about window's green point: one dot at rows 15-16
QImage haikeiImage(int index);

// The device pixels that a rectangle exact in device pixels owns, as Qt gives a widget on a
// scaled screen: those whose centres lie in it, each edge rounded to the nearest pixel
// boundary, so that neighbours share no pixel and leave none between them.
QRect devicePixelsOf(const QRectF& device);

// What a store image is, for reading a cell back.
struct GlyphName {
    enum class Kind { digit, colon, brack, tenten, haikei, other } kind = Kind::other;
    GlyphSet set = GlyphSet::g;
    int number = 0;  // the digit, or the background's index
    QString text() const;  // "g8", "rtenten", "brack", "tenten", "haikei2"
};

// The hidden store of every glyph and background, built at first use and shared by
// all cells; its images never change and are never copied.
class Gazou final {
public:
    static const Gazou& store();

    const QPixmap& digit(GlyphSet set, int digit) const;
    const QPixmap& colon(GlyphSet set) const;
    const QPixmap& haikei(int index) const;
    const QPixmap& brack() const { return brack_; }
    const QPixmap& tenten() const { return tenten_; }

    // Which store image this is, by identity.
    GlyphName nameOf(const QPixmap* image) const;

    // A store image with each pixel made scale x scale, for a screen of that device pixel
    // ratio: made at first use and kept, so that a paint copies it as it stands.
    const QPixmap& atScale(const QPixmap& image, int scale) const;
    // A store image stretched over a rectangle of a fractional scale's device, exact in device
    // pixels, for the device pixels whose centres lie in it (devicePixelsOf): each takes the
    // image's pixel under its centre (nearest neighbour, never smoothed). Made at first use and
    // kept for each size and phase.
    const QPixmap& inDevicePixels(const QPixmap& image, const QRectF& device) const;

private:
    Gazou();

    std::array<std::array<QPixmap, 10>, 3> digits_;
    std::array<QPixmap, 3> colons_;
    std::array<QPixmap, 4> haikei_;
    QPixmap brack_;
    QPixmap tenten_;
    mutable std::map<std::pair<const QPixmap*, int>, QPixmap> scaled_;
    mutable std::map<std::tuple<const QPixmap*, double, double, double, double>, QPixmap> stretched_;
};

} // namespace zok
