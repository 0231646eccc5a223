#!/usr/bin/env bash
# Starts or stops a virtual X session. The desktop tests, the run command and the benchmark
# share it.
# Usage: session.sh start|stop ENV_FILE [DESKTOP]; start writes DISPLAY and the ids of what
# it started to ENV_FILE (source it), stop ends the session that ENV_FILE records. The X
# server takes the first free display, or with ZOK_DISPLAY=N the display :N (and :N+1 for the
# second server of --two-displays); a compositor's Xwayland takes a display of its own choice.
# DESKTOP is one of:
#   (none)                  Xvfb 1024x768, openbox, and a tint2 panel that reserves the
#                           bottom 30 pixels (work area 1024x738)
#   --two-monitors          Xorg's dummy driver with two RandR outputs, DUMMY0 1024x768 at
#                           0,0 (primary) and DUMMY1 1280x1024 at 1024,0; openbox; a tint2
#                           panel 30 pixels high at the bottom of each monitor
#   --xinerama              the same two monitors as two X screens joined by Xinerama, no
#                           RandR; the 1024x768 head at 0,0 comes first, so it is the primary
#   --xinerama-large-first  as --xinerama with the 1280x1024 head first, at 1024,0
#   --top-bar               Xvfb 1024x768 and openbox keeping the top 27 pixels free by
#                           itself, as where the compositor draws its own top bar: no
#                           window reserves a strut, only _NET_WORKAREA tells of it
#   --weston                weston's X11 back end in Xvfb 1024x768 with Xwayland and no
#                           panel; DISPLAY is Xwayland's, XVFB_DISPLAY the Xvfb that shows it,
#                           WESTON_RUNTIME_DIR and WESTON_SOCKET where native clients find weston
#   --mutter                mutter (GNOME's compositor) nested in Xvfb 1024x768 as a Wayland
#                           compositor with Xwayland, on a session bus of its own; the same
#                           variables, XAUTHORITY for Xwayland
#   --kwin                  kwin_wayland (KDE Plasma's compositor) nested in Xvfb 1024x768
#                           with Xwayland, on a session bus of its own; the same variables
#   --sway                  sway (a tiling Wayland compositor on wlroots) on its headless
#                           back end, 1024x768, with Xwayland and no bar, run as the user
#                           nobody when root starts it, since sway refuses to run as root;
#                           root's clients may use its Xwayland. DISPLAY is Xwayland's,
#                           XVFB_DISPLAY is empty (there is no X screen to photograph),
#                           SWAYSOCK its command socket, and WESTON_RUNTIME_DIR and
#                           WESTON_SOCKET where native clients find it
#   --i3                    Xvfb 1024x768 and the tiling window manager i3 with its bar,
#                           i3bar, 20 pixels high at the bottom; i3 publishes no
#                           _NET_WORKAREA and leaves the bar out of _NET_CLIENT_LIST
#   --resizable             Xorg's dummy driver with one RandR output of 1024x768 that also
#                           takes 800x600, openbox and no panel: a test starts one and
#                           resizes the screen while zok runs
#   --two-displays          two Xvfb 1024x768 servers with openbox each, as one user's local
#                           and remote sessions; DISPLAY is the first, SECOND_DISPLAY the other
#   --xfce                  Xvfb 1024x768 and Xfce as its session starts it: xfsettingsd,
#                           xfwm4 and xfce4-panel with their default settings (a panel at the
#                           top, a dock at the bottom), on a bus of their own
#   --fluxbox               Xvfb 1024x768 and fluxbox with its toolbar at the bottom
#   --icewm                 Xvfb 1024x768 and icewm with its taskbar at the bottom
#   --gnome                 Xvfb 1024x768 and GNOME Shell on X11 with its top bar (work area
#                           0,32,1024,736), on a session bus and a system bus of its own, its
#                           start-up overview closed, animations and notification banners off
#   --gnome-wayland         GNOME Shell as a Wayland compositor nested in Xvfb 1024x768, with
#                           Xwayland, its top bar and the same buses and settings; the
#                           variables of --mutter
set -euo pipefail
action=$1
env_file=$2
desktop=${3:-}
# Files of the session: logs, server configurations, the compositor's runtime folder.
files=${env_file%.env}

stop_session() {
    local pid
    if [ -f "$env_file" ]; then
        # shellcheck disable=SC1090
        . "$env_file"
        for pid in ${SESSION_PIDS:-}; do
            kill "$pid" 2>/dev/null || true
        done
        case ${WESTON_RUNTIME_DIR:-} in /tmp/zok-sway.*) rm -rf "$WESTON_RUNTIME_DIR" ;; esac
        rm -f "$env_file"
    fi
    rm -rf "$files-runtime" "$files-config" "$files-cache" "$files-home"
}

# A start never leaves an earlier session of the same file running (ctest --repeat starts again).
stop_session
[ "$action" = stop ] && exit 0

case $desktop in
    "" | --two-monitors | --xinerama | --xinerama-large-first | --top-bar | --weston | --mutter | --kwin \
        | --sway | --i3 | --resizable | --two-displays | --xfce | --fluxbox | --icewm | --gnome | --gnome-wayland) ;;
    *) echo "session.sh: unknown desktop $desktop" >&2; exit 2 ;;
esac

# A start that fails on the way leaves nothing running.
started=()
trap '[ $? -eq 0 ] || kill "${started[@]}" 2>/dev/null || true' EXIT
give_up() {
    echo "desktop session: $1" >&2
    xprop -root _NET_WORKAREA >&2 || true
    tail -n 20 "$files"-*.log >&2 || true
    exit 1
}

# ready_within DESCRIPTION COMMAND...: polls the command until it succeeds, for as long as the
# desktop tests wait for an event (ZOK_WAIT, 30 seconds) or PATIENCE seconds when set; gives up
# naming what never came.
ready_within() {
    local what=$1 patience=${PATIENCE:-${ZOK_WAIT:-30}}
    local deadline=$((SECONDS + patience))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || give_up "no $what after ${patience}s"
        sleep 0.1
    done
}

wm_ready() { timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# work_area_ready VALUES: _NET_WORKAREA starts with these values.
work_area_ready() { xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= $1"; }

# panels_ready COUNT: that many managed windows reserve a strut.
panels_ready() {
    local window count=0
    for window in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        xprop -id "$window" _NET_WM_STRUT_PARTIAL 2>/dev/null | grep -q = && count=$((count + 1))
    done
    [ "$count" -eq "$1" ]
}

# start_server COMMAND...: starts an X server that tells its display number on file
# descriptor 3 once it takes clients, and sets DISPLAY: the first free display, or the one
# ZOK_DISPLAY names (the next one for a second server of the session). Never reset: a server
# resets when its last client leaves, and a check that came and went before the window
# manager connected would drop that connection as it was made.
servers_started=0
start_server() {
    local number chosen=()
    [ -z "${ZOK_DISPLAY:-}" ] || chosen=(":$((ZOK_DISPLAY + servers_started))")
    servers_started=$((servers_started + 1))
    exec 3<> <(:)
    "$@" "${chosen[@]}" -displayfd 3 -nolisten tcp -noreset >/dev/null 2>&1 &
    started+=("$!")
    read -r -t "${ZOK_WAIT:-30}" -u 3 number || give_up "$1 did not start"
    exec 3>&-
    export DISPLAY=":$number"
    no_key_repeat
}

# Keys go down and up as the tests type them: on a busy machine a key held a moment too long
# would repeat.
no_key_repeat() {
    xset r off || give_up "key repeat could not be turned off on $DISPLAY"
}

# Xorg runs on the dummy video driver, without input devices (xdotool drives the server's
# test devices) and without a console.
start_xorg() {
    start_server Xorg -config "$files-xorg.conf" -logfile "$files-xorg.log" -keeptty -novtswitch
}

# xorg_modeline WIDTHxHEIGHT: the VESA timing of a mode that the tests use.
xorg_modeline() {
    case $1 in
        1024x768) echo "Modeline \"$1\" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync" ;;
        1280x1024) echo "Modeline \"$1\" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync" ;;
        800x600) echo "Modeline \"$1\" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync" ;;
    esac
}

# xorg_screen NAME WIDTH HEIGHT MODE...: a dummy card with one screen of that size, which
# starts in the first mode (WIDTHxHEIGHT) and whose monitor accepts them all.
xorg_screen() {
    local name=$1 width=$2 height=$3 mode
    shift 3
    cat <<CONF
Section "Device"
    Identifier "$name-card"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "$name-monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
$(for mode in "$@"; do echo "    $(xorg_modeline "$mode")"; done)
EndSection
Section "Screen"
    Identifier "$name"
    Device "$name-card"
    Monitor "$name-monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "$1"
        Virtual $width $height
    EndSubSection
EndSection
CONF
}

xorg_flags() {
    cat <<CONF
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
    Option "Xinerama" "$1"
EndSection
CONF
}

# One X screen as large as both monitors; RandR lays its outputs out on it.
start_two_randr_monitors() {
    {
        xorg_flags false
        xorg_screen whole 2304 1024 1024x768 1280x1024
    } > "$files-xorg.conf"
    start_xorg
    xrandr --addmode DUMMY1 1280x1024
    xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 --primary --output DUMMY1 --mode 1280x1024 --pos 1024x0
    [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] || give_up "RandR did not make two monitors"
}

# start_xinerama_heads FIRST SECOND PLACE: two X screens of the sizes FIRST and SECOND
# (WIDTHxHEIGHT), the second RightOf or LeftOf the first; Xinerama lists the first first.
start_xinerama_heads() {
    {
        xorg_flags true
        xorg_screen first "${1%x*}" "${1#*x}" "$1"
        xorg_screen second "${2%x*}" "${2#*x}" "$2"
        cat <<CONF
Section "ServerLayout"
    Identifier "heads"
    Screen 0 "first"
    Screen 1 "second" $3 "first"
EndSection
CONF
    } > "$files-xorg.conf"
    start_xorg
}

# A panel at the bottom of every monitor, 30 pixels high, in blue to tell it in a screenshot.
start_panels() {
    local count=$1
    cat > "$files-tint2rc" <<CONF
rounded = 0
border_width = 0
background_color = #2050a0 100
border_color = #000000 0
panel_background_id = 1
panel_items = TC
panel_monitor = all
panel_position = bottom center horizontal
panel_size = 100% 30
strut_policy = follow_size
time1_format = %H:%M
CONF
    tint2 -c "$files-tint2rc" >"$files-tint2.log" 2>&1 &
    started+=("$!")
    ready_within "$count panels" panels_ready "$count"
}

# The panel comes after the window manager, which then honours its reserved strip at once.
# start_openbox [OPTION...]: openbox with these options.
start_openbox() {
    openbox "$@" >"$files-openbox.log" 2>&1 &
    started+=("$!")
    ready_within "window manager" wm_ready
}

# i3 with its bar at the bottom; the bar shows the workspaces only.
start_i3() {
    cat > "$files-i3.conf" <<CONF
# i3 config file (v4)
font pango:monospace 8
bar {
    position bottom
}
CONF
    i3 -c "$files-i3.conf" >"$files-i3.log" 2>&1 &
    started+=("$!")
    ready_within "window manager" wm_ready
    ready_within "i3bar's strut" i3bar_ready
}

# i3bar shows and reserves its strip.
i3bar_ready() {
    local bar
    bar=$(xdotool search --onlyvisible --class '^i3bar$' 2>/dev/null | head -n 1)
    [ -n "$bar" ] && xprop -id "$bar" _NET_WM_STRUT_PARTIAL 2>/dev/null | grep -q '= 0, 0, 0, 20'
}

# weston in a window of the Xvfb; its Xwayland starts with the first X client.
start_weston() {
    local number
    mkdir -m 700 "$files-runtime"
    cat > "$files-weston.ini" <<CONF
[core]
xwayland=true
idle-time=0
[shell]
panel-position=none
[keyboard]
repeat-rate=0
CONF
    rm -f "$files-weston.log"  # weston adds to it; the display number must be this run's
    XDG_RUNTIME_DIR=$files-runtime weston --config="$files-weston.ini" --backend=x11-backend.so \
        --width=1024 --height=768 --socket=zok-session --log="$files-weston.log" >/dev/null 2>&1 &
    started+=("$!")
    XVFB_DISPLAY=$DISPLAY
    ready_within "Xwayland display" grep -q 'xserver listening on display' "$files-weston.log"
    number=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$files-weston.log" | tail -n 1)
    export DISPLAY=":$number"
    ready_within "Xwayland's window manager" wm_ready
}

# A runtime folder and a session bus for a compositor.
start_compositor_bus() {
    mkdir -m 700 "$files-runtime"
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$files-runtime/bus" >"$files-bus.log" 2>&1 &
    started+=("$!")
    ready_within "session bus for the compositor" test -S "$files-runtime/bus"
}

# mutter_display LOG: the display number of the Xwayland of mutter (or of GNOME Shell, which
# runs on mutter's library), once its log has told the whole number (the comma after it
# written).
mutter_display() {
    sed -n 's/.*Using public X11 display :\([0-9][0-9]*\),.*/\1/p' "$files-$1.log" | tail -n 1 | grep .
}

# The file of the key to mutter's Xwayland, once it has a key in it.
mutter_key_written() {
    local file
    for file in "$files-runtime"/.mutter-Xwaylandauth.*; do
        [ -s "$file" ] && echo "$file" && return 0
    done
    return 1
}

# use_mutter_xwayland LOG: takes the Xwayland of the mutter nested in the Xvfb, whose log is LOG.
use_mutter_xwayland() {
    local number
    XVFB_DISPLAY=$DISPLAY
    ready_within "Xwayland display" mutter_display "$1" > /dev/null
    number=$(mutter_display "$1")
    export DISPLAY=":$number"
    # mutter tells the display before it writes the display's key.
    ready_within "Xwayland's key" mutter_key_written > /dev/null
    XAUTHORITY=$(mutter_key_written)
    export XAUTHORITY
    ready_within "Xwayland's window manager" wm_ready
}

# mutter nested in a window of the Xvfb as large as its screen, with Xwayland at once.
start_mutter() {
    start_compositor_bus
    # Its settings from a file of the session's, with key repeat off.
    mkdir -p "$files-config/glib-2.0/settings"
    printf '[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n' > "$files-config/glib-2.0/settings/keyfile"
    XDG_RUNTIME_DIR=$files-runtime DBUS_SESSION_BUS_ADDRESS=unix:path=$files-runtime/bus \
        XDG_CONFIG_HOME=$files-config GSETTINGS_BACKEND=keyfile \
        MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 mutter --nested --wayland --wayland-display=zok-session \
        >"$files-mutter.log" 2>&1 &
    started+=("$!")
    use_mutter_xwayland mutter
}

# kwin_wayland nested in a window of the Xvfb as large as its screen. The installed binary
# carries a file capability, which a process of root may not start with: a copy has none.
# The first program kwin starts tells the display of its Xwayland. Its screen locker, which
# locks an idle session, stays off.
start_kwin() {
    start_compositor_bus
    mkdir -p "$files-runtime/config"
    printf '[Daemon]\nAutolock=false\nLockOnResume=false\n' > "$files-runtime/config/kscreenlockerrc"
    cp "$(command -v kwin_wayland)" "$files-runtime/kwin_wayland"
    printf '#!/bin/sh\necho "$DISPLAY" > %s\n' "$files-runtime/xwayland-display" > "$files-runtime/tell-display"
    chmod +x "$files-runtime/tell-display"
    XDG_RUNTIME_DIR=$files-runtime XDG_CONFIG_HOME=$files-runtime/config DBUS_SESSION_BUS_ADDRESS=unix:path=$files-runtime/bus \
        "$files-runtime/kwin_wayland" --x11-display "$DISPLAY" --xwayland --socket zok-session --width 1024 --height 768 \
        "$files-runtime/tell-display" >"$files-kwin.log" 2>&1 &
    started+=("$!")
    XVFB_DISPLAY=$DISPLAY
    ready_within "Xwayland display" test -s "$files-runtime/xwayland-display"
    DISPLAY=$(cat "$files-runtime/xwayland-display")
    export DISPLAY
    ready_within "Xwayland's window manager" wm_ready
}

# sway on the headless back end, its Xwayland started at once; as nobody where root starts it.
# Its folders are in /tmp, which nobody can reach wherever the build is. sway lets only its own
# user's clients use that Xwayland: a client of sway's user lets root's in too.
start_sway() {
    local runtime
    runtime=$(mktemp -d /tmp/zok-sway.XXXXXX)
    mkdir "$runtime/home"
    cat > "$runtime/sway.conf" <<CONF
xwayland enable
output HEADLESS-1 resolution 1024x768
input type:keyboard repeat_rate 0
exec xhost +si:localuser:root && echo "\$DISPLAY" > $runtime/xwayland-display
CONF
    # sway refuses to run as root: root runs it as nobody.
    local as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        chown -R nobody:nogroup "$runtime"
    fi
    "${as_user[@]}" env -i PATH="$PATH" HOME="$runtime/home" \
        XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$runtime/sway.conf" >"$files-sway.log" 2>&1 &
    started+=("$!")
    WESTON_RUNTIME_DIR=$runtime
    XVFB_DISPLAY=""
    ready_within "Xwayland display" test -s "$runtime/xwayland-display"
    DISPLAY=$(cat "$runtime/xwayland-display")
    export DISPLAY
    SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock)
    WAYLAND_SOCKET_NAME=$(cd "$runtime" && ls wayland-* | grep -v lock | head -n 1)
}

# Xfce as its session starts it: the settings service, the window manager and the panel, with
# the settings they start with, kept in the session's files, on a session bus of their own;
# no key repeat (a key held under load would type many), which the settings service applies.
start_xfce() {
    local bus settings=$files-config/xfce4/xfconf/xfce-perchannel-xml
    export XDG_CONFIG_HOME=$files-config XDG_CACHE_HOME=$files-cache
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    started+=("${bus##*$'\n'}")
    export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
    mkdir -p "$settings"
    cat > "$settings/keyboards.xml" <<CONF
<?xml version="1.0" encoding="UTF-8"?>
<channel name="keyboards" version="1.0">
  <property name="Default" type="empty">
    <property name="KeyRepeat" type="bool" value="false"/>
  </property>
</channel>
CONF
    xfsettingsd --no-daemon >"$files-xfsettingsd.log" 2>&1 &
    started+=("$!")
    ready_within "key repeat off" key_repeat_off
    xfwm4 --compositor=off >"$files-xfwm4.log" 2>&1 &
    started+=("$!")
    ready_within "window manager" wm_ready
    xfce4-panel >"$files-panel.log" 2>&1 &
    started+=("$!")
    ready_within "work area below the panel" work_area_smaller
    xprop -root _NET_WORKAREA
}

key_repeat_off() { xset q 2>/dev/null | grep -q 'auto repeat: *off'; }

# start_manager NAME [OPTION...]: a window manager that keeps its settings in the home folder,
# with the session's files as its home, and the panel that it draws itself.
start_manager() {
    mkdir -p "$files-home"
    HOME=$files-home "$@" >"$files-$1.log" 2>&1 &
    started+=("$!")
    ready_within "window manager" wm_ready
    ready_within "work area beside its panel" work_area_smaller
    xprop -root _NET_WORKAREA
}

# A system bus for a desktop that ends without one (GNOME Shell), open to every client of
# the session; its address is given in DBUS_SYSTEM_BUS_ADDRESS.
start_system_bus() {
    cat > "$files-system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$files-runtime/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$files-system-bus.conf" --nofork --nopidfile >"$files-system-bus.log" 2>&1 &
    started+=("$!")
    ready_within "system bus" test -S "$files-runtime/system-bus"
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$files-runtime/system-bus
}

# gnome_shell_property NAME [VALUE]: reads (or sets) a property of the shell on its bus.
gnome_shell_property() {
    local call=(Get org.gnome.Shell "$1")
    [ $# -eq 1 ] || call=(Set org.gnome.Shell "$1" "<$2>")
    timeout 5 gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method "org.freedesktop.DBus.Properties.${call[0]}" "${call[@]:1}" 2>/dev/null
}

# The overview that GNOME Shell opens as it starts, over every window, is closed as the user
# closes it; once it has opened, or it might open after the close.
overview_shows() { gnome_shell_property OverviewActive | grep -q true; }
overview_closed() { gnome_shell_property OverviewActive false > /dev/null && gnome_shell_property OverviewActive | grep -q false; }

# GNOME Shell's own buses and settings, kept in the session's files: no animations, which
# would keep windows moving and fading while the tests look at them, no notification banners
# over the top of the screen (the shell tells root of his rights in one), no idle blanking
# and no key repeat (a key held under load would type many).
prepare_gnome_shell() {
    export XDG_CONFIG_HOME=$files-config XDG_CACHE_HOME=$files-cache XDG_DATA_HOME=$files-home
    start_compositor_bus
    export XDG_RUNTIME_DIR=$files-runtime DBUS_SESSION_BUS_ADDRESS=unix:path=$files-runtime/bus
    start_system_bus
    gsettings set org.gnome.desktop.interface enable-animations false
    gsettings set org.gnome.desktop.notifications show-banners false
    gsettings set org.gnome.desktop.session idle-delay 0
    gsettings set org.gnome.desktop.peripherals.keyboard repeat false
}

# GNOME Shell shows its top bar and has closed the overview it opens at its start, which
# takes it up to half a minute on a machine busy with other sessions.
gnome_shell_ready() {
    PATIENCE=60 ready_within "work area below the top bar" work_area_ready '0, 32, 1024, 736'
    PATIENCE=60 ready_within "start-up overview" overview_shows
    ready_within "closed overview" overview_closed
}

# GNOME Shell on X11, as the user's desktop runs it.
start_gnome_shell() {
    prepare_gnome_shell
    gnome-shell --x11 --replace --sm-disable >"$files-gnome-shell.log" 2>&1 &
    started+=("$!")
    PATIENCE=60 ready_within "window manager" wm_ready
    gnome_shell_ready
    ready_within "key repeat off" key_repeat_off
}

# GNOME Shell as a Wayland compositor nested in a window of the Xvfb as large as its screen,
# with Xwayland at once.
start_gnome_shell_wayland() {
    prepare_gnome_shell
    MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 gnome-shell --nested --wayland --wayland-display=zok-session \
        >"$files-gnome-shell.log" 2>&1 &
    started+=("$!")
    use_mutter_xwayland gnome-shell
    gnome_shell_ready
}

# The work area leaves out part of the screen.
work_area_smaller() { xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= ' && ! work_area_ready '0, 0, 1024, 768,'; }

XVFB_DISPLAY=""
SECOND_DISPLAY=""
WESTON_RUNTIME_DIR=""
WAYLAND_SOCKET_NAME=zok-session
SWAYSOCK=""
XAUTHORITY=${XAUTHORITY:-}
case $desktop in
    "")
        start_server Xvfb -screen 0 1024x768x24
        start_openbox
        tint2 >"$files-tint2.log" 2>&1 &
        started+=("$!")
        ready_within "work area of 1024x738 (panel)" work_area_ready '0, 0, 1024, 738'
        xprop -root _NET_WORKAREA
        ;;
    --two-monitors)
        start_two_randr_monitors
        start_openbox
        start_panels 2
        ;;
    --xinerama)
        start_xinerama_heads 1024x768 1280x1024 RightOf
        start_openbox
        start_panels 2
        ;;
    --xinerama-large-first)
        start_xinerama_heads 1280x1024 1024x768 LeftOf
        start_openbox
        start_panels 2
        ;;
    --top-bar)
        start_server Xvfb -screen 0 1024x768x24
        cat > "$files-openbox.xml" <<CONF
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>27</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
CONF
        start_openbox --config-file "$files-openbox.xml"
        ready_within "work area below the top bar" work_area_ready '0, 27, 1024, 741'
        ;;
    --weston)
        start_server Xvfb -screen 0 1024x768x24
        start_weston
        WESTON_RUNTIME_DIR=$files-runtime
        ;;
    --mutter)
        start_server Xvfb -screen 0 1024x768x24
        start_mutter
        WESTON_RUNTIME_DIR=$files-runtime
        ;;
    --kwin)
        start_server Xvfb -screen 0 1024x768x24
        start_kwin
        WESTON_RUNTIME_DIR=$files-runtime
        ;;
    --sway)
        start_sway
        ;;
    --i3)
        start_server Xvfb -screen 0 1024x768x24
        start_i3
        ;;
    --resizable)
        {
            xorg_flags false
            xorg_screen whole 1024 768 1024x768 800x600
        } > "$files-xorg.conf"
        start_xorg
        start_openbox
        ;;
    --two-displays)
        start_server Xvfb -screen 0 1024x768x24
        start_openbox
        first_display=$DISPLAY
        start_server Xvfb -screen 0 1024x768x24
        start_openbox
        SECOND_DISPLAY=$DISPLAY
        DISPLAY=$first_display
        ;;
    --xfce)
        start_server Xvfb -screen 0 1024x768x24
        start_xfce
        ;;
    --fluxbox)
        start_server Xvfb -screen 0 1024x768x24
        start_manager fluxbox
        ;;
    --icewm)
        start_server Xvfb -screen 0 1024x768x24
        start_manager icewm
        ;;
    --gnome)
        start_server Xvfb -screen 0 1024x768x24
        start_gnome_shell
        ;;
    --gnome-wayland)
        start_server Xvfb -screen 0 1024x768x24
        start_gnome_shell_wayland
        WESTON_RUNTIME_DIR=$files-runtime
        ;;
esac

# Stopped in the reverse order of their start.
pids=""
for pid in "${started[@]}"; do
    pids="$pid $pids"
done
cat > "$env_file" <<ENV
export DISPLAY=$DISPLAY
XVFB_DISPLAY=$XVFB_DISPLAY
SECOND_DISPLAY=$SECOND_DISPLAY
WESTON_RUNTIME_DIR=$WESTON_RUNTIME_DIR
WESTON_SOCKET=$WAYLAND_SOCKET_NAME
SWAYSOCK=$SWAYSOCK
${XAUTHORITY:+export XAUTHORITY=$XAUTHORITY}
SESSION_PIDS="$pids"
ENV
