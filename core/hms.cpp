#include "core/hms.h"

namespace zok {

TensUnits tensUnits(int value)
{
    return {value / 10, value % 10};
}

int secondsOfDay(Hms t)
{
    return 3600 * t.h + 60 * t.m + t.s;
}

Hms detonationSum(int hours, int minutes, int seconds, const ClockDigits& now)
{
    int carry = 0;
    int s = seconds + 10 * now[4] + now[5];
    if (s > 59) {
        s -= 60;
        carry = 1;
    }
    int m = carry + minutes + 10 * now[2] + now[3];
    carry = 0;
    if (m > 59) {
        m -= 60;
        carry = 1;
    }
    int h = carry + hours + 10 * now[0] + now[1];
    if (h > 23)
        h -= 24;
    return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(s)};
}

Hms remainingDifference(Hms kibaku, Hms lasttime)
{
    int borrow = 0;
    int s = kibaku.s - lasttime.s;
    if (s < 0) {
        s += 60;
        borrow = 1;
    }
    int m = kibaku.m - lasttime.m - borrow;
    borrow = 0;
    if (m < 0) {
        m += 60;
        borrow = 1;
    }
    int h = kibaku.h - lasttime.h - borrow;
    if (h < 0)
        h += 24;
    return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(s)};
}

namespace {

constexpr int secondsPerDay = 86400;
constexpr std::int64_t millisecondsPerDay = 1000LL * secondsPerDay;
// How far the wall clock may stray from the time that passed between two readings.
constexpr std::int64_t clockTolerance = 1000;

int wrappedToDay(int seconds)
{
    return (seconds % secondsPerDay + secondsPerDay) % secondsPerDay;
}

// The same time of day, within half a day either side of zero.
std::int64_t nearestToZero(std::int64_t milliseconds)
{
    const std::int64_t ofDay = (milliseconds % millisecondsPerDay + millisecondsPerDay) % millisecondsPerDay;
    return ofDay > millisecondsPerDay / 2 ? ofDay - millisecondsPerDay : ofDay;
}

std::int64_t utcMillisecondOfDay(ClockReading reading)
{
    return 1000LL * wrappedToDay(secondsOfDay(reading.time) - reading.utcOffset) + reading.millisecond;
}

std::int64_t floorDivided(std::int64_t dividend, std::int64_t divisor)
{
    const std::int64_t quotient = dividend / divisor;
    return dividend % divisor < 0 ? quotient - 1 : quotient;
}

} // namespace

// The wall clock may step by what really passed, give or take a second: a tick that comes late
// (a busy or stopped process, a suspended computer) goes on counting, and midnight passes as
// any other second. Any other step, a jump that lands on midnight too, is a change of the
// clock. Summer time moves the local clock by the change of its UTC offset while UTC goes on:
// the detonation time moves with the offset, so that the count still lasts the time that was
// set. The times of day tell the step only up to whole days; the time that passed tells how many.
std::optional<ClockStep> clockStep(ClockReading prev, ClockReading now)
{
    const std::int64_t passed = now.sinceBoot - prev.sinceBoot;
    const std::int64_t stray = nearestToZero(utcMillisecondOfDay(now) - utcMillisecondOfDay(prev) - passed);
    if (stray < -clockTolerance || stray > clockTolerance)
        return std::nullopt;
    const std::int64_t wallStep = passed + stray;
    return ClockStep{floorDivided(prev.millisecond + wallStep, 1000), now.utcOffset - prev.utcOffset};
}

Hms shifted(Hms t, int seconds)
{
    const int moved = wrappedToDay(secondsOfDay(t) + seconds);
    return {static_cast<std::uint8_t>(moved / 3600), static_cast<std::uint8_t>(moved / 60 % 60),
            static_cast<std::uint8_t>(moved % 60)};
}

// H:mm:ss with the hour unpadded (9:05:07), the form the digit rows are drawn from.
std::string timeText(Hms t)
{
    auto twoDigits = [](int value) { return std::string{char('0' + value / 10), char('0' + value % 10)}; };
    return std::to_string(t.h) + ':' + twoDigits(t.m) + ':' + twoDigits(t.s);
}

Band bandOf(int hours, int minutes)
{
    if (hours != 0)
        return Band::G;
    if (minutes != 0)
        return Band::Y;
    return Band::R;
}

} // namespace zok
