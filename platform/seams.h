#pragma once

#include "core/corner.h"
#include "core/hms.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zok {

// The only reader of the system clock.
class Clock {
public:
    virtual ~Clock() = default;
    // The local time of day with its offset from UTC, from one reading.
    virtual ClockReading now() = 0;
    // The time of day as text, H:mm:ss with the hour unpadded (9:05:07), from one reading.
    QString text();
};

// The only reader of the screen and the pointer. Places and the pointer are in the pixels
// that windows are moved in (Qt's device-independent pixels).
class Desktop {
public:
    virtual ~Desktop() = default;
    // The primary monitor less its panels and taskbars, right and bottom exclusive.
    virtual WorkRect workArea() = 0;
    // Calls the handler, on the event loop, soon after the work area may have changed: the
    // screen's size, the monitors, or what docks and panels reserve. One handler at a time;
    // an empty one stops the calls.
    virtual void onWorkAreaChange(std::function<void()> handler) = 0;
    // Moves the window's upper-left corner there and shows it without activating it; also
    // where the window manager ignores moves of a shown window.
    virtual void placeWindow(QWidget* window, QPoint topLeft) = 0;
    // Keeps place and size and does not activate the window.
    virtual void setAlwaysOnTop(QWidget* window, bool on) = 0;
    // Asks the window manager to leave the window out of the taskbar; call before the first show.
    virtual void keepOutOfTaskbar(QWidget* window) = 0;
    // For a window that only the program places and that never takes the keyboard by itself
    // (the counter); call before the first show. Where the window manager would place it only
    // as it maps, never at 0,0, and give it the keyboard at every map (weston's for Xwayland),
    // or make it larger than it is and centre it (sway's), the window is left out of its hands.
    virtual void keepPlacedByProgram(QWidget* window) = 0;
    // Gives the shown window the keyboard again, after another program's window took it.
    virtual void takeBackKeyboard(QWidget* window) = 0;
    // Centres the window's frame on the work area; call before the window first maps. Where the
    // window manager tells the frame only once the window has mapped, it is centred again then.
    virtual void centre(QWidget* window) = 0;
    // Raises the window and gives it the keyboard, as the user asked for it, also a window that
    // takes no focus by itself. False for a window left out of the window manager's hands,
    // which the compositor gives no keyboard (weston's, sway's).
    virtual bool bringForward(QWidget* window) = 0;
    // Gives the keyboard back to the window that had it before this one of the program took it,
    // when this one has it and the other still shows; under Xwayland also to a native window.
    virtual void giveFocusBack(QWidget* window) = 0;
    // Whether the shown window takes the keyboard when the window manager or a click offers it;
    // its other states (always on top) stay as they are.
    virtual void setTakesFocus(QWidget* window, bool takes) = 0;
    // None when the pointer cannot be read (it is on another screen of the display).
    virtual std::optional<PointerReading> pointerPosition() = 0;
    virtual double twipsPerPixelX() = 0;
    virtual double twipsPerPixelY() = 0;
    // The alarm of the desktop's sound theme, or the X bell where no sound can be played.
    // Returns at once: the sound plays on while the program goes on.
    virtual void beep() = 0;
    // Loads the alarm's sound and reaches the sound server ahead, on a thread of its own, so
    // that beep has only to play it. Returns at once.
    virtual void readyAlarm() = 0;
    // Marks the window as wanting the user (the urgency hint); call before the first show.
    virtual void askForAttention(QWidget* window) = 0;
    // A notification on the desktop where a notification service runs, nothing elsewhere.
    // Returns at once: nothing waits for the session bus.
    virtual void notify(const QString& summary, const QString& body) = 0;
};

// The client area of a window of that size whose frame, with those margins, is centred on the
// area: no larger than the area holds, and never above or left of it.
QRect centredGeometry(const WorkRect& area, QSize clientSize, QMargins frame);

enum class MessageIcon { warning = 48, error = 16, information = 64 };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal box with an OK button only; returns when the user has closed it.
    virtual void message(MessageIcon icon, const QString& caption, const QString& text) = 0;
};

class Help {
public:
    virtual ~Help() = default;
    virtual void showContents(const QString& helpFile) = 0;
    virtual void showTopic(const QString& helpFile, int topic) = 0;
};

class Instance {
public:
    virtual ~Instance() = default;
    // True when no other copy runs on this desktop (X screen); from then on this copy is the one.
    virtual bool claim() = 0;
    virtual void askRunningCopyToComeForward() = 0;
    // What the running copy does when a refused copy asks it to come forward.
    virtual void onComeForwardRequest(std::function<void()> handler) = 0;
};

// Ends the process at once: no window's closing work runs, nothing is saved on the way.
// Callers return right after calling it.
class ProcessEnd {
public:
    virtual ~ProcessEnd() = default;
    virtual void now(int exitCode = 0) = 0;
};

struct Platform {
    Clock& clock;
    Desktop& desktop;
    Dialogs& dialogs;
    Help& help;
    Instance& instance;
    ProcessEnd& end;
};

} // namespace zok
