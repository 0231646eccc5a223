#!/usr/bin/env bash
# The counter under each window manager: flush in its corner of the work area
# that the desktop's panels leave, never taking the keyboard by itself (as it appears, avoids
# and returns), brought forward with the focus by a second start; message boxes and the
# explosion window centred by their frames, and the explosion window keeping the keyboard
# when the dead counter is clicked.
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

run_case "first start centred" first_start_centred
run_case "counter keeps off the keyboard" counter_keeps_off_the_keyboard
run_case "second start brings the counter forward, Shift+F10" second_start_brings_the_counter_forward shift+F10
run_case "second start brings the counter forward, Menu key" second_start_brings_the_counter_forward Menu
run_case "explosion window keeps the keyboard" explosion_keeps_the_keyboard
finish_cases
