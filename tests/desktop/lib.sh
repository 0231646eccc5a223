# Helpers shared by the desktop tests, which drive the real zok on the shared X session.
# Each case runs in its own subshell with its own scratch folder; whatever it started is
# killed when it ends, and a failed case leaves a screenshot and the program's output.
# shellcheck shell=bash
set -euo pipefail

: "${ZOK_BINARY:?the zok program to test}" "${ZOK_SOURCE:?the source tree}" "${ZOK_DESKTOP_ENV:?the X session file}"
# shellcheck disable=SC1090
. "$ZOK_DESKTOP_ENV"

# The display whose root window shows the screen: the Xvfb that a compositor runs in, or
# the X display itself.
SCREEN_DISPLAY=${XVFB_DISPLAY:-$DISPLAY}

# Longest wait for a window to appear or a process to end, in seconds.
ZOK_WAIT=${ZOK_WAIT:-10}
ZOK_FAILURES=$(cd "$(dirname "$ZOK_DESKTOP_ENV")" && pwd)/desktop-failures

# ---- cases

# run_case NAME COMMAND [ARG...]: runs one case in a subshell; records a failure and goes on.
failed_cases=()
run_case() {
    local name=$1 status
    shift
    echo "--- $name"
    set +e
    (
        set -e
        begin_case "$name"
        "$@"
    )
    status=$?
    set -e
    if [ "$status" -eq 0 ]; then
        echo "ok   $name"
    else
        echo "FAIL $name"
        failed_cases+=("$name")
    fi
}

# Ends the script: fails when any case failed.
finish_cases() {
    if [ ${#failed_cases[@]} -gt 0 ]; then
        printf 'failed: %s\n' "${failed_cases[@]}"
        exit 1
    fi
    echo "all cases passed"
}

begin_case() {
    CASE_NAME=$1
    CASE_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zok-desktop.XXXXXX")
    STARTED_PIDS=()
    # What the program and the tools leave in the temporary and runtime folders goes with
    # the case's folder. One copy of zok runs per display, so the cases run one after another.
    export TMPDIR=$CASE_DIR
    export XDG_RUNTIME_DIR=$CASE_DIR
    # The session bus and the sound server are the case's own, at its runtime folder: none
    # runs unless the case starts it, and no desktop of the user hears from the program.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$CASE_DIR/bus
    export PULSE_SERVER=unix:$CASE_DIR/pulse/native
    trap 'end_case $?' EXIT
}

# Clean-up runs to the end whatever fails in it.
end_case() {
    local status=$1
    set +e
    if [ "$status" -ne 0 ]; then
        screenshot "$CASE_NAME"
        show_logs
    fi
    stop_started
    rm -rf "$CASE_DIR"
}

# ---- program folders and processes

# Prints a new program folder holding a copy of zok and its help, without a data file.
new_program_folder() {
    local folder
    folder=$(mktemp -d "$CASE_DIR/program.XXXXXX")
    cp "$ZOK_BINARY" "$folder/zok"
    cp "$ZOK_SOURCE/help/zok.html" "$folder/"
    echo "$folder"
}

# write_data_file FOLDER LINE...: the data file with every line ending in CR LF.
write_data_file() {
    local folder=$1
    shift
    printf '%s\r\n' "$@" > "$folder/zokdata.dat"
}

# start_zok FOLDER [NAME=VALUE...]: starts the folder's zok in the background, with these
# changes to its environment, and sets ZOK_PID.
start_zok() {
    local folder=$1
    shift
    env "$@" "$folder/zok" >> "$folder/zok.log" 2>&1 &
    ZOK_PID=$!
    STARTED_PIDS+=("$ZOK_PID")
}

# A process that has ended but is not yet waited for is a zombie ("Z" after its name).
running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    [[ ${stat##*) } != Z* ]]
}

# wait_exit PID: waits for the process to end and sets ZOK_EXIT to its exit status.
# Fails if it runs on, or shows any window while it ends.
wait_exit() {
    local pid=$1 deadline=$((SECONDS + ZOK_WAIT))
    while running "$pid"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "process $pid still runs after ${ZOK_WAIT}s"
        if xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && running "$pid"; then
            fail "process $pid shows a window while it should end: $(visible_captions "$pid")"
        fi
        sleep 0.05
    done
    ZOK_EXIT=0
    wait "$pid" || ZOK_EXIT=$?
}

# Kills what the case started, never the shared X session.
stop_started() {
    local pid
    for pid in "${STARTED_PIDS[@]}"; do
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

show_logs() {
    local log
    for log in "$CASE_DIR"/program.*/zok.log; do
        [ -s "$log" ] || continue
        echo "output of $log:" >&2
        cat "$log" >&2
    done
}

# ---- counts

# start_count FOLDER KEY...: starts zok, types the keys into the settings window's scroll
# bars (the hours bar has the focus), presses Enter for Start and sets COUNTER.
start_count() {
    local folder=$1 settei
    shift
    start_zok "$folder"
    settei=$(wait_window zok "$ZOK_PID")
    begin_count "$settei" "$@"
}

# begin_count SETTINGS_WINDOW KEY...: as start_count, on a settings window already showing.
begin_count() {
    local settei=$1
    shift
    sleep 1  # the bars take input from the window's first tick on
    press "$settei" "$@" Return
    wait_gone "$settei"
    COUNTER=$(wait_window zok "$ZOK_PID")
}

one_minute=(Tab Down)

# wait_geometry WINDOW "X Y WIDTH HEIGHT" WHAT: waits for the window's client geometry.
wait_geometry() {
    local deadline=$((SECONDS + ZOK_WAIT))
    while [ "$(client_geometry "$1")" != "$2" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$3: expected \"$2\", got \"$(client_geometry "$1")\""
        sleep 0.05
    done
}

# The counter counts one minute: before its first tick it shows a yellow 01:00, and once
# the clock's second has turned, a red 00:59. Either way the second digit lights segment b
# in the band's colour and the first digit, a 0, leaves its middle bar unlit.
assert_counts_one_minute() {
    local x y lit
    read -r x y _ < <(client_geometry "$COUNTER")
    lit=$(pixel $((x + 18 + 10)) $((y + 6 + 3)))
    [ "$lit" = FFFF00 ] || [ "$lit" = FF0000 ] || fail "second digit of a one-minute count lit in $lit"
    assert_eq 808080 "$(pixel $((x + 5 + 5)) $((y + 6 + 8)))" "unlit middle bar of the 0"
}

# popup: right-clicks the counter and waits for its menu.
popup() {
    click "$COUNTER" 30 15 3
    local deadline=$((SECONDS + ZOK_WAIT)) window
    while :; do
        for window in $(visible_windows "$ZOK_PID"); do
            xwininfo -id "$window" | grep -q 'Override Redirect State: yes' && return 0
        done
        [ "$SECONDS" -lt "$deadline" ] || fail "no popup menu on a right click"
        sleep 0.05
    done
}

# ---- windows

regex_literal() {
    printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g'
}

# wait_window CAPTION [PID]: prints the id of a visible window captioned exactly CAPTION
# (of process PID when given), waiting up to ZOK_WAIT seconds. Qt's hidden leader window
# carries the caption too, hence only visible windows.
wait_window() {
    local caption=$1 pid=${2:-} ids
    local search=(--all --onlyvisible)
    [ -z "$pid" ] || search+=(--pid "$pid")
    ids=$(timeout "$ZOK_WAIT" xdotool search --sync "${search[@]}" --name "^$(regex_literal "$caption")\$" 2>/dev/null) ||
        fail "no window captioned \"$caption\"${pid:+ of process $pid} within ${ZOK_WAIT}s; visible: $(visible_captions "$pid")"
    echo "${ids%%$'\n'*}"
}

# Prints the ids of the visible windows of process PID (of everyone without one).
visible_windows() {
    if [ -n "${1:-}" ]; then
        xdotool search --onlyvisible --pid "$1" 2>/dev/null || true
    else
        xdotool search --onlyvisible --name . 2>/dev/null || true
    fi
}

visible_captions() {
    local window list=()
    for window in $(visible_windows "${1:-}"); do
        list+=("\"$(caption "$window")\"")
    done
    echo "${list[*]:-none}"
}

caption() {
    xprop -id "$1" _NET_WM_NAME WM_NAME 2>/dev/null | sed -n 's/^[^"]*"\(.*\)"$/\1/p' | head -n 1
}

# A modal window: the message boxes, as opposed to the program's own windows.
is_modal() {
    xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL
}

# Prints "x y width height" of a window's client area on the screen.
client_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# Waits until the window is unmapped or destroyed.
wait_gone() {
    local deadline=$((SECONDS + ZOK_WAIT))
    while xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; do
        [ "$SECONDS" -lt "$deadline" ] || fail "\"$(caption "$1")\" still shows after ${ZOK_WAIT}s"
        sleep 0.05
    done
}

# Presses OK (Enter) on a message box and waits until it has gone.
dismiss() {
    press "$1" Return
    wait_gone "$1"
}

# Shows another program's window, gives it the focus and sets OTHER to its id.
focus_other_program() {
    xmessage -name other -center "another program" 2>/dev/null &
    STARTED_PIDS+=("$!")
    OTHER=$(wait_window other)
    activate "$OTHER"
}

# assert_keyboard_with WINDOW WHAT: the window is the active one and has the keyboard focus.
assert_keyboard_with() {
    local active focus
    active=$(xdotool getactivewindow 2>/dev/null || echo none)
    focus=$(xdotool getwindowfocus 2>/dev/null || echo none)
    [ "$active" = "$1" ] && [ "$focus" = "$1" ] ||
        fail "$2: active \"$(caption "$active")\", keyboard with \"$(caption "$focus")\", not with \"$(caption "$1")\""
}

activate() {
    timeout "$ZOK_WAIT" xdotool windowactivate --sync "$1" ||
        fail "\"$(caption "$1")\" could not be activated"
}

# Waits until the window is the active one.
wait_active() {
    local deadline=$((SECONDS + ZOK_WAIT))
    until [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "\"$(caption "$1")\" is not active after ${ZOK_WAIT}s; active: \"$(caption "$(xdotool getactivewindow)")\""
        sleep 0.05
    done
}

# press WINDOW KEY...: activates the window and types the keys into it.
press() {
    local window=$1
    shift
    activate "$window"
    xdotool key --clearmodifiers "$@"
}

# click WINDOW X Y [BUTTON]: clicks at a point of the window's client area.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}

# The window manager's close (Alt+F4), as the user's close box does.
close_window() {
    press "$1" alt+F4
}

# pixel X Y [IMAGE]: the colour of a pixel as RRGGBB (upper case), of the screen or of a
# screenshot file.
pixel() {
    if [ -n "${3:-}" ]; then
        convert "$3" -crop "1x1+$1+$2" +repage -depth 8 txt:-
    else
        DISPLAY=$SCREEN_DISPLAY import -window root -crop "1x1+$1+$2" -depth 8 txt:-
    fi | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1 | tr 'a-f' 'A-F'
}

# libfaketime's library, wherever this architecture keeps it.
faketime_library() {
    local library
    library=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -n 1)
    [ -n "$library" ] || fail "libfaketime is not installed"
    echo "$library"
}

screenshot() {
    local name
    name=$(printf '%s' "$1" | tr -cs 'A-Za-z0-9' '-')
    mkdir -p "$ZOK_FAILURES"
    if DISPLAY=$SCREEN_DISPLAY import -window root "$ZOK_FAILURES/$name.png" 2>/dev/null; then
        echo "screenshot: $ZOK_FAILURES/$name.png" >&2
    else
        echo "no screenshot could be taken" >&2
    fi
}

# ---- assertions

fail() {
    echo "FAIL ($CASE_NAME): $*" >&2
    exit 1
}

assert_eq() {
    [ "$1" = "$2" ] || fail "$3: expected \"$1\", got \"$2\""
}

assert_running() {
    running "$1" || fail "$2: process $1 has ended"
}

assert_modal() {
    is_modal "$1" || fail "\"$(caption "$1")\" should be a message box"
}

assert_not_modal() {
    ! is_modal "$1" || fail "\"$(caption "$1")\" should not be a message box"
}

# assert_only_window WINDOW PID: the window is the only one the process shows.
assert_only_window() {
    local windows
    windows=$(visible_windows "$2")
    [ "$windows" = "$1" ] || fail "process $2 should show only \"$(caption "$1")\"; it shows $(visible_captions "$2")"
}

# assert_data_file FOLDER LINE...: the data file holds exactly these lines, each ending in CR LF.
assert_data_file() {
    local folder=$1
    shift
    if ! printf '%s\r\n' "$@" | cmp -s - "$folder/zokdata.dat"; then
        fail "data file differs from the lines: $*; it holds: $(od -c "$folder/zokdata.dat" 2>&1 | head -n 8)"
    fi
}

# assert_centred WINDOW: the window's frame (its client area and the window manager's frame
# extents) is centred on the work area within two pixels.
assert_centred() {
    local x y w h left right top bottom area_x area_y area_w area_h off_x off_y
    read -r x y w h < <(client_geometry "$1")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/^.*= //; s/,//g')
    read -r area_x area_y area_w area_h _ < <(xprop -root _NET_WORKAREA | sed 's/^.*= //; s/,//g')
    # Twice the distance between the frame's centre and the work area's.
    off_x=$((2 * (x - left) + left + w + right - 2 * area_x - area_w))
    off_y=$((2 * (y - top) + top + h + bottom - 2 * area_y - area_h))
    [ "${off_x#-}" -le 4 ] && [ "${off_y#-}" -le 4 ] ||
        fail "\"$(caption "$1")\" has its frame $((off_x / 2)), $((off_y / 2)) off the work area's centre"
}

# Prints the ids of the visible override-redirect windows (popup menus, tooltips) of process PID.
override_redirect_windows() {
    local window
    for window in $(visible_windows "$1"); do
        if xwininfo -id "$window" | grep -q 'Override Redirect State: yes'; then
            echo "$window"
        fi
    done
}

# wait_override_redirect PID: prints the id of an override-redirect window of the process once
# one shows, waiting up to ZOK_WAIT seconds.
wait_override_redirect() {
    local deadline=$((SECONDS + ZOK_WAIT)) windows
    until windows=$(override_redirect_windows "$1") && [ -n "$windows" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "no popup menu or tooltip of process $1 within ${ZOK_WAIT}s"
        sleep 0.05
    done
    echo "${windows%%$'\n'*}"
}
