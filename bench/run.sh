#!/usr/bin/env bash
# Measures zok against yardsticks from the same build, on private X sessions of
# scripts/session.sh (Xvfb, openbox, tint2; one zok at most on each) with one D-Bus session
# bus for the whole run:
#   bare Qt   bench/baseline.cpp, a window of the counter's kind that repaints once a second,
#             when its picture changes, on a 300 ms timer that does nothing else; run with
#             QT_XCB_NO_MITSHM=1 as zok runs ("bare Qt") and with shared memory ("Qt shm");
#   label     bench/label.cpp, a bare Qt window with one Japanese label: the start-up and
#             memory yardstick, since fonts and shaping are what every Japanese Qt program pays;
#   xcb floor bench/floor.cpp, the same picture on libxcb alone, copying only changed cells.
# zok counts in the yellow band at scale 1 ("count") and at QT_SCALE_FACTOR=2 ("count x2"),
# with its status window open ("status"), and in the red band ("red": a count of two minutes,
# measured by callgrind over red_seconds of its second minute, which it spends in the red band).
# Every figure of a count is taken once Qt's start-up work has ended: the threads that Qt's
# painting started for the settings window end 30 s after their last task, and their ending
# would otherwise fall in the measured minute of zok alone.
# Per minute of each count, of zok's idle settings window and of each yardstick:
#   user instructions  callgrind on the real X server, repaint included: a dump once the count
#                      runs and another 60 s later (callgrind_control), the second the figure;
#   wakeups            voluntary context switches of all threads (/proc), native run;
#   CPU                run time of all threads (/proc schedstat), native run, over 5 windows of
#                      24 s in which the programs run together, so that each window's load
#                      falls on all of them: min, median and max, and the median of the windows'
#                      ratios to the bare Qt window;
#   X traffic          requests, request bytes, replies (each a round trip) and repaints (bursts
#                      of drawing requests) as xtrace relays them, each program through its own
#                      xtrace, over 60 s;
#   memory             peak resident memory and proportional set size (PSS) of the native run.
# Start-up, zok's settings window against the label window (and the bare Qt window): start to
# first paint (Damage), median of 9; user instructions from exec until shown and idle
# (callgrind), median of 3; peak resident memory and PSS of the native runs above.
# Detonation: counts of one minute started at ten phases of the wall-clock second, once with
# nothing else of the benchmark running (idle) and once beside two busy loops (busy); lateness
# from the start of the second at which the remaining time reaches zero to the mapping of the
# explosion window, as a watcher outside the program sees it (MapNotify).
# Prints the tables and writes them, with the costliest functions of the count minute, to
# RESULTS (default BUILD/bench/results.txt). Takes about eight minutes. Not a test: it asserts
# nothing, and fails only when a figure could not be taken.
# Usage: bash bench/run.sh [BUILD_FOLDER [RESULTS]]   (default build folder: build)
#        bash bench/run.sh --instructions SECONDS PROGRAM... [-- BUILD_FOLDER [RESULTS]]
#        bash bench/run.sh --detonations [BUILD_FOLDER [RESULTS]]
# The second form takes only the user instructions of the named programs (of count, count2,
# status, idle, qt, qtshm, label, floor) under callgrind over SECONDS, scaled to the minute, as
# the full run does; a few minutes instead of ten, for work on one figure. The dumps are kept
# beside RESULTS (default BUILD/bench/instructions.txt). The third form takes only the
# detonations, idle and busy, in about four minutes (default RESULTS BUILD/bench/detonations.txt).
# With ZOK_DISPLAY=N in the environment the X sessions take the displays from :N on, one after
# another, and the xtraces the next free ones; otherwise each takes the first free display.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
only=()
only_seconds=""
only_detonations=""
if [ "${1:-}" = --detonations ]; then
    only_detonations=yes
    shift
elif [ "${1:-}" = --instructions ]; then
    only_seconds=$2
    shift 2
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        only+=("$1")
        shift
    done
    [ $# -eq 0 ] || shift
    [ ${#only[@]} -gt 0 ] || { echo "bench: --instructions needs the programs to measure" >&2; exit 2; }
fi
build=$(realpath -m "${1:-$source/build}")
if [ -n "$only_seconds" ]; then
    results=$(realpath -m "${2:-$build/bench/instructions.txt}")
elif [ -n "$only_detonations" ]; then
    results=$(realpath -m "${2:-$build/bench/detonations.txt}")
else
    results=$(realpath -m "${2:-$build/bench/results.txt}")
fi

paint_starts=9
callgrind_starts=3
cpu_windows=5
cpu_window_seconds=24
minute=60
count_minutes=10  # the measured counts: long enough to stay in the yellow band for a phase
detonation_seconds=60  # the detonation counts: one minute, the shortest that can be started
red_seconds=40  # of the red count under callgrind, from 62 s after its start (0:58 left)
red_from=62
phases=(0.05 0.15 0.25 0.35 0.45 0.55 0.65 0.75 0.85 0.95)
busy_loops=2
all_programs=(count count2 status red idle qt qtshm label floor)
# The red count ends within two minutes: it takes part in the callgrind run alone.
steady_programs=(count count2 status idle qt qtshm label floor)
programs=("${all_programs[@]}")
declare -A session_of=([count]=main [count2]=scaled [status]=status [red]=red [idle]=idle [qt]=main [qtshm]=main
    [label]=main [floor]=main)
declare -A executable_of=([count]=zok [count2]=zok [status]=zok [red]=zok [idle]=zok [qt]=baseline [qtshm]=baseline
    [label]=label [floor]=floor)
# The environment each runs with; zok sets QT_XCB_NO_MITSHM=1 itself.
declare -A environment_of=([count2]="QT_SCALE_FACTOR=2" [qt]="QT_XCB_NO_MITSHM=1" [label]="QT_XCB_NO_MITSHM=1")
declare -A count_of=([count]=$count_minutes [count2]=$count_minutes [status]=$count_minutes [red]=2)
declare -A counter_size=([count2]=132x60)

"$source/scripts/install-deps.sh" valgrind xtrace libxcb-damage0-dev libxcb-xtest0-dev libxcb-shm0-dev dbus-daemon dbus-bin
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" --target zok zokbaseline zoklabel zokfloor zokwatch zoksysvshm >/dev/null
zok=$build/zok
baseline=$build/bench/zokbaseline
label=$build/bench/zoklabel
floor=$build/bench/zokfloor
watch=$build/bench/zokwatch
sysv_shm=$build/bench/libzoksysvshm.so
reference=$source/bench/reference.txt
mkdir -p "$(dirname "$results")"

# The caller's first display (ZOK_DISPLAY=N): the sessions take N, N+1, ... and the xtraces
# the numbers after them; each session is told its own.
first_display=${ZOK_DISPLAY:-}
unset ZOK_DISPLAY

work=$(mktemp -d "${TMPDIR:-/tmp}/zok-bench.XXXXXX")
export XDG_RUNTIME_DIR=$work
started=()
sessions=()
fake_sockets=()
bus_pid=""
finish() {
    local pid session
    set +e
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null
    done
    for session in "${sessions[@]}"; do
        "$source/scripts/session.sh" stop "$session"
    done
    [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null
    rm -f "${fake_sockets[@]}"
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "bench: $*" >&2
    exit 1
}

say() {
    echo "bench: $*" >&2
}

# ---- sessions and the bus

declare -A display

# new_session NAME: a session of its own, on the next display from first_display when the
# caller chose them; on a machine shared with other sessions a start on the first free display
# now and then loses a race for it, so it has three tries.
new_session() {
    local env_file=$work/session-$1.env chosen=()
    [ -z "$first_display" ] || chosen=("ZOK_DISPLAY=$((first_display + ${#sessions[@]}))")
    sessions+=("$env_file")
    env "${chosen[@]}" "$source/scripts/session.sh" start "$env_file" >/dev/null ||
        env "${chosen[@]}" "$source/scripts/session.sh" start "$env_file" >/dev/null ||
        env "${chosen[@]}" "$source/scripts/session.sh" start "$env_file" >/dev/null ||
        fail "no X session for $1"
    # shellcheck disable=SC1090
    display[$1]=$(. "$env_file" && echo "$DISPLAY")
}

# One session bus for every program of the run, so that no start launches one of its own.
# The accessibility bus that Qt asks it for is activated here, once, outside any figure.
start_bus() {
    local lines
    lines=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<< "$lines")
    bus_pid=$(sed -n 2p <<< "$lines")
    export DBUS_SESSION_BUS_ADDRESS
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
        say "no accessibility bus on this machine"
}

# ---- processes

# A program folder of zok with a loaded data file (no first-run message); prints its path.
program_folder() {
    local folder
    folder=$(mktemp -d "$work/zok.XXXXXX")
    cp "$zok" "$folder/zok"
    printf '%s\r\n' "zok ver.1.00" load FALSE RD n > "$folder/zokdata.dat"
    echo "$folder"
}

# launch NAME SESSION [WRAPPER...] -- PROGRAM: starts PROGRAM (zok: a copy in a folder of its
# own, which is also its temporary folder) in the background and sets pid[NAME]. It talks to
# the session's display, or to client_display[NAME] when set (an xtrace in front of it).
declare -A pid client_display
launch() {
    local name=$1 session=$2 wrapper=() program folder=$work
    shift 2
    while [ "$1" != -- ]; do
        wrapper+=("$1")
        shift
    done
    program=$2
    if [ "$program" = zok ]; then
        folder=$(program_folder)
        program=$folder/zok
    fi
    # shellcheck disable=SC2086
    DISPLAY=${client_display[$name]:-${display[$session]}} TMPDIR=$folder env -u QT_XCB_NO_MITSHM \
        ${environment_of[$name]:-} "${wrapper[@]}" "$program" > "$work/$name.log" 2>&1 &
    pid[$name]=$!
    started+=("$!")
}

running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    [[ ${stat##*) } != Z* ]]
}

check_running() {
    running "${pid[$1]}" || fail "$1 ended early; its output: $(tail -n 5 "$work/$1.log")"
}

stop() {
    local name
    for name in "$@"; do
        kill "${pid[$name]}" 2>/dev/null || true
        wait "${pid[$name]}" 2>/dev/null || true
    done
}

# ---- windows

# window_of NAME SESSION CAPTION: prints the id of a visible window of the program.
window_of() {
    local id
    id=$(DISPLAY=${display[$2]} timeout 300 xdotool search --sync --all --onlyvisible --pid "${pid[$1]}" \
        --name "^$3\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] || { screenshot "$2" "$1"; fail "$1 shows no window \"$3\""; }
    echo "$id"
}

viewable() {
    DISPLAY=${display[$1]} xwininfo -id "$2" 2>/dev/null | grep -q 'Map State: IsViewable'
}

size_of() {
    DISPLAY=${display[$1]} xwininfo -id "$2" | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w "x" h }'
}

# settings_ready NAME SESSION SETTLE: waits for zok's settings window and, SETTLE seconds
# later, for its first clock tick to have come (the scroll bars take input from then on);
# gives it the focus and prints its id.
settings_ready() {
    local settei
    settei=$(window_of "$1" "$2" zok)
    sleep "$3"
    DISPLAY=${display[$2]} xdotool windowactivate --sync "$settei"
    echo "$settei"
}

# wait_counter NAME SESSION SETTINGS_WINDOW: waits until the settings window has gone and the
# counter (66 x 30 at scale 1) shows; sets counter_window, and count_shown[NAME] to the moment.
declare -A count_shown
wait_counter() {
    local name=$1 session=$2 settei=$3 window
    # Under callgrind, with the others running, the keys of a start take a minute or more.
    for _ in $(seq 3000); do
        if ! viewable "$session" "$settei"; then
            for window in $(DISPLAY=${display[$session]} xdotool search --onlyvisible --pid "${pid[$name]}" 2>/dev/null); do
                if [ "$(size_of "$session" "$window")" = "${counter_size[$name]:-66x30}" ]; then
                    counter_window=$window
                    count_shown[$name]=$(now)
                    return 0
                fi
            done
        fi
        sleep 0.1
    done
    screenshot "$session" "$name"
    fail "$name: the count did not start"
}

# Keeps a picture of the session beside the results, for a figure that could not be taken.
screenshot() {
    local picture
    picture=$(dirname "$results")/failed-$2.png
    DISPLAY=${display[$1]} import -window root "$picture" 2>/dev/null && say "screen kept in $picture"
}

# start_count NAME SESSION SETTLE: a count of count_of[NAME] minutes (Tab to the minutes bar,
# Down for each minute, Return for start).
start_count() {
    local settei
    settei=$(settings_ready "$1" "$2" "$3")
    # shellcheck disable=SC2046
    DISPLAY=${display[$2]} xdotool key --delay 30 Tab $(printf 'Down %.0s' $(seq "${count_of[$1]}")) Return
    wait_counter "$1" "$2" "$settei"
}

# open_status NAME SESSION: the status window through the counter's popup menu (right button,
# then J once the menu shows), the pointer then moved off the counter.
open_status() {
    local tries
    for tries in 1 2 3; do
        DISPLAY=${display[$2]} xdotool mousemove --window "$counter_window" 10 15 click 3
        if wait_for 30 menu_shows "$1" "$2"; then
            DISPLAY=${display[$2]} xdotool key j mousemove 500 300
            DISPLAY=${display[$2]} timeout 30 xdotool search --sync --all --onlyvisible --pid "${pid[$1]}" \
                --name '^時間設定状態$' >/dev/null 2>&1 && return 0
        fi
        DISPLAY=${display[$2]} xdotool key Escape
    done
    screenshot "$2" "$1"
    fail "$1: the status window did not open"
}

# menu_shows NAME SESSION: a popup menu of the program is on the screen: a window that the
# window manager does not manage, other than the counter.
menu_shows() {
    local window
    for window in $(DISPLAY=${display[$2]} xdotool search --all --onlyvisible --pid "${pid[$1]}" 2>/dev/null); do
        [ "$window" != "$counter_window" ] || continue
        DISPLAY=${display[$2]} xwininfo -id "$window" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}

# wait_for SECONDS COMMAND...: until the command succeeds, or fails after SECONDS.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# ---- figures

declare -A figure

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

now() {
    date +%s.%N
}

# CPU time of all the process's threads so far, in nanoseconds.
cpu_ns() {
    local total=0 run task
    for task in /proc/"$1"/task/*/schedstat; do
        read -r run _ < "$task" || continue
        total=$((total + run))
    done
    echo "$total"
}

# Voluntary context switches of all the process's threads so far: each is a sleep, and so a
# wakeup after it. A thread that ends inside a window takes its count with it.
wakeups() {
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}

peak_kib() {
    awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

# Proportional set size now: the shared libraries' pages divided among their users.
pss_kib() {
    awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup"
}

# ---- callgrind

# callgrind NAME [OPTION...]: the command line that runs a program of that name under callgrind.
callgrind() {
    echo valgrind --tool=callgrind --vgdb-prefix="$work/vgdb-$1" --callgrind-out-file="$work/$1.callgrind" "${@:2}"
}

control() {
    callgrind_control --vgdb-prefix="$work/vgdb-$1" "${@:2}" "${pid[$1]}" >> "$work/callgrind_control.log" 2>&1 ||
        fail "callgrind_control $* failed: $(tail -n 3 "$work/callgrind_control.log")"
}

# still_counting NAME: no dump of the program so far saw its count end for a change of the
# clock; a count that did would give the cheap figure of a message box that waits.
still_counting() {
    ! grep -qs 'endForClockChange' "$work/$1.callgrind".* || fail "$1: the count ended for a change of the clock"
}

# dumped NAME [N]: the instructions the program's Nth dump (default the first) holds.
dumped() {
    local dump=$work/$1.callgrind.${2:-1}
    [ -s "$dump" ] || fail "no callgrind dump of $1"
    awk '/^(summary|totals):/ { print $2; exit }' "$dump"
}

# timed_control NAME COMMAND...: writes the moment the command took effect (the midpoint of
# its call) to NAME.at.
timed_control() {
    local name=$1 begin end
    shift
    begin=$(now)
    control "$name" "$@"
    end=$(now)
    echo "$begin $end" | awk '{ printf "%.3f\n", ($1 + $2) / 2 }' > "$work/$name.at"
}

# ---- start-up

startup_paint() {
    local folder
    for _ in $(seq "$paint_starts"); do
        DISPLAY=${display[main]} "$watch" paint "$baseline" >> "$work/paint.qt"
        DISPLAY=${display[main]} QT_XCB_NO_MITSHM=1 "$watch" paint "$label" >> "$work/paint.label"
        folder=$(program_folder)
        DISPLAY=${display[main]} TMPDIR=$folder "$watch" paint "$folder/zok" >> "$work/paint.zok"
    done
    [ "$(wc -l < "$work/paint.zok")" -eq "$paint_starts" ] || fail "a first paint of zok was not seen"
    [ "$(wc -l < "$work/paint.qt")" -eq "$paint_starts" ] || fail "a first paint of the bare Qt window was not seen"
    figure[paint.zok]=$(median < "$work/paint.zok")
    figure[paint.qt]=$(median < "$work/paint.qt")
    figure[paint.label]=$(median < "$work/paint.label")
}

# Qt's raster painting runs large drawings on a pool of threads named so, which end 30 s after
# their last task; the settings window's first paint starts them.
qt_start_up_threads_ended() {
    ! grep -qx 'Thread (pooled)' /proc/"$1"/task/*/comm 2>/dev/null
}

# Idle: less than 20 ms of CPU in the last half second (a timer tick under callgrind costs a
# few milliseconds).
wait_idle() {
    local before after
    for _ in $(seq 120); do
        before=$(cpu_ns "$1")
        sleep 0.5
        after=$(cpu_ns "$1")
        [ $((after - before)) -lt 20000000 ] && return 0
    done
    fail "process $1 never became idle"
}

# startup_instructions NAME CAPTION PROGRAM: instructions from exec until the window is shown
# and the process idle. The figure includes the few timer ticks of the wait (well under 1 %).
startup_instructions() {
    local name=$1
    # shellcheck disable=SC2046
    launch "$name" main $(callgrind "$name") -- "$3"
    window_of "$name" main "$2" >/dev/null
    wait_idle "${pid[$name]}"
    control "$name" --dump
    dumped "$name"
    stop "$name"
}

startup_callgrind() {
    local run
    for run in $(seq "$callgrind_starts"); do
        startup_instructions "zokstart$run" zok zok >> "$work/startup.zok"
        startup_instructions "qtstart$run" zokbaseline "$baseline" >> "$work/startup.qt"
        environment_of[labelstart$run]=QT_XCB_NO_MITSHM=1
        startup_instructions "labelstart$run" zoklabel "$label" >> "$work/startup.label"
    done
    figure[startup.zok]=$(median < "$work/startup.zok")
    figure[startup.qt]=$(median < "$work/startup.qt")
    figure[startup.label]=$(median < "$work/startup.label")
}

# ---- minutes

# taking NAME: whether the program is among those under test now.
taking() {
    [[ " ${programs[*]} " == *" $1 "* ]]
}

# start_all WRAPPER SETTLE: the programs under test, each through the command line that the
# function WRAPPER prints for its name; zok's counts started, the status window opened; SETTLE
# seconds to settle once Qt's start-up threads have ended in each. The red count is started
# last, so that its red band comes after the others' measured minute has begun.
start_all() {
    local wrap=$1 settle=$2 name executable
    for name in "${programs[@]}"; do
        executable=${executable_of[$name]}
        [ "$executable" = zok ] || executable=${!executable}
        # shellcheck disable=SC2046
        launch "$name" "${session_of[$name]}" $($wrap "$name") -- "$executable"
    done
    for name in count count2 status; do
        taking "$name" || continue
        start_count "$name" "${session_of[$name]}" "$settle"
        [ "$name" != status ] || open_status status "${session_of[status]}"
    done
    ! taking idle || window_of idle idle zok >/dev/null
    ! taking qt || window_of qt main zokbaseline >/dev/null
    ! taking qtshm || window_of qtshm main zokbaseline >/dev/null
    ! taking label || window_of label main zoklabel >/dev/null
    ! taking floor || window_of floor main zokfloor >/dev/null
    if taking red; then
        start_count red "${session_of[red]}" "$settle"
    fi
    for name in "${programs[@]}"; do
        [ "${executable_of[$name]}" = zok ] || continue
        wait_for 150 qt_start_up_threads_ended "${pid[$name]}" ||
            fail "$name: Qt's start-up threads did not end"
    done
    sleep "$settle"
    for name in "${programs[@]}"; do
        check_running "$name"
    done
}

# Instrumented from the start: switching it on later makes callgrind translate the running
# code anew at once, which holds the count's ticks back for seconds on a busy machine. The
# minute is the second dump, the first one ending what came before.
instrumented() {
    callgrind "$1"
}

native() {
    :
}

# Runs the named function for each program at once, in the background, and waits for all.
for_all_at_once() {
    local name job jobs=()
    for name in "${programs[@]}"; do
        "$@" "$name" &
        jobs+=("$!")
    done
    for job in "${jobs[@]}"; do
        wait "$job" || fail "$* failed"
    done
}

switch_on() {
    timed_control "$1" --dump && mv "$work/$1.at" "$work/$1.on"
}

dump() {
    timed_control "$1" --dump
}

zero() {
    timed_control "$1" --zero && mv "$work/$1.at" "$work/$1.on"
}

# The red count's seconds under callgrind, from the moment its red band has begun.
red_band_callgrind() {
    sleep "$(awk -v shown="${count_shown[red]}" -v from="$red_from" -v t="$(now)" \
        'BEGIN { d = shown + from - t; printf "%.3f", (d > 0 ? d : 0) }')"
    switch_on red
    sleep "$red_seconds"
    dump red
}

minute_callgrind() {
    local name red_job
    programs=("${all_programs[@]}")
    start_all instrumented 3
    red_band_callgrind &
    red_job=$!
    programs=("${steady_programs[@]}")
    for_all_at_once switch_on
    sleep "$minute"
    for_all_at_once dump
    wait "$red_job" || fail "the red count could not be measured"
    programs=("${all_programs[@]}")
    for name in "${programs[@]}"; do
        still_counting "$name"
        figure[instructions.$name]=$(awk -v n="$(dumped "$name" 2)" -v on="$(cat "$work/$name.on")" \
            -v off="$(cat "$work/$name.at")" -v m="$minute" 'BEGIN { printf "%.0f", n * m / (off - on) }')
    done
    for name in count count2 status red idle; do
        cp "$work/$name.callgrind.2" "$(dirname "$results")/$name.callgrind"
    done
    stop "${programs[@]}"
    programs=("${steady_programs[@]}")
}

minute_native() {
    local window name begin end
    declare -A cpu_before wake_before
    start_all native 3
    for window in $(seq "$cpu_windows"); do
        begin=$(now)
        for name in "${programs[@]}"; do
            cpu_before[$name]=$(cpu_ns "${pid[$name]}")
            wake_before[$name]=$(wakeups "${pid[$name]}")
        done
        sleep "$cpu_window_seconds"
        end=$(now)
        for name in "${programs[@]}"; do
            check_running "$name"
            echo "$name $(($(cpu_ns "${pid[$name]}") - cpu_before[$name])) \
$(($(wakeups "${pid[$name]}") - wake_before[$name])) $begin $end" >> "$work/windows"
        done
    done
    for name in "${programs[@]}"; do
        figure[rss.$name]=$(peak_kib "${pid[$name]}")
        figure[pss.$name]=$(pss_kib "${pid[$name]}")
        # CPU milliseconds a minute in each window.
        awk -v p="$name" -v m="$minute" '$1 == p { printf "%.2f\n", $2 / 1e6 * m / ($5 - $4) }' "$work/windows" \
            > "$work/$name.cpu"
        figure[cpu_min.$name]=$(sort -g "$work/$name.cpu" | head -n 1)
        figure[cpu_median.$name]=$(median < "$work/$name.cpu")
        figure[cpu_max.$name]=$(sort -g "$work/$name.cpu" | tail -n 1)
        figure[wakeups.$name]=$(awk -v p="$name" -v m="$minute" \
            '$1 == p { n += $3; s += $5 - $4 } END { printf "%.0f", n * m / s }' "$work/windows")
    done
    for name in "${programs[@]}"; do
        figure[cpu_ratio.$name]=$(paste -d' ' "$work/$name.cpu" "$work/qt.cpu" | awk '{ printf "%.3f\n", $1 / $2 }' | median)
    done
    stop "${programs[@]}"
}

# ---- X traffic

# A display number that no server or xtrace of anyone uses: from 200, or after the sessions'
# displays when the caller chose them.
free_display() {
    local number from=200
    [ -z "$first_display" ] || from=$((first_display + ${#sessions[@]}))
    for number in $(seq "$from" $((from + 99))); do
        if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
            echo "$number"
            return 0
        fi
    done
    fail "no free display number for xtrace"
}

# start_xtrace NAME: an xtrace of its own in front of the program's session; the program talks
# to it, xdotool and the window searches to the real server.
start_xtrace() {
    local name=$1 number
    number=$(free_display)
    xtrace -n -k --timestamps -d "${display[${session_of[$name]}]}" -D ":$number" -o "$work/$name.xtrace" \
        > "$work/$name.xtrace.log" 2>&1 &
    started+=("$!")
    fake_sockets+=("/tmp/.X11-unix/X$number")
    for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$number" ] && break
        sleep 0.05
    done
    [ -e "/tmp/.X11-unix/X$number" ] || fail "xtrace did not start for $name"
    client_display[$name]=:$number
}

# x_traffic NAME BEGIN END: "requests bytes replies repaints" a minute between the two moments.
# A repaint is a burst of drawing requests, each within 50 ms of the one before.
x_traffic() {
    awk -v b="$2" -v e="$3" -v m="$minute" '
        $1 < b || $1 >= e { next }
        {
            line = substr($0, length($1) + 2)
            split(line, f, ":")
        }
        f[2] == "<" && f[5] ~ /Request\(/ {
            requests++
            bytes += f[4]
            if (f[6] ~ /^ (PutImage|CopyArea|CopyPlane|PolyFillRectangle|PolyRectangle|PolySegment|PolyLine|PolyPoint|FillPoly|ImageText8|ImageText16|PolyText8|PolyText16|Composite|CompositeGlyphs(8|16|32)|FillRectangles|Trapezoids|Triangles)( |$)/) {
                if ($1 - last > 0.05)
                    repaints++
                last = $1
            }
        }
        f[2] == ">" && f[5] ~ /^ Reply to/ { replies++ }
        END { s = (e - b) / m; printf "%.0f %.0f %.0f %.0f\n", requests / s, bytes / s, replies / s, repaints / s }
    ' "$work/$1.xtrace"
}

minute_xtrace() {
    local name begin end requests bytes replies repaints
    for name in "${programs[@]}"; do
        start_xtrace "$name"
    done
    # xtrace passes no file descriptors on: the Qt shm yardstick takes System V segments.
    environment_of[qtshm]="LD_PRELOAD=$sysv_shm"
    start_all native 3
    begin=$(now)
    sleep "$minute"
    end=$(now)
    for name in "${programs[@]}"; do
        check_running "$name"
        read -r requests bytes replies repaints <<< "$(x_traffic "$name" "$begin" "$end")"
        figure[requests.$name]=$requests
        figure[bytes.$name]=$bytes
        figure[replies.$name]=$replies
        figure[repaints.$name]=$repaints
    done
    stop "${programs[@]}"
    client_display=()
    unset 'environment_of[qtshm]'
}

# ---- detonation

# start_detonation INDEX: a count of one minute on session detINDEX, its start pressed at the
# phase of the wall-clock second that phases[INDEX] gives, at a moment that tells which second
# the settings window's 400 ms timer read last before start (zokwatch start says how): the
# detonation time is that second plus the minute. A watcher waits for the explosion window.
start_detonation() {
    local index=$1 name=det$1 session=det$1 settei
    launch "$name" "$session" -- zok
    settei=$(settings_ready "$name" "$session" 1)
    DISPLAY=${display[$session]} xdotool key --delay 30 Tab Down  # 0:01:00
    sleep 0.5  # the repaint of the new duration is no tick of the timer
    DISPLAY=${display[$session]} timeout 150 "$watch" map '爆発!!' 1 > "$work/$name.map" &
    started+=("$!")
    watchers+=("$!")
    DISPLAY=${display[$session]} "$watch" start "$settei" "${phases[$index]}" > "$work/$name.start" ||
        fail "$name: start could not be pressed at a known moment"
    wait_counter "$name" "$session" "$settei"
}

# finish_detonations LOAD: waits for every explosion; lateness in milliseconds from the zero
# second, a line "LOAD phase press-phase zero-clock lateness" each in work/detonations.
finish_detonations() {
    local load=$1 index name watcher press second zero mapped
    for watcher in "${watchers[@]}"; do
        wait "$watcher" || fail "an explosion window was not seen"
    done
    for index in "${!phases[@]}"; do
        name=det$index
        read -r _ press _ second < "$work/$name.start"
        read -r _ mapped < "$work/$name.map"
        zero=$((second + detonation_seconds))
        # Outside the second after the zero second, either the second was misjudged or the
        # explosion came a whole second late: neither is a figure.
        awk -v load="$load" -v p="${phases[$index]}" -v press="$press" -v z="$zero" \
            -v clock="$(date -d "@$zero" +%T)" -v m="$mapped" '
            BEGIN {
                late = (m - z) * 1000
                if (late < 0 || late >= 1000) exit 1
                printf "%s %s %.3f %s %.0f\n", load, p, press - int(press), clock, late
            }' >> "$work/detonations" ||
            fail "$name ($load): explosion at $mapped, zero second $zero: lateness outside 0 to 1000 ms"
        stop "$name"
    done
    figure[late.$load.worst]=$(awk -v load="$load" '$1 == load { print $5 }' "$work/detonations" | sort -g | tail -n 1)
    figure[late.$load.median]=$(awk -v load="$load" '$1 == load { print $5 }' "$work/detonations" | median)
}

# detonation_round LOAD: a count at each phase, each on a session of its own, all started
# before the first explodes; LOAD idle runs nothing beside them, busy runs busy_loops loops
# that keep a processor each busy throughout.
detonation_round() {
    local load=$1 index loop loops=()
    watchers=()
    if [ "$load" = busy ]; then
        for _ in $(seq "$busy_loops"); do
            bash -c 'while :; do :; done' &
            loops+=("$!")
            started+=("$!")
        done
    fi
    for index in "${!phases[@]}"; do
        start_detonation "$index"
    done
    finish_detonations "$load"
    for loop in "${loops[@]}"; do
        kill "$loop"
        wait "$loop" 2>/dev/null || true
    done
}

# The detonation figures as the report gives them.
detonation_report() {
    echo "Detonation   load   asked phase   press phase   zero second   lateness ms"
    awk '{ printf "%19s %13s %13s %13s %13s\n", $1, $2, $3, $4, $5 }' "$work/detonations"
    echo "             idle: worst ${figure[late.idle.worst]} ms, median ${figure[late.idle.median]} ms;" \
        "beside $busy_loops busy loops: worst ${figure[late.busy.worst]} ms, median ${figure[late.busy.median]} ms"
}

detonation_targets() {
    target "detonation lateness idle, worst, ms" "${figure[late.idle.worst]}" 50
    target "detonation lateness beside $busy_loops busy loops, worst, ms" "${figure[late.busy.worst]}" 100
}

# ---- report

millions() {
    awk -v n="$1" 'BEGIN { printf "%.2f", n / 1e6 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'
}

reference_value() {
    [ ! -f "$reference" ] || awk -v key="$1" '$1 == key { sub(/^[^ ]+ /, ""); print }' "$reference"
}

# row CAPTION KEY [FORMAT]: one figure of each program under test.
row() {
    local name
    printf '%-34s' "$1"
    for name in "${all_programs[@]}"; do
        printf ' %9s' "$(${3:-echo} "${figure[$2.$name]:--}")"
    done
    echo
}

# target CAPTION FIGURE LIMIT
target() {
    local verdict
    verdict=$(awk -v v="$2" -v limit="$3" 'BEGIN { print (v == "-") ? "not measured" : (v <= limit) ? "met" : "missed" }')
    printf '%-46s %8s %8s   %s\n' "$1" "$2" "$3" "$verdict"
}

startup_row() {
    printf '%-40s %9s %9s %9s %8s\n' "$1" "$2" "$3" "$4" "$5"
}

# Self costs of a callgrind dump taken while the program runs, every function listed. The
# calls still in progress at the dump (main, the event loop) come with the whole minute as
# their own cost: they are left out.
self_costs() {
    callgrind_annotate --inclusive=no --threshold=100 --auto=no "$1" 2>/dev/null | awk '
        /PROGRAM TOTALS/ { total = $1 }
        /file:function/ && !listed { getline; on = 1; listed = 1; next }
        on && !NF { on = 0 }
        on && $1 != total { print }'
}

# The instructions of the count minute in zok's own functions and in the libraries.
own_share() {
    local total
    total=$(callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    self_costs "$1" | awk -v total="$total" '
        /zok::|\[.*\/zok\]/ { v = $1; gsub(",", "", v); own += v }
        END { if (total) printf "%.1f %% in zok'"'"'s own functions (self cost)\n", own * 100 / total }'
}

report() {
    local reference_instructions name
    printf 'zok benchmark, %s, commit %s, %s cores, load average %s at the start and %s at the end\n' \
        "$(date '+%Y-%m-%d %H:%M')" "$(git -C "$source" rev-parse --short HEAD 2>/dev/null || echo unknown)" \
        "$(nproc)" "$load_start" "$(cut -d' ' -f1-3 /proc/loadavg)"
    echo
    echo "Method: user instructions by callgrind over 60 s of each program on a real X server, repaint"
    echo "included (the red count over ${red_seconds} s, scaled to the minute); wakeups (voluntary context"
    echo "switches, all threads) and CPU (all threads) natively over $cpu_windows windows of ${cpu_window_seconds}s with the"
    echo "programs running together; X traffic through an xtrace of each program's own over 60 s; one"
    echo "D-Bus session bus for the whole run. Counts run in the yellow band (minutes and seconds) but"
    echo "the red one. bare Qt runs with QT_XCB_NO_MITSHM=1, as zok does; Qt shm with shared memory."
    echo "Instructions are steady from run to run; CPU times are not, on a machine shared with others."
    echo "Lateness runs from the start of the zero second (the second that the settings window last"
    echo "painted before start, plus the minute) to the mapping of the explosion window."
    echo
    echo "Per minute                             count  count x2    status       red  zok idle   bare Qt    Qt shm     label xcb floor"
    row "user instructions, M (callgrind)" instructions millions
    row "wakeups (voluntary switches)" wakeups
    row "CPU ms, min of $cpu_windows windows of ${cpu_window_seconds}s" cpu_min
    row "CPU ms, median" cpu_median
    row "CPU ms, max" cpu_max
    row "CPU / bare Qt, median of windows" cpu_ratio
    row "X requests (xtrace)" requests
    row "X request bytes" bytes
    row "X replies (round trips)" replies
    row "repaints" repaints
    row "peak resident memory, KiB" rss
    row "PSS, KiB" pss
    echo
    echo "Start-up                                       zok     label   bare Qt  zok/label"
    startup_row "first paint, ms (median of $paint_starts)" "${figure[paint.zok]}" "${figure[paint.label]}" \
        "${figure[paint.qt]}" "$(ratio "${figure[paint.zok]}" "${figure[paint.label]}")"
    startup_row "instructions to idle, M (median of $callgrind_starts)" "$(millions "${figure[startup.zok]}")" \
        "$(millions "${figure[startup.label]}")" "$(millions "${figure[startup.qt]}")" \
        "$(ratio "${figure[startup.zok]}" "${figure[startup.label]}")"
    startup_row "peak RSS, idle, KiB" "${figure[rss.idle]}" "${figure[rss.label]}" "${figure[rss.qt]}" \
        "$(ratio "${figure[rss.idle]}" "${figure[rss.label]}")"
    startup_row "PSS, idle, KiB" "${figure[pss.idle]}" "${figure[pss.label]}" "${figure[pss.qt]}" \
        "$(ratio "${figure[pss.idle]}" "${figure[pss.label]}")"
    echo
    detonation_report
    echo
    echo "Targets                                          figure    limit   verdict"
    target "count instructions / bare Qt (same setting)" "$(ratio "${figure[instructions.count]}" "${figure[instructions.qt]}")" 1.00
    echo "  against Qt shm: $(ratio "${figure[instructions.count]}" "${figure[instructions.qtshm]}")"
    target "red count instructions / bare Qt" "$(ratio "${figure[instructions.red]}" "${figure[instructions.qt]}")" 1.00
    target "scale 2 instructions / scale 1" "$(ratio "${figure[instructions.count2]}" "${figure[instructions.count]}")" 1.50
    target "status window open / count alone" "$(ratio "${figure[instructions.status]}" "${figure[instructions.count]}")" 1.20
    target "count wakeups / 200 ticks" "$(ratio "${figure[wakeups.count]}" 200)" 1.05
    for name in count2 status; do
        echo "  $name: $(ratio "${figure[wakeups.$name]}" 200) of 200 wakeups"
    done
    echo "  bare Qt: $(ratio "${figure[wakeups.qt]}" 200) of 200 wakeups"
    target "count round trips per repaint" "$(ratio "${figure[replies.count]}" "${figure[repaints.count]}")" 0
    echo "  bare Qt: $(ratio "${figure[replies.qt]}" "${figure[repaints.qt]}") per repaint, Qt shm:" \
        "$(ratio "${figure[replies.qtshm]}" "${figure[repaints.qtshm]}"), xcb floor:" \
        "$(ratio "${figure[replies.floor]}" "${figure[repaints.floor]}")"
    echo "  request bytes a repaint: count $(ratio "${figure[bytes.count]}" "${figure[repaints.count]}")," \
        "bare Qt $(ratio "${figure[bytes.qt]}" "${figure[repaints.qt]}"), Qt shm" \
        "$(ratio "${figure[bytes.qtshm]}" "${figure[repaints.qtshm]}"), xcb floor" \
        "$(ratio "${figure[bytes.floor]}" "${figure[repaints.floor]}")"
    reference_instructions=$(reference_value idle_instructions)
    if [ -n "$reference_instructions" ]; then
        target "idle settings instructions / reference" \
            "$(ratio "${figure[instructions.idle]}" "$reference_instructions")" 0.60
        echo "  reference: $(millions "$reference_instructions") M a minute, $(reference_value measured)"
    else
        target "idle settings instructions / reference" - 0.60
        echo "  no reference in bench/reference.txt"
    fi
    target "start-up instructions / label" "$(ratio "${figure[startup.zok]}" "${figure[startup.label]}")" 1.10
    target "peak RSS idle / label" "$(ratio "${figure[rss.idle]}" "${figure[rss.label]}")" 1.05
    echo "  PSS idle / label: $(ratio "${figure[pss.idle]}" "${figure[pss.label]}");" \
        "peak RSS counting / bare Qt: $(ratio "${figure[rss.count]}" "${figure[rss.qt]}")"
    detonation_targets
    echo
    for name in count count2 status; do
        echo "Where the $name minute's instructions go (callgrind, self cost, top 25;"
        echo "callgrind_annotate $(dirname "$results")/$name.callgrind for the rest):"
        own_share "$(dirname "$results")/$name.callgrind"
        top_functions "$(dirname "$results")/$name.callgrind"
        echo
    done
}

# The costliest functions of a callgrind dump, without source paths.
top_functions() {
    self_costs "$1" | sed -n '1,25p' |
        sed -E 's/^( *[0-9,]+ +\( *[0-9.]+%\) +)[^ :]*:/\1/; s/\[[^]]*\/([^/]+)\]$/[\1]/'
}

# ---- the run

# Instructions alone: the named programs under callgrind from their start, a dump once they
# run and another SECONDS later.
instructions_only() {
    local name session wanted=()
    programs=("${only[@]}")
    for name in "${programs[@]}"; do
        if [ -z "${session_of[$name]:-}" ] || [ "$name" = red ]; then
            fail "no program $name to measure alone"
        fi
        [[ " ${wanted[*]} " == *" ${session_of[$name]} "* ]] || wanted+=("${session_of[$name]}")
    done
    say "sessions and bus"
    for session in "${wanted[@]}"; do
        new_session "$session"
    done
    start_bus
    say "${programs[*]}: ${only_seconds} s under callgrind"
    start_all instrumented 3
    # Zeroing writes nothing, so it holds no count back for long, as a dump on a loaded machine
    # can.
    for_all_at_once zero
    sleep "$only_seconds"
    for_all_at_once dump
    for name in "${programs[@]}"; do
        still_counting "$name"
        if [ "$name" = status ] && ! grep -q 'Joutai::refresh' "$work/$name.callgrind.1"; then
            screenshot "${session_of[$name]}" "$name"
            fail "status: the status window was not open while measured"
        fi
        figure[instructions.$name]=$(awk -v n="$(dumped "$name" 1)" -v on="$(cat "$work/$name.on")" \
            -v off="$(cat "$work/$name.at")" -v m="$minute" 'BEGIN { printf "%.0f", n * m / (off - on) }')
        cp "$work/$name.callgrind.1" "$(dirname "$results")/$name.callgrind"
    done
    {
        printf 'zok instructions, %s, commit %s: callgrind over %s s, scaled to the minute\n' \
            "$(date '+%Y-%m-%d %H:%M')" "$(git -C "$source" rev-parse --short HEAD 2>/dev/null || echo unknown)" \
            "$only_seconds"
        for name in "${programs[@]}"; do
            printf '%-8s %8s M a minute' "$name" "$(millions "${figure[instructions.$name]}")"
            if taking qt && [ "$name" != qt ]; then
                printf ', %s of bare Qt' "$(ratio "${figure[instructions.$name]}" "${figure[instructions.qt]}")"
            fi
            if taking count && [ "$name" != count ] && [[ $name == count2 || $name == status ]]; then
                printf ', %s of the count' "$(ratio "${figure[instructions.$name]}" "${figure[instructions.count]}")"
            fi
            echo
        done
    } | tee "$results"
    stop "${programs[@]}"
}

if [ -n "$only_seconds" ]; then
    instructions_only
    say "written to $results; the dumps beside it"
    exit 0
fi

if [ -n "$only_detonations" ]; then
    say "sessions and bus"
    for index in "${!phases[@]}"; do
        new_session "det$index"
    done
    start_bus
    say "detonations at phases ${phases[*]}, idle and beside $busy_loops busy loops"
    detonation_round idle
    detonation_round busy
    {
        printf 'zok detonations, %s, commit %s, load at the start %s\n' "$(date '+%Y-%m-%d %H:%M')" \
            "$(git -C "$source" rev-parse --short HEAD 2>/dev/null || echo unknown)" "$(cut -d' ' -f1-3 /proc/loadavg)"
        detonation_report
        echo
        echo "Targets                                          figure    limit   verdict"
        detonation_targets
    } | tee "$results"
    exit 0
fi

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
say "sessions and bus"
for name in main idle scaled status red; do
    new_session "$name"
done
for index in "${!phases[@]}"; do
    new_session "det$index"
done
start_bus

say "start-up: first paint, $paint_starts starts each"
startup_paint
say "start-up: instructions to idle, $callgrind_starts starts each under callgrind"
startup_callgrind
say "a minute under callgrind"
minute_callgrind
say "CPU and wakeups: $cpu_windows windows of ${cpu_window_seconds}s"
minute_native
say "a minute under xtrace"
minute_xtrace
say "detonations at phases ${phases[*]}, idle and beside $busy_loops busy loops"
detonation_round idle
detonation_round busy

report | tee "$results"
say "written to $results"
