#!/usr/bin/env bash
# Configures and builds zok.
# Usage: build.sh [--program | --release FOLDER [TARGET...]]
#   (default)         zok, its tools and its tests in build/, for developers
#   --program         zok alone in build/, to run it (the tests are left out, not removed)
#   --release FOLDER  zok and the files its package installs (or the targets named), in
#                     FOLDER, with the distribution's build flags (dpkg-buildflags) where
#                     they are there
set -euo pipefail
cd "$(dirname "$0")/.."

developer_build=(-S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)

# The flags that Debian builds its own packages with, hardening included (stack protector,
# fortified functions, a read-only relocation table bound at start), and on x86 the stack
# clash and control-flow protection that dpkg gives only from its version 1.22 on. Debian
# 12's C library start files lack the control-flow mark, which would take it from the whole
# program although every object of zok's own has it: the link marks the program. No
# debugging information: the package is stripped and has no debug package beside it.
release_flags() {
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
    case $(dpkg-architecture -qDEB_HOST_ARCH_CPU 2>/dev/null) in
        amd64 | i386)
            export DEB_CXXFLAGS_MAINT_APPEND="-fstack-clash-protection -fcf-protection"
            export DEB_LDFLAGS_MAINT_APPEND="-Wl,-z,ibt -Wl,-z,shstk"
            ;;
    esac
    echo "-DCMAKE_BUILD_TYPE=None"
    echo "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    echo "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
}

case ${1:-} in
    "")
        cmake "${developer_build[@]}" -DBUILD_TESTING=ON >/dev/null
        cmake --build build
        ;;
    --program)
        cmake "${developer_build[@]}" -DBUILD_TESTING=OFF >/dev/null
        cmake --build build --target zok
        ;;
    --release)
        folder=${2:?build.sh --release FOLDER}
        flags=(-DCMAKE_BUILD_TYPE=Release)
        if command -v dpkg-buildflags >/dev/null; then
            debian_flags=$(release_flags)
            mapfile -t flags <<<"$debian_flags"
        fi
        cmake -S . -B "$folder" -G Ninja -DBUILD_TESTING=OFF "${flags[@]}" >/dev/null
        targets=()
        [ $# -le 2 ] || targets=(--target "${@:3}")
        cmake --build "$folder" "${targets[@]}"
        ;;
    *)
        echo "build.sh: unknown option $1" >&2
        exit 2
        ;;
esac
