#include "support/fakes.h"

namespace zok::test {

QString FakeClock::text()
{
    return QStringLiteral("%1:%2:%3")
        .arg(time.h)
        .arg(time.m, 2, 10, QLatin1Char('0'))
        .arg(time.s, 2, 10, QLatin1Char('0'));
}

} // namespace zok::test
