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

// A tick sees every second about three times, so only a step of zero or one
// second is ordinary; midnight is let through whatever came before it.
bool clockReadingAccepted(int prevSeconds, int nowSeconds)
{
    return nowSeconds == 0 || nowSeconds == prevSeconds || nowSeconds - 1 == prevSeconds;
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
