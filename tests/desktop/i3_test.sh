#!/usr/bin/env bash
# Under the tiling window manager i3 with its bar, i3bar, 20 pixels high at the bottom: i3
# tiles ordinary windows, makes floating ones at least 75 x 50, publishes no _NET_WORKAREA
# and leaves its bar out of _NET_CLIENT_LIST. The counter is 66 x 30 flush in its corner of
# the 1024 x 748 above the bar, over the tiled window of another program, out of the taskbar,
# and it never takes the keyboard from that window as it comes, avoids and returns; a second
# start gives it the keyboard; the explosion window keeps the keyboard.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"

# The work area: the screen above i3bar (left, top, right, bottom).
work=(0 0 1024 748)

# start_over_other_window CORNER MODE: another program's window has the keyboard; zok counts
# one minute from that corner with that avoidance, and the counter comes to stand there. i3
# maps a floating window at its smallest floating size; the counter asks again for its own
# and shows nothing of itself until it has it (it is read pixel by pixel in its corner).
start_over_other_window() {
    start_other_window
    count_one_minute TRUE "$1" "$2"
    wait_geometry "$COUNTER" "$(corner_place "$1" "${work[@]}") 66 30" "counter as it appears in $1"
}

appears_in_home_corner() {
    start_over_other_window "$1" n
    assert_counts_one_minute
    xprop -id "$COUNTER" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "counter in the taskbar"
    activate "$OTHER"
    assert_eq "$(corner_place "$1" "${work[@]}") 66 30" "$(client_geometry "$COUNTER")" "counter after another window took the keyboard"
    assert_counts_one_minute
    assert_keyboard_with "$OTHER" "with the counter shown"
}

# avoids_and_returns HOME MODE AWAY INSIDE OUTSIDE: a double-click sends the counter away;
# the user goes back to the other window; the pointer in the home quarter keeps the counter
# away, out of it sends it home, and the keyboard stays with the other window.
avoids_and_returns() {
    start_over_other_window "$1" "$2"
    double_click_counter
    wait_geometry "$COUNTER" "$(corner_place "$3" "${work[@]}") 66 30" "counter avoiding from $1"
    activate "$OTHER"
    # shellcheck disable=SC2086
    xdotool mousemove $4
    wait_counter_tick
    assert_eq "$(corner_place "$3" "${work[@]}") 66 30" "$(client_geometry "$COUNTER")" "counter with the pointer in the home quarter"
    # shellcheck disable=SC2086
    xdotool mousemove $5
    wait_geometry "$COUNTER" "$(corner_place "$1" "${work[@]}") 66 30" "counter back home"
    assert_counts_one_minute
    assert_keyboard_with "$OTHER" "after the return"
}

# The keyboard route: a second start gives the counter the keyboard, as a pager asks i3 to,
# Shift+F10 opens its menu, and Escape gives the keyboard back to the other window.
second_start_reaches_the_counter_over_other_window() {
    start_over_other_window RD n
    second_start_reaches_the_counter shift+F10
    wait_active "$OTHER"
    assert_keyboard_with "$OTHER" "after the counter's menu closed"
}

# At zero the explosion window stands centred on the area above the bar, with the keyboard,
# and keeps it when the dead counter is clicked.
explosion_keeps_keyboard() {
    local folder
    start_other_window
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load TRUE LD n
    count_to_zero_across_midnight "$folder"
    assert_centred "$BAKUHATU" 0 0 "${work[2]}" "${work[3]}"
    explosion_keeps_keyboard_after_a_click_on_the_counter
}

run_case "counter in the lower right" appears_in_home_corner RD
run_case "counter in the lower left" appears_in_home_corner LD
run_case "counter in the upper left" appears_in_home_corner LU
run_case "avoids across from the lower right" avoids_and_returns RD w LD "900 600" "500 600"
run_case "avoids up from the lower left" avoids_and_returns LD h LU "100 600" "100 300"
run_case "second start gives the counter the keyboard" second_start_reaches_the_counter_over_other_window
run_case "explosion window keeps the keyboard" explosion_keeps_keyboard
finish_cases
