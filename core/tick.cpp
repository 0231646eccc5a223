#include "core/tick.h"

namespace zok {

int backgroundIndex(int seconds, bool avoiding)
{
    return 2 * (seconds % 2) + (avoiding ? 1 : 0);
}

void keepReading(CountState& state, const ClockReading& reading)
{
    state.lasttime = reading.time;
    state.utcOffset = reading.utcOffset;
    state.millisecond = reading.millisecond;
    state.sinceBoot = reading.sinceBoot;
}

DesktopReadings desktopReadingsNeeded(const CountState& state, bool avoiding)
{
    return {avoiding, avoiding || state.returnWatch.lookingAfterReturn()};
}

namespace {

// In the last second the next tick waits for the clock's second to turn, so that the
// explosion follows the zero second at once rather than up to a tick later; the margin keeps
// that tick from reading the clock a hair before the turn.
constexpr Hms lastSecond{0, 0, 1};
constexpr int boundaryMargin = 2;

// An unreadable pointer only postpones the return; the zero test still runs.
CounterMove returnCheck(ReturnWatch& watch, const TickInput& input)
{
    if (!input.pointer)
        return CounterMove::stay;
    return watch.whileAvoiding(input.homeCorner, input.workArea, *input.pointer) == ReturnWatch::Step::goHome
               ? CounterMove::home
               : CounterMove::stay;
}

// Only after a return that could not see the pointer.
CounterMove lookAfterReturn(ReturnWatch& watch, const TickInput& input)
{
    if (!input.pointer)
        return CounterMove::stay;
    const bool onCounter = !input.pointer->outOfSight && input.pointerOnCounter;
    return watch.atHome(*input.pointer, onCounter) == ReturnWatch::Step::avoidAgain ? CounterMove::avoidAgain
                                                                                      : CounterMove::stay;
}

ClockReading lastReading(const CountState& count)
{
    return {count.lasttime, count.utcOffset, count.millisecond, count.sinceBoot};
}

// What remains after the step. A zero that passed while the program stood still (a stall, a
// suspend) is zero now: the difference of the times of day would have wrapped to the next day.
Hms remainingAfter(const TickInput& input, const ClockStep& step, Hms kibaku, Hms now)
{
    const int before = secondsOfDay(remainingDifference(input.kibaku, input.count.lasttime));
    return step.seconds >= before ? Hms{} : remainingDifference(kibaku, now);
}

} // namespace

TickResult countdownTick(const TickInput& input)
{
    TickResult result;
    result.count = input.count;
    result.kibaku = input.kibaku;
    const ClockReading& reading = input.clock;
    const std::optional<ClockStep> step = clockStep(lastReading(input.count), reading);
    if (!step) {
        result.endForClockChange = true;
        return result;
    }
    CountState& count = result.count;
    result.kibaku = shifted(input.kibaku, step->shift);
    keepReading(count, reading);
    result.tooltipTime = reading.time;
    result.nokori = remainingAfter(input, *step, result.kibaku, count.lasttime);
    count.band = bandOf(result.nokori.h, result.nokori.m);
    result.refreshStatusWindow = input.statusWindowOpen;
    result.colonShown = result.nokori.s % 2 == 0;
    result.background = backgroundIndex(result.nokori.s, input.avoiding);
    if (input.avoiding)
        result.move = returnCheck(count.returnWatch, input);
    else if (count.returnWatch.lookingAfterReturn())
        result.move = lookAfterReturn(count.returnWatch, input);
    if (result.nokori == Hms{}) {
        result.detonate = true;
        result.closeStatusWindow = input.statusWindowOpen;
    } else if (result.nokori == lastSecond) {
        result.aimNextTick = 1000 - reading.millisecond + boundaryMargin;
        result.readyExplosion = true;
    }
    return result;
}

} // namespace zok
