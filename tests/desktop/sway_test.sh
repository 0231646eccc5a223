#!/usr/bin/env bash
# Under sway, a tiling Wayland compositor on wlroots (headless, 1024 x 768, no bar), whose
# window manager makes a floating Xwayland window at least 75 x 50, centres it and ignores its
# requests: the counter, left out of its hands, stands 66 x 30 flush in its corner over a
# native terminal, and the terminal keeps the keyboard as the counter comes, avoids and
# returns. A second start, which cannot give the counter the keyboard here, opens its menu at
# the counter as a window that sway gives the keyboard as it maps. At zero the explosion window, which sway floats, is centred and has the keyboard,
# keeps it when the user clicks the dead counter, and a Return typed through sway ends zok.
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

# The application id or X window that has sway's focus is that window.
focused_on() {
    [ "$(focused)" = "$1" ]
}

# key_until_effect TYPER KEY WHAT CHECK...: the key typed by the function TYPER until the check
# sees WHAT it brings about, three times at most; a key that arrived is not typed again. A key
# may be lost here through no fault of the program: through sway each typing makes a new
# virtual keyboard, and Xwayland drops a key that comes before that keyboard's key map has
# reached it (the keyboard waits a moment before its key all the same); a key typed into
# Xwayland itself reaches a menu only once it has taken the keyboard, which it does just after
# it maps, and sway gives the menu no X focus to wait for.
key_until_effect() {
    local typer=$1 key=$2 what=$3 try
    shift 3
    for try in 1 2 3; do
        "$typer" "$key"
        within $((ZOK_WAIT / 3)) "$@" && return 0
        echo "the key $key ($try) brought no $what" >&2
    done
    fail "no $what after the key $key, typed three times"
}

# sway_key KEY: a key of a virtual keyboard, which sway sends to the window with its focus.
sway_key() {
    XDG_RUNTIME_DIR=$WESTON_RUNTIME_DIR WAYLAND_DISPLAY=$WESTON_SOCKET wtype -s 300 -k "$1"
}

# xwayland_key KEY: a key typed into Xwayland, to the window with its focus or its keyboard grab.
xwayland_key() {
    xdotool key "$1"
}

# A native terminal, which sway tiles over the screen and gives the keyboard.
start_native_terminal() {
    XDG_RUNTIME_DIR=$WESTON_RUNTIME_DIR WAYLAND_DISPLAY=$WESTON_SOCKET weston-terminal > "$CASE_DIR/terminal.log" 2>&1 &
    STARTED_PIDS+=("$!")
    wait_until "the native terminal with the keyboard" terminal_focused
}

# start_over_terminal CORNER MODE: zok counts one minute from that corner with that avoidance,
# started from its settings window while the terminal waits behind it.
start_over_terminal() {
    start_native_terminal
    count_one_minute FALSE "$1" "$2"
    wait_geometry "$COUNTER" "$(corner_place "$1" "${work[@]}") 66 30" "counter as it appears in $1"
    xwininfo -id "$COUNTER" | grep -q 'Override Redirect State: yes' || fail "counter in sway's hands"
    wait_until "the counter's picture" counter_painted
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

# At zero over the terminal: the explosion window centred with the keyboard, a click on the
# dead counter leaves it there, and Return through sway closes it and ends the program.
explosion_keeps_keyboard() {
    local folder
    start_native_terminal
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE RD n
    count_to_zero_across_midnight "$folder"
    assert_eq "$(((work[2] - 130) / 2)) $(((work[3] - 85) / 2)) 130 85" "$(client_geometry "$BAKUHATU")" \
        "explosion window centred on the screen"
    wait_until "the explosion window with the keyboard" focused_on "$BAKUHATU"
    # sway's headless seat has no pointer: the click and the moves are made in Xwayland.
    click "$COUNTER" 30 15
    # zok has handled the click once the pointer resting on zokの終了 brings its tooltip.
    xdotool mousemove --window "$BAKUHATU" 60 60 mousemove --window "$BAKUHATU" 61 60
    wait_until "the tooltip of zokの終了" menu_or_tip_shows
    focused_on "$BAKUHATU" || fail "a click on the dead counter gave the keyboard to $(focused)"
    assert_eq "$BAKUHATU" "$(xdotool getwindowfocus)" "Xwayland's keyboard focus after the click"
    key_until_effect sway_key Return "end of the explosion window" gone "$BAKUHATU"
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after Return on the explosion window"
}

# A second start while the counter counts over the terminal: the refusal box, dismissed by a
# Return through sway, and the counter's menu at the counter, of an ordinary window type, which
# sway gives the keyboard as it maps; Escape closes it and the terminal has the keyboard again.
second_start_opens_the_menu() {
    local first box menu x y w h
    start_over_terminal RD n
    first=$ZOK_PID
    start_zok "$(new_program_folder)"
    box=$(wait_window zok "$ZOK_PID")
    wait_until "the refusal box with the keyboard" focused_on "$box"
    key_until_effect sway_key Return "end of the refusal box" gone "$box"
    wait_exit "$ZOK_PID"
    ZOK_PID=$first
    wait_until "the counter's menu" menu_or_tip_shows
    menu=$(override_redirect_windows "$first" | grep -vx "$COUNTER")
    xprop -id "$menu" _NET_WM_WINDOW_TYPE | grep -Eq 'UTILITY|MENU' && fail "a menu that sway gives no keyboard: $(xprop -id "$menu" _NET_WM_WINDOW_TYPE)"
    read -r x y w h < <(client_geometry "$menu")
    [ $((x + w)) -ge "${work[2]}" ] && [ $((y + h)) -ge $((work[3] - 30)) ] || fail "menu at $x $y, not at the counter in RD"
    key_until_effect xwayland_key Escape "end of the menu" gone "$menu"
    terminal_focused || fail "the terminal lost the keyboard to $(focused) after the menu"
}

run_case "counter in the lower right" appears_in_home_corner RD
run_case "counter in the upper left" appears_in_home_corner LU
run_case "avoids and returns, the keyboard kept" avoids_and_returns
run_case "second start opens the counter's menu" second_start_opens_the_menu
run_case "explosion window keeps the keyboard" explosion_keeps_keyboard
finish_cases
