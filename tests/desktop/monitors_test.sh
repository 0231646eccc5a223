#!/usr/bin/env bash
# Two monitors, 1024x768 at 0,0 and 1280x1024 at 1024,0, with a tint2 panel 30 pixels high
# at the bottom of each: the counter's corners lie flush in the work area of the primary
# monitor, above its panel and never on the other monitor, and the return rule takes the
# midlines of that work area. One monitor whose top bar only the window manager knows of:
# the corners lie below the bar.
# Usage: monitors_test.sh two-monitors|xinerama|xinerama-large-first|top-bar, on the
# session of that desktop.
. "$(dirname "$0")/lib.sh"

layout=$1
version="zok ver.1.00"

# Work areas (left top right bottom) of each monitor as the primary.
small_work="0 0 1024 738"
large_work="1024 0 2304 994"
below_top_bar="0 27 1024 768"

# set_primary OUTPUT: makes the RandR output the primary monitor.
set_primary() {
    xrandr --output "$1" --primary
    xrandr --listmonitors | grep -q "\*$1 " || fail "$1 did not become the primary monitor"
}

# count_at_home WORK_AREA: starts a count with home RD and no avoidance, and checks the counter there.
count_at_home() {
    count_one_minute FALSE RD d
    # shellcheck disable=SC2086
    wait_geometry "$COUNTER" "$(corner_place RD $1) 66 30" "counter at home in RD of the work area $1"
}

# corners_in WORK_AREA: the popup's corner commands put the counter in each corner of it.
corners_in() {
    local key corner
    for key in 7:LU 9:RU 1:LD 3:RD; do
        corner=${key#*:}
        popup
        xdotool key m "${key%:*}"
        # shellcheck disable=SC2086
        wait_geometry "$COUNTER" "$(corner_place "$corner" $1) 66 30" "counter after the command for $corner in the work area $1"
    done
}

# returns_when_the_pointer_leaves WORK_AREA INSIDE OUTSIDE: from home RD a double-click
# sends the counter to LU; it stays while the pointer is at INSIDE and goes home once it is
# at OUTSIDE ("X Y" each).
returns_when_the_pointer_leaves() {
    double_click_counter
    # shellcheck disable=SC2086
    wait_geometry "$COUNTER" "$(corner_place LU $1) 66 30" "counter avoiding to LU of the work area $1"
    # shellcheck disable=SC2086
    xdotool mousemove $2
    wait_counter_tick
    # shellcheck disable=SC2086
    assert_eq "$(corner_place LU $1) 66 30" "$(client_geometry "$COUNTER")" "counter with the pointer at $2"
    # shellcheck disable=SC2086
    xdotool mousemove $3
    # shellcheck disable=SC2086
    wait_geometry "$COUNTER" "$(corner_place RD $1) 66 30" "counter back home with the pointer at $3"
}

# The primary chosen before the start, and the other one made primary during the count: the
# counter follows to its corner there by itself.
randr_primary() {
    local first=$1 first_work=$2 second=$3 second_work=$4
    set_primary "$first"
    count_at_home "$first_work"
    corners_in "$first_work"
    set_primary "$second"
    # shellcheck disable=SC2086
    wait_geometry "$COUNTER" "$(corner_place RD $second_work) 66 30" "counter following to the new primary"
    corners_in "$second_work"
}

randr_large_primary_return_rule() {
    set_primary DUMMY1
    count_at_home "$large_work"
    # The large monitor's midlines are x 1664 and y 497; the small monitor lies left of them.
    returns_when_the_pointer_leaves "$large_work" "1700 600" "500 600"
}

# home_monitor WORK_AREA INSIDE OUTSIDE: the home corner, the corner commands and the return
# rule on the monitor of that work area.
home_monitor() {
    local work=$1 inside=$2 outside=$3
    count_at_home "$work"
    corners_in "$work"
    returns_when_the_pointer_leaves "$work" "$inside" "$outside"
}

case $layout in
    two-monitors)
        run_case "RandR: 1024x768 primary, then 1280x1024" randr_primary DUMMY0 "$small_work" DUMMY1 "$large_work"
        run_case "RandR: 1280x1024 primary, then 1024x768" randr_primary DUMMY1 "$large_work" DUMMY0 "$small_work"
        run_case "RandR: return rule on the 1280x1024 primary" randr_large_primary_return_rule
        ;;
    xinerama)
        run_case "Xinerama: the 1024x768 head first" home_monitor "$small_work" "600 400" "600 300"
        ;;
    xinerama-large-first)
        run_case "Xinerama: the 1280x1024 head first" home_monitor "$large_work" "1700 600" "1600 600"
        ;;
    top-bar)
        # The midline lies at y 397 of the work area, not at 384 of the monitor.
        run_case "A top bar without a strut" home_monitor "$below_top_bar" "600 405" "600 390"
        ;;
    *)
        echo "unknown layout $layout" >&2
        exit 2
        ;;
esac
finish_cases
