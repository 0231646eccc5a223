#pragma once

#include "platform/seams.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

namespace zok {

// Before QApplication exists: a Wayland session runs the program through XWayland,
// since only X lets a window place itself in a corner of the desktop.
void preferX11Backend();

// Before QApplication exists, after preferX11Backend: whether the X display that Qt is to use
// answers (true when Qt is told to use another platform). When it does not, says on standard
// error that zok needs X11 (Xwayland under Wayland).
bool x11DisplayOpens();

class SystemClock final : public Clock {
public:
    ClockReading now() override;
    QString text() override;
};

class QtDesktop final : public Desktop {
public:
    WorkRect workArea() override;
    void setAlwaysOnTop(QWidget* window, bool on) override;
    void keepOutOfTaskbar(QWidget* window) override;
    QMargins frameMargins(QWidget* window) override;  // in frame.cpp
    std::optional<ScreenPoint> pointerPosition() override;
    double twipsPerPixelX() override;
    double twipsPerPixelY() override;
    void beep() override;
};

class MessageBoxes final : public Dialogs {
public:
    void message(MessageIcon icon, const QString& caption, const QString& text) override;
};

// One copy per user and display: a lock file decides, a local socket carries the
// refused copy's request to come forward.
class LockInstance final : public QObject, public Instance {
    Q_OBJECT
public:
    LockInstance();
    bool claim() override;
    void askRunningCopyToComeForward() override;
    void onComeForwardRequest(std::function<void()> handler) override;

private:
    void listen();

    QString serverName_;
    QLockFile lock_;
    QLocalServer server_;
    std::function<void()> comeForward_;
};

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
};

} // namespace zok
