#!/usr/bin/env bash
# The count in the real program: the counter in its home corner of the work area and out
# of the taskbar, avoidance and return, the popup menu's corner and always-on-top commands,
# its tooltips and its popup menu from the keyboard, a whole count across midnight to the
# explosion window, and a clock change during a count.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"

wm_state() {
    xprop -id "$1" _NET_WM_STATE
}

assert_state() {
    wm_state "$1" | grep -q "_NET_WM_STATE_$2" || fail "$3: no $2 in $(wm_state "$1")"
}

assert_no_state() {
    ! wm_state "$1" | grep -q "_NET_WM_STATE_$2" || fail "$3: $2 in $(wm_state "$1")"
}

appears_in_home_corner() {
    local corner=$1 place=$2 folder
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE "$corner" n
    start_count "$folder" "${one_minute[@]}"
    wait_geometry "$COUNTER" "$place 66 30" "counter in corner $corner"
    assert_only_window "$COUNTER" "$ZOK_PID"
    assert_state "$COUNTER" SKIP_TASKBAR "counter"
    assert_no_state "$COUNTER" ABOVE "counter with FALSE"
    assert_counts_one_minute
}

# avoids HOME MODE AWAY POINTER_INSIDE POINTER_OUTSIDE: a double-click sends the counter
# by the table; it stays while the pointer is in the home quarter and returns once it leaves.
avoids() {
    local home=$1 mode=$2 away=$3 inside=$4 outside=$5 folder home_place seen_frame=no x y
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE "$home" "$mode"
    start_count "$folder" "${one_minute[@]}"
    home_place=$(client_geometry "$COUNTER")

    xdotool mousemove --window "$COUNTER" 30 15 click --repeat 2 --delay 80 1
    wait_geometry "$COUNTER" "$away 66 30" "counter avoiding from $home by $mode"
    # shellcheck disable=SC2086
    xdotool mousemove $inside
    # Over a second the avoiding backgrounds alternate: the yellow frame, then plain black.
    read -r x y _ < <(client_geometry "$COUNTER")
    for _ in 1 2 3 4 5 6; do
        [ "$(pixel "$x" "$y")" = FFFF00 ] && seen_frame=yes
        sleep 0.2
    done
    assert_eq yes "$seen_frame" "yellow frame while avoiding"
    assert_eq "$away 66 30" "$(client_geometry "$COUNTER")" "counter with the pointer in the home quarter"

    # shellcheck disable=SC2086
    xdotool mousemove $outside
    wait_geometry "$COUNTER" "$home_place" "counter back home"
    assert_state "$COUNTER" SKIP_TASKBAR "counter after its return"
}

popup_corner_command_moves_and_saves() {
    local folder
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU w
    start_count "$folder" "${one_minute[@]}"
    popup
    xdotool key m 3
    wait_geometry "$COUNTER" "958 708 66 30" "counter after 右下"
    assert_data_file "$folder" "$version" load FALSE RD w
    assert_state "$COUNTER" SKIP_TASKBAR "counter after a corner command"

    # The popup's exit ends at once and saves nothing more.
    popup
    xdotool key x
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after the popup's exit"
    assert_data_file "$folder" "$version" load FALSE RD w
}

# Topmost at load from the file, off and on again from the popup, kept through a corner move.
always_on_top() {
    local folder
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load TRUE LU n
    start_count "$folder" "${one_minute[@]}"
    assert_state "$COUNTER" ABOVE "counter with TRUE at load"

    popup
    xdotool key t
    sleep 0.3
    assert_no_state "$COUNTER" ABOVE "counter after the first toggle"
    assert_data_file "$folder" "$version" load FALSE LU n

    popup
    xdotool key t
    sleep 0.3
    assert_state "$COUNTER" ABOVE "counter after the second toggle"
    assert_data_file "$folder" "$version" load TRUE LU n

    popup
    xdotool key m 9
    wait_geometry "$COUNTER" "958 0 66 30" "counter after 右上"
    assert_state "$COUNTER" ABOVE "topmost counter after a corner move"
    assert_state "$COUNTER" SKIP_TASKBAR "topmost counter after a corner move"
}

# Resting the pointer on the counter shows the clock's tooltip, over a digit and over the
# blinking colon, although the counter is not the active window: it took no focus when it came.
tooltips_on_the_inactive_counter() {
    local folder point x y tip tip_x tip_y deadline
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    start_count "$folder" "${one_minute[@]}"
    # The settings window's focus leaves the program a moment after the window has gone (Qt
    # waits 100 ms for a focus to come back), and that change puts a coming tooltip to sleep
    # as a key press would: the pointer comes to rest after it.
    sleep 0.5
    for point in "10 15" "32 15"; do
        xdotool mousemove 600 400
        deadline=$((SECONDS + ZOK_WAIT))
        while [ -n "$(override_redirect_windows "$ZOK_PID")" ]; do
            [ "$SECONDS" -lt "$deadline" ] || fail "a tooltip stays with the pointer off the counter"
            sleep 0.05
        done
        [ "$(xdotool getactivewindow)" != "$COUNTER" ] || fail "the counter took the focus"
        read -r x y <<< "$point"
        # Into the counter and one pixel on, as a hand moves it: a warp alone may bring the
        # window its entry without a motion inside, and only a motion wakes a tooltip.
        xdotool mousemove --window "$COUNTER" "$((x - 1))" "$y" mousemove --window "$COUNTER" "$x" "$y"
        tip=$(wait_override_redirect "$ZOK_PID")
        read -r tip_x tip_y _ < <(client_geometry "$tip")
        [ $((tip_x - x)) -ge 0 ] && [ $((tip_x - x)) -le 40 ] && [ $((tip_y - y)) -ge 0 ] && [ $((tip_y - y)) -le 40 ] ||
            fail "tooltip at $tip_x,$tip_y for the pointer at $x,$y"
    done
}

# The counter takes the focus when the user activates it; then Shift+F10 opens its popup menu
# at the counter, which the keyboard works: 3 in カウンタの移動 moves the counter to 右下.
shift_f10_opens_the_popup() {
    local folder
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    start_count "$folder" "${one_minute[@]}"
    click "$COUNTER" 10 15
    wait_active "$COUNTER"
    xdotool mousemove 600 400 key shift+F10
    wait_override_redirect "$ZOK_PID" > /dev/null
    xdotool key m 3
    wait_geometry "$COUNTER" "958 708 66 30" "counter after 右下 chosen by keyboard"
    assert_data_file "$folder" "$version" load FALSE RD n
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

# One minute from 23:59:3x: midnight passes without a message, the explosion window comes
# up above the topmost counter, and the detonation saves the file (LF lines become CR LF).
count_to_the_explosion() {
    local folder bakuhatu stacking
    folder=$(new_program_folder)
    printf '%s\n' "$version" load TRUE RU d > "$folder/zokdata.dat"
    FAKETIME="@2030-06-01 23:59:30" FAKETIME_DONT_FAKE_MONOTONIC=1 LD_PRELOAD=$(faketime_library) \
        start_count "$folder" "${one_minute[@]}"
    assert_counts_one_minute
    assert_state "$COUNTER" ABOVE "counter with TRUE"

    bakuhatu=$(ZOK_WAIT=75 wait_window 爆発!! "$ZOK_PID")
    assert_state "$bakuhatu" ABOVE "explosion window"
    assert_centred "$bakuhatu"
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep -n . | grep -iE "$(printf '0x%x|0x%x' "$COUNTER" "$bakuhatu")")
    [ "$(echo "$stacking" | tail -n 1 | cut -d: -f2)" = "$(printf '0x%x' "$bakuhatu")" ] ||
        fail "explosion window below the counter: $stacking"
    [ "$(visible_windows "$ZOK_PID" | wc -l)" -eq 2 ] || fail "more than the counter and the explosion: $(visible_captions "$ZOK_PID")"
    assert_data_file "$folder" "$version" load TRUE RU d

    dismiss "$bakuhatu"
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after the explosion window"
}

# Summer time ends during a count of one minute: at 03:00 CEST the clock shows 02:00 CET.
# The count goes on without a message and explodes one real minute after its start.
count_across_the_end_of_summer_time() {
    local folder start bakuhatu
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    # 2026-10-25 02:59:30 CEST, given as seconds from now: a local time of that night is ambiguous.
    start=$(date -d "2026-10-25 00:59:30 UTC" +%s)
    TZ=Europe/Berlin FAKETIME="+$((start - $(date +%s)))" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        LD_PRELOAD=$(faketime_library) start_count "$folder" "${one_minute[@]}"
    local started=$SECONDS
    bakuhatu=$(ZOK_WAIT=75 wait_window 爆発!! "$ZOK_PID")
    [ "$(visible_windows "$ZOK_PID" | wc -l)" -eq 2 ] || fail "more than the counter and the explosion: $(visible_captions "$ZOK_PID")"
    [ $((SECONDS - started)) -ge 55 ] || fail "exploded after $((SECONDS - started)) s, not a minute"
    dismiss "$bakuhatu"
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
run_case "count across the end of summer time" count_across_the_end_of_summer_time
run_case "clock changed during a count" clock_change_ends_the_count
finish_cases
