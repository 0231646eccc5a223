#include "platform/real.h"

#include <QDateTime>

namespace zok {

ClockReading SystemClock::now()
{
    const QDateTime local = QDateTime::currentDateTime();
    const QTime t = local.time();
    return {{static_cast<std::uint8_t>(t.hour()), static_cast<std::uint8_t>(t.minute()),
             static_cast<std::uint8_t>(t.second())},
            local.offsetFromUtc(), t.msec()};
}

// The digit rows need hour, minute and second whatever the locale's own
// time format is (12-hour forms included), so the form is fixed.
QString SystemClock::text()
{
    return QString::fromStdString(timeText(now().time));
}

} // namespace zok
