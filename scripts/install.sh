#!/usr/bin/env bash
# Installs zok on this Debian machine: the packages that building and running it need, a
# release build of the program in a temporary folder (removed at the end), its Debian package,
# kept in the repository's folder, and that package. Runs as root, or as a user through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

step() {
    printf '\n==> %s\n' "$*"
}

step "1/4 Packages that building and running zok need"
scripts/install-deps.sh --build

# The build's own folder, never a fixed name in the shared temporary folder.
build=$(mktemp -d "${TMPDIR:-/tmp}/zok-release.XXXXXX")
trap 'rm -rf "$build"' EXIT
step "2/4 Building zok in $build (removed at the end)"
scripts/build.sh --release "$build"

step "3/4 Making the Debian package"
if [ -z "${DEBFULLNAME:-}" ] || [ -z "${DEBEMAIL:-}" ]; then
    echo "Its maintainer is this account at this machine: DEBFULLNAME and DEBEMAIL name another."
fi
(cd "$build" && cpack -G DEB >/dev/null)
packages=("$build"/zok_*.deb)
package=$(basename "${packages[0]}")
cp -f "$build/$package" .

step "4/4 Installing $package"
scripts/install-deps.sh --build "./$package"
step "zok is installed: start it from the desktop's menu or with: zok"
echo "The package is kept in $PWD/$package; apt remove zok removes zok again."
