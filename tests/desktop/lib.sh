# Helpers shared by the desktop tests, which drive the real zok on the shared X session.
# Each case runs in its own subshell with its own scratch folder; whatever it started is
# killed when it ends, and a failed case leaves a screenshot and the program's output.
# shellcheck shell=bash
set -euo pipefail

# ZOK_DESKTOP_ENV names the session's file. The script starts its session there, of the kind
# that ZOK_SESSION names ("default" for Xvfb with openbox and tint2, else a desktop of
# scripts/session.sh such as --mutter), and stops it when it ends; without ZOK_SESSION it uses
# a session that runs already (started by hand with scripts/session.sh start).
: "${ZOK_BINARY:?the zok program to test}" "${ZOK_SOURCE:?the source tree}" "${ZOK_DESKTOP_ENV:?the X session file}"

SCRIPT_NAME=${ZOK_TEST_NAME:-$(basename "$0" .sh)}

# Longest wait for a window to appear or a process to end, in seconds: waits end with their
# event, so a long limit costs nothing, and it holds on a machine busy with tests side by side.
ZOK_WAIT=${ZOK_WAIT:-30}
# A failed case leaves its screenshot here, as SCRIPT/CASE.png.
ZOK_FAILURES=$(cd "$(dirname "$ZOK_DESKTOP_ENV")" && pwd)/desktop-failures/$SCRIPT_NAME

# poll_pause [SECONDS]: the pause between two looks, a tenth of a second unless told, made
# without starting a process: the tests run side by side, and each process that one starts
# takes processor time from the others. It reads from a pipe that never brings anything.
exec {poll_fd}<> <(:)
poll_pause() {
    read -r -t "${1:-0.1}" -u "$poll_fd" || :
}

# load_session: reads the session's file.
load_session() {
    # shellcheck disable=SC1090
    . "$ZOK_DESKTOP_ENV"
    # The display whose root window shows the screen: the Xvfb that a compositor runs in, or
    # the X display itself.
    SCREEN_DISPLAY=${XVFB_DISPLAY:-$DISPLAY}
}

# start_session: starts the script's session, once more if the first start fails; a session
# that cannot be started is an environment without a desktop, in which nothing is tested.
start_session() {
    local kind=()
    [ "$ZOK_SESSION" = default ] || kind=("$ZOK_SESSION")
    SESSION_DESKTOP=${kind[0]:-}
    if ! "$ZOK_SOURCE/scripts/session.sh" start "$ZOK_DESKTOP_ENV" "${kind[@]}" > "$ZOK_DESKTOP_ENV.log" 2>&1 &&
        ! "$ZOK_SOURCE/scripts/session.sh" start "$ZOK_DESKTOP_ENV" "${kind[@]}" > "$ZOK_DESKTOP_ENV.log" 2>&1; then
        cat "$ZOK_DESKTOP_ENV.log" >&2
        echo "SKIP (all cases): the desktop session ${ZOK_SESSION} could not be started, twice" >&2
        exit 77
    fi
    trap '"$ZOK_SOURCE/scripts/session.sh" stop "$ZOK_DESKTOP_ENV"' EXIT
}

# restart_session: starts the script's session anew, for a case that finds it broken.
restart_session() {
    "$ZOK_SOURCE/scripts/session.sh" start "$ZOK_DESKTOP_ENV" ${SESSION_DESKTOP:+"$SESSION_DESKTOP"} > "$ZOK_DESKTOP_ENV.log" 2>&1 ||
        skip_case "the desktop session could not be started again: $(tail -n 3 "$ZOK_DESKTOP_ENV.log")"
    load_session
}

SESSION_DESKTOP=""
[ -z "${ZOK_SESSION:-}" ] || start_session
load_session

# ---- cases

# run_case NAME COMMAND [ARG...]: runs one case in a subshell; records a failure and goes on.
# ZOK_CASE, a regular expression, runs only the cases whose names it matches.
passed_cases=()
failed_cases=()
skipped_cases=()
run_case() {
    local name=$1 status
    shift
    [[ -z ${ZOK_CASE:-} || $name =~ $ZOK_CASE ]] || return 0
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
        passed_cases+=("$name")
    elif [ "$status" -eq 77 ]; then
        echo "skip $name"
        skipped_cases+=("$name")
    else
        echo "FAIL $name"
        failed_cases+=("$name")
    fi
}

# Ends the script: fails when any case failed; tells CTest of a skip (status 77) only when no
# case ran to its end, so that the cases that passed are counted. Every skip has said why.
finish_cases() {
    [ ${#passed_cases[@]} -eq 0 ] || printf 'passed: %s\n' "${passed_cases[@]}"
    [ ${#skipped_cases[@]} -eq 0 ] || printf 'skipped: %s\n' "${skipped_cases[@]}"
    if [ ${#failed_cases[@]} -gt 0 ]; then
        printf 'failed: %s\n' "${failed_cases[@]}"
        exit 1
    fi
    if [ ${#passed_cases[@]} -eq 0 ]; then
        [ ${#skipped_cases[@]} -gt 0 ] || { echo "no case matches ZOK_CASE=${ZOK_CASE:-}"; exit 1; }
        exit 77
    fi
}

# skip_case WHY: ends the case as skipped. Only for a session shown broken by a check that does
# not involve zok.
skip_case() {
    echo "SKIP ($CASE_NAME): $*" >&2
    exit 77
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
    { read -r stat < "/proc/$1/stat"; } 2>/dev/null || return 1
    [[ ${stat##*) } != Z* ]]
}

# wait_exit PID: waits for the process to end and sets ZOK_EXIT to its exit status.
# Fails if it runs on, or shows a new window while it ends; the windows it showed already may
# stay on the screen for a moment while it ends.
wait_exit() {
    local pid=$1
    NEW_WINDOW=""
    within "$ZOK_WAIT" ended_or_shows_new "$pid" "$(visible_windows "$pid")" ||
        fail "process $pid still runs after ${ZOK_WAIT}s, showing: $(visible_captions "$pid")"
    [ -z "$NEW_WINDOW" ] || fail "process $pid shows a window while it should end: \"$(caption "$NEW_WINDOW")\""
    ZOK_EXIT=0
    wait "$pid" || ZOK_EXIT=$?
}

# end_by_signal SIGNAL PID: sends the signal and waits for the process to end, whatever it shows at
# that moment; sets ZOK_EXIT. Fails if it runs on.
end_by_signal() {
    local pid=$2
    kill -s "$1" "$pid"
    within "$ZOK_WAIT" ended "$pid" ||
        fail "process $pid still runs ${ZOK_WAIT}s after SIG$1; it shows $(visible_captions "$pid")"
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
    wait_settings_ticked "$settei"
    press "$settei" "$@" Return
    wait_until "count started by the keys typed into the settings window" gone "$settei"
    COUNTER=$(wait_window zok "$ZOK_PID")
}

# wait_settings_ticked SETTINGS_WINDOW: waits for the window's first tick, from which on the
# bars take input: it lights the current-time row, whose digits are the only green ones.
wait_settings_ticked() {
    within "$ZOK_WAIT" seen shows "$1" 00FF00 ||
        fail "the settings window's clock shows no time after ${ZOK_WAIT}s; its colours: $LOOKED"
}

# window_shows_colour WINDOW RRGGBB: a pixel of the window's client area has that colour.
window_shows_colour() {
    look shows "$1" "$2"
}

one_minute=(Tab Down)
# A case that is not about time counts four minutes: a minute runs out on a busy machine
# while a case opens one menu after another.
four_minutes=(Tab Down Down Down Down)

# count_one_minute ON_TOP CORNER MODE: zok in a new program folder (FOLDER), whose data file
# holds these settings, counts one minute started from its settings window; sets ZOK_PID and
# COUNTER. count_four_minutes: the same, four minutes.
count_one_minute() {
    count_from_new_folder one_minute "$@"
}

count_four_minutes() {
    count_from_new_folder four_minutes "$@"
}

# count_from_new_folder KEYS_ARRAY ON_TOP CORNER MODE
count_from_new_folder() {
    local -n duration_keys=$1
    shift
    FOLDER=$(new_program_folder)
    write_data_file "$FOLDER" "zok ver.1.00" load "$@"
    start_count "$FOLDER" "${duration_keys[@]}"
}

# wait_geometry WINDOW "X Y WIDTH HEIGHT" WHAT: waits for the window's client geometry.
wait_geometry() {
    # shellcheck disable=SC2086 # the four numbers, each an argument
    within "$ZOK_WAIT" seen geometry-is "$1" $2 || fail "$3: expected \"$2\", got \"$LOOKED\""
}

# corner_place CORNER LEFT TOP RIGHT BOTTOM: "X Y" of the 66 x 30 counter flush in that corner
# of the area.
corner_place() {
    local x=$2 y=$3
    [[ $1 = R? ]] && x=$(($4 - 66))
    [[ $1 = ?D ]] && y=$(($5 - 30))
    echo "$x $y"
}

# The counter's second digit is lit in yellow or red: it has been painted since it mapped.
counter_painted() {
    local lit
    lit=$(counter_pixel $((18 + 10)) $((6 + 3)))
    [ "$lit" = FFFF00 ] || [ "$lit" = FF0000 ]
}

# The counter counts one minute (or four): before its first tick it shows a yellow 01:00
# (04:00), and once the clock's second has turned, a red 00:59 (03:59). Either way the second
# digit lights segment b in the band's colour and the first digit, a 0, leaves its middle bar
# unlit. A counter just
# moved is looked at once the screen shows it in its new place.
assert_counts_one_minute() {
    within "$ZOK_WAIT" counter_painted || fail "second digit of a one-minute count lit in $(counter_pixel $((18 + 10)) $((6 + 3)))"
    assert_eq 808080 "$(counter_pixel $((5 + 5)) $((6 + 8)))" "unlit middle bar of the 0"
}

# counter_pixel_is X Y RRGGBB: the counter shows that colour at that point of it.
counter_pixel_is() {
    [ "$(counter_pixel "$1" "$2")" = "$3" ]
}

# counter_pixel X Y: the colour of the counter's pixel at that point of it, as the screen shows
# it; under sway, which has no X screen to read, as the counter's own window holds it.
counter_pixel() {
    local x y
    if [ -n "${SWAYSOCK:-}" ]; then
        ! look window-pixel "$COUNTER" "$1" "$2" || echo "$LOOKED"
        return 0
    fi
    look geometry "$COUNTER" || return 0
    read -r x y _ <<< "$LOOKED"
    pixel $((x + $1)) $((y + $2))
}

# The counter's picture, to see it change; read from the window, on whichever screen it is.
counter_picture() {
    # A window that cannot be read gives its reason, which is no picture's.
    look picture "$COUNTER" || :
    echo "$LOOKED"
}

counter_picture_is_not() {
    [ "$(counter_picture)" != "$1" ]
}

# wait_counter_tick: waits until the counter's picture changes, as its digits and its colon do
# each second: a tick has come since the call, and it has seen the pointer where it is now.
wait_counter_tick() {
    wait_until "change of the counter's picture" seen picture-is-not "$COUNTER" "$(counter_picture)"
}

# double_click_counter: double-clicks the middle of the counter, as a hand does.
double_click_counter() {
    xdotool mousemove --window "$COUNTER" 30 15 click --repeat 2 --delay 80 1
}

# popup: right-clicks the counter and waits for its menu. A tenth of a second after the window
# with the keyboard has gone (the settings window at Start, a status window closed), Qt takes
# the program for inactive unless a menu of it has taken the keyboard by then, and closes every
# menu open at that moment: a right click just then, quicker than a hand's, leaves no menu. The
# user clicks again, once the counter has ticked.
popup() {
    for _ in 1 2; do
        click "$COUNTER" 30 15 3
        within 10 menu_shown && return 0
        wait_counter_tick
    done
    fail "no popup menu on a right click"
}

menu_shown() {
    look override-windows "$ZOK_PID"
}

# A window of zok that the window manager does not manage, other than the counter: a menu or a
# tooltip (where the counter is unmanaged too).
menu_or_tip_shows() {
    local window
    look override-windows "$ZOK_PID" || return 1
    for window in $LOOKED; do
        [ "$window" = "$COUNTER" ] || return 0
    done
    return 1
}

# within SECONDS COMMAND...: polls the command for up to that many seconds; false if it never
# succeeds. A command "seen QUESTION..." is a question to the look helper, which waits on the
# display's events and asks again at each; LOOKED then holds its last answer, as it does that
# of the last look the command made itself.
within() {
    local seconds=$1 deadline=$((SECONDS + $1))
    shift
    LOOKED=""
    if [ "$1" = seen ]; then
        look wait "$seconds" "${@:2}"
        return
    fi
    until "$@" > /dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        poll_pause
    done
}

# wait_until WHAT COMMAND...: waits as within does for up to ZOK_WAIT seconds; fails naming
# WHAT and what the last look saw.
wait_until() {
    local what=$1
    shift
    within "$ZOK_WAIT" "$@" || fail "no $what after ${ZOK_WAIT}s${LOOKED:+; last seen: $LOOKED}"
}

# ---- the session bus

# Debian's python, the one python3-dbus serves.
python=/usr/bin/python3

# A session bus of the case, at the address begin_case gives the case.
start_session_bus() {
    dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" > "$CASE_DIR/bus.log" 2>&1 &
    STARTED_PIDS+=("$!")
    wait_until "session bus" test -S "$CASE_DIR/bus"
}

# start_notification_service [--window]: the notification service's stand-in; each Notify
# call becomes a line of NOTIFICATIONS. With --window it also shows each notification in an
# ordinary window of its own, as some services do, and logs that window's focus events to
# NOTIFICATION_FOCUS.
start_notification_service() {
    NOTIFICATIONS=$CASE_DIR/notifications
    NOTIFICATION_FOCUS=$CASE_DIR/notification-focus
    : > "$NOTIFICATIONS"
    local window=()
    [ "${1:-}" != --window ] || window=("$NOTIFICATION_FOCUS")
    "$python" "$ZOK_SOURCE/tests/desktop/notification_service.py" "$NOTIFICATIONS" "${window[@]}" \
        > "$CASE_DIR/service.log" 2>&1 &
    STARTED_PIDS+=("$!")
    wait_until "notification service" grep -qx ready "$CASE_DIR/service.log"
}

# ---- the look helper
# Every look at a display is asked of one helper, xlook.py, which keeps a connection to each
# display and waits there on X events: a look costs a round trip, not a new process. It
# answers one question at a time: no two processes of a script look at once (a look in the
# background, or on both sides of a pipe).

# start_look_helper: starts the helper beside the script. Its pipes are copied to descriptors
# of their own, which the cases' subshells inherit, as they do not a coprocess's.
start_look_helper() {
    coproc LOOK_HELPER { exec "$python" "$ZOK_SOURCE/tests/desktop/xlook.py"; }
    exec {look_to}>&"${LOOK_HELPER[1]}" {look_from}<&"${LOOK_HELPER[0]}"
}

# look_on DISPLAY QUESTION [ARG...]: asks the helper about the display (the questions are
# listed in xlook.py) and sets LOOKED to its answer; true for a yes, false for a no, when
# LOOKED tells what it saw instead. An answer to an earlier question, whose asker was stopped
# before it read it, is passed over.
look_on() {
    local IFS=$'\t' ask="$BASHPID.$RANDOM" answer status
    printf '%s\n' "$ask$IFS$*" >&"$look_to"
    while read -r answer status LOOKED <&"$look_from"; do
        [ "$answer" != "$ask" ] || break
    done
    [ "$answer" = "$ask" ] || { echo "the look helper has ended" >&2; return 2; }
    [ "$status" != 2 ] || echo "look at $1: $LOOKED" >&2
    return "$status"
}

# look QUESTION [ARG...]: look_on the X display.
look() {
    look_on "$DISPLAY" "$@"
}

# print_list "ITEM...": prints each item on a line of its own, nothing for none.
print_list() {
    # shellcheck disable=SC2086 # split into the items
    [ -z "$1" ] || printf '%s\n' $1
}

# The window that the window manager takes for the active one, and the window with the
# keyboard (the application's window that holds the X focus); nothing for none.
active_window() {
    ! look active || echo "$LOOKED"
}

focus_window() {
    ! look focus || echo "$LOOKED"
}

# ended PID: the process has ended.
ended() {
    ! running "$1"
}

# ended_or_shows_new PID WINDOWS: the process has ended, or shows a window not among WINDOWS
# while it runs; NEW_WINDOW is then that window.
ended_or_shows_new() {
    local window
    running "$1" || return 0
    for window in $(visible_windows "$1"); do
        if [[ $'\n'$2$'\n' != *$'\n'$window$'\n'* ]] && running "$1"; then
            NEW_WINDOW=$window
            return 0
        fi
    done
    return 1
}

start_look_helper

# ---- windows

# wait_window CAPTION [PID]: prints the id of a visible window captioned exactly CAPTION
# (of process PID when given), waiting up to ZOK_WAIT seconds. Qt's hidden leader window
# carries the caption too, hence only visible windows.
wait_window() {
    local caption=$1 pid=${2:-}
    within "$ZOK_WAIT" seen window "$caption" "${pid:--}" ||
        fail "no window captioned \"$caption\"${pid:+ of process $pid} within ${ZOK_WAIT}s; visible: $LOOKED"
    echo "$LOOKED"
}

# Prints the ids of the visible windows of process PID (of everyone without one).
visible_windows() {
    look windows "${1:--}" || LOOKED=""
    print_list "$LOOKED"
}

visible_captions() {
    look captions "${1:--}" || :
    echo "$LOOKED"
}

caption() {
    # No window (an empty id, none active) has no caption.
    [[ ${1:-} =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] || return 0
    look caption "$1" || :
    [ -z "$LOOKED" ] || echo "$LOOKED"
}

# A modal window: the message boxes, as opposed to the program's own windows.
is_modal() {
    look has-atom "$1" _NET_WM_STATE _NET_WM_STATE_MODAL
}

# Prints "x y width height" of a window's client area on the screen.
client_geometry() {
    look geometry "$1" || LOOKED=""
    echo "$LOOKED"
}

# Waits until the window is unmapped or destroyed.
wait_gone() {
    within "$ZOK_WAIT" seen gone "$1" || fail "\"$LOOKED\" still shows after ${ZOK_WAIT}s"
}

gone() {
    look gone "$1"
}

# Presses OK (Enter) on a message box and waits until it has gone.
dismiss() {
    press "$1" Return
    wait_gone "$1"
}

activate() {
    timeout "$ZOK_WAIT" xdotool windowactivate --sync "$1" ||
        fail "\"$(caption "$1")\" could not be activated"
}

# Waits until the window is the active one.
wait_active() {
    within "$ZOK_WAIT" seen active "$1" || fail "\"$(caption "$1")\" is not active after ${ZOK_WAIT}s; active: $LOOKED"
}

# press WINDOW KEY...: activates the window and types the keys into it.
press() {
    local window=$1
    shift
    activate "$window"
    xdotool key --clearmodifiers "$@"
}

# as_user XDOTOOL_ARGUMENT...: pointer and keys as the user's hand gives them, on the display
# that shows the screen: through the compositor where there is one.
as_user() {
    DISPLAY=$SCREEN_DISPLAY xdotool "$@"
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
        convert "$3" -crop "1x1+$1+$2" +repage -depth 8 txt:- |
            sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1 | tr 'a-f' 'A-F'
        return
    fi
    ! look_on "$SCREEN_DISPLAY" pixel "$1" "$2" || echo "$LOOKED"
}

# pixel_is X Y RRGGBB: the screen's pixel has that colour.
pixel_is() {
    [ "$(pixel "$1" "$2")" = "$3" ]
}

# libfaketime's library, wherever this architecture keeps it.
faketime_library() {
    local library
    library=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -n 1)
    [ -n "$library" ] || fail "libfaketime is not installed"
    echo "$library"
}

# ---- the fake clock
# The case's clock, read by a program started with the environment of fake_clock_env at
# every reading of the time.

# fake_clock_env: prints the environment (NAME=VALUE...) of a program on the case's clock.
fake_clock_env() {
    echo "FAKETIME_TIMESTAMP_FILE=$CASE_DIR/clock FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 LD_PRELOAD=$(faketime_library)"
}

# set_fake_clock "YYYY-MM-DD hh:mm:ss": stops the case's clock at that local time, in the middle
# of its second. The program waits for the turn of its last second, which on this clock comes
# only with the next step: half a second later it looks again, and the clock that stood still
# meanwhile stays within the second that the clock rule allows between two readings, however
# slow the next step. The file is replaced whole: a reading never sees it half written.
set_fake_clock() {
    echo "$1.5" > "$CASE_DIR/clock.new"
    mv "$CASE_DIR/clock.new" "$CASE_DIR/clock"
}

# start_clock_count FOLDER "YYYY-MM-DD hh:mm:ss" [NAME=VALUE...]: zok in the folder counts one
# minute, started on the case's clock stopped at that local time, with these changes to its
# environment. Sets COUNT_START (that time in seconds since the epoch), ZOK_PID and COUNTER.
start_clock_count() {
    local folder=$1
    COUNT_START=$(date -d "$2" +%s)
    shift 2
    set_count_clock 0
    # shellcheck disable=SC2046
    start_zok "$folder" $(fake_clock_env) "$@"
    begin_count "$(wait_window zok "$ZOK_PID")" "${one_minute[@]}"
    # A counter that shows no minute's count in yellow or red counts another duration: a key
    # typed into the settings window was lost.
    wait_until "one-minute count on the counter (it shows another)" counter_painted
    assert_counts_one_minute
}

# set_count_clock SECONDS: stops the case's clock that many seconds after COUNT_START.
set_count_clock() {
    set_fake_clock "$(date -d "@$((COUNT_START + $1))" '+%F %T')"
}

# step_count_clock FROM TO: moves the clock on a second at a time, to FROM and on to TO seconds
# after COUNT_START, each time the counter has shown the last one (a step of more would be a
# clock change).
step_count_clock() {
    local second picture
    for second in $(seq "$1" "$2"); do
        picture=$(counter_picture)
        set_count_clock "$second"
        wait_until "the counter at $second s of its minute" counter_picture_is_not "$picture"
    done
}

# count_to_zero_across_midnight FOLDER [NAME=VALUE...]: a count of one minute to zero on the
# case's clock, with these changes to zok's environment, in as many steps as the counter
# takes: the count starts on a clock stopped at 23:59:03, due at 00:00:03, and the clock
# moves on by a second each time the counter has shown the last one. Sets COUNTER and BAKUHATU.
count_to_zero_across_midnight() {
    local folder=$1
    shift
    start_clock_count "$folder" "2030-06-01 23:59:03" "$@"
    step_count_clock 1 59
    set_count_clock 60
    BAKUHATU=$(wait_window 爆発!! "$ZOK_PID")
}

screenshot() {
    local name
    name=$(printf '%s' "$1" | tr -cs 'A-Za-z0-9' '-')
    mkdir -p "$ZOK_FAILURES"
    if DISPLAY=$SCREEN_DISPLAY import -silent -window root "$ZOK_FAILURES/$name.png" 2>/dev/null; then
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

# assert_data_file FOLDER LINE...: the data file comes to hold exactly these lines, each ending
# in CR LF. A save follows by a moment what the screen shows (the counter moved, its state
# changed), which a look that waits on X events sees at once: the file is waited for.
assert_data_file() {
    local folder=$1
    shift
    within "$ZOK_WAIT" data_file_holds "$folder" "$@" ||
        fail "data file differs from the lines: $*; it holds: $(od -c "$folder/zokdata.dat" 2>&1 | head -n 8)"
}

# data_file_holds FOLDER LINE...: the data file holds exactly these lines, each ending in CR LF.
data_file_holds() {
    local folder=$1
    shift
    printf '%s\r\n' "$@" | cmp -s - "$folder/zokdata.dat"
}

# frame_extents WINDOW: "LEFT RIGHT TOP BOTTOM" of the window manager's frame around the
# window, as it publishes them, or else as the window it has put the window in stands.
frame_extents() {
    look frame "$1" || LOOKED=""
    echo "$LOOKED"
}

# centre_offset WINDOW [X Y WIDTH HEIGHT]: prints twice the distance "X Y" between the centre
# of the window's frame (its client area and the window manager's frame extents) and the work
# area's: the one given, or the one the window manager publishes.
centre_offset() {
    local x y w h left right top bottom area_x area_y area_w area_h
    look geometry "$1" || fail "\"$1\" has no place on the screen: $LOOKED"
    read -r x y w h <<< "$LOOKED"
    look frame "$1" || fail "\"$1\" has no frame extents: $LOOKED"
    read -r left right top bottom <<< "$LOOKED"
    if [ $# -eq 5 ]; then
        read -r area_x area_y area_w area_h <<< "${*:2}"
    else
        look workarea || fail "the window manager publishes no work area: $LOOKED"
        read -r area_x area_y area_w area_h <<< "$LOOKED"
    fi
    echo "$((2 * (x - left) + left + w + right - 2 * area_x - area_w)) $((2 * (y - top) + top + h + bottom - 2 * area_y - area_h))"
}

is_centred() {
    local off_x off_y
    read -r off_x off_y < <(centre_offset "$@")
    [ "${off_x#-}" -le 4 ] && [ "${off_y#-}" -le 4 ]
}

# assert_centred WINDOW [X Y WIDTH HEIGHT]: the window's frame comes to be centred on the work
# area (the one given, or the window manager's) within two pixels (a window manager that tells
# its frame only after mapping has the program move it).
assert_centred() {
    local off_x off_y
    within "$ZOK_WAIT" is_centred "$@" && return
    read -r off_x off_y < <(centre_offset "$@")
    fail "\"$(caption "$1")\" has its frame $((off_x / 2)), $((off_y / 2)) off the work area's centre"
}

# Prints the ids of the visible override-redirect windows (popup menus, tooltips) of process PID.
override_redirect_windows() {
    ! look override-windows "$1" || print_list "$LOOKED"
}

# wait_override_redirect PID: prints the id of an override-redirect window of the process once
# one shows, waiting up to ZOK_WAIT seconds.
wait_override_redirect() {
    within "$ZOK_WAIT" seen override-windows "$1" ||
        fail "no popup menu or tooltip of process $1 within ${ZOK_WAIT}s; visible: $(visible_captions "$1")"
    echo "${LOOKED%% *}"
}

# ---- the keyboard route

# second_start_reaches_the_counter KEY [CHECK]: during a count (ZOK_PID, COUNTER), a second
# start's refusal box, modal (and passing the command CHECK BOX), is dismissed; the running
# counter comes forward with the keyboard and its focus mark, KEY (shift+F10 or Menu) opens
# its menu, and Escape is typed into the menu. ZOK_PID stays the running copy's.
second_start_reaches_the_counter() {
    local first=$ZOK_PID box
    start_zok "$(new_program_folder)"
    box=$(wait_window zok "$ZOK_PID")
    assert_modal "$box"
    [ -z "${2:-}" ] || "$2" "$box"
    dismiss "$box"
    wait_exit "$ZOK_PID"
    ZOK_PID=$first
    wait_active "$COUNTER"
    assert_keyboard_with "$COUNTER" "after the second start"
    wait_until "the counter's focus mark" counter_pixel_is 3 3 FFFFFF
    xdotool key "$1"
    wait_until "the counter's menu" menu_or_tip_shows
    xdotool key Escape
}

# explosion_keeps_keyboard_after_a_click_on_the_counter: at zero (COUNTER, BAKUHATU), the
# explosion window has the keyboard and keeps it when the dead counter is clicked; Enter then
# closes it and ends zok with status 0.
explosion_keeps_keyboard_after_a_click_on_the_counter() {
    wait_active "$BAKUHATU"
    click "$COUNTER" 30 15
    # zok has handled the click once the pointer resting on zokの終了 brings its tooltip, which
    # an explosion window that has lost the focus would not show.
    xdotool mousemove --window "$BAKUHATU" 60 60 mousemove --window "$BAKUHATU" 61 60
    wait_until "the tooltip of zokの終了" menu_or_tip_shows
    assert_keyboard_with "$BAKUHATU" "after a click on the dead counter"
    xdotool key Return
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after the explosion window"
}

# ---- another program's window

# start_other_window: shows a window of another program in the middle of the screen, clear of
# the corners, as the user's own work, gives it the keyboard and sets OTHER.
start_other_window() {
    xmessage -center -title "other window" "the user's work" >"$CASE_DIR/other.log" 2>&1 &
    STARTED_PIDS+=("$!")
    OTHER=$(wait_window "other window") || fail "$(cat "$CASE_DIR/other.log")"
    activate "$OTHER"
}

# assert_keyboard_with WINDOW WHAT: the window is the active one and has the keyboard focus.
assert_keyboard_with() {
    assert_eq "$(caption "$1")" "$(caption "$(active_window)")" "active window $2"
    assert_eq "$(caption "$1")" "$(caption "$(focus_window)")" "keyboard focus $2"
}
