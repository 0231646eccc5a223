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

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
read -r -u 3 number
export DISPLAY=":$number"
openbox >/dev/null 2>&1 &
wm=$!
cleanup() { kill "$wm" "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
trap 'exit 130' INT TERM

sleep 1
build/zok &
zok=$!
sleep 3
shot="$PWD/build/zok-screenshot.png"
import -window root "$shot"
echo "zok runs on the virtual display $DISPLAY; screenshot: $shot"
echo "Press Ctrl-C to stop."
wait "$zok"
