#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing zok need, and the extra
# packages named on the command line (the benchmark names its own).
# Does nothing when they are all present.
# Usage: install-deps.sh [PACKAGE...]
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libxcb1-dev libxcb-randr0-dev libxcb-xinerama0-dev
    libgtest-dev libgmock-dev
    fonts-ipafont-gothic
    xvfb xauth openbox tint2 xdotool x11-utils imagemagick faketime tzdata xclip
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils weston xwayland
    dbus at-spi2-core python3-pyatspi
    dpkg-dev file desktop-file-utils appstream lintian man-db
    clang libclang-rt-14-dev
    libcanberra-dev libcanberra-pulse sound-theme-freedesktop
    pulseaudio pulseaudio-utils dbus-daemon python3-dbus python3-gi x11-xkb-utils
    xfwm4 xfce4-panel fluxbox icewm
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=sudo
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
