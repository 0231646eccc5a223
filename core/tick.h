#pragma once

#include "core/corner.h"
#include "core/hms.h"

#include <optional>

namespace zok {

// State the counter keeps between ticks.
struct CountState {
    Hms lasttime;
    // The rest of the reading lasttime came from.
    int utcOffset = 0;
    int millisecond = 0;
    std::int64_t sinceBoot = 0;
    Band band = Band::R;
    ReturnWatch returnWatch;
};

// Keeps the reading as the one the next tick steps from.
void keepReading(CountState& state, const ClockReading& reading);

// Which readings of the desktop a tick needs: the work area and the pointer while the counter
// avoids, the pointer alone while it looks for the pointer after a return that could not see it.
struct DesktopReadings {
    bool workArea = false;
    bool pointer = false;
};
DesktopReadings desktopReadingsNeeded(const CountState& state, bool avoiding);

// What the counter knows at a tick: one reading of the clock, its own state and that of its windows.
struct TickInput {
    ClockReading clock;
    Hms kibaku;
    CountState count;
    bool avoiding = false;
    Corner homeCorner = Corner::leftUpper;
    bool statusWindowOpen = false;
    // Read only as desktopReadingsNeeded says.
    WorkRect workArea;
    std::optional<PointerReading> pointer;  // none when it cannot be read
    bool pointerOnCounter = false;          // whether that reading lies on the counter
};

// A move of the counter that the tick asks for once the colon and background are shown.
enum class CounterMove {
    stay,
    home,        // the home corner's move, marker cleared, plain background
    avoidAgain,  // the avoidance table's move again, as a double-click makes it
};

// What the tick shows and does. The counter carries it out in the order of the fields; after a
// clock change nothing but endForClockChange applies.
struct TickResult {
    // Tell the user the clock was changed and end the process; no more ticks.
    bool endForClockChange = false;

    // The state after the tick. kibaku moves only with a change of the UTC offset (summer time).
    CountState count;
    Hms kibaku;
    Hms nokori;  // drawn in count.band

    Hms tooltipTime;
    bool refreshStatusWindow = false;  // with count.band, nokori and count.lasttime
    bool colonShown = false;
    int background = 0;
    CounterMove move = CounterMove::stay;

    // The last second: the next tick comes after this many milliseconds instead of the usual
    // interval, once, and the explosion window is made ready where it is to show, and its
    // alarm, so that zero has only to show it and play the sound.
    std::optional<int> aimNextTick;
    bool readyExplosion = false;

    // Zero, also when it passed while the program stood still: stop the timer, close the status window if closeStatusWindow, disable input, beep,
    // show the explosion, save the settings.
    bool detonate = false;
    bool closeStatusWindow = false;
};

// One 300 ms tick of the count.
TickResult countdownTick(const TickInput& input);

// The background for a remaining second and the avoidance state.
int backgroundIndex(int seconds, bool avoiding);

} // namespace zok
