#include "platform/real.h"

#include <ctime>

namespace zok {

// The digit rows need hour, minute and second whatever the locale's own
// time format is (12-hour forms included), so the form is fixed.
QString Clock::text()
{
    return QString::fromStdString(timeText(now().time));
}

// One reading of the real-time clock. The time zone is looked at again, and the second turned
// into local time, once a second rather than at every reading: the zone seldom changes, and
// looking reads its file; readings within one second share the conversion.
ClockReading SystemClock::now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != zoneLookedAt_) {
        ::tzset();
        ::localtime_r(&now.tv_sec, &local_);
        zoneLookedAt_ = now.tv_sec;
    }
    return {{static_cast<std::uint8_t>(local_.tm_hour), static_cast<std::uint8_t>(local_.tm_min),
             static_cast<std::uint8_t>(local_.tm_sec)},
            static_cast<int>(local_.tm_gmtoff), static_cast<int>(now.tv_nsec / 1'000'000)};
}

} // namespace zok
