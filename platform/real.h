#pragma once

#include "platform/placement.h"
#include "platform/seams.h"

#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QObject>

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

struct xcb_selection_clear_event_t;

namespace zok {

// Before QApplication exists: a Wayland session runs the program through XWayland, since
// only X lets a window place itself in a corner of the desktop; repaints go without
// shared memory unless the user asks for it (QT_XCB_NO_MITSHM=0).
void preferX11Backend();

// Before QApplication exists, after preferX11Backend: whether the X display that Qt is to use
// answers (true when Qt is told to use another platform). When it does not, says on standard
// error that zok needs X11 (Xwayland under Wayland).
bool x11DisplayOpens();

// Before QApplication exists: where no session bus address is set and none runs at the user's
// runtime folder, the program reaches no session bus (no notification, no assistive
// technology's bus) and starts none.
void refuseSessionBusLaunch();

class SystemClock final : public Clock {
public:
    SystemClock();
    ClockReading now() override;

private:
    // A zone file as it stood: device, inode, size, modification and change times.
    using ZoneStamp = std::tuple<dev_t, ino_t, off_t, time_t, long, time_t, long>;
    bool zoneMayHaveChanged();

    const bool zoneNamedByTz_;
    bool zoneRead_ = false;
    std::optional<ZoneStamp> zoneStamp_;  // none for a file that could not be looked at
    long long zoneLookedAt_ = -1;         // the second of the last look at the time zone
    std::tm local_{};                     // that second in local time
};

class WorkAreaWatch;

// In desktop.cpp, handing the work to the files of each job: the work area to x11workarea and
// its changes to x11workareawatch, placing to placement and movecheck, the window manager's
// states to windowstates, the pointer to pointer; the frame and centring are in frame.cpp,
// the focus in focus.cpp, the beep and the notification in alarm.cpp.
class QtDesktop final : public Desktop, public QAbstractNativeEventFilter {
public:
    // Call once QApplication exists: from then on it follows which window has the keyboard.
    QtDesktop();
    ~QtDesktop() override;
    WorkRect workArea() override;
    void onWorkAreaChange(std::function<void()> handler) override;
    void placeWindow(QWidget* window, QPoint topLeft) override;
    void setAlwaysOnTop(QWidget* window, bool on) override;
    void keepOutOfTaskbar(QWidget* window) override;
    void keepPlacedByProgram(QWidget* window) override;
    void takeBackKeyboard(QWidget* window) override;
    void centre(QWidget* window) override;
    bool bringForward(QWidget* window) override;
    void giveFocusBack(QWidget* window) override;
    void setTakesFocus(QWidget* window, bool takes) override;
    std::optional<PointerReading> pointerPosition() override;
    double twipsPerPixelX() override;
    double twipsPerPixelY() override;
    void beep() override;
    void readyAlarm() override;
    void askForAttention(QWidget* window) override;
    void notify(const QString& summary, const QString& body) override;
    // Takes back the notification, if one was shown, as the program ends: waits a moment at
    // most for the service to have answered with its id.
    void withdrawNotification();
    // Follows _NET_ACTIVE_WINDOW.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // The frame the window manager puts around the window, asked of it before the window
    // first maps; none where it does not tell by then.
    std::optional<QMargins> frameMargins(QWidget* window);
    // From now on, notes which window has the keyboard.
    void followFocus();
    void noteFocus(std::uint32_t window);

    // The id the notification service gave, once it has answered; 0 where none did.
    std::shared_future<std::uint32_t> notification_;
    X11Placement placement_;
    std::unique_ptr<WorkAreaWatch> watch_;
    // The windows that had the keyboard, the last one last (X window ids).
    std::vector<std::uint32_t> focusHistory_;
};

// Each box centred by its frame on the work area, as every window of the program, and
// carrying the program's window icon, as its other windows do.
class MessageBoxes final : public Dialogs {
public:
    MessageBoxes(Desktop& desktop, QIcon windowIcon);
    void message(MessageIcon icon, const QString& caption, const QString& text) override;

private:
    Desktop& desktop_;
    QIcon windowIcon_;
};

// One copy per X screen, by the rule window managers follow: the copy whose window owns
// the selection _ZOK_S<screen> runs. The server frees the selection when the owner's
// connection closes, however the process ends, so nothing is left to clean up. A refused
// copy asks the owner to come forward by a client message to that window.
class SelectionInstance final : public Instance, public QAbstractNativeEventFilter {
public:
    bool claim() override;
    void askRunningCopyToComeForward() override;
    void onComeForwardRequest(std::function<void()> handler) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool takeBack(const xcb_selection_clear_event_t* event);

    // Ours once claimed (xcb window and atom ids).
    std::uint32_t ownerWindow_ = 0;
    std::uint32_t selection_ = 0;
    std::uint32_t comeForwardType_ = 0;
    std::function<void()> comeForward_;
};

// A write to a pipe or socket whose reader has gone fails with EPIPE where it is made, instead
// of ending the program on the spot with nothing saved. SIGQUIT keeps its meaning: quit at
// once with a core, no clean-up.
void ignoreBrokenPipes();

// Turns SIGTERM, SIGHUP and SIGINT (a kill, logging out, Ctrl-C) into a call on the event
// loop, where the program can end as its windows would end it. One for the process.
class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(std::function<void()> handler);

private:
    std::function<void()> handler_;
    int readEnd_ = -1;
};

class EventLoopEnd final : public ProcessEnd {
public:
    void now(int exitCode) override;

private:
    bool ending_ = false;
};

} // namespace zok
