#!/usr/bin/env bash
# Sets up a fresh Debian machine with what building and running zok need, builds the program
# alone (no tests) and starts it.
# Without a display it starts a virtual one (the session of scripts/session.sh), saves a
# screenshot of what zok shows and keeps running until zok ends or Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    scripts/install-deps.sh --build
    scripts/build.sh --program
    exec build/zok
fi
scripts/install-deps.sh --build --virtual-display
scripts/build.sh --program

session=$PWD/build/run-session.env
zok=""
cleanup() {
    [ -z "$zok" ] || kill "$zok" 2>/dev/null || true
    scripts/session.sh stop "$session"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

scripts/session.sh start "$session" >/dev/null
# shellcheck disable=SC1090
. "$session"

build/zok &
zok=$!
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
zok=""
echo "zok ended (exit status $status)"
exit "$status"
