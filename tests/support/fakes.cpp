/*
 * The fake desktop places a window by moving it there and showing it.
 */
#include "support/fakes.h"

#include <QWidget>

namespace zok::test {

void FakeDesktop::placeWindow(QWidget* window, QPoint topLeft)
{
    window->move(topLeft);
    window->show();
}

} // namespace zok::test
