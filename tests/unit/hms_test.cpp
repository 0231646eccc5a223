/*
 * Tests the time-of-day arithmetic behind the countdown: adding a duration to the current time,
 * the time left until detonation, the rule that judges two clock readings taken a tick apart, and
 * the small conversions around them. hms builds an Hms value and digitsOf splits a time into the
 * six clock digits that detonationSum takes. utcReading turns a second of the day into a reading
 * with a zero offset, for the clockStep cases. Every table checks wrap-around at midnight
 * alongside ordinary values.
 */
#include "core/hms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace zok {
namespace {

Hms hms(int h, int m, int s)
{
    // Field values up to 59 and hours up to 23 fit in uint8_t, so the casts lose nothing.
    return {std::uint8_t(h), std::uint8_t(m), std::uint8_t(s)};
}

ClockDigits digitsOf(int h, int m, int s)
{
    // Splits each field into tens and units, e.g. 23:50:30 gives 2,3,5,0,3,0.
    return {h / 10, h % 10, m / 10, m % 10, s / 10, s % 10};
}

// Worked example: 23:50:30 + 0:15:45 makes 75 s, which is 15 carry 1; then 50+15+1 = 66 min, which
// is 6 carry 1; then 23+0+1 = 24 h, which wraps to 0, giving 0:06:15.
TEST(DetonationSum, CarriesFromSecondsToHoursAndWrapsAtMidnight)
{
    struct Case {
        Hms now;
        Hms duration;
        Hms expected;
    } cases[] = {
        {hms(23, 50, 30), hms(0, 15, 45), hms(0, 6, 15)},
        {hms(9, 5, 7), hms(1, 0, 0), hms(10, 5, 7)},
        {hms(0, 0, 1), hms(23, 59, 59), hms(0, 0, 0)},
        {hms(23, 59, 59), hms(0, 0, 1), hms(0, 0, 0)},
        {hms(14, 22, 33), hms(0, 0, 0), hms(14, 22, 33)},
        {hms(21, 5, 50), hms(0, 0, 15), hms(21, 6, 5)},
        {hms(21, 5, 7), hms(5, 0, 0), hms(2, 5, 7)},
        {hms(21, 5, 7), hms(0, 5, 0), hms(21, 10, 7)},
        {hms(23, 59, 59), hms(23, 59, 59), hms(23, 59, 58)},
    };
    for (const Case& c : cases) {
        const Hms got = detonationSum(c.duration.h, c.duration.m, c.duration.s, digitsOf(c.now.h, c.now.m, c.now.s));
        EXPECT_EQ(got, c.expected) << int(c.now.h) << ":" << int(c.now.m) << ":" << int(c.now.s) << " + "
                                   << int(c.duration.h) << ":" << int(c.duration.m) << ":" << int(c.duration.s);
    }
}

// Worked example: 0:06:15 − 23:50:31 gives 15−31, borrow, 44 s; then 6−50−1, borrow, 15 min; then
// 0−23−1 = −24, which wraps to 0 h, giving 0:15:44. One second past the target gives 23:59:59, the
// next day's occurrence.
TEST(RemainingDifference, BorrowsAndWrapsForwardToTheNextOccurrence)
{
    struct Case {
        Hms kibaku;
        Hms lasttime;
        Hms expected;
    } cases[] = {
        {hms(0, 6, 15), hms(23, 50, 31), hms(0, 15, 44)},
        {hms(10, 0, 0), hms(10, 0, 0), hms(0, 0, 0)},
        {hms(10, 0, 0), hms(10, 0, 1), hms(23, 59, 59)},
        {hms(0, 0, 0), hms(0, 0, 1), hms(23, 59, 59)},
        {hms(21, 10, 9), hms(21, 5, 9), hms(0, 5, 0)},
        {hms(0, 0, 30), hms(23, 59, 59), hms(0, 0, 31)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(remainingDifference(c.kibaku, c.lasttime), c.expected);
}

// A reading in UTC at that second of the day and millisecond, taken that many milliseconds
// after the computer started.
ClockReading utcReading(int second, int millisecond, std::int64_t sinceBoot)
{
    // For example, second 86399 becomes 23:59:59 and second 3661 becomes 1:01:01.
    return {hms(second / 3600, second / 60 % 60, second % 60), 0, millisecond, sinceBoot};
}

// Between two ticks 300 ms apart the wall clock steps by zero or one second, midnight
// included, never onto it from elsewhere. A tick that comes late, after a stall or a suspend,
// finds the wall clock moved on by the time that passed; a wall clock that strays from that by
// more than a second was changed.
TEST(ClockRule, AcceptsAStepWithinASecondOfTheTimeThatPassed)
{
    constexpr std::int64_t day = 86'400'000;
    struct Case {
        const char* name;
        int prev, prevMs;
        int now, nowMs;
        std::int64_t passed;
        // An expected step counts the seconds the wall clock moved, and it may be negative.
        std::optional<std::int64_t> seconds;  // none: a change of the clock
    } cases[] = {
        {"the next second", 100, 0, 101, 0, 300, 1},
        {"the same second", 100, 0, 100, 0, 300, 0},
        {"midnight", 86399, 0, 0, 0, 300, 1},
        {"the last second of the day", 86398, 0, 86399, 0, 300, 1},
        {"within a second", 100, 900, 101, 200, 300, 1},
        {"forward by two", 100, 0, 102, 0, 300, std::nullopt},
        {"back by one", 100, 0, 99, 0, 300, std::nullopt},
        {"back across midnight", 0, 0, 86399, 0, 300, std::nullopt},
        {"onto midnight", 5000, 0, 0, 0, 300, std::nullopt},
        {"past midnight by two", 86399, 0, 1, 0, 300, std::nullopt},
        {"a second ahead of the time passed", 100, 0, 101, 300, 300, 1},
        {"more than a second ahead", 100, 0, 101, 301, 300, std::nullopt},
        {"a little back, into the second before", 100, 100, 99, 900, 300, -1},
        {"a process stopped for 3 s", 100, 500, 103, 500, 3000, 3},
        {"a stall on a clock that shows whole seconds", 100, 0, 103, 0, 3100, 3},
        {"a stall across midnight", 86000, 250, 400, 250, 800'000, 800},
        {"a suspend of two days and an hour", 100, 0, 3700, 0, 2 * day + 3'600'000, 2 * 86400 + 3600},
        {"the clock set forward during a stall", 100, 0, 110, 0, 3000, std::nullopt},
        {"the clock held back during a stall", 100, 0, 100, 0, 3000, std::nullopt},
        {"a suspend of a day, the clock 5 s behind it", 100, 0, 100, 0, day + 5000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For example, 100.000 to 101.300 is 1300 ms of wall time against 300 ms passed; they
        // differ by exactly 1000 and pass. 101.301 differs by 1001 and fails.
        const std::optional<ClockStep> step =
            clockStep(utcReading(c.prev, c.prevMs, 7000), utcReading(c.now, c.nowMs, 7000 + c.passed));
        EXPECT_EQ(step.has_value(), c.seconds.has_value());
        if (step && c.seconds) {
            EXPECT_EQ(step->seconds, *c.seconds);
            // The offsets are equal in every case here, so the detonation is never shifted.
            EXPECT_EQ(step->shift, 0);
        }
    }
}

// Readings are compared in UTC. For example, 2:59:59 at +7200 is 0:59:59 UTC and 2:00:00 at +3600
// is 1:00:00 UTC, so one second passed and the offset fell by 3600.
TEST(ClockRule, ShiftsTheDetonationOnlyForAChangeOfTheUtcOffset)
{
    struct Case {
        ClockReading prev;
        ClockReading now;
        std::optional<ClockStep> step;
    } cases[] = {
        {{hms(12, 0, 0), 3600}, {hms(12, 0, 1), 3600, 0, 300}, ClockStep{1, 0}},
        {{hms(2, 59, 59), 7200}, {hms(2, 0, 0), 3600, 0, 300}, ClockStep{1, -3600}},
        {{hms(2, 59, 59), 7200}, {hms(2, 59, 59), 7200, 0, 300}, ClockStep{0, 0}},
        {{hms(2, 59, 59), 7200}, {hms(2, 0, 1), 3600, 0, 300}, std::nullopt},
        {{hms(1, 59, 59), 3600}, {hms(3, 0, 0), 7200, 0, 300}, ClockStep{1, 3600}},
        {{hms(1, 59, 59), 3600}, {hms(3, 0, 0), 3600, 0, 300}, std::nullopt},
        {{hms(23, 59, 59), -18000}, {hms(0, 0, 0), -18000, 0, 300}, ClockStep{1, 0}},
        {{hms(0, 30, 0), 0}, {hms(5, 30, 0), 18000, 0, 300}, ClockStep{0, 18000}},
        // Suspended across the end of summer time.
        {{hms(2, 59, 58), 7200}, {hms(2, 0, 8), 3600, 0, 10'000}, ClockStep{10, -3600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(timeText(c.prev.time) + " -> " + timeText(c.now.time));
        EXPECT_EQ(clockStep(c.prev, c.now), c.step);
    }
}

TEST(Shifted, WrapsAroundTheDay)
{
    EXPECT_EQ(shifted(hms(3, 0, 29), -3600), hms(2, 0, 29));
    // −3600 from 0:30 wraps back to 23:30 of the day.
    EXPECT_EQ(shifted(hms(0, 30, 0), -3600), hms(23, 30, 0));
    EXPECT_EQ(shifted(hms(23, 30, 0), 3600), hms(0, 30, 0));
    EXPECT_EQ(shifted(hms(12, 0, 0), 0), hms(12, 0, 0));
}

TEST(TimeText, HourUnpaddedMinutesAndSecondsPadded)
{
    EXPECT_EQ(timeText(hms(9, 5, 7)), "9:05:07");
    EXPECT_EQ(timeText(hms(21, 5, 7)), "21:05:07");
    EXPECT_EQ(timeText(hms(0, 0, 0)), "0:00:00");
}

TEST(SecondsOfDay, CountsFromMidnight)
{
    EXPECT_EQ(secondsOfDay(hms(0, 0, 0)), 0);
    EXPECT_EQ(secondsOfDay(hms(23, 59, 59)), 86399);
    EXPECT_EQ(secondsOfDay(hms(1, 1, 1)), 3661);
}

TEST(Band, HoursThenMinutesDecideSecondsNever)
{
    // Any hour of 1 or more gives G; zero hours with some minutes gives Y; only 0:00 gives R.
    EXPECT_EQ(bandOf(1, 0), Band::G);
    EXPECT_EQ(bandOf(23, 59), Band::G);
    EXPECT_EQ(bandOf(0, 59), Band::Y);
    EXPECT_EQ(bandOf(0, 1), Band::Y);
    EXPECT_EQ(bandOf(0, 0), Band::R);
}

TEST(TensUnits, SplitsTwoDigitFields)
{
    EXPECT_EQ(tensUnits(0).tens, 0);
    EXPECT_EQ(tensUnits(0).units, 0);
    EXPECT_EQ(tensUnits(59).tens, 5);
    EXPECT_EQ(tensUnits(59).units, 9);
    EXPECT_EQ(tensUnits(7).tens, 0);
    EXPECT_EQ(tensUnits(7).units, 7);
}

} // namespace
} // namespace zok
