/*
 * Places the counter at a corner of the work area in twips, picks the corner to move to for each
 * avoidance mode, and decides tick by tick when a moved counter returns. ReturnWatch keeps three
 * counts across calls: whileAvoiding counts ticks with the pointer out of sight against patience_
 * and answers goHome, and after such a return atHome watches lookAfterReturn ticks and answers
 * avoidAgain if the pointer lands on the counter. Each avoidAgain doubles patience, capped at
 * longestPatience.
 */
#include "core/corner.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

bool isUpper(Corner corner)
{
    return corner == Corner::leftUpper || corner == Corner::rightUpper;
}

bool isLeft(Corner corner)
{
    return corner == Corner::leftUpper || corner == Corner::leftLower;
}

Corner cornerOf(bool left, bool upper)
{
    if (upper)
        return left ? Corner::leftUpper : Corner::rightUpper;
    return left ? Corner::leftLower : Corner::rightLower;
}

} // namespace

TwipsPosition cornerPosition(Corner corner, const WorkRect& work, double twipsPerPixelX, double twipsPerPixelY)
{
    // Lower and right corners subtract the counter's size, so that the counter ends at the work
    // area's edge instead of starting there.
    const double top = isUpper(corner) ? twipsPerPixelY * work.top
                                       : twipsPerPixelY * work.bottom - counterHeightTwips;
    const double left = isLeft(corner) ? twipsPerPixelX * work.left
                                       : twipsPerPixelX * work.right - counterWidthTwips;
    return {left, top};
}

// Vertical avoidance crosses to the other edge above or below, horizontal to the other side,
// diagonal to the opposite corner.
std::optional<Corner> avoidanceCorner(Corner home, Avoidance mode)
{
    switch (mode) {
    case Avoidance::vertical: return cornerOf(isLeft(home), !isUpper(home));
    case Avoidance::horizontal: return cornerOf(!isLeft(home), isUpper(home));
    case Avoidance::diagonal: return cornerOf(!isLeft(home), !isUpper(home));
    case Avoidance::none: break;
    }
    return std::nullopt;
}

bool pointerLeftHomeQuarter(Corner home, const WorkRect& work, ScreenPoint pointer)
{
    // The middle is taken in double so that odd sums keep their half: edges 0 and 1023 give 511.5.
    const double midX = (static_cast<double>(work.left) + work.right) / 2;
    const double midY = (static_cast<double>(work.top) + work.bottom) / 2;
    const bool beyondX = isLeft(home) ? pointer.x > midX : pointer.x < midX;
    const bool beyondY = isUpper(home) ? pointer.y > midY : pointer.y < midY;
    // Crossing the middle on either axis counts as leaving; a pointer exactly on the middle is
    // still home.
    return beyondX || beyondY;
}

ReturnWatch::Step ReturnWatch::whileAvoiding(Corner home, const WorkRect& work, const PointerReading& pointer)
{
    if (!pointer.outOfSight) {
        ticksOutOfSight_ = 0;
        if (!pointerLeftHomeQuarter(home, work, pointer.point))
            return Step::stay;
        // A visible pointer sending the counter home also resets patience to its first value.
        patience_ = firstPatience;
        return Step::goHome;
    }
    // With patience 3, the first two out-of-sight ticks stay and the third goes home, opening
    // lookAfterReturn ticks for atHome to watch.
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
        // The pointer on the counter soon after a return doubles the wait before the next return.
        patience_ = std::min(2 * patience_, longestPatience);
        return Step::avoidAgain;
    }
    // A watch that runs out without a touch resets patience to firstPatience.
    if (lookingTicksLeft_ == 0)
        patience_ = firstPatience;
    return Step::stay;
}

int twipsToPixels(double twips, double twipsPerPixel)
{
    // nearbyint rounds halves to even in the default mode: 7.5 becomes 8, 6.5 becomes 6.
    return static_cast<int>(std::nearbyint(twips / twipsPerPixel));
}

} // namespace zok
