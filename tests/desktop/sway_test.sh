#!/usr/bin/env bash
# Under sway, a tiling Wayland compositor on wlroots (headless, 1024 x 768, no bar), whose
# window manager makes a floating Xwayland window at least 75 x 50, centres it and ignores its
# requests: the counter, left out of its hands, stands 66 x 30 flush in its corner over a
# native terminal, and the terminal keeps the keyboard as the counter comes, avoids and
# returns. There is no X screen to photograph here: the counter is read from its own window.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"

# The work area: the whole screen, sway having no bar here (left, top, right, bottom).
work=(0 0 1024 768)

sway_tree() {
    swaymsg -s "$SWAYSOCK" -t get_tree -r
}

# The application id of the Wayland window, or the X window, that has sway's focus.
focused() {
    sway_tree | python3 -c '
import json, sys
def find(node):
    if node.get("focused"):
        print(node.get("app_id") or node.get("window") or node.get("name"))
        return True
    return any(find(child) for child in node.get("nodes", []) + node.get("floating_nodes", []))
find(json.load(sys.stdin))'
}

terminal_focused() {
    [ "$(focused)" = org.freedesktop.weston.wayland-terminal ]
}

# A native terminal, which sway tiles over the screen and gives the keyboard.
start_native_terminal() {
    XDG_RUNTIME_DIR=$WESTON_RUNTIME_DIR WAYLAND_DISPLAY=$WESTON_SOCKET weston-terminal > "$CASE_DIR/terminal.log" 2>&1 &
    STARTED_PIDS+=("$!")
    wait_until "the native terminal with the keyboard" terminal_focused
}

counter_painted_in_its_window() {
    window_shows_colour "$COUNTER" FFFF00 || window_shows_colour "$COUNTER" FF0000
}

# start_over_terminal CORNER MODE: zok counts one minute from that corner with that avoidance,
# started from its settings window while the terminal waits behind it.
start_over_terminal() {
    local folder
    start_native_terminal
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE "$1" "$2"
    start_count "$folder" "${one_minute[@]}"
    wait_geometry "$COUNTER" "$(corner_place "$1" "${work[@]}") 66 30" "counter as it appears in $1"
    xwininfo -id "$COUNTER" | grep -q 'Override Redirect State: yes' || fail "counter in sway's hands"
    wait_until "the counter's picture" counter_painted_in_its_window
    wait_until "the terminal with the keyboard again, the settings window gone" terminal_focused
}

appears_in_home_corner() {
    start_over_terminal "$1" n
    wait_counter_tick
    terminal_focused || fail "the terminal lost the keyboard to $(focused) while the counter counts"
}

# A double-click sends the counter away, the pointer out of the home quarter brings it back.
avoids_and_returns() {
    start_over_terminal RD d
    double_click_counter
    wait_geometry "$COUNTER" "0 0 66 30" "counter avoiding from RD"
    xdotool mousemove 200 200
    wait_geometry "$COUNTER" "$(corner_place RD "${work[@]}") 66 30" "counter back home"
    terminal_focused || fail "the terminal lost the keyboard to $(focused) after the return"
}

run_case "counter in the lower right" appears_in_home_corner RD
run_case "counter in the upper left" appears_in_home_corner LU
run_case "avoids and returns, the keyboard kept" avoids_and_returns
finish_cases
