#include "core/tick.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zok {
namespace {

Hms hms(int h, int m, int s)
{
    return {std::uint8_t(h), std::uint8_t(m), std::uint8_t(s)};
}

// A count of kibaku whose previous tick read lasttime, home in the upper left of a 1024 x 738 work area.
TickInput countTo(Hms kibaku, Hms lasttime, int utcOffset = 0)
{
    TickInput input;
    input.kibaku = kibaku;
    input.count.lasttime = lasttime;
    input.count.utcOffset = utcOffset;
    input.homeCorner = Corner::leftUpper;
    input.workArea = {0, 0, 1024, 738};
    return input;
}

// The reading of a tick that comes that many milliseconds after the previous one.
TickResult tickAt(TickInput input, Hms now, int utcOffset = 0, int millisecond = 0, std::int64_t passed = 300)
{
    input.clock = {now, utcOffset, millisecond, input.count.sinceBoot + passed};
    return countdownTick(input);
}

// A counter that reads the desktop as the tick asks and carries its results over to the next
// tick. It stands at 0,0, 66 x 30 when at home.
struct Counter {
    TickInput input = countTo(hms(10, 0, 0), hms(9, 0, 0));
    std::optional<ScreenPoint> pointer = ScreenPoint{0, 0};
    bool pointerOutOfSight = false;
    int pointerReads = 0;

    TickResult tick()
    {
        const DesktopReadings needed = desktopReadingsNeeded(input.count, input.avoiding);
        input.pointer.reset();
        input.pointerOnCounter = false;
        if (needed.pointer && pointer) {
            ++pointerReads;
            input.pointer = PointerReading{*pointer, pointerOutOfSight};
            input.pointerOnCounter = !input.avoiding && pointer->x >= 0 && pointer->x < 66 && pointer->y >= 0 &&
                                     pointer->y < 30;
        }
        input.clock = {input.count.lasttime};
        const TickResult result = countdownTick(input);
        input.count = result.count;
        input.kibaku = result.kibaku;
        if (result.move == CounterMove::home)
            input.avoiding = false;
        else if (result.move == CounterMove::avoidAgain)
            input.avoiding = true;
        return result;
    }
};

TEST(Tick, ClockChangeEndsTheCountAndChangesNothing)
{
    struct Case {
        Hms last;
        Hms now;
        bool ends;
    } cases[] = {
        {hms(12, 0, 0), hms(12, 0, 2), true},   {hms(12, 0, 0), hms(11, 59, 59), true},
        {hms(0, 0, 0), hms(23, 59, 59), true},  {hms(12, 0, 0), hms(12, 0, 1), false},
        {hms(12, 0, 0), hms(12, 0, 0), false},  {hms(23, 59, 59), hms(0, 0, 0), false},
        // Midnight is let through only as the next second, like any other second.
        {hms(15, 30, 0), hms(0, 0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(timeText(c.last) + " to " + timeText(c.now));
        TickInput input = countTo(hms(13, 0, 0), c.last);
        input.statusWindowOpen = true;
        const TickResult result = tickAt(input, c.now);
        EXPECT_EQ(result.endForClockChange, c.ends);
        EXPECT_EQ(result.refreshStatusWindow, !c.ends);
        if (c.ends) {
            EXPECT_EQ(result.count.lasttime, c.last) << "lasttime must not move on a clock change";
            EXPECT_EQ(result.kibaku, hms(13, 0, 0));
        }
    }
}

// The tooltip, lasttime and the remaining time all come from the one reading.
TEST(Tick, ATickShowsTheReadingAndWhatRemains)
{
    TickInput input = countTo(hms(10, 0, 0), hms(9, 0, 0));
    input.statusWindowOpen = true;
    const TickResult result = tickAt(input, hms(9, 0, 1));
    EXPECT_FALSE(result.endForClockChange);
    EXPECT_EQ(result.count.lasttime, hms(9, 0, 1));
    EXPECT_EQ(result.tooltipTime, hms(9, 0, 1));
    EXPECT_EQ(result.nokori, hms(0, 59, 59));
    EXPECT_EQ(result.count.band, Band::Y);
    EXPECT_TRUE(result.refreshStatusWindow);
    EXPECT_FALSE(result.colonShown);  // 59 is odd
    EXPECT_EQ(result.background, 2);
    EXPECT_EQ(result.move, CounterMove::stay);
    EXPECT_FALSE(result.aimNextTick);
    EXPECT_FALSE(result.readyExplosion);
    EXPECT_FALSE(result.detonate);
}

// The band follows the hours and minutes; the colon shows on even seconds; the background takes
// a thick edge on odd seconds and a black ground while avoiding.
TEST(Tick, BandColonAndBackgroundFollowTheRemainingTime)
{
    struct Case {
        Hms remaining;
        bool avoiding;
        Band band;
        bool colon;
        int background;
    } cases[] = {
        {hms(1, 0, 0), false, Band::G, true, 0},   {hms(0, 59, 59), false, Band::Y, false, 2},
        {hms(0, 1, 0), false, Band::Y, true, 0},   {hms(0, 0, 59), false, Band::R, false, 2},
        {hms(0, 0, 0), false, Band::R, true, 0},   {hms(23, 59, 59), false, Band::G, false, 2},
        {hms(0, 0, 30), true, Band::R, true, 1},   {hms(0, 0, 31), true, Band::R, false, 3},
    };
    const Hms now = hms(12, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(timeText(c.remaining) + (c.avoiding ? " avoiding" : ""));
        TickInput input = countTo(shifted(now, secondsOfDay(c.remaining)), now);
        input.avoiding = c.avoiding;
        input.pointer = PointerReading{{0, 0}};
        const TickResult result = tickAt(input, now);
        EXPECT_EQ(result.nokori, c.remaining);
        EXPECT_EQ(result.count.band, c.band);
        EXPECT_EQ(result.colonShown, c.colon);
        EXPECT_EQ(result.background, c.background);
    }
}

TEST(Tick, MidnightPassesAndTheCountKeepsFalling)
{
    TickInput input = countTo(hms(0, 0, 30), hms(23, 59, 58));
    const std::pair<Hms, Hms> ticks[] = {
        {hms(23, 59, 59), hms(0, 0, 31)}, {hms(0, 0, 0), hms(0, 0, 30)}, {hms(0, 0, 1), hms(0, 0, 29)}};
    for (const auto& [now, remaining] : ticks) {
        const TickResult result = tickAt(input, now);
        EXPECT_FALSE(result.endForClockChange) << timeText(now);
        EXPECT_EQ(result.nokori, remaining) << timeText(now);
        input.count = result.count;
    }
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
        {"autumn, the same second", {hms(2, 59, 59), cest}, {hms(2, 59, 59), cest}, hms(3, 0, 29), hms(3, 0, 29),
         hms(0, 0, 30)},
        {"spring, the second after", {hms(1, 59, 59), cet}, {hms(3, 0, 0), cest}, hms(2, 0, 29), hms(3, 0, 29),
         hms(0, 0, 29)},
        {"spring, across midnight of the count", {hms(1, 59, 59), cet}, {hms(3, 0, 0), cest}, hms(23, 30, 0),
         hms(0, 30, 0), hms(21, 30, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TickResult result =
            tickAt(countTo(c.kibaku, c.last.time, c.last.utcOffset), c.now.time, c.now.utcOffset);
        EXPECT_FALSE(result.endForClockChange);
        EXPECT_EQ(result.kibaku, c.movedKibaku);
        EXPECT_EQ(result.nokori, c.nokori);
        EXPECT_EQ(result.count.lasttime, c.now.time);
        EXPECT_EQ(result.count.utcOffset, c.now.utcOffset);
    }
}

// A tick that comes late, after a stall or a suspend, goes on with what remains; a zero that
// passed meanwhile detonates at once instead of wrapping to the next day's count. A clock
// that moved on by more or less than the time that passed was changed.
TEST(Tick, AfterAStallTheCountGoesOnOrDetonatesAtOnce)
{
    constexpr std::int64_t hour = 3'600'000;
    struct Case {
        const char* name;
        Hms last;
        Hms now;
        std::int64_t passed;
        bool ends;
        Hms nokori;
    } cases[] = {
        {"stopped for 3 s", hms(21, 9, 0), hms(21, 9, 3), 3000, false, hms(0, 1, 6)},
        {"suspended for an hour", hms(20, 0, 0), hms(21, 0, 0), hour, false, hms(0, 10, 9)},
        {"stalled onto the zero second", hms(21, 10, 7), hms(21, 10, 9), 2000, false, hms(0, 0, 0)},
        {"stalled across the zero second", hms(21, 10, 8), hms(21, 10, 11), 3000, false, hms(0, 0, 0)},
        {"suspended past zero by hours", hms(21, 0, 0), hms(23, 0, 0), 2 * hour, false, hms(0, 0, 0)},
        {"suspended past zero by a day", hms(21, 10, 0), hms(21, 10, 5), 24 * hour + 5000, false, hms(0, 0, 0)},
        {"the clock set forward during a stall", hms(21, 9, 0), hms(21, 9, 10), 3000, true, {}},
        {"the clock held back during a stall", hms(21, 9, 0), hms(21, 9, 0), 3000, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickInput input = countTo(hms(21, 10, 9), c.last);
        input.count.millisecond = 400;
        input.count.sinceBoot = 50'000;
        input.statusWindowOpen = true;
        const TickResult result = tickAt(input, c.now, 0, 400, c.passed);
        EXPECT_EQ(result.endForClockChange, c.ends);
        if (c.ends)
            continue;
        const bool zero = c.nokori == Hms{};
        EXPECT_EQ(result.nokori, c.nokori);
        EXPECT_EQ(result.detonate, zero);
        EXPECT_EQ(result.closeStatusWindow, zero);
        EXPECT_EQ(result.count.lasttime, c.now);
        EXPECT_EQ(result.count.sinceBoot, 50'000 + c.passed);
        EXPECT_EQ(result.tooltipTime, c.now);
    }
}

// A change of the offset together with a jump of the clock itself is a clock change.
TEST(Tick, AnOffsetChangeWithAJumpOfTheClockEnds)
{
    const TickResult result = tickAt(countTo(hms(3, 10, 0), hms(2, 59, 59), 7200), hms(2, 0, 5), 3600);
    EXPECT_TRUE(result.endForClockChange);
    EXPECT_EQ(result.kibaku, hms(3, 10, 0));
}

// Zero detonates after showing red 00:00 with the colon; the status window is refreshed and
// closed only when it is open. An unreadable pointer postpones the return but never the
// detonation.
TEST(Tick, ZeroDetonates)
{
    struct Case {
        const char* name;
        Hms now;
        bool statusOpen;
        bool avoiding;
        bool detonates;
        int background;
    } cases[] = {
        {"zero, status open", hms(21, 10, 9), true, false, true, 0},
        {"zero, status closed", hms(21, 10, 9), false, false, true, 0},
        {"zero, avoiding, pointer unreadable", hms(21, 10, 9), false, true, true, 1},
        {"a second before, status open", hms(21, 10, 8), true, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickInput input = countTo(hms(21, 10, 9), c.now);
        input.statusWindowOpen = c.statusOpen;
        input.avoiding = c.avoiding;
        const TickResult result = tickAt(input, c.now);
        EXPECT_EQ(result.detonate, c.detonates);
        EXPECT_EQ(result.refreshStatusWindow, c.statusOpen);
        EXPECT_EQ(result.closeStatusWindow, c.statusOpen && c.detonates);
        EXPECT_EQ(result.move, CounterMove::stay);
        EXPECT_EQ(result.background, c.background);
        if (c.detonates) {
            EXPECT_EQ(result.nokori, hms(0, 0, 0));
            EXPECT_EQ(result.count.band, Band::R);
            EXPECT_TRUE(result.colonShown);
        }
    }
}

// Only the tick that finds one second left waits for the clock's next second, whatever the
// phase of the ticks within the second, and readies the explosion window meanwhile.
TEST(Tick, TheLastSecondAimsTheNextTickAtTheTurnOfTheSecond)
{
    struct Case {
        Hms now;
        int millisecond;
        std::optional<int> aimedAt;  // none: the usual interval
    } cases[] = {
        {hms(21, 10, 8), 100, 902},         {hms(21, 10, 8), 500, 502}, {hms(21, 10, 8), 900, 102},
        {hms(21, 10, 7), 500, std::nullopt}, {hms(21, 10, 9), 500, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(timeText(c.now) + "." + std::to_string(c.millisecond));
        const TickResult result = tickAt(countTo(hms(21, 10, 9), c.now), c.now, 0, c.millisecond);
        EXPECT_EQ(result.aimNextTick, c.aimedAt);
        EXPECT_EQ(result.readyExplosion, c.aimedAt.has_value());
    }
}

TEST(Tick, AvoidingCounterReturnsOnceThePointerLeavesTheHomeQuarter)
{
    TickInput input = countTo(hms(10, 0, 0), hms(9, 0, 0));
    input.avoiding = true;
    input.pointer = PointerReading{{512, 369}};
    TickResult result = tickAt(input, hms(9, 0, 0));
    EXPECT_EQ(result.background, 1);
    EXPECT_EQ(result.move, CounterMove::stay);

    input.count = result.count;
    input.pointer = PointerReading{{513, 10}};
    result = tickAt(input, hms(9, 0, 1));
    EXPECT_EQ(result.background, 3);  // shown before the move home, which shows the plain one
    EXPECT_EQ(result.move, CounterMove::home);
}

// Where the display sees the pointer only over its own windows (Xwayland), the counter goes
// home after a while without sight of the pointer, and away again when it then finds the
// pointer on itself. Each reading is one tick: i seen in the home quarter, o seen outside it,
// c seen on the counter at home, u out of sight (last seen in the home quarter), x unreadable.
// Each outcome: H home, A away again.
TEST(Tick, ReturnRuleWithThePointerInAndOutOfSight)
{
    struct Case {
        const char* readings;
        const char* outcomes;
    } cases[] = {
        {"iiiiiiiiiiii", "............"},   // in sight in the home quarter: away for good
        {"iiio", "...H"},                   // in sight leaving the quarter: home at once
        {"uuuu", "...H"},                   // out of sight: home after four ticks
        {"uuuiuuuu", ".......H"},           // a sight of the pointer starts the wait again
        {"uuxuu", "....H"},                 // an unreadable pointer neither counts nor resets
        {"uuuuc", "...HA"},                 // on the counter just after an unseen return
        {"uuuucuuuuuuuu", "...HA.......H"}, // and then waits twice as long
        {"uuuuxc", "...H.A"},
        {"uuuuuuuuc", "...H....."},         // too late: the pointer came to the counter by itself
        {"uuuuuuuuiuuuu", "...H........."}, // at home, no more looking: nothing more happens
        {"iiiiciiii", "........."},         // seen returns never look for the pointer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readings);
        Counter counter;
        counter.input.avoiding = true;
        std::string outcomes;
        for (const char* reading = c.readings; *reading; ++reading) {
            counter.pointerOutOfSight = *reading == 'u';
            counter.pointer = *reading == 'x'   ? std::nullopt
                              : *reading == 'o' ? std::optional(ScreenPoint{600, 500})
                              : *reading == 'c' ? std::optional(ScreenPoint{10, 10})
                                                : std::optional(ScreenPoint{300, 300});
            const CounterMove move = counter.tick().move;
            outcomes += move == CounterMove::home ? 'H' : move == CounterMove::avoidAgain ? 'A' : '.';
        }
        EXPECT_EQ(outcomes, c.outcomes);
    }
}

// At home the desktop is left alone but for the pointer in the few ticks after an unseen return.
TEST(Tick, TheDesktopIsReadOnlyWhileAvoidingOrLookingForThePointer)
{
    Counter counter;
    counter.tick();
    counter.tick();
    EXPECT_EQ(counter.pointerReads, 0);
    EXPECT_FALSE(desktopReadingsNeeded(counter.input.count, false).workArea);
    EXPECT_TRUE(desktopReadingsNeeded(counter.input.count, true).workArea);

    counter.input.avoiding = true;
    counter.pointerOutOfSight = true;
    while (counter.tick().move != CounterMove::home) {
    }
    EXPECT_FALSE(desktopReadingsNeeded(counter.input.count, false).workArea);
    counter.pointerReads = 0;
    for (int i = 0; i < ReturnWatch::lookAfterReturn + 2; ++i)
        counter.tick();
    EXPECT_EQ(counter.pointerReads, ReturnWatch::lookAfterReturn);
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
