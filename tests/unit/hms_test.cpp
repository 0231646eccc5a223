#include "core/hms.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

Hms hms(int h, int m, int s)
{
    return {std::uint8_t(h), std::uint8_t(m), std::uint8_t(s)};
}

ClockDigits digitsOf(int h, int m, int s)
{
    return {h / 10, h % 10, m / 10, m % 10, s / 10, s % 10};
}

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

// Midnight passes as the next second of 23:59:59 (or of itself), never as a jump's landing.
TEST(ClockRule, AcceptsStillnessAndOneSecondOnly)
{
    struct Case {
        int prev;
        int now;
        bool accepted;
    } cases[] = {
        {86399, 0, true}, {5000, 0, false}, {0, 0, true}, {100, 101, true}, {100, 100, true}, {0, 1, true},
        {100, 102, false}, {100, 99, false}, {0, 86399, false}, {86398, 86399, true}, {86399, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clockReadingAccepted(c.prev, c.now), c.accepted) << c.prev << " -> " << c.now;
}

TEST(ClockRule, ShiftsTheDetonationOnlyForAChangeOfTheUtcOffset)
{
    struct Case {
        ClockReading prev;
        ClockReading now;
        std::optional<int> shift;
    } cases[] = {
        {{hms(12, 0, 0), 3600}, {hms(12, 0, 1), 3600}, 0},
        {{hms(2, 59, 59), 7200}, {hms(2, 0, 0), 3600}, -3600},
        {{hms(2, 59, 59), 7200}, {hms(2, 59, 59), 7200}, 0},
        {{hms(2, 59, 59), 7200}, {hms(2, 0, 1), 3600}, std::nullopt},
        {{hms(1, 59, 59), 3600}, {hms(3, 0, 0), 7200}, 3600},
        {{hms(1, 59, 59), 3600}, {hms(3, 0, 0), 3600}, std::nullopt},
        {{hms(23, 59, 59), -18000}, {hms(0, 0, 0), -18000}, 0},
        {{hms(0, 30, 0), 0}, {hms(5, 30, 0), 18000}, 18000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(timeText(c.prev.time) + " -> " + timeText(c.now.time));
        EXPECT_EQ(detonationShift(c.prev, c.now), c.shift);
    }
}

TEST(Shifted, WrapsAroundTheDay)
{
    EXPECT_EQ(shifted(hms(3, 0, 29), -3600), hms(2, 0, 29));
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
