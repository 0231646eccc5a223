#include "platform/real.h"

#include <QTime>

namespace zok {

Hms SystemClock::now()
{
    const QTime t = QTime::currentTime();
    return {static_cast<std::uint8_t>(t.hour()), static_cast<std::uint8_t>(t.minute()),
            static_cast<std::uint8_t>(t.second())};
}

// The digit rows need hour, minute and second whatever the locale's own
// time format is (12-hour forms included), so the form is fixed.
QString SystemClock::text()
{
    return QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
}

} // namespace zok
