#pragma once

#include <QPoint>

class QWidget;

namespace zok {

// Moves the window there and shows it, without raising it: some managers (xfwm4) take a
// program's raise for a wish to be activated.
void showAt(QWidget* window, QPoint topLeft);

// Shows the window there as a new native window, which the window manager places where it
// asks to be.
void showAsNewWindow(QWidget* window, QPoint topLeft);

// Places the program's windows on X, in the ways of the window manager: where it ignores the
// moves of shown windows, from the first ignored move on every placement shows a new window.
class X11Placement final {
public:
    void place(QWidget* window, QPoint topLeft);

private:
    void takeMovesAsIgnored(QWidget* window, QPoint topLeft);

    // Seen once, for the whole session: the window manager places windows only when they map.
    bool movesIgnored_ = false;
};

} // namespace zok
