#pragma once

class QSize;
class QWidget;

namespace zok {

// A fixed single border without minimise and maximise buttons, the given client size,
// and the program icon.
void makeFixedDialogWindow(QWidget* window, const QSize& clientSize);

// Centres the window's frame on the primary screen.
void centreOnScreen(QWidget* window);

} // namespace zok
