#!/usr/bin/env bash
# At zero, a notification service that shows the notification in an ordinary window of its
# own, which the window manager gives the keyboard as it maps: the explosion window takes the
# keyboard back, so the user's Enter still ends the program. Keys go as a hand gives them,
# through the compositor where there is one.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"

# The active window is the explosion window, and BAKUHATU is set to it (the program may have
# shown it anew, in a new window).
explosion_active() {
    local active
    active=$(active_window)
    [ -n "$active" ] && [ "$(caption "$active")" = 爆発!! ] &&
        [[ $'\n'$(visible_windows "$ZOK_PID")$'\n' == *$'\n'$active$'\n'* ]] && BAKUHATU=$active
}

explosion_keeps_keyboard() {
    local folder
    start_session_bus
    start_notification_service --window
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    count_to_zero_across_midnight "$folder"
    wait_until "notification window with the keyboard" grep -q '^FocusIn' "$NOTIFICATION_FOCUS"
    wait_until "explosion window active again" explosion_active
    as_user key Return
    wait_gone "$BAKUHATU"
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after Enter on the explosion window"
}

run_case "explosion window keeps the keyboard after a notification window" explosion_keeps_keyboard
finish_cases
