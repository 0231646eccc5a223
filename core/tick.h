#pragma once

#include "core/corner.h"
#include "core/hms.h"

#include <optional>
#include <string_view>

namespace zok {

// What the countdown tick does to the windows; the counter implements it.
class TickWindow {
public:
    virtual ~TickWindow() = default;

    virtual ClockReading readClock() = 0;
    // Tells the user the clock was changed and ends the process.
    virtual void endForClockChange() = 0;
    virtual void showClockTooltips(Hms time) = 0;
    virtual void drawDigits(Band band, Hms nokori) = 0;
    virtual bool statusWindowOpen() = 0;
    virtual void refreshStatusWindow(Band band, Hms nokori, Hms lasttime) = 0;
    virtual void showColonAndBackground(bool colonShown, int background) = 0;

    virtual bool avoiding() = 0;
    virtual std::string_view homeCorner() = 0;
    virtual WorkRect queryWorkArea() = 0;
    // None when the pointer cannot be read.
    virtual std::optional<PointerReading> pointerPosition() = 0;
    // Home corner's move, marker cleared, plain background.
    virtual void returnHome() = 0;
    virtual bool pointerOnCounter(ScreenPoint pointer) = 0;
    // The avoidance table's move again, as a double-click makes it.
    virtual void avoidAgain() = 0;

    // The next tick comes after the given time instead of the usual interval, once.
    virtual void aimNextTick(int milliseconds) = 0;
    // The last second: the explosion window is made ready where it is to show, so that zero
    // has only to show it.
    virtual void readyExplosion() = 0;
    virtual void stopTimer() = 0;
    virtual void closeStatusWindow() = 0;
    virtual void disableInput() = 0;
    virtual void beep() = 0;
    virtual void showExplosion() = 0;
    virtual void saveSettings() = 0;
};

// State the counter keeps between ticks.
struct CountState {
    Hms lasttime;
    int utcOffset = 0;  // of the reading lasttime came from
    Band band = Band::R;
    ReturnWatch returnWatch;
};

// One 300 ms tick of the count, on one reading of the clock. nokori is rewritten; kibaku
// moves only with a change of the UTC offset (summer time).
void countdownTick(CountState& state, Hms& kibaku, Hms& nokori, TickWindow& window);

// The background for a remaining second and the avoidance state.
int backgroundIndex(int seconds, bool avoiding);

} // namespace zok
