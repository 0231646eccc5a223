#include "core/tick.h"

namespace zok {

int backgroundIndex(int seconds, bool avoiding)
{
    return 2 * (seconds % 2) + (avoiding ? 1 : 0);
}

namespace {

void returnCheck(TickWindow& window)
{
    const WorkRect work = window.queryWorkArea();
    // An unreadable pointer only postpones the return; the zero test still runs.
    const std::optional<ScreenPoint> pointer = window.pointerPosition();
    if (!pointer)
        return;
    if (pointerLeftHomeQuarter(window.homeCorner(), work, *pointer))
        window.returnHome();
}

void detonate(TickWindow& window)
{
    window.stopTimer();
    if (window.statusWindowOpen())
        window.closeStatusWindow();
    window.disableInput();
    window.beep();
    window.showExplosion();
    window.saveSettings();
}

} // namespace

void countdownTick(CountState& state, Hms kibaku, Hms& nokori, TickWindow& window)
{
    const int prev = secondsOfDay(state.lasttime);
    const int now = secondsOfDay(window.readClock());
    if (!clockReadingAccepted(prev, now)) {
        window.endForClockChange();
        return;
    }
    state.lasttime = window.readClock();
    window.showClockTooltips();
    nokori = remainingDifference(kibaku, state.lasttime);
    state.band = bandOf(nokori.h, nokori.m);
    window.drawDigits(state.band, nokori);
    if (window.statusWindowOpen())
        window.refreshStatusWindow(state.band, nokori, state.lasttime);
    window.showColonAndBackground(nokori.s % 2 == 0, backgroundIndex(nokori.s, window.avoiding()));
    if (window.avoiding())
        returnCheck(window);
    if (nokori == Hms{})
        detonate(window);
}

} // namespace zok
