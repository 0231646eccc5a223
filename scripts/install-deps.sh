#!/usr/bin/env bash
# Installs the Debian packages that zok needs, and the extra packages named on the command
# line (the benchmark names its own; a path to a .deb file installs that file, again if it is
# installed already). Does nothing when they are all present. Runs as root, or as a user
# through sudo; waits while another program holds the package manager's lock.
# Usage: install-deps.sh [--build [--virtual-display]] [PACKAGE|./FILE.deb...]
#   (default)          what building, running and testing zok need
#   --build            only what building zok, making its package and running it need
#   --virtual-display  with --build: also the virtual display, window manager, panel and
#                      screenshot tools that scripts/run.sh starts where there is no display
set -euo pipefail

build_packages=(
    cmake ninja-build g++ pkg-config dpkg-dev file
    qt6-base-dev qt6-base-dev-tools libxcb1-dev libxcb-randr0-dev libxcb-xinerama0-dev
    libcanberra-dev libcanberra-pulse sound-theme-freedesktop fonts-ipafont-gothic
)
# The default session of scripts/session.sh, and the tools that wait for zok's window and
# photograph it.
display_packages=(xvfb openbox tint2 x11-utils xdotool imagemagick)
test_packages=(
    "${display_packages[@]}"
    libgtest-dev libgmock-dev
    xauth faketime tzdata xclip
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils weston xwayland i3-wm mutter sway wtype
    dbus at-spi2-core python3-pyatspi python3-xlib
    desktop-file-utils appstream lintian man-db
    clang libclang-rt-14-dev
    pulseaudio pulseaudio-utils dbus-daemon dbus-x11 python3-dbus python3-gi x11-xkb-utils
    xfwm4 xfce4-panel xfce4-settings fluxbox icewm gnome-shell
)

packages=("${build_packages[@]}" "${test_packages[@]}")
if [ "${1:-}" = --build ]; then
    packages=("${build_packages[@]}")
    shift
    if [ "${1:-}" = --virtual-display ]; then
        packages+=("${display_packages[@]}")
        shift
    fi
fi

missing=()
for package in "${packages[@]}" "$@"; do
    if [[ $package == */* ]] ||
        ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
    as_root=(sudo)
fi
# How long to wait for another program (an update, a software centre) to let go of apt.
lock_wait=900

# apt-get update's messages, in a file of this run's own: a fixed name in the shared
# temporary folder could belong to another user, or be planted by one.
update_log=$(mktemp "${TMPDIR:-/tmp}/zok-apt-update.XXXXXX")
trap 'rm -f "$update_log"' EXIT

# The package lists' lock is not covered by dpkg's lock timeout: wait for it here.
update_lists() {
    local waited=0
    until "${as_root[@]}" apt-get update -q 2>"$update_log"; do
        if ! grep -q 'Could not get lock' "$update_log" || [ "$waited" -ge "$lock_wait" ]; then
            cat "$update_log" >&2
            exit 1
        fi
        echo "Waiting for another program to release the package lists..."
        sleep 5
        waited=$((waited + 5))
    done
}

echo "Installing: ${missing[*]}"
update_lists
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$lock_wait install -y \
    --no-install-recommends --reinstall "${missing[@]}"
