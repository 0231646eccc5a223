#!/usr/bin/env bash
# The counter under each window manager: flush in its corner of the work area that the
# desktop's panels leave, never taking the keyboard by itself (as it appears, avoids and
# returns), brought forward with the focus and its mark by a second start, never marked by the
# mouse; message boxes and the explosion window centred by their frames, and the explosion
# window keeping the keyboard when the dead counter is clicked; a refused copy's box shown
# whatever work area the desktop tells.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"

# Prints the work area as "x y width height".
work_area() {
    look workarea || fail "the window manager publishes no work area: $LOOKED"
    echo "$LOOKED"
}

# corner_of_work_area CORNER: "X Y" of the counter flush in that corner of the work area.
corner_of_work_area() {
    local x y w h
    read -r x y w h < <(work_area)
    corner_place "$1" "$x" "$y" $((x + w)) $((y + h))
}

assert_keyboard_not_with() {
    local active focus
    active=$(active_window)
    focus=$(focus_window)
    [ "$active" != "$1" ] && [ "$focus" != "$1" ] || fail "$2: the counter took the focus"
}

assert_out_of_taskbar() {
    look has-atom "$1" _NET_WM_STATE _NET_WM_STATE_SKIP_TASKBAR || fail "$2: not out of the taskbar: $LOOKED"
}

# The first start's welcome box and the settings window come up centred by their frames.
first_start_centred() {
    local folder box settei
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" start
    start_zok "$folder"
    box=$(wait_window zok初起動 "$ZOK_PID")
    assert_centred "$box"
    dismiss "$box"
    settei=$(wait_window zok "$ZOK_PID")
    assert_centred "$settei"
}

# The counter shows in its home corner without the focus, which stays with the program the
# user types in through the avoidance and the return.
counter_keeps_off_the_keyboard() {
    local folder settei home away
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU h
    start_zok "$folder"
    settei=$(wait_window zok "$ZOK_PID")
    start_other_window
    home=$(corner_of_work_area LU)
    away=$(corner_of_work_area LD)

    begin_count "$settei" "${one_minute[@]}"
    wait_geometry "$COUNTER" "$home 66 30" "counter in its home corner"
    assert_out_of_taskbar "$COUNTER" "counter"
    assert_keyboard_not_with "$COUNTER" "as the counter appeared"
    activate "$OTHER"

    double_click_counter
    wait_geometry "$COUNTER" "$away 66 30" "counter avoiding downwards"
    activate "$OTHER"
    xdotool mousemove 700 100
    wait_geometry "$COUNTER" "$home 66 30" "counter back home"
    # The return is the counter's last move: the window manager has handled it once the
    # counter's place shows it, and a focus it took would show by then.
    assert_keyboard_with "$OTHER" "after the counter's return"
    assert_out_of_taskbar "$COUNTER" "counter after its return"
}

# The double-click that sends the counter away gives it the keyboard with its first click; the
# jump gives the keyboard back, and the user's window stays the active one, title bar and
# taskbar button, through the avoidance and the return, with nothing done to it in between.
user_window_stays_active_through_avoidance() {
    local home away
    count_one_minute FALSE LU h
    home=$(corner_of_work_area LU)
    away=$(corner_of_work_area LD)
    wait_geometry "$COUNTER" "$home 66 30" "counter in its home corner"
    start_other_window
    double_click_counter
    wait_geometry "$COUNTER" "$away 66 30" "counter avoiding downwards"
    wait_active "$OTHER"
    xdotool mousemove 700 100
    wait_geometry "$COUNTER" "$home 66 30" "counter back home"
    assert_keyboard_with "$OTHER" "after the counter's return"
    assert_active_window_named "$OTHER" "after the counter's return"
}

# assert_active_window_named WINDOW WHAT: the window manager names the window as the active one
# in _NET_ACTIVE_WINDOW (its first value; xfwm4 adds a second), the property that title bars
# and taskbars follow.
assert_active_window_named() {
    local active
    active=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/^.*# //; s/,.*//')
    [ "$((active))" -eq "$1" ] || fail "$2: _NET_ACTIVE_WINDOW names $active, not the user's window $1"
}

# second_start_brings_the_counter_forward KEY: starting zok again during a count shows a
# centred refusal, then the counter has the focus with its mark; the key opens its menu, and
# Escape gives the focus back to the program the user typed in.
second_start_brings_the_counter_forward() {
    count_one_minute FALSE RD h
    wait_geometry "$COUNTER" "$(corner_of_work_area RD) 66 30" "counter in its home corner"
    start_other_window
    second_start_reaches_the_counter "$1" assert_centred
    wait_active "$OTHER"
    assert_keyboard_with "$OTHER" "after the counter's menu closed"
}

# The mouse brings no focus mark, which only the keyboard route brings: a double-click sends the
# counter away with no white on it, and back home a click gives it the keyboard with the
# ground inside its edge black.
mouse_brings_no_focus_mark() {
    count_one_minute FALSE RD h
    wait_geometry "$COUNTER" "$(corner_of_work_area RD) 66 30" "counter in its home corner"
    start_other_window
    double_click_counter
    wait_geometry "$COUNTER" "$(corner_of_work_area RU) 66 30" "counter avoiding upwards"
    # The next second's picture comes after every repaint that the clicks brought.
    wait_counter_tick
    ! window_shows_colour "$COUNTER" FFFFFF || fail "white on the avoiding counter: a focus mark"
    xdotool mousemove 100 100
    wait_geometry "$COUNTER" "$(corner_of_work_area RD) 66 30" "counter back home"
    click "$COUNTER" 30 15
    wait_active "$COUNTER"
    wait_counter_tick
    assert_eq 000000 "$(counter_pixel 3 3)" "the ground inside the edge after a click"
}

# A count of one minute on a clock that runs at twice the speed, with the counter always on top:
# the explosion window comes up centred with the keyboard, keeps it when the dead counter is clicked, and Enter ends zok.
explosion_keeps_the_keyboard() {
    local folder
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load TRUE RU n
    count_to_zero_across_midnight "$folder"
    wait_geometry "$COUNTER" "$(corner_of_work_area RU) 66 30" "dead counter in its home corner"
    xprop -id "$COUNTER" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "counter with TRUE not above others"
    assert_centred "$BAKUHATU"
    explosion_keeps_keyboard_after_a_click_on_the_counter
}

# A second start while the desktop tells a work area that lies off the screen, as an Xfce
# session has told one: the refusal box still shows, with its text and button, where the user
# sees it, and the refused copy ends once it is dismissed. The desktop's work area comes back
# as the case ends.
second_start_shows_its_box_over_a_work_area_off_the_screen() {
    local folder box x y w h
    desktop_work_area=$(xprop -root _NET_WORKAREA | sed 's/^.*= //')
    # shellcheck disable=SC2154  # status is set in the trap itself
    trap 'status=$?; xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$desktop_work_area"; end_case $status' EXIT
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    start_zok "$folder"
    wait_window zok "$ZOK_PID" > /dev/null
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "2000, 0, 1024, 741"
    start_zok "$(new_program_folder)"
    box=$(wait_window zok "$ZOK_PID")
    xprop -root _NET_WORKAREA | grep -q '= 2000, 0, 1024, 741$' ||
        fail "the desktop changed the work area while the box came: $(xprop -root _NET_WORKAREA)"
    assert_modal "$box"
    read -r x y w h < <(client_geometry "$box")
    [ "$w" -ge 100 ] && [ "$h" -ge 60 ] || fail "refusal box of $w x $h pixels"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
        fail "refusal box at $x,$y off the 1024x768 screen"
    dismiss "$box"
    wait_exit "$ZOK_PID"
}

run_case "first start centred" first_start_centred
run_case "counter keeps off the keyboard" counter_keeps_off_the_keyboard
run_case "user's window stays active through the counter's avoidance" user_window_stays_active_through_avoidance
run_case "second start brings the counter forward, Shift+F10" second_start_brings_the_counter_forward shift+F10
run_case "second start brings the counter forward, Menu key" second_start_brings_the_counter_forward Menu
run_case "the mouse brings no focus mark" mouse_brings_no_focus_mark
run_case "explosion window keeps the keyboard" explosion_keeps_the_keyboard
run_case "second start shows its box over a work area off the screen" second_start_shows_its_box_over_a_work_area_off_the_screen
finish_cases
