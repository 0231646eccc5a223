#include "core/tick.h"

namespace zok {

int backgroundIndex(int seconds, bool avoiding)
{
    return 2 * (seconds % 2) + (avoiding ? 1 : 0);
}

namespace {

// In the last second the next tick waits for the clock's second to turn, so that the
// explosion follows the zero second at once rather than up to a tick later; the margin keeps
// that tick from reading the clock a hair before the turn.
constexpr Hms lastSecond{0, 0, 1};
constexpr int boundaryMargin = 2;

void returnCheck(ReturnWatch& watch, TickWindow& window)
{
    const WorkRect work = window.queryWorkArea();
    // An unreadable pointer only postpones the return; the zero test still runs.
    const std::optional<PointerReading> pointer = window.pointerPosition();
    if (!pointer)
        return;
    if (watch.whileAvoiding(window.homeCorner(), work, *pointer) == ReturnWatch::Step::goHome)
        window.returnHome();
}

// Only after a return that could not see the pointer.
void lookAfterReturn(ReturnWatch& watch, TickWindow& window)
{
    const std::optional<PointerReading> pointer = window.pointerPosition();
    if (!pointer)
        return;
    const bool onCounter = !pointer->outOfSight && window.pointerOnCounter(pointer->point);
    if (watch.atHome(*pointer, onCounter) == ReturnWatch::Step::avoidAgain)
        window.avoidAgain();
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

void countdownTick(CountState& state, Hms& kibaku, Hms& nokori, TickWindow& window)
{
    const ClockReading reading = window.readClock();
    const std::optional<int> shift = detonationShift({state.lasttime, state.utcOffset}, reading);
    if (!shift) {
        window.endForClockChange();
        return;
    }
    kibaku = shifted(kibaku, *shift);
    state.lasttime = reading.time;
    state.utcOffset = reading.utcOffset;
    window.showClockTooltips(reading.time);
    nokori = remainingDifference(kibaku, state.lasttime);
    state.band = bandOf(nokori.h, nokori.m);
    window.drawDigits(state.band, nokori);
    if (window.statusWindowOpen())
        window.refreshStatusWindow(state.band, nokori, state.lasttime);
    window.showColonAndBackground(nokori.s % 2 == 0, backgroundIndex(nokori.s, window.avoiding()));
    if (window.avoiding())
        returnCheck(state.returnWatch, window);
    else if (state.returnWatch.lookingAfterReturn())
        lookAfterReturn(state.returnWatch, window);
    if (nokori == Hms{})
        detonate(window);
    else if (nokori == lastSecond) {
        window.aimNextTick(1000 - reading.millisecond + boundaryMargin);
        window.readyExplosion();
    }
}

} // namespace zok
