#include "platform/real.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <utility>

namespace zok {

// The digit rows need hour, minute and second whatever the locale's own
// time format is (12-hour forms included), so the form is fixed.
QString Clock::text()
{
    return QString::fromStdString(timeText(now().time));
}

namespace {

// The file the local zone comes from while TZ is unset.
constexpr char zoneFile[] = "/etc/localtime";

} // namespace

// A zone that TZ names is read once: tzset() reads it again only when TZ itself changes, which
// it does not in a running program.
SystemClock::SystemClock()
    : zoneNamedByTz_(std::getenv("TZ") != nullptr)
{
}

// Whether the zone may have changed since the last look: its file is another one (the user
// chose another zone), or was written, or cannot be read. tzset() tells the same by the same
// file status, at five times the cost, as it also searches the environment for TZ.
bool SystemClock::zoneMayHaveChanged()
{
    if (zoneNamedByTz_)
        return !std::exchange(zoneRead_, true);
    struct stat file {};
    std::optional<ZoneStamp> stamp;
    if (::stat(zoneFile, &file) == 0)
        stamp = ZoneStamp{file.st_dev,          file.st_ino,         file.st_size,        file.st_mtim.tv_sec,
                          file.st_mtim.tv_nsec, file.st_ctim.tv_sec, file.st_ctim.tv_nsec};
    if (zoneRead_ && stamp && stamp == zoneStamp_)
        return false;
    zoneRead_ = true;
    zoneStamp_ = stamp;
    return true;
}

// One reading of the real-time clock, with the boot clock, which goes on through a suspend and
// which no one sets. The time zone is looked at again, and the second turned into local time,
// once a second rather than at every reading: the zone seldom changes, and readings within one
// second share the conversion.
ClockReading SystemClock::now()
{
    timespec now{};
    timespec sinceBoot{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    if (now.tv_sec != zoneLookedAt_) {
        if (zoneMayHaveChanged())
            ::tzset();
        ::localtime_r(&now.tv_sec, &local_);
        zoneLookedAt_ = now.tv_sec;
    }
    return {{static_cast<std::uint8_t>(local_.tm_hour), static_cast<std::uint8_t>(local_.tm_min),
             static_cast<std::uint8_t>(local_.tm_sec)},
            static_cast<int>(local_.tm_gmtoff), static_cast<int>(now.tv_nsec / 1'000'000),
            std::int64_t{sinceBoot.tv_sec} * 1000 + sinceBoot.tv_nsec / 1'000'000};
}

} // namespace zok
