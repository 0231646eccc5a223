#include "core/corner.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

bool isUpper(std::string_view corner)
{
    return corner == "LU" || corner == "RU";
}

bool isLeft(std::string_view corner)
{
    return corner == "LU" || corner == "LD";
}

} // namespace

TwipsPosition cornerPosition(std::string_view corner, const WorkRect& work, double twipsPerPixelX,
                             double twipsPerPixelY)
{
    const double top = isUpper(corner) ? twipsPerPixelY * work.top
                                       : twipsPerPixelY * work.bottom - counterHeightTwips;
    const double left = isLeft(corner) ? twipsPerPixelX * work.left
                                       : twipsPerPixelX * work.right - counterWidthTwips;
    return {left, top};
}

std::optional<std::string_view> avoidanceCorner(std::string_view home, std::string_view mode)
{
    struct Row {
        std::string_view mode;
        std::string_view lu, ru, ld, rd;
    };
    static constexpr Row table[] = {
        {"h", "LD", "RD", "LU", "RU"},
        {"w", "RU", "LU", "RD", "LD"},
        {"d", "RD", "LD", "RU", "LU"},
    };
    for (const Row& row : table) {
        if (row.mode != mode)
            continue;
        if (home == "LU")
            return row.lu;
        if (home == "RU")
            return row.ru;
        if (home == "LD")
            return row.ld;
        if (home == "RD")
            return row.rd;
    }
    return std::nullopt;
}

bool pointerLeftHomeQuarter(std::string_view home, const WorkRect& work, ScreenPoint pointer)
{
    const double midX = (static_cast<double>(work.left) + work.right) / 2;
    const double midY = (static_cast<double>(work.top) + work.bottom) / 2;
    const bool beyondX = isLeft(home) ? pointer.x > midX : pointer.x < midX;
    const bool beyondY = isUpper(home) ? pointer.y > midY : pointer.y < midY;
    return beyondX || beyondY;
}

ReturnWatch::Step ReturnWatch::whileAvoiding(std::string_view home, const WorkRect& work,
                                             const PointerReading& pointer)
{
    if (!pointer.outOfSight) {
        ticksOutOfSight_ = 0;
        if (!pointerLeftHomeQuarter(home, work, pointer.point))
            return Step::stay;
        patience_ = firstPatience;
        return Step::goHome;
    }
    if (++ticksOutOfSight_ < patience_)
        return Step::stay;
    ticksOutOfSight_ = 0;
    lookingTicksLeft_ = lookAfterReturn;
    return Step::goHome;
}

ReturnWatch::Step ReturnWatch::atHome(const PointerReading& pointer, bool onCounter)
{
    if (lookingTicksLeft_ == 0)
        return Step::stay;
    --lookingTicksLeft_;
    if (!pointer.outOfSight && onCounter) {
        lookingTicksLeft_ = 0;
        patience_ = std::min(2 * patience_, longestPatience);
        return Step::avoidAgain;
    }
    if (lookingTicksLeft_ == 0)
        patience_ = firstPatience;
    return Step::stay;
}

int twipsToPixels(double twips, double twipsPerPixel)
{
    return static_cast<int>(std::nearbyint(twips / twipsPerPixel));
}

} // namespace zok
