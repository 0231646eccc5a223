/*
 * Tests how one monitor's work area is found from the struts that panels reserve on the root, how
 * a strut is read from its partial or full values, and how device pixels become independent
 * pixels. Table cases pass a monitor, the root size, the struts and an optional work area from the
 * window manager to monitorWorkArea, and compare the whole rectangle.
 */
#include "core/workarea.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace zok {

// Google Test finds this printer by argument-dependent lookup because it sits in WorkRect's
// namespace, so a failed comparison prints the four edges.
void PrintTo(const WorkRect& r, std::ostream* out)
{
    *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// A panel along the bottom edge of the root over the columns first to last, `height`
// pixels above the root's bottom edge, as tint2 reserves it.
Strut bottomPanel(std::int32_t height, std::int32_t first, std::int32_t last)
{
    Strut strut;
    strut.bottom = height;
    strut.bottomStartX = first;
    strut.bottomEndX = last;
    return strut;
}

// As bottomPanel, but for the left edge: `width` pixels in from the root's left over the rows
// first to last; rightPanel and topPanel do the same for their edges.
Strut leftPanel(std::int32_t width, std::int32_t first, std::int32_t last)
{
    Strut strut;
    strut.left = width;
    strut.leftStartY = first;
    strut.leftEndY = last;
    return strut;
}

Strut rightPanel(std::int32_t width, std::int32_t first, std::int32_t last)
{
    Strut strut;
    strut.right = width;
    strut.rightStartY = first;
    strut.rightEndY = last;
    return strut;
}

Strut topPanel(std::int32_t height, std::int32_t first, std::int32_t last)
{
    Strut strut;
    strut.top = height;
    strut.topStartX = first;
    strut.topEndX = last;
    return strut;
}

// Two monitors side by side, 1024x768 at 0,0 and 1280x1024 at 1024,0, on a 2304x1024 root;
// a 30-pixel panel at the bottom of each reserves from the root's bottom edge.
constexpr RootSize sideBySide{2304, 1024};
constexpr WorkRect small{0, 0, 1024, 768};
constexpr WorkRect large{1024, 0, 2304, 1024};
// The small monitor ends at row 768 but the root at 1024, so a panel whose top is at 738 reserves
// 1024 - 738 = 286, leaving 30 pixels of it on the monitor.
const Strut smallPanel = bottomPanel(1024 - 738, 0, 1023);
// The large monitor reaches the root's bottom, so 30 reserved leaves it ending at 994.
const Strut largePanel = bottomPanel(30, 1024, 2303);

// A strut cuts a monitor only where its stretch overlaps it, the deepest reservation on an edge
// wins, a strut that would leave no height is dropped while the others count, and a stretch
// overreaching one column into a neighbour does not count there.
TEST(MonitorWorkArea, EachMonitorLosesOnlyThePanelsOnIt)
{
    struct Case {
        const char* name;
        WorkRect monitor;
        RootSize root;
        std::vector<Strut> struts;
        WorkRect expected;
    };
    // On one screen with four panels: left 10, top 20, right 1024 - 5 = 1019, bottom 768 - 30 =
    // 738; a 324-pixel panel over columns 0 to 500 outweighs the 286-pixel one, leaving 700.
    const Case cases[] = {
        {"small primary, a panel on each", small, sideBySide, {smallPanel, largePanel}, {0, 0, 1024, 738}},
        {"large primary, a panel on each", large, sideBySide, {smallPanel, largePanel}, {1024, 0, 2304, 994}},
        {"large primary, the small one's panel only", large, sideBySide, {smallPanel}, large},
        {"large first and at the left, the small one's panel",
         {1280, 0, 2304, 768}, sideBySide, {bottomPanel(30, 0, 1279), bottomPanel(1024 - 738, 1280, 2303)},
         {1280, 0, 2304, 738}},
        {"no panels", small, sideBySide, {}, small},
        {"a left panel on the left monitor", small, sideBySide, {leftPanel(48, 0, 767)}, {48, 0, 1024, 768}},
        {"a left panel on the left monitor, seen from the right one", large, sideBySide, {leftPanel(48, 0, 767)}, large},
        {"a right panel on the right monitor", large, sideBySide, {rightPanel(40, 0, 1023)}, {1024, 0, 2264, 1024}},
        {"a top panel over both", small, sideBySide, {topPanel(24, 0, 2303)}, {0, 24, 1024, 768}},
        {"the taller of two bottom panels", small, sideBySide, {smallPanel, bottomPanel(1024 - 700, 0, 500)},
         {0, 0, 1024, 700}},
        {"one screen, panels on all four edges", {0, 0, 1024, 768}, {1024, 768},
         {bottomPanel(30, 0, 1023), topPanel(20, 0, 1023), leftPanel(10, 0, 767), rightPanel(5, 0, 767)},
         {10, 20, 1019, 738}},
        {"a strut that would leave nothing is ignored, the others count", small, sideBySide,
         {bottomPanel(1024, 0, 1023), smallPanel}, {0, 0, 1024, 738}},
        // i3bar, which the window manager does not list, gives the end of its stretch one past its monitor.
        {"i3bar at the bottom of the primary", small, sideBySide, {bottomPanel(1024 - 748, 0, 1024)},
         {0, 0, 1024, 748}},
        {"i3bar on the small monitor, seen from the large one", large, sideBySide, {bottomPanel(1024 - 748, 0, 1024)},
         large},
        {"a top bar on the large monitor starting one column early, seen from the small one", small, sideBySide,
         {topPanel(20, 1023, 2303)}, small},
        {"i3bar on each monitor", large, sideBySide, {bottomPanel(1024 - 748, 0, 1024), topPanel(20, 1024, 2304)},
         {1024, 20, 2304, 1024}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(monitorWorkArea(c.monitor, c.root, c.struts, std::nullopt), c.expected) << c.name;
}

// A top bar drawn by the compositor itself reserves no strut of any window; the window manager
// tells of it only in its work area for the whole root.
TEST(MonitorWorkArea, WithoutStrutsTheWindowManagersAreaCoversTheMonitor)
{
    // The manager's area is expected to count only when no strut reserves anything, and only where
    // it overlaps the monitor: {0, 27, 2304, 1000} over the large monitor gives {1024, 27, 2304,
    // 1000}.
    struct Case {
        const char* name;
        WorkRect monitor;
        std::vector<Strut> struts;
        std::optional<WorkRect> managerArea;
        WorkRect expected;
    };
    // The cases expect a default strut to reserve nothing, so the manager's area still applies.
    const Strut nothingReserved{};
    const Case cases[] = {
        {"one screen under a top bar", {0, 0, 1024, 768}, {}, WorkRect{0, 27, 1024, 768}, {0, 27, 1024, 768}},
        {"a window whose strut reserves nothing", small, {nothingReserved}, WorkRect{0, 27, 2304, 1024},
         {0, 27, 1024, 768}},
        {"the part over the primary of two", large, {}, WorkRect{0, 27, 2304, 1000}, {1024, 27, 2304, 1000}},
        {"struts come first, the area of the root is cut by the other monitor's panel", large, {smallPanel},
         WorkRect{0, 0, 2304, 738}, large},
        {"an area beside the monitor is ignored", small, {}, WorkRect{1024, 0, 2304, 1024}, small},
        {"no area at all", small, {}, std::nullopt, small},
    };
    // When a strut reserves something, even off this monitor, the manager's area is not used.
    for (const Case& c : cases)
        EXPECT_EQ(monitorWorkArea(c.monitor, sideBySide, c.struts, c.managerArea), c.expected) << c.name;
}

TEST(StrutOf, PrefersThePartialStrutAndStretchesTheFullOneAlongWholeEdges)
{
    // Read back as index 3, 286, for the bottom width and index 11, 1023, for the end of the
    // bottom stretch.
    const std::uint32_t partial[] = {0, 0, 0, 286, 0, 0, 0, 0, 0, 0, 0, 1023};
    const std::uint32_t full[] = {1, 2, 3, 4};
    const RootSize root{2304, 1024};

    // With both given, the partial values win: left stays 0, not the full strut's 1.
    const std::optional<Strut> fromPartial = strutOf(partial, full, root);
    ASSERT_TRUE(fromPartial);
    EXPECT_EQ(fromPartial->left, 0);
    EXPECT_EQ(fromPartial->bottom, 286);
    EXPECT_EQ(fromPartial->bottomStartX, 0);
    EXPECT_EQ(fromPartial->bottomEndX, 1023);

    // A full strut stretches along the whole root, ending at 1023 and 2303; on the large monitor
    // its 1-pixel left strut lies on the small one, while top 3, right 2304 - 2 = 2302 and bottom
    // 1024 - 4 = 1020 cut it.
    const std::optional<Strut> fromFull = strutOf({}, full, root);
    ASSERT_TRUE(fromFull);
    EXPECT_EQ(fromFull->left, 1);
    EXPECT_EQ(fromFull->right, 2);
    EXPECT_EQ(fromFull->top, 3);
    EXPECT_EQ(fromFull->bottom, 4);
    EXPECT_EQ(fromFull->leftEndY, 1023);
    EXPECT_EQ(fromFull->rightEndY, 1023);
    EXPECT_EQ(fromFull->topEndX, 2303);
    EXPECT_EQ(fromFull->bottomEndX, 2303);
    // A full strut reaches along every monitor's edges.
    EXPECT_EQ(monitorWorkArea(large, root, std::vector{*fromFull}, std::nullopt), (WorkRect{1024, 3, 2302, 1020}))
        << "its left strut lies on the other monitor";

    // Four values in the partial slot give no strut, and neither does an empty pair.
    const std::uint32_t cut[] = {0, 0, 0, 30};
    EXPECT_FALSE(strutOf(cut, {}, root)) << "four values are not a partial strut";
    EXPECT_FALSE(strutOf({}, {}, root));
}

// Edges are measured from the scaling's origin, divided, and put back on it, left and top rounded
// up, right and bottom down: 1843.2 gives 1843; with origin 1024 at ratio 2, right is 1024 + 1280
// / 2 = 1664.
TEST(IndependentPixels, WorkAreaRoundsInwardFromTheScreenOrigin)
{
    struct Case {
        WorkRect device;
        Scaling scaling;
        WorkRect expected;
    };
    // The 1.1 case demands exactly 1000, not 999, though 1.1 has no exact binary form.
    const Case cases[] = {
        {{0, 0, 1024, 738}, {{0, 0}, 1}, {0, 0, 1024, 738}},
        {{0, 0, 1024, 738}, {{0, 0}, 2}, {0, 0, 512, 369}},
        {{0, 0, 1024, 738}, {{0, 0}, 1.25}, {0, 0, 819, 590}},  // 819.2 and 590.4
        {{0, 0, 1024, 738}, {{0, 0}, 1.5}, {0, 0, 682, 492}},   // 682.7
        {{0, 0, 1024, 738}, {{0, 0}, 2.5}, {0, 0, 409, 295}},   // 409.6 and 295.2
        {{1, 1, 1023, 737}, {{0, 0}, 2}, {1, 1, 511, 368}},
        {{1024, 0, 2304, 994}, {{1024, 0}, 2}, {1024, 0, 1664, 497}},
        {{1024, 20, 2304, 994}, {{0, 0}, 1.25}, {820, 16, 1843, 795}},  // 819.2 up, 795.2 down
        {{0, 0, 1100, 770}, {{0, 0}, 1.1}, {0, 0, 1000, 700}},         // exact despite 1.1 in binary
    };
    for (const Case& c : cases)
        EXPECT_EQ(toIndependentPixels(c.device, c.scaling), c.expected) << "ratio " << c.scaling.ratio;
}

// Points round to the nearest, halves up: 511 / 2 = 255.5 gives 256, and (1500 - 1024) / 2 + 1024
// gives 1262.
TEST(IndependentPixels, PointerRoundsToTheNearestAsQtDoes)
{
    struct Case {
        ScreenPoint device;
        Scaling scaling;
        ScreenPoint expected;
    };
    const Case cases[] = {
        {{511, 369}, {{0, 0}, 1}, {511, 369}},
        {{511, 369}, {{0, 0}, 2}, {256, 185}},     // halves go up
        {{510, 368}, {{0, 0}, 2}, {255, 184}},
        {{512, 369}, {{0, 0}, 1.25}, {410, 295}},  // 409.6 and 295.2
        {{1500, 10}, {{1024, 0}, 2}, {1262, 5}},
    };
    for (const Case& c : cases) {
        const ScreenPoint p = toIndependentPixels(c.device, c.scaling);
        // Each coordinate is checked alone so a failure names the device value and ratio.
        EXPECT_EQ(p.x, c.expected.x) << c.device.x << " at " << c.scaling.ratio;
        EXPECT_EQ(p.y, c.expected.y) << c.device.y << " at " << c.scaling.ratio;
    }
}

} // namespace
} // namespace zok
