#!/usr/bin/env bash
# The count in the real program: the counter in its home corner of the work area and out
# of the taskbar, avoidance and return, the popup menu's corner and always-on-top commands,
# its tooltips and its popup menu from the keyboard, a count across midnight to the explosion
# window, a clock change during a count, and counts that stand still for a while.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"

wm_state() {
    look property "$1" _NET_WM_STATE || :
    echo "$LOOKED"
}

has_state() {
    wm_state "$1" | grep -q "_NET_WM_STATE_$2"
}

has_no_state() {
    ! has_state "$@"
}

assert_state() {
    has_state "$1" "$2" || fail "$3: no $2 in $(wm_state "$1")"
}

assert_no_state() {
    has_no_state "$1" "$2" || fail "$3: $2 in $(wm_state "$1")"
}

appears_in_home_corner() {
    local corner=$1 place=$2
    count_one_minute FALSE "$corner" n
    wait_geometry "$COUNTER" "$place 66 30" "counter in corner $corner"
    assert_only_window "$COUNTER" "$ZOK_PID"
    assert_state "$COUNTER" SKIP_TASKBAR "counter"
    assert_no_state "$COUNTER" ABOVE "counter with FALSE"
    assert_counts_one_minute
}

# avoids HOME MODE AWAY POINTER_INSIDE POINTER_OUTSIDE: a double-click sends the counter
# by the table; it stays while the pointer is in the home quarter and returns once it leaves.
avoids() {
    local home=$1 mode=$2 away=$3 inside=$4 outside=$5 home_place x y
    count_four_minutes FALSE "$home" "$mode"
    home_place=$(client_geometry "$COUNTER")

    double_click_counter
    wait_geometry "$COUNTER" "$away 66 30" "counter avoiding from $home by $mode"
    # shellcheck disable=SC2086
    xdotool mousemove $inside
    # Each second the avoiding backgrounds alternate: the yellow frame, then plain black.
    read -r x y _ < <(client_geometry "$COUNTER")
    wait_until "yellow frame while avoiding" pixel_is "$x" "$y" FFFF00
    wait_counter_tick
    assert_eq "$away 66 30" "$(client_geometry "$COUNTER")" "counter with the pointer in the home quarter"

    # shellcheck disable=SC2086
    xdotool mousemove $outside
    wait_geometry "$COUNTER" "$home_place" "counter back home"
    assert_state "$COUNTER" SKIP_TASKBAR "counter after its return"
}

popup_corner_command_moves_and_saves() {
    count_one_minute FALSE LU w
    popup
    xdotool key m 3
    wait_geometry "$COUNTER" "958 708 66 30" "counter after 右下"
    assert_data_file "$FOLDER" "$version" load FALSE RD w
    assert_state "$COUNTER" SKIP_TASKBAR "counter after a corner command"

    # The popup's exit ends at once and saves nothing more.
    popup
    xdotool key x
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after the popup's exit"
    assert_data_file "$FOLDER" "$version" load FALSE RD w
}

# Topmost at load from the file, off and on again from the popup, kept through a corner move.
always_on_top() {
    count_one_minute TRUE LU n
    assert_state "$COUNTER" ABOVE "counter with TRUE at load"

    popup
    xdotool key t
    wait_until "counter without ABOVE after the first toggle" has_no_state "$COUNTER" ABOVE
    assert_data_file "$FOLDER" "$version" load FALSE LU n

    popup
    xdotool key t
    wait_until "counter with ABOVE after the second toggle" has_state "$COUNTER" ABOVE
    assert_data_file "$FOLDER" "$version" load TRUE LU n

    popup
    xdotool key m 9
    wait_geometry "$COUNTER" "958 0 66 30" "counter after 右上"
    assert_state "$COUNTER" ABOVE "topmost counter after a corner move"
    assert_state "$COUNTER" SKIP_TASKBAR "topmost counter after a corner move"
}

# Resting the pointer on the counter shows the clock's tooltip, over a digit and over the
# blinking colon, although the counter is not the active window: it took no focus when it came.
tooltips_on_the_inactive_counter() {
    local point x y tip tip_x tip_y deadline
    count_one_minute FALSE LU n
    for point in "10 15" "32 15"; do
        read -r x y <<< "$point"
        # The settings window's focus leaves the program a moment after the window has gone (Qt
        # waits 100 ms for a focus to come back), and that change puts a coming tooltip to
        # sleep as a key press would: the pointer comes to rest again, as a hand does.
        deadline=$((SECONDS + ZOK_WAIT))
        until tip=$(rest_pointer_on_counter "$x" "$y"); do
            [ "$SECONDS" -lt "$deadline" ] || fail "no tooltip at $x,$y on the counter within ${ZOK_WAIT}s"
        done
        [ "$(active_window)" != "$COUNTER" ] || fail "the counter took the focus"
        read -r tip_x tip_y _ < <(client_geometry "$tip")
        [ $((tip_x - x)) -ge 0 ] && [ $((tip_x - x)) -le 40 ] && [ $((tip_y - y)) -ge 0 ] && [ $((tip_y - y)) -le 40 ] ||
            fail "tooltip at $tip_x,$tip_y for the pointer at $x,$y"
    done
}

# rest_pointer_on_counter X Y: the pointer off the counter until no tooltip shows, then on it
# at X,Y; prints the tooltip's id once one shows, or fails after two seconds.
rest_pointer_on_counter() {
    xdotool mousemove 600 400
    wait_until "end of the tooltip with the pointer off the counter" no_override_redirect_window
    # Into the counter and one pixel on, as a hand moves it: a warp alone may bring the
    # window its entry without a motion inside, and only a motion wakes a tooltip.
    xdotool mousemove --window "$COUNTER" "$(($1 - 1))" "$2" mousemove --window "$COUNTER" "$1" "$2"
    ZOK_WAIT=2 wait_override_redirect "$ZOK_PID" 2> /dev/null
}

no_override_redirect_window() {
    [ -z "$(override_redirect_windows "$ZOK_PID")" ]
}

# The counter takes the focus when the user activates it; then Shift+F10 opens its popup menu
# at the counter, which the keyboard works: 3 in カウンタの移動 moves the counter to 右下.
shift_f10_opens_the_popup() {
    count_one_minute FALSE LU n
    click "$COUNTER" 10 15
    wait_active "$COUNTER"
    xdotool mousemove 600 400 key shift+F10
    wait_override_redirect "$ZOK_PID" > /dev/null
    xdotool key m 3
    wait_geometry "$COUNTER" "958 708 66 30" "counter after 右下 chosen by keyboard"
    assert_data_file "$FOLDER" "$version" load FALSE RD n
}

closing_the_counter_ends_at_once() {
    local folder
    folder=$(new_program_folder)
    printf '%s\n' "$version" load FALSE LD h > "$folder/zokdata.dat"
    start_count "$folder" "${one_minute[@]}"
    # The counter takes the focus from the user's click only, not from a request to activate it.
    click "$COUNTER" 10 15
    wait_active "$COUNTER"
    xdotool key alt+F4
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after closing the counter"
    printf '%s\n' "$version" load FALSE LD h | cmp -s - "$folder/zokdata.dat" || fail "closing the counter wrote the data file"
}

# A count across midnight: midnight passes without a message, the explosion window comes up
# above the topmost counter, and the detonation saves the file (LF lines become CR LF).
count_to_the_explosion() {
    local folder stacking
    folder=$(new_program_folder)
    printf '%s\n' "$version" load TRUE RU d > "$folder/zokdata.dat"
    count_to_zero_across_midnight "$folder"
    assert_state "$COUNTER" ABOVE "counter with TRUE"
    assert_state "$BAKUHATU" ABOVE "explosion window"
    assert_centred "$BAKUHATU"
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep -n . | grep -iE "$(printf '0x%x|0x%x' "$COUNTER" "$BAKUHATU")")
    [ "$(echo "$stacking" | tail -n 1 | cut -d: -f2)" = "$(printf '0x%x' "$BAKUHATU")" ] ||
        fail "explosion window below the counter: $stacking"
    [ "$(visible_windows "$ZOK_PID" | wc -l)" -eq 2 ] || fail "more than the counter and the explosion: $(visible_captions "$ZOK_PID")"
    assert_data_file "$folder" "$version" load TRUE RU d

    dismiss "$BAKUHATU"
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after the explosion window"
}

clock_change_ends_the_count() {
    local folder clock box
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    clock=$CASE_DIR/clock
    echo "+0" > "$clock"
    FAKETIME_TIMESTAMP_FILE=$clock FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 LD_PRELOAD=$(faketime_library) \
        start_count "$folder" "${one_minute[@]}"
    echo "+1h" > "$clock"
    box=$(wait_window カウントエラー "$ZOK_PID")
    assert_modal "$box"
    dismiss "$box"
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after the clock-change message"
    assert_data_file "$folder" "$version" load FALSE LU n
}

# stall_zok SECONDS AT: zok stands still (SIGSTOP), as a loaded machine or a suspend holds it,
# for that many seconds of the test's own clock, which libfaketime does not stop, while the
# case's clock moves on to AT seconds after the start; then it goes on (SIGCONT). The stall is
# what these cases are about: its length is the one thing waited out. The clock is set at the
# start of the stall, and its end takes no new process, so that the stall lasts the seconds
# that the clock moves on however busy the machine is.
stall_zok() {
    local until
    kill -STOP "$ZOK_PID"
    until=$((${EPOCHREALTIME//[^0-9]/} + $1 * 1000000))
    set_count_clock "$2"
    while [ "${EPOCHREALTIME//[^0-9]/}" -lt "$until" ]; do
        poll_pause
    done
    kill -CONT "$ZOK_PID"
}

# shows CAPTION: zok shows a window of that caption.
shows() {
    xdotool search --all --onlyvisible --pid "$ZOK_PID" --name "^$(regex_literal "$1")\$" > /dev/null 2>&1
}

# A tick 3 s late finds the clock 3 s on: no clock change; the count goes on and explodes at
# its zero second, not before.
stopped_count_goes_on() {
    local folder picture
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    start_clock_count "$folder" "2030-06-01 12:00:03"
    step_count_clock 1 10
    picture=$(counter_picture)
    stall_zok 3 13
    wait_until "tick after the stall" counter_picture_is_not "$picture"
    ! shows カウントエラー || fail "a stall was taken for a clock change"
    step_count_clock 14 59
    ! shows 爆発!! || fail "the explosion came with a second left"
    set_count_clock 60
    BAKUHATU=$(wait_window 爆発!! "$ZOK_PID")
    ! shows カウントエラー || fail "a clock-change message beside the explosion"
    dismiss "$BAKUHATU"
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after the explosion window"
}

# Stopped with 2 s left for 3 s: the first tick after the stall explodes, the clock standing
# a second past zero, where the remaining time alone would read a day less a second.
stall_across_zero_explodes() {
    local folder
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    start_clock_count "$folder" "2030-06-01 12:00:03"
    step_count_clock 1 58
    stall_zok 3 61
    wait_window 爆発!! "$ZOK_PID" > /dev/null
    ! shows カウントエラー || fail "a stall across zero was taken for a clock change"
    assert_data_file "$folder" "$version" load FALSE LU n
}

run_case "counter in the upper left" appears_in_home_corner LU "0 0"
run_case "counter in the upper right" appears_in_home_corner RU "958 0"
run_case "counter in the lower left" appears_in_home_corner LD "0 708"
run_case "counter in the lower right" appears_in_home_corner RD "958 708"
run_case "avoids down from the upper left" avoids LU h "0 708" "100 100" "700 100"
run_case "avoids across from the lower right" avoids RD d "0 0" "900 600" "500 600"
run_case "popup corner command and exit" popup_corner_command_moves_and_saves
run_case "always on top" always_on_top
run_case "tooltips on the inactive counter" tooltips_on_the_inactive_counter
run_case "Shift+F10 opens the popup" shift_f10_opens_the_popup
run_case "closing the counter" closing_the_counter_ends_at_once
run_case "count across midnight to the explosion" count_to_the_explosion
run_case "clock changed during a count" clock_change_ends_the_count
run_case "a count stopped for 3 s goes on and explodes on its second" stopped_count_goes_on
run_case "a count stopped across its zero second explodes at the next tick" stall_across_zero_explodes
finish_cases
