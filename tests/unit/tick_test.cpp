#include "core/tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace zok {
namespace {

Hms hms(int h, int m, int s)
{
    return {std::uint8_t(h), std::uint8_t(m), std::uint8_t(s)};
}

// Records what the tick asks of the windows, in order.
class RecordingWindow final : public TickWindow {
public:
    std::deque<ClockReading> readings;  // one per clock read; the last one repeats
    bool statusOpen = false;
    bool isAvoiding = false;
    std::optional<ScreenPoint> pointer = ScreenPoint{0, 0};
    std::vector<std::string> calls;
    Band drawnBand = Band::R;
    Hms drawn;
    Hms tooltip;
    int aimedAt = -1;
    bool colonShown = false;
    int background = -1;

    ClockReading readClock() override
    {
        calls.push_back("readClock");
        const ClockReading reading = readings.front();
        if (readings.size() > 1)
            readings.pop_front();
        return reading;
    }
    void endForClockChange() override { calls.push_back("endForClockChange"); }
    void showClockTooltips(Hms time) override
    {
        calls.push_back("tooltips");
        tooltip = time;
    }
    void drawDigits(Band band, Hms nokori) override
    {
        calls.push_back("draw");
        drawnBand = band;
        drawn = nokori;
    }
    bool statusWindowOpen() override { return statusOpen; }
    void refreshStatusWindow(Band, Hms, Hms) override { calls.push_back("refreshStatus"); }
    void showColonAndBackground(bool shown, int index) override
    {
        calls.push_back("blink");
        colonShown = shown;
        background = index;
    }
    bool avoiding() override { return isAvoiding; }
    std::string_view homeCorner() override { return "LU"; }
    WorkRect queryWorkArea() override
    {
        calls.push_back("workArea");
        return {0, 0, 1024, 738};
    }
    std::optional<ScreenPoint> pointerPosition() override
    {
        calls.push_back("pointer");
        return pointer;
    }
    void returnHome() override
    {
        calls.push_back("returnHome");
        isAvoiding = false;
    }
    void aimNextTick(int milliseconds) override
    {
        calls.push_back("aim");
        aimedAt = milliseconds;
    }
    void readyExplosion() override { calls.push_back("ready"); }
    void stopTimer() override { calls.push_back("stopTimer"); }
    void closeStatusWindow() override { calls.push_back("closeStatus"); }
    void disableInput() override { calls.push_back("disable"); }
    void beep() override { calls.push_back("beep"); }
    void showExplosion() override { calls.push_back("explosion"); }
    void saveSettings() override { calls.push_back("save"); }

    bool called(const std::string& name) const
    {
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }
};

struct Count {
    CountState state;
    Hms kibaku;
    Hms nokori;
    RecordingWindow window;

    void tickAt(Hms now, int utcOffset = 0)
    {
        window.readings = {{now, utcOffset}};
        window.calls.clear();
        countdownTick(state, kibaku, nokori, window);
    }
};

TEST(Tick, ClockChangeEndsBeforeAnythingIsDrawn)
{
    struct Case {
        Hms last;
        Hms now;
        bool ends;
    } cases[] = {
        {hms(12, 0, 0), hms(12, 0, 2), true},   {hms(12, 0, 0), hms(11, 59, 59), true},
        {hms(0, 0, 0), hms(23, 59, 59), true},  {hms(12, 0, 0), hms(12, 0, 1), false},
        {hms(12, 0, 0), hms(12, 0, 0), false},  {hms(23, 59, 59), hms(0, 0, 0), false},
        {hms(15, 30, 0), hms(0, 0, 0), true},
    };
    for (const Case& c : cases) {
        Count count;
        count.kibaku = hms(13, 0, 0);
        count.state.lasttime = c.last;
        count.tickAt(c.now);
        EXPECT_EQ(count.window.called("endForClockChange"), c.ends);
        EXPECT_EQ(count.window.called("draw"), !c.ends);
        if (c.ends) {
            EXPECT_EQ(count.state.lasttime, c.last) << "lasttime must not move on a clock change";
        }
    }
}

TEST(Tick, StepsRunInTheirOrder)
{
    Count count;
    count.kibaku = hms(10, 0, 0);
    count.state.lasttime = hms(9, 0, 0);
    count.window.statusOpen = true;
    count.tickAt(hms(9, 0, 1));
    const std::vector<std::string> expected{"readClock", "tooltips", "draw", "refreshStatus", "blink"};
    EXPECT_EQ(count.window.calls, expected);
    EXPECT_EQ(count.state.lasttime, hms(9, 0, 1));
    EXPECT_EQ(count.window.tooltip, hms(9, 0, 1));
    EXPECT_EQ(count.nokori, hms(0, 59, 59));
    EXPECT_EQ(count.state.band, Band::Y);
    EXPECT_FALSE(count.window.colonShown);  // 59 is odd
    EXPECT_EQ(count.window.background, 2);
}

// The check, lasttime, the tooltip and the remaining time all come from one reading.
TEST(Tick, OneReadingServesTheWholeTick)
{
    Count count;
    count.kibaku = hms(10, 0, 0);
    count.state.lasttime = hms(9, 0, 0);
    count.window.readings = {{hms(9, 0, 1)}, {hms(9, 0, 2)}};
    countdownTick(count.state, count.kibaku, count.nokori, count.window);
    EXPECT_EQ(count.state.lasttime, hms(9, 0, 1));
    EXPECT_EQ(count.window.tooltip, hms(9, 0, 1));
    EXPECT_EQ(count.nokori, hms(0, 59, 59));
    EXPECT_EQ(std::count(count.window.calls.begin(), count.window.calls.end(), "readClock"), 1)
        << "the clock is read once a tick";
}

TEST(Tick, MidnightPassesAndTheCountKeepsFalling)
{
    Count count;
    count.kibaku = hms(0, 0, 30);
    count.state.lasttime = hms(23, 59, 58);
    count.tickAt(hms(23, 59, 59));
    EXPECT_EQ(count.nokori, hms(0, 0, 31));
    count.tickAt(hms(0, 0, 0));
    EXPECT_EQ(count.nokori, hms(0, 0, 30));
    count.tickAt(hms(0, 0, 1));
    EXPECT_EQ(count.nokori, hms(0, 0, 29));
    EXPECT_FALSE(count.window.called("endForClockChange"));
}

// Midnight is let through only as the next second, like any other second.
TEST(Tick, AJumpLandingOnMidnightIsAClockChange)
{
    Count count;
    count.kibaku = hms(0, 10, 0);
    count.state.lasttime = hms(15, 0, 0);
    count.tickAt(hms(0, 0, 0));
    EXPECT_TRUE(count.window.called("endForClockChange"));
    EXPECT_FALSE(count.window.called("draw"));
}

// Summer time ends at 03:00 CEST (UTC+2), which becomes 02:00 CET (UTC+1), and begins at 02:00
// CET, which becomes 03:00 CEST: the count goes on, still ends after the time that was set, and
// lasttime is the new local time.
TEST(Tick, SummerTimeChangesMoveTheDetonationTimeWithTheClock)
{
    constexpr int cet = 3600;
    constexpr int cest = 7200;
    struct Case {
        const char* name;
        ClockReading last;
        ClockReading now;
        Hms kibaku;       // set before the change
        Hms movedKibaku;  // after it
        Hms nokori;
    } cases[] = {
        {"autumn, the second after", {hms(2, 59, 59), cest}, {hms(2, 0, 0), cet}, hms(3, 0, 29), hms(2, 0, 29),
         hms(0, 0, 29)},
        {"autumn, the same second", {hms(2, 59, 59), cest}, {hms(2, 59, 59) , cest}, hms(3, 0, 29), hms(3, 0, 29),
         hms(0, 0, 30)},
        {"spring, the second after", {hms(1, 59, 59), cet}, {hms(3, 0, 0), cest}, hms(2, 0, 29), hms(3, 0, 29),
         hms(0, 0, 29)},
        {"spring, across midnight of the count", {hms(1, 59, 59), cet}, {hms(3, 0, 0), cest}, hms(23, 30, 0),
         hms(0, 30, 0), hms(21, 30, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Count count;
        count.kibaku = c.kibaku;
        count.state.lasttime = c.last.time;
        count.state.utcOffset = c.last.utcOffset;
        count.tickAt(c.now.time, c.now.utcOffset);
        EXPECT_FALSE(count.window.called("endForClockChange"));
        EXPECT_EQ(count.kibaku, c.movedKibaku);
        EXPECT_EQ(count.nokori, c.nokori);
        EXPECT_EQ(count.state.lasttime, c.now.time);
        EXPECT_EQ(count.state.utcOffset, c.now.utcOffset);
    }
}

// A change of the offset together with a jump of the clock itself is a clock change.
TEST(Tick, AnOffsetChangeWithAJumpOfTheClockEnds)
{
    Count count;
    count.kibaku = hms(3, 10, 0);
    count.state.lasttime = hms(2, 59, 59);
    count.state.utcOffset = 7200;
    count.tickAt(hms(2, 0, 5), 3600);
    EXPECT_TRUE(count.window.called("endForClockChange"));
    EXPECT_EQ(count.kibaku, hms(3, 10, 0));
}

TEST(Tick, ZeroDetonatesInItsOrderAfterDrawingRedZero)
{
    Count count;
    count.kibaku = hms(21, 10, 9);
    count.state.lasttime = hms(21, 10, 8);
    count.window.statusOpen = true;
    count.tickAt(hms(21, 10, 9));
    const std::vector<std::string> expected{"readClock", "tooltips",    "draw",    "refreshStatus",
                                            "blink",     "stopTimer",   "closeStatus", "disable", "beep",
                                            "explosion", "save"};
    EXPECT_EQ(count.window.calls, expected);
    EXPECT_EQ(count.window.drawnBand, Band::R);
    EXPECT_EQ(count.window.drawn, hms(0, 0, 0));
    EXPECT_TRUE(count.window.colonShown);
    EXPECT_EQ(count.window.background, 0);
}

TEST(Tick, ClosedStatusWindowIsNeitherRefreshedNorClosed)
{
    Count count;
    count.kibaku = hms(21, 10, 9);
    count.state.lasttime = hms(21, 10, 8);
    count.tickAt(hms(21, 10, 9));
    EXPECT_FALSE(count.window.called("refreshStatus"));
    EXPECT_FALSE(count.window.called("closeStatus"));
    EXPECT_TRUE(count.window.called("explosion"));
}

TEST(Tick, AvoidingCounterReturnsOnceThePointerLeavesTheHomeQuarter)
{
    Count count;
    count.kibaku = hms(10, 0, 0);
    count.state.lasttime = hms(9, 0, 0);
    count.window.isAvoiding = true;
    count.window.pointer = ScreenPoint{512, 369};
    count.tickAt(hms(9, 0, 0));
    EXPECT_EQ(count.window.background, 1);
    EXPECT_FALSE(count.window.called("returnHome"));
    count.window.pointer = ScreenPoint{513, 10};
    count.tickAt(hms(9, 0, 1));
    EXPECT_EQ(count.window.background, 3);  // set before the return check
    EXPECT_TRUE(count.window.called("returnHome"));
}

// An unreadable pointer postpones the return but never the detonation.
TEST(Tick, UnreadablePointerAtZeroStillDetonates)
{
    Count count;
    count.kibaku = hms(21, 10, 9);
    count.state.lasttime = hms(21, 10, 8);
    count.window.isAvoiding = true;
    count.window.pointer = std::nullopt;
    count.tickAt(hms(21, 10, 9));
    EXPECT_FALSE(count.window.called("returnHome"));
    EXPECT_TRUE(count.window.called("explosion"));
    EXPECT_EQ(count.window.background, 1);
}

// Only the tick that finds one second left waits for the clock's next second, whatever the
// phase of the ticks within the second, and readies the explosion window meanwhile.
TEST(Tick, TheLastSecondAimsTheNextTickAtTheTurnOfTheSecond)
{
    struct Case {
        Hms now;
        int millisecond;
        int aimedAt;  // -1: the usual interval
    } cases[] = {
        {hms(21, 10, 8), 100, 902}, {hms(21, 10, 8), 500, 502}, {hms(21, 10, 8), 900, 102},
        {hms(21, 10, 7), 500, -1},  {hms(21, 10, 9), 500, -1},
    };
    for (const Case& c : cases) {
        Count count;
        count.kibaku = hms(21, 10, 9);
        count.state.lasttime = c.now;
        count.window.readings = {{c.now, 0, c.millisecond}};
        countdownTick(count.state, count.kibaku, count.nokori, count.window);
        EXPECT_EQ(count.window.aimedAt, c.aimedAt) << timeText(c.now) << "." << c.millisecond;
        EXPECT_EQ(count.window.called("ready"), c.aimedAt != -1) << timeText(c.now) << "." << c.millisecond;
    }
}

TEST(Background, ThinAndThickEdgeAtHomeYellowFrameAndBlackWhileAvoiding)
{
    EXPECT_EQ(backgroundIndex(0, false), 0);
    EXPECT_EQ(backgroundIndex(59, false), 2);
    EXPECT_EQ(backgroundIndex(30, true), 1);
    EXPECT_EQ(backgroundIndex(31, true), 3);
}

} // namespace
} // namespace zok
