#!/usr/bin/env bash
# What assistive technology sees of zok through AT-SPI: the duration bars named for their
# fields, the digit rows as labels that read their time without cells of their own, and the
# counter as a window named by its reading and band, renamed once a second.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"
dump() {
    "$ZOK_SOURCE/tests/desktop/atspi_dump.py" "$@"
}

# A D-Bus session of the case's own with the accessibility bus, whose launcher is kept off the
# X display so that its address is not left on the shared screen. Ending the session ends the
# launcher and its bus.
start_accessibility_bus() {
    local address pid
    { read -r address && read -r pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
        --address="unix:path=$CASE_DIR/bus")
    STARTED_PIDS+=("$pid")
    export DBUS_SESSION_BUS_ADDRESS=$address
    env -u DISPLAY /usr/libexec/at-spi-bus-launcher --launch-immediately > "$CASE_DIR/at-spi.log" 2>&1 &
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# assert_line TREE LINE WHAT: the tree holds the line, indentation aside.
assert_line() {
    sed 's/^ *//' <<< "$1" | grep -qxF "$2" || fail "$3: no line '$2' in the tree:"$'\n'"$1"
}

# Cells would show as unnamed fillers without children.
assert_no_unnamed_leaves() {
    ! grep -qx ' *filler "" 0' <<< "$1" || fail "unnamed cells in the tree:"$'\n'"$1"
}

settings_window_bars_and_rows() {
    local folder tree
    start_accessibility_bus
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    start_zok "$folder"
    # The current-time row reads a time from the window's first tick on.
    wait_settings_ticked "$(wait_window zok "$ZOK_PID")"
    tree=$(dump tree zok)
    assert_line "$tree" 'scroll bar "時間" 0' "hours bar"
    assert_line "$tree" 'scroll bar "分" 0' "minutes bar"
    assert_line "$tree" 'scroll bar "秒" 0' "seconds bar"
    assert_line "$tree" 'label "残り時間 00:00:00" 0' "duration row"
    grep -q '^ *label "現在時刻 [0-9][0-9]:[0-9][0-9]:[0-9][0-9]" 0$' <<< "$tree" || fail "current-time row in:"$'\n'"$tree"
    assert_no_unnamed_leaves "$tree"
}

counter_named_red() {
    dump tree zok | grep -c '^  frame "残り時間 00:[0-5][0-9] 赤" 0$' > /dev/null
}

counter_window_named_by_its_reading() {
    local tree changes
    start_accessibility_bus
    count_one_minute FALSE LU n
    wait_until "counter window named by its red reading" counter_named_red
    tree=$(dump tree zok)
    grep -q '^  frame "残り時間 00:[0-5][0-9] 赤" 0$' <<< "$tree" ||
        fail "no counter window named by its red reading in:"$'\n'"$tree"
    assert_no_unnamed_leaves "$tree"
    # Ticks come every 300 ms; the name changes with the second alone.
    changes=$(dump names zok 3 | grep -c '^frame 残り時間 ' || true)
    [ "$changes" -ge 2 ] && [ "$changes" -le 4 ] || fail "$changes name changes of the counter in 3 s"
}

run_case "settings window: bars and rows" settings_window_bars_and_rows
run_case "counter: a window named by its reading" counter_window_named_by_its_reading
finish_cases
