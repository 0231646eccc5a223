#!/usr/bin/env bash
# Under a Wayland compositor (weston, mutter) with Xwayland, beside a native Wayland
# application that fills the screen and has the keyboard (weston-terminal, maximized; no panel
# here): the counter stands in all four corners of the 1024x768 screen above that
# application and never takes the keyboard from it, and an avoiding counter comes home once
# the pointer has gone over to it, where Xwayland cannot follow the pointer.
# Places are read from Xwayland, pixels from the screen of the Xvfb that the compositor runs
# in; the user's pointer and keys go through that Xvfb to the compositor, as a hand gives them.
. "$(dirname "$0")/lib.sh"
compositor=${SESSION_DESKTOP#--}

version="zok ver.1.00"

# wait_counter_at "X Y" WHAT: waits until a window of zok shows the counter there, and sets
# COUNTER to it.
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
        poll_pause
    done
}

terminal_shows() {
    [ "$(pixel 300 500)" = 000000 ] && [ -e "$CASE_DIR/shell-ready" ]
}

# A maximized weston-terminal running a shell that tells when it runs, given the keyboard
# by a click, as the user works in it.
start_native_terminal() {
    printf '#!/bin/sh\ntouch %s\nexec /bin/sh\n' "$CASE_DIR/shell-ready" > "$CASE_DIR/shell"
    chmod +x "$CASE_DIR/shell"
    XDG_RUNTIME_DIR=$WESTON_RUNTIME_DIR WAYLAND_DISPLAY=$WESTON_SOCKET \
        weston-terminal --maximized --shell="$CASE_DIR/shell" > "$CASE_DIR/terminal.log" 2>&1 &
    STARTED_PIDS+=("$!")
    wait_until "native terminal on the screen" terminal_shows
    give_terminal_the_keyboard
}

give_terminal_the_keyboard() {
    as_user mousemove 500 300 click 1
    assert_terminal_has_keyboard "after a click on it"
}

# assert_terminal_has_keyboard WHAT: a command typed by the user runs in the native terminal.
typed=0
assert_terminal_has_keyboard() {
    typed=$((typed + 1))
    as_user type "touch $CASE_DIR/typed$typed"
    as_user key Return
    wait_until "keys typed into the native terminal $1" test -e "$CASE_DIR/typed$typed"
}

# The compositor's window manager for Xwayland tells which X window is active; while a native
# window has the keyboard, none is, or the last one that was.
assert_counter_not_active() {
    [ "$(active_window)" != "$COUNTER" ] || fail "the counter is the active window $1"
}

# No X window of zok is the active one (none is while a native window has the keyboard).
no_window_of_zok_active() {
    local active
    active=$(active_window)
    [ -n "$active" ] || return 0
    [[ $'\n'$(visible_windows "$ZOK_PID")$'\n' != *$'\n'$active$'\n'* ]]
}

# Xwayland sees the pointer on the window.
pointer_on() {
    xdotool getmouselocation | grep -q "window:$(($1))\$"
}

# pointer_moved_onto WINDOW X Y: the pointer comes to X Y from further in the screen, as a
# hand moves it, until Xwayland sees it on the window: weston has been seen to keep its
# cursor where it was after a single jump of the pointer.
pointer_moved_onto() {
    as_user mousemove $(($2 - 200)) $(($3 - 150)) mousemove $(($2 - 1)) "$3" mousemove "$2" "$3"
    pointer_on "$1"
}

# popup_by_hand: right-clicks the counter through the compositor and waits for its menu. A
# click sent to Xwayland itself moves Xwayland's pointer behind the compositor's back: weston
# has then been seen to move its cursor by the later motions only, offset from where the hand
# puts the pointer, so that the pointer no longer reaches the counter.
popup_by_hand() {
    local x y
    read -r x y _ < <(client_geometry "$COUNTER")
    as_user mousemove $((x + 30)) $((y + 15)) click 3
    wait_until "popup menu on a right click" menu_shown
}

# Always on top, the counter shows in its home corner above the terminal without taking the
# keyboard; then the corner commands of its menu (a right click on it) move it to each corner.
corners_above_native_window() {
    local key
    start_native_terminal
    count_four_minutes TRUE LU n
    wait_counter_at "0 0" "counter at home in the upper left"
    wait_until "first paint of the counter" counter_painted
    assert_counts_one_minute
    give_terminal_the_keyboard
    for key in "9:958 0" "1:0 738" "3:958 738" "7:0 0"; do
        popup_by_hand
        xdotool key m "${key%%:*}"
        wait_counter_at "${key#*:}" "counter after the corner command ${key%%:*}"
        assert_only_window "$COUNTER" "$ZOK_PID"
        assert_counts_one_minute
    done
    assert_data_file "$FOLDER" "$version" load TRUE LU n
}

# Home in the lower right, avoidance to the lower left. After the double-click the pointer
# rests over the terminal where the counter stood, out of Xwayland's sight: the counter
# comes home after a while, finds the pointer on itself and goes away again; once the user
# has gone on to type in the terminal, it comes home without taking the keyboard.
returns_from_native_window() {
    start_native_terminal
    count_one_minute TRUE RD w
    wait_counter_at "958 738" "counter at home in the lower right"
    give_terminal_the_keyboard
    wait_until "pointer on the counter" pointer_moved_onto "$COUNTER" 990 752
    as_user click --repeat 2 --delay 80 1
    wait_counter_at "0 738" "counter avoiding to the lower left"
    wait_counter_at "958 738" "counter home with the pointer out of sight"
    wait_counter_at "0 738" "counter away again, the pointer on it"
    as_user mousemove 800 600 click 1
    wait_counter_at "958 738" "counter home with the pointer moved on over the terminal"
    assert_counter_not_active "after its return"
    assert_terminal_has_keyboard "after the avoidance and the return"
}

# The keyboard route over the native terminal, three times in a row: a second start gives the
# counter the keyboard, Shift+F10 opens its menu, and Escape gives the keyboard back to the
# terminal, every time (mutter once gave the focus to the counter as it mapped anew, in one
# route of three on a busy machine). weston gives the counter, out of its window manager's
# hands, no keyboard: there the menu opens at once.
second_start_over_native_window() {
    local first route
    start_native_terminal
    count_four_minutes FALSE RD n
    wait_counter_at "958 738" "counter at home in the lower right"
    give_terminal_the_keyboard
    for route in 1 2 3; do
        if [ "$compositor" = weston ]; then
            first=$ZOK_PID
            start_zok "$(new_program_folder)"
            dismiss "$(wait_window zok "$ZOK_PID")"
            wait_exit "$ZOK_PID"
            ZOK_PID=$first
            wait_until "the counter's menu" menu_or_tip_shows
            xdotool key Escape
        else
            second_start_reaches_the_counter shift+F10 assert_centred
        fi
        wait_until "the keyboard gone from zok's windows after route $route" no_window_of_zok_active
        assert_terminal_has_keyboard "after the counter's menu closed, route $route"
        wait_counter_at "958 738" "counter at home after route $route"
    done
}

# At zero over the native terminal: the explosion window, centred, has the keyboard and keeps
# it when the dead counter is clicked.
explosion_over_native_window() {
    local folder
    start_native_terminal
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load TRUE RD n
    count_to_zero_across_midnight "$folder"
    # weston tells no frame extents.
    [ "$compositor" = weston ] || assert_centred "$BAKUHATU"
    explosion_keeps_keyboard_after_a_click_on_the_counter
}

run_case "corners above a native window, keyboard kept" corners_above_native_window
run_case "returns home from a native window" returns_from_native_window
run_case "second start reaches the counter" second_start_over_native_window
run_case "explosion window keeps the keyboard" explosion_over_native_window
finish_cases
