#!/usr/bin/env bash
# Starts or stops a virtual X session: Xvfb 1024x768, openbox, and a tint2 panel that
# reserves the bottom 30 pixels (work area 1024x738). The desktop tests, the run command
# and the benchmark share it.
# Usage: session.sh start|stop ENV_FILE; start writes DISPLAY and the servers' ids to
# ENV_FILE (source it), stop ends the session that ENV_FILE records.
set -euo pipefail
action=$1
env_file=$2

stop_session() {
    if [ -f "$env_file" ]; then
        # shellcheck disable=SC1090
        . "$env_file"
        kill "$PANEL_PID" "$WM_PID" "$XVFB_PID" 2>/dev/null || true
        rm -f "$env_file"
    fi
}

# A start never leaves an earlier session of the same file running (ctest --repeat starts again).
stop_session
[ "$action" = stop ] && exit 0

# The window manager's and the panel's output, kept for a session that does not come up.
logs=${env_file%.env}
started=()
give_up() {
    echo "desktop session: $1" >&2
    xprop -root _NET_WORKAREA >&2 || true
    tail -n 20 "$logs"-*.log >&2 || true
    kill "${started[@]}" 2>/dev/null || true
    exit 1
}

# wait_until DESCRIPTION COMMAND...: polls for up to 20 seconds.
wait_until() {
    local what=$1
    shift
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    give_up "no $what after 20s"
}

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
work_area_ready() { xprop -root _NET_WORKAREA 2>/dev/null | grep -q '0, 0, 1024, 738'; }

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
started+=("$!")
read -r -t 20 -u 3 number || give_up "Xvfb did not start"
export DISPLAY=":$number"

# The panel comes after the window manager, which then honours its reserved strip at once.
openbox >"$logs-openbox.log" 2>&1 &
started+=("$!")
wait_until "window manager" wm_ready
tint2 >"$logs-tint2.log" 2>&1 &
started+=("$!")
wait_until "work area of 1024x738 (panel)" work_area_ready
xprop -root _NET_WORKAREA
xvfb=${started[0]} wm=${started[1]} panel=${started[2]}
cat > "$env_file" <<ENV
export DISPLAY=$DISPLAY
XVFB_PID=$xvfb
WM_PID=$wm
PANEL_PID=$panel
ENV
