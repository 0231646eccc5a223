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

int wrappedToDay(int seconds)
{
    return (seconds % secondsPerDay + secondsPerDay) % secondsPerDay;
}

} // namespace

// A tick sees every second about three times, so only a step of zero or one second is
// ordinary, the step from 23:59:59 to 00:00:00 included. Any other step, a jump that lands
// on midnight too, is a change of the clock.
bool clockReadingAccepted(int prevSeconds, int nowSeconds)
{
    return wrappedToDay(nowSeconds - prevSeconds) <= 1;
}

// Summer time moves the local clock by the change of its UTC offset while time itself goes on:
// such a step is ordinary when UTC moved by zero or one second, and the detonation time moves
// with the offset so that the count still lasts the time that was set. None: the clock changed.
std::optional<int> detonationShift(ClockReading prev, ClockReading now)
{
    const int prevUtc = wrappedToDay(secondsOfDay(prev.time) - prev.utcOffset);
    const int nowUtc = wrappedToDay(secondsOfDay(now.time) - now.utcOffset);
    if (!clockReadingAccepted(prevUtc, nowUtc))
        return std::nullopt;
    return now.utcOffset - prev.utcOffset;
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
