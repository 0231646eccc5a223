#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds zok and starts it.
# Without a display it starts a virtual one (Xvfb with openbox), saves a screenshot
# of what zok shows and keeps running until zok ends or Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/zok
fi

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb picks a free display and writes its number to file descriptor 3.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >build/xvfb.log 2>&1 &
pids+=("$!")
read -r -t 10 -u 3 number || { echo "Xvfb did not start; see build/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"

openbox >build/openbox.log 2>&1 &
pids+=("$!")
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

build/zok &
zok=$!
pids+=("$zok")
for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$zok" >/dev/null 2>&1 && break
    kill -0 "$zok" 2>/dev/null || break
    sleep 0.1
done
sleep 0.5  # let the first paint finish
shot="$PWD/build/zok-screenshot.png"
import -window root "$shot"
echo "zok runs on the virtual display $DISPLAY; screenshot: $shot"
echo "Another screenshot: DISPLAY=$DISPLAY import -window root shot.png"
echo "Press Ctrl-C to stop."
status=0
wait "$zok" || status=$?
echo "zok ended (exit status $status)"
exit "$status"
