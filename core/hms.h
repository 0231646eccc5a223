#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zok {

// A clock time of day or a duration within one day.
struct Hms {
    std::uint8_t h = 0;
    std::uint8_t m = 0;
    std::uint8_t s = 0;
    friend bool operator==(const Hms&, const Hms&) = default;
};

// One reading of the clock: the local time of day and how far local time is ahead of UTC, and
// the time since the computer started, suspends included, which no one sets.
struct ClockReading {
    Hms time;
    int utcOffset = 0;    // seconds
    int millisecond = 0;  // into the second
    std::int64_t sinceBoot = 0;  // milliseconds
    friend bool operator==(const ClockReading&, const ClockReading&) = default;
};

// Which glyph colour a remaining time takes and which fields the counter shows:
// G hours and minutes in green, Y and R minutes and seconds in yellow and red.
enum class Band { G, Y, R };

struct TensUnits {
    int tens;
    int units;
};

// The six digits of a clock time as shown on screen: HH MM SS.
using ClockDigits = std::array<int, 6>;

TensUnits tensUnits(int value);
int secondsOfDay(Hms t);
Hms detonationSum(int hours, int minutes, int seconds, const ClockDigits& now);
Hms remainingDifference(Hms kibaku, Hms lasttime);
// The step from one reading to the next that the clock rule accepts: seconds turned in UTC (a
// suspend's whole days included) and how far the detonation time moves with the UTC offset.
struct ClockStep {
    std::int64_t seconds = 0;
    int shift = 0;
    friend bool operator==(const ClockStep&, const ClockStep&) = default;
};
std::optional<ClockStep> clockStep(ClockReading prev, ClockReading now);
Hms shifted(Hms t, int seconds);
std::string timeText(Hms t);
Band bandOf(int hours, int minutes);

} // namespace zok
