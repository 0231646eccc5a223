#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zok {

// The desktop work area in screen pixels; right and bottom are exclusive.
struct WorkRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const WorkRect&, const WorkRect&) = default;
};

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The counter's outer size in twips.
inline constexpr double counterWidthTwips = 990;
inline constexpr double counterHeightTwips = 450;

struct TwipsPosition {
    double left;
    double top;
};

// Where the counter's upper-left corner goes, in twips, for a corner code "LU", "RU", "LD" or "RD".
TwipsPosition cornerPosition(std::string_view corner, const WorkRect& work, double twipsPerPixelX,
                             double twipsPerPixelY);

// The corner an avoiding counter jumps to, keyed on its home corner; none for "n".
std::optional<std::string_view> avoidanceCorner(std::string_view home, std::string_view mode);

// True once the pointer has left the quarter of the work area around the home corner.
bool pointerLeftHomeQuarter(std::string_view home, const WorkRect& work, ScreenPoint pointer);

// Twips to whole pixels, an exact half going to the even neighbour.
int twipsToPixels(double twips, double twipsPerPixel);

} // namespace zok
