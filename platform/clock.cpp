#include "platform/real.h"

#include <ctime>

namespace zok {

// The digit rows need hour, minute and second whatever the locale's own
// time format is (12-hour forms included), so the form is fixed.
QString Clock::text()
{
    return QString::fromStdString(timeText(now().time));
}

// One reading of the real-time clock, converted once. The time zone is looked at again once a
// second rather than at every reading: it seldom changes, and looking reads the zone's file.
ClockReading SystemClock::now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != zoneLookedAt_) {
        ::tzset();
        zoneLookedAt_ = now.tv_sec;
    }
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    return {{static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_min),
             static_cast<std::uint8_t>(local.tm_sec)},
            static_cast<int>(local.tm_gmtoff), static_cast<int>(now.tv_nsec / 1'000'000)};
}

} // namespace zok
