#include "support/fakes.h"

#include <QWidget>

namespace zok::test {

QString FakeClock::text()
{
    return QStringLiteral("%1:%2:%3")
        .arg(time.h)
        .arg(time.m, 2, 10, QLatin1Char('0'))
        .arg(time.s, 2, 10, QLatin1Char('0'));
}

void FakeDesktop::placeWindow(QWidget* window, QPoint topLeft)
{
    window->move(topLeft);
    window->show();
    window->raise();
}

} // namespace zok::test
