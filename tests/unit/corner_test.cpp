/*
 * Checks the counter's corner geometry. cornerPosition places the counter in twips for a work area
 * and a scale, and twipsToPixels turns that into a pixel. avoidanceCorner picks the corner to flee
 * to for each home corner and mode. pointerLeftHomeQuarter decides, against the midlines, whether
 * the pointer has left the home quarter. ReturnWatch times the counter's way home, one call per
 * tick. The tests share only the short corner names and build each work area case by case.
 */
#include "core/corner.h"
#include "support/corners.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

// Short names keep the case tables below in aligned rows; LD and RD are the lower corners.
constexpr Corner LU = Corner::leftUpper;
constexpr Corner RU = Corner::rightUpper;
constexpr Corner LD = Corner::leftLower;
constexpr Corner RD = Corner::rightLower;

TEST(CornerPosition, MeetsTheWorkAreaEdgesExactly)
{
    // At 15 twips per pixel the far cases sit flush: 1024 × 15 − 990 = 14370 twips, which is pixel
    // 958, and 10620 twips is pixel 708.
    const WorkRect work{0, 0, 1024, 738};
    struct Case {
        Corner corner;
        double top;
        double left;
        int x;
        int y;
    } cases[] = {
        {LU, 0, 0, 0, 0},
        {RU, 0, 14370, 958, 0},
        {LD, 10620, 0, 0, 708},
        {RD, 10620, 14370, 958, 708},
    };
    for (const Case& c : cases) {
        const TwipsPosition p = cornerPosition(c.corner, work, 15, 15);
        EXPECT_DOUBLE_EQ(p.top, c.top) << c.corner;
        EXPECT_DOUBLE_EQ(p.left, c.left) << c.corner;
        EXPECT_EQ(twipsToPixels(p.left, 15), c.x) << c.corner;
        EXPECT_EQ(twipsToPixels(p.top, 15), c.y) << c.corner;
    }
}

TEST(CornerPosition, FollowsAWorkAreaThatDoesNotStartAtZero)
{
    // The third and fourth values are the right and bottom edges, not a size: RD lands at 1024 −
    // 66 = 958 and 768 − 30 = 738, while LU takes the left and top edges 60 and 24.
    const WorkRect work{60, 24, 1024, 768};
    EXPECT_EQ(twipsToPixels(cornerPosition(LU, work, 15, 15).left, 15), 60);
    EXPECT_EQ(twipsToPixels(cornerPosition(LU, work, 15, 15).top, 15), 24);
    EXPECT_EQ(twipsToPixels(cornerPosition(RD, work, 15, 15).left, 15), 958);
    EXPECT_EQ(twipsToPixels(cornerPosition(RD, work, 15, 15).top, 15), 738);
}

TEST(CornerPosition, UsesEachAxisOwnScaleAt120Dpi)
{
    const WorkRect work{0, 0, 1280, 1024};
    const TwipsPosition p = cornerPosition(RD, work, 12, 12);
    EXPECT_DOUBLE_EQ(p.left, 12 * 1280 - 990);
    EXPECT_EQ(twipsToPixels(p.left, 12), 1198);  // 1197.5 goes to the even neighbour
    EXPECT_EQ(twipsToPixels(p.top, 12), 986);    // 985.5 likewise
}

// Vertical keeps the side and swaps top and bottom, horizontal keeps the height and swaps the
// sides, and diagonal swaps both.
TEST(AvoidanceTable, IsKeyedOnTheHomeCorner)
{
    using enum Avoidance;
    struct Case {
        Avoidance mode;
        Corner home;
        Corner target;
    } cases[] = {
        {vertical, LU, LD},   {vertical, RU, RD},   {vertical, LD, LU},   {vertical, RD, RU},
        {horizontal, LU, RU}, {horizontal, RU, LU}, {horizontal, LD, RD}, {horizontal, RD, LD},
        {diagonal, LU, RD},   {diagonal, RU, LD},   {diagonal, LD, RU},   {diagonal, RD, LU},
    };
    for (const Case& c : cases)
        EXPECT_EQ(avoidanceCorner(c.home, c.mode), c.target) << c.mode << " " << c.home;
    for (const Corner home : {LU, RU, LD, RD})
        EXPECT_EQ(avoidanceCorner(home, Avoidance::none), std::nullopt) << home;
}

// A pointer exactly on both midlines still counts as inside every home quarter; one pixel past a
// midline, away from home, counts as gone.
TEST(ReturnRule, StrictAgainstTheMidlines)
{
    const WorkRect work{0, 0, 1024, 738};  // midlines 512 and 369
    struct Case {
        Corner home;
        ScreenPoint pointer;
        bool left;
    } cases[] = {
        {LU, {512, 369}, false}, {LU, {513, 10}, true},   {LU, {10, 370}, true},
        {LU, {30, 15}, false},   {RU, {512, 369}, false}, {RU, {511, 0}, true},
        {RU, {1000, 370}, true}, {LD, {512, 369}, false}, {LD, {0, 368}, true},
        {LD, {513, 700}, true},  {RD, {512, 369}, false}, {RD, {511, 700}, true},
        {RD, {1000, 368}, true}, {RD, {900, 600}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointerLeftHomeQuarter(c.home, work, c.pointer), c.left)
            << c.home << " " << c.pointer.x << "," << c.pointer.y;
}

TEST(ReturnRule, OddSumsAndShiftedWorkAreas)
{
    // (0 + 1023) / 2 stays 511.5 and is not truncated, so 511 is still inside and only 512 is past
    // it.
    EXPECT_FALSE(pointerLeftHomeQuarter(LU, {0, 0, 1023, 738}, {511, 0}));  // midX 511.5
    EXPECT_TRUE(pointerLeftHomeQuarter(LU, {0, 0, 1023, 738}, {512, 0}));
    EXPECT_FALSE(pointerLeftHomeQuarter(LU, {60, 0, 1024, 738}, {542, 0}));  // midX 542
    EXPECT_TRUE(pointerLeftHomeQuarter(LU, {60, 0, 1024, 738}, {543, 0}));
    // For RU the home quarter lies right of the midline at 542, so 541 is already out.
    EXPECT_TRUE(pointerLeftHomeQuarter(RU, {60, 0, 1024, 738}, {541, 0}));
}

// Each time the counter comes home unseen and finds the pointer on itself, it waits twice as
// long out of sight before it tries again, up to a longest wait; a sight of the pointer away
// from the counter brings the first wait back.
TEST(ReturnWatch, WaitOutOfSightDoublesAfterEachJumpAwayUpToALongestWait)
{
    const WorkRect work{0, 0, 1024, 738};
    const PointerReading unseen{{300, 300}, true};
    const PointerReading onCounter{{10, 10}, false};
    ReturnWatch watch;
    // Counts the whileAvoiding calls up to and including the first that is not stay, so a result
    // of 4 means three stays and then a move.
    const auto ticksToGoHome = [&] {
        int ticks = 1;
        while (watch.whileAvoiding(LU, work, unseen) == ReturnWatch::Step::stay)
            ++ticks;
        return ticks;
    };
    // The last two rounds both give 32: the wait doubles from 4 after each jump away but stops at
    // 32.
    for (const int wait : {4, 8, 16, 32, 32}) {
        EXPECT_EQ(ticksToGoHome(), wait);
        EXPECT_EQ(watch.atHome(onCounter, true), ReturnWatch::Step::avoidAgain);
    }
    EXPECT_EQ(ticksToGoHome(), 32);
    // Seeing the pointer away from home ends the doubling: whileAvoiding answers goHome at once,
    // and the next wait starts again at 4.
    EXPECT_EQ(watch.atHome({{600, 500}, false}, false), ReturnWatch::Step::stay);
    EXPECT_EQ(watch.whileAvoiding(LU, work, {{600, 500}, false}), ReturnWatch::Step::goHome);
    EXPECT_EQ(ticksToGoHome(), 4);
}

} // namespace
} // namespace zok
