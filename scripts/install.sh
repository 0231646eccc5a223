#!/usr/bin/env bash
# Installs zok on this Debian machine: the packages that building and running it need, a build
# without the tests in build-release/, its Debian package, and that package. Runs as root, or as
# a user through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

step() {
    printf '\n==> %s\n' "$*"
}

step "1/4 Packages that building and running zok need"
scripts/install-deps.sh --build
step "2/4 Building zok in build-release/"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build-release
step "3/4 Making the Debian package"
rm -f build-release/zok_*.deb
(cd build-release && cpack -G DEB)
package=$(ls build-release/zok_*.deb)
step "4/4 Installing $package"
scripts/install-deps.sh --build "./$package"
step "zok is installed: start it from the desktop's menu or with: zok"
