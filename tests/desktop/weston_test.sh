#!/usr/bin/env bash
# Under weston, whose window manager for Xwayland places an X window only when it maps and
# ignores the moves of a shown one: the corner commands and the avoidance still put the
# counter in its corners of the 1024x768 screen (weston shows no panel here). Places are
# read from Xwayland, pixels from the screen of the Xvfb that weston runs in.
#
# Not the upper left: weston takes a window that maps at 0,0 for one without a place and
# puts it where it likes, whatever the program asks.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"

# wait_counter_at "X Y": waits until a window of zok shows the counter there, and sets
# COUNTER to it (a placement may show the counter in a new window).
wait_counter_at() {
    local deadline=$((SECONDS + ZOK_WAIT)) window
    while :; do
        for window in $(visible_windows "$ZOK_PID"); do
            if [ "$(caption "$window")" = zok ] && [ "$(client_geometry "$window")" = "$1 66 30" ]; then
                COUNTER=$window
                return 0
            fi
        done
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "$2: no counter at $1; zok shows $(for window in $(visible_windows "$ZOK_PID"); do printf '[%s] ' "$(client_geometry "$window")"; done)"
        sleep 0.05
    done
}

corner_commands() {
    local folder key
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE RD n
    start_count "$folder" "${one_minute[@]}"
    wait_counter_at "958 738" "counter at home in the lower right"
    assert_counts_one_minute
    for key in "9:958 0" "1:0 738" "3:958 738" "9:958 0"; do
        popup
        xdotool key m "${key%%:*}"
        wait_counter_at "${key#*:}" "counter after the corner command ${key%%:*}"
        assert_only_window "$COUNTER" "$ZOK_PID"
        assert_counts_one_minute
    done
    assert_data_file "$folder" "$version" load FALSE RU n
}

avoids_and_returns() {
    local folder
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LD w
    start_count "$folder" "${one_minute[@]}"
    wait_counter_at "0 738" "counter at home in the lower left"
    xdotool mousemove --window "$COUNTER" 30 15 click --repeat 2 --delay 80 1
    wait_counter_at "958 738" "counter avoiding to the lower right"
    xdotool mousemove 300 500
    wait_counter_tick
    wait_counter_at "958 738" "avoiding counter with the pointer in the home quarter"
    xdotool mousemove 600 500
    wait_counter_at "0 738" "counter back home"
}

run_case "corner commands" corner_commands
run_case "avoids and returns" avoids_and_returns
finish_cases
