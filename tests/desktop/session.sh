#!/usr/bin/env bash
# Starts or stops the X session the desktop tests share: Xvfb 1024x768, openbox,
# and a tint2 panel that reserves the bottom 30 pixels (work area 1024x738).
set -euo pipefail
action=$1
env_file=$2

if [ "$action" = stop ]; then
    if [ -f "$env_file" ]; then
        # shellcheck disable=SC1090
        . "$env_file"
        kill "$PANEL_PID" "$WM_PID" "$XVFB_PID" 2>/dev/null || true
        rm -f "$env_file"
    fi
    exit 0
fi

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 -u 3 number
export DISPLAY=":$number"
openbox >/dev/null 2>&1 &
wm=$!
tint2 >/dev/null 2>&1 &
panel=$!

# Ready once the window manager publishes the work area less the panel.
ready=no
for _ in $(seq 100); do
    if xprop -root _NET_WORKAREA 2>/dev/null | grep -q '0, 0, 1024, 738'; then
        ready=yes
        break
    fi
    sleep 0.1
done
xprop -root _NET_WORKAREA || true
if [ "$ready" = no ]; then
    echo "the desktop session did not come up with a 1024x738 work area" >&2
    kill "$panel" "$wm" "$xvfb" 2>/dev/null || true
    exit 1
fi
cat > "$env_file" <<ENV
export DISPLAY=$DISPLAY
XVFB_PID=$xvfb
WM_PID=$wm
PANEL_PID=$panel
ENV
