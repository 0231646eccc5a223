#!/usr/bin/env bash
# Without an X display (a Wayland session without Xwayland, or a display where nothing
# answers) zok says that it needs X11 and ends at once with status 1; a platform that Qt is
# told to use instead is left to Qt.
. "$(dirname "$0")/lib.sh"

# says_it_needs_x11 ENV_ARG...: zok under env with these arguments, in a Wayland session.
says_it_needs_x11() {
    local folder started elapsed status=0
    folder=$(new_program_folder)
    started=$(date +%s%N)
    env -u QT_QPA_PLATFORM "$@" WAYLAND_DISPLAY=wayland-nothing timeout 10 "$folder/zok" > "$folder/zok.log" 2>&1 ||
        status=$?
    elapsed=$((($(date +%s%N) - started) / 1000000))
    assert_eq 1 "$status" "exit status"
    [ "$elapsed" -lt 2000 ] || fail "zok took $elapsed ms to end"
    grep -q '^zok: X11 のディスプレイに接続できません。zok には X11 (Wayland では Xwayland) が必要です。$' "$folder/zok.log" ||
        fail "no Japanese message in: $(cat "$folder/zok.log")"
    grep -q '^zok: cannot connect to an X11 display .*Xwayland under Wayland\.$' "$folder/zok.log" ||
        fail "no English message in: $(cat "$folder/zok.log")"
    assert_eq 2 "$(wc -l < "$folder/zok.log")" "lines of output"
    [ ! -e "$folder/zokdata.dat" ] || fail "the data file was written"
}

# A display number with no server behind it.
absent_display() {
    local number=999
    while [ -e "/tmp/.X11-unix/X$number" ]; do
        number=$((number + 1))
    done
    echo ":$number"
}

offscreen_is_left_to_qt() {
    local folder
    folder=$(new_program_folder)
    write_data_file "$folder" "zok ver.1.00" load FALSE LU n
    env -u DISPLAY QT_QPA_PLATFORM=offscreen WAYLAND_DISPLAY=wayland-nothing "$folder/zok" > "$folder/zok.log" 2>&1 &
    ZOK_PID=$!
    STARTED_PIDS+=("$ZOK_PID")
    # Qt's offscreen platform says this as the fixed-size settings window shows.
    wait_until "settings window on the offscreen platform" grep -q 'does not support propagateSizeHints' "$folder/zok.log"
    assert_running "$ZOK_PID" "zok on the offscreen platform"
}

run_case "Wayland without Xwayland: no DISPLAY" says_it_needs_x11 -u DISPLAY
run_case "a display where nothing answers" says_it_needs_x11 DISPLAY="$(absent_display)"
run_case "another platform named by QT_QPA_PLATFORM" offscreen_is_left_to_qt
finish_cases
