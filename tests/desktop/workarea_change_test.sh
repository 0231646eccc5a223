#!/usr/bin/env bash
# A work area that changes during a count, on one RandR monitor of 1024 x 768 under openbox:
# a panel that starts, grows and goes, the screen resized to 800 x 600 and back. The counter goes to the same
# corner of the new work area, home or avoided, and the keyboard stays with the window of
# another program where the user types.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"

# A tint2 panel 30 pixels high at the bottom, in blue.
start_panel() {
    cat > "$CASE_DIR/tint2rc" <<CONF
background_color = #2050a0 100
panel_background_id = 1
panel_items = C
panel_position = bottom center horizontal
panel_size = 100% 30
strut_policy = follow_size
time1_format = %H:%M
CONF
    tint2 -c "$CASE_DIR/tint2rc" >"$CASE_DIR/tint2.log" 2>&1 &
    STARTED_PIDS+=("$!")
}

# resize WIDTHxHEIGHT: the screen takes that size.
resize() {
    xrandr -s "$1"
    [ "$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9x]*\) pixels.*/\1/p')" = "$1" ] || fail "the screen is not $1"
}

# assert_on_top_out_of_taskbar WHAT: the counter keeps its window manager states.
assert_on_top_out_of_taskbar() {
    local states
    states=$(xprop -id "$COUNTER" _NET_WM_STATE)
    [[ $states = *_NET_WM_STATE_ABOVE* && $states = *_NET_WM_STATE_SKIP_TASKBAR* ]] ||
        fail "counter $1 not on top and out of the taskbar: $states"
}

# start_count_over_other_window HOME MODE: zok counts one minute from that corner while
# another program's window has the keyboard.
start_count_over_other_window() {
    resize 1024x768
    start_other_window
    count_one_minute TRUE "$1" "$2"
    activate "$OTHER"
}

panel_then_resize_while_at_home() {
    start_count_over_other_window RD w
    wait_geometry "$COUNTER" "958 738 66 30" "counter in the lower right of the whole screen"
    start_panel
    wait_geometry "$COUNTER" "958 708 66 30" "counter above the panel that came"
    assert_keyboard_with "$OTHER" "after the panel came"
    resize 800x600
    wait_geometry "$COUNTER" "734 540 66 30" "counter above the panel of the smaller screen"
    assert_counts_one_minute
    assert_on_top_out_of_taskbar "after the screen shrank"
    assert_keyboard_with "$OTHER" "after the screen shrank"
    resize 1024x768
    wait_geometry "$COUNTER" "958 708 66 30" "counter above the panel of the larger screen"
    assert_keyboard_with "$OTHER" "after the screen grew"
}

# Away in the lower left, the counter follows that corner; the pointer leaving the home
# quarter of the new work area sends it home there.
resize_while_avoiding() {
    start_count_over_other_window RD w
    start_panel
    wait_geometry "$COUNTER" "958 708 66 30" "counter above the panel that came"
    double_click_counter
    wait_geometry "$COUNTER" "0 708 66 30" "counter avoiding to the lower left"
    xdotool mousemove 700 500
    activate "$OTHER"
    resize 800x600
    wait_geometry "$COUNTER" "0 540 66 30" "avoiding counter in the lower left of the smaller screen"
    assert_keyboard_with "$OTHER" "after the screen shrank"
    # The home quarter of 800 x 570 begins at 400, 285.
    xdotool mousemove 500 300
    wait_counter_tick
    assert_eq "0 540 66 30" "$(client_geometry "$COUNTER")" "counter with the pointer in the home quarter"
    xdotool mousemove 300 300
    wait_geometry "$COUNTER" "734 540 66 30" "counter back home in the smaller screen"
    assert_on_top_out_of_taskbar "after the return"
    assert_keyboard_with "$OTHER" "after the return"
}

# Prints the id of the panel once it shows and reserves its strip.
wait_panel() {
    local deadline=$((SECONDS + ZOK_WAIT)) panel
    while :; do
        panel=$(xdotool search --onlyvisible --class '^tint2$' 2>/dev/null | head -n 1)
        if [ -n "$panel" ] && xprop -id "$panel" _NET_WM_STRUT_PARTIAL | grep -q '= 0, 0, 0, 30'; then
            echo "$panel"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "no panel within ${ZOK_WAIT}s"
        poll_pause
    done
}

# A panel there before the count reserves 60 pixels instead of 30, as a panel that grows
# tells it, and then it goes.
panel_grows_and_goes() {
    local panel panel_pid
    start_panel
    panel_pid=${STARTED_PIDS[-1]}
    panel=$(wait_panel)
    start_count_over_other_window LD h
    wait_geometry "$COUNTER" "0 708 66 30" "counter above the panel"
    xprop -id "$panel" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 1023"
    wait_geometry "$COUNTER" "0 678 66 30" "counter above the panel grown to 60 pixels"
    assert_keyboard_with "$OTHER" "after the panel grew"
    kill "$panel_pid"
    wait_geometry "$COUNTER" "0 738 66 30" "counter at the bottom once the panel has gone"
    assert_on_top_out_of_taskbar "after the panel went"
    assert_keyboard_with "$OTHER" "after the panel went"
}

run_case "a panel comes and the screen shrinks and grows" panel_then_resize_while_at_home
run_case "a panel grows and goes" panel_grows_and_goes
run_case "the screen shrinks while the counter avoids" resize_while_avoiding
xrandr -s 1024x768
finish_cases
