/*
 * Fakes for every platform seam, each recording what the program asks of it or answering with
 * values a test sets in its public fields. FakePlatform holds one of each and builds a Platform
 * over them, so a test hands fake.platform to the code under test and then reads or changes the
 * fakes directly. The platform member is declared last, so it is built after the fakes it refers
 * to. A PrintTo for QString makes failed text comparisons print quoted text.
 */
#pragma once

#include "platform/seams.h"

#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <ostream>
#include <vector>

// Texts in test failures read as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace zok::test {

class FakeClock final : public Clock {
public:
    Hms time;
    int utcOffset = 0;
    int millisecond = 0;
    // Kept apart from time: a test moves each itself, as tickNextSecond moves both.
    std::int64_t sinceBoot = 0;  // milliseconds
    ClockReading now() override { return {time, utcOffset, millisecond, sinceBoot}; }
    // Each part is cut to a uint8_t, so callers pass ordinary clock values.
    void set(int h, int m, int s) { time = {std::uint8_t(h), std::uint8_t(m), std::uint8_t(s)}; }
};

struct SentNotification {
    QString summary;
    QString body;
    bool operator==(const SentNotification&) const = default;
};

class FakeDesktop final : public Desktop {
public:
    WorkRect area{0, 0, 1024, 738};
    // Setting this to nullopt makes pointerPosition report no reading at all.
    std::optional<ScreenPoint> pointer = ScreenPoint{0, 0};
    bool pointerOutOfSight = false;  // as a nested X server tells of a pointer over none of its windows
    bool keyboardForAll = true;  // false: as an unmanaged window under Xwayland, none can be given it
    double perPixel = 15;
    int beeps = 0;
    int alarmsReadied = 0;
    QMargins frame;
    std::function<void()> onBeep;  // lets a test look at the windows as the beep sounds
    std::function<void()> workAreaHandler;
    // Every call is kept in order, with the on or off it asked for.
    std::vector<std::pair<QWidget*, bool>> topmostCalls;
    std::vector<std::pair<QWidget*, bool>> attentionCalls;  // the window, and whether it was showing
    std::vector<SentNotification> notifications;
    std::vector<QWidget*> keyboardTakenBack;
    std::vector<QWidget*> focusGivenBackBy;

    WorkRect workArea() override { return area; }
    void onWorkAreaChange(std::function<void()> handler) override { workAreaHandler = std::move(handler); }
    // The work area becomes this, and the program hears of it as from the desktop.
    void changeWorkArea(const WorkRect& to)
    {
        area = to;
        // The change reaches the program only when it has registered a handler.
        if (workAreaHandler)
            workAreaHandler();
    }
    void placeWindow(QWidget* window, QPoint topLeft) override;
    void setAlwaysOnTop(QWidget* window, bool on) override { topmostCalls.emplace_back(window, on); }
    void keepOutOfTaskbar(QWidget*) override {}
    void keepPlacedByProgram(QWidget*) override {}
    void takeBackKeyboard(QWidget* window) override { keyboardTakenBack.push_back(window); }
    // The window is set to the geometry that centredGeometry gives for the fake work area, its
    // size and the frame margins.
    void centre(QWidget* window) override { window->setGeometry(centredGeometry(area, window->size(), frame)); }
    bool bringForward(QWidget* window) override
    {
        window->raise();
        // With keyboardForAll false the window is still raised, but focus is neither allowed nor
        // given, and the call reports failure.
        if (!keyboardForAll)
            return false;
        setTakesFocus(window, true);
        window->activateWindow();
        return true;
    }
    void giveFocusBack(QWidget* window) override { focusGivenBackBy.push_back(window); }
    void setTakesFocus(QWidget* window, bool takes) override
    {
        // windowHandle is null until the native window exists, so the window must have been
        // created or shown first.
        window->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, !takes);
    }
    std::optional<PointerReading> pointerPosition() override
    {
        // The reading carries the out-of-sight flag only when there is a pointer.
        return pointer ? std::optional(PointerReading{*pointer, pointerOutOfSight}) : std::nullopt;
    }
    double twipsPerPixelX() override { return perPixel; }
    double twipsPerPixelY() override { return perPixel; }
    void beep() override
    {
        ++beeps;
        if (onBeep)
            onBeep();
    }
    // Visibility is taken at the time of the call.
    void askForAttention(QWidget* window) override { attentionCalls.emplace_back(window, window->isVisible()); }
    void readyAlarm() override { ++alarmsReadied; }
    void notify(const QString& summary, const QString& body) override { notifications.push_back({summary, body}); }
};

struct ShownMessage {
    MessageIcon icon;
    QString caption;
    QString text;
};

class FakeDialogs final : public Dialogs {
public:
    std::vector<ShownMessage> shown;
    void message(MessageIcon icon, const QString& caption, const QString& text) override
    {
        shown.push_back({icon, caption, text});
    }
};

class FakeHelp final : public Help {
public:
    QStringList requests;  // "contents <file>" or "topic <n> <file>"
    void showContents(const QString& helpFile) override { requests << QStringLiteral("contents ") + helpFile; }
    void showTopic(const QString& helpFile, int topic) override
    {
        requests << QStringLiteral("topic %1 %2").arg(topic).arg(helpFile);
    }
};

class FakeInstance final : public Instance {
public:
    bool othersRunning = false;
    int comeForwardRequests = 0;
    // Claiming fails exactly when a test says other copies run.
    bool claim() override { return !othersRunning; }
    void askRunningCopyToComeForward() override { ++comeForwardRequests; }
    // The program's handler is kept so a test can call it as though another copy had asked.
    std::function<void()> comeForwardHandler;
    void onComeForwardRequest(std::function<void()> handler) override { comeForwardHandler = std::move(handler); }
};

class FakeProcessEnd final : public ProcessEnd {
public:
    std::vector<int> calls;
    void now(int exitCode) override { calls.push_back(exitCode); }
    // Ended after any call; the exit codes stay in call order.
    bool ended() const { return !calls.empty(); }
};

// Every seam faked, in one place a test can reach into.
struct FakePlatform {
    FakeClock clock;
    FakeDesktop desktop;
    FakeDialogs dialogs;
    FakeHelp help;
    FakeInstance instance;
    FakeProcessEnd end;
    // Declared after the fakes so that it is built from ones already made.
    Platform platform{clock, desktop, dialogs, help, instance, end};
};

} // namespace zok::test
