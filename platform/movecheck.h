#pragma once

#include <QPoint>

#include <functional>

class QWidget;

namespace zok {

// Whether the shown window, just moved, went to topLeft. The window manager answers in its own
// time, so the place is read every 50 ms for half a second before the move counts as ignored;
// then whenIgnored runs. A later check of the same window replaces this one.
void checkMove(QWidget* window, QPoint topLeft, std::function<void()> whenIgnored);

} // namespace zok
