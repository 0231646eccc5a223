#pragma once

class QSize;
class QWidget;

namespace zok {

class Desktop;

// A fixed single border without minimise and maximise buttons and the program icon.
// An invalid client size leaves the size to the window's layout.
void makeFixedDialogWindow(QWidget* window, const QSize& clientSize);

// Centres the window's frame on the work area when it first shows: placed by the frame the
// window manager is to put around it, before it maps, so that it comes up in its place.
void centreWhenShown(QWidget* window, Desktop& desktop);

} // namespace zok
