#pragma once

class QSize;
class QWidget;

namespace zok {

// A fixed single border without minimise and maximise buttons and the program icon.
// An invalid client size leaves the size to the window's layout.
void makeFixedDialogWindow(QWidget* window, const QSize& clientSize);

// Centres the window's frame on the primary screen.
void centreOnScreen(QWidget* window);

} // namespace zok
