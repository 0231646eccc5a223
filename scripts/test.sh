#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds zok and runs every test: all three levels and the
# kill test of saves in build/, the level-1 and level-2 tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, and a minute of fuzzing of the data file reader
# in build-fuzz/. Arguments go to each ctest. Fails when any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

failed=()
# run_tests FOLDER: runs the tests of a build folder, recording a failure.
run_tests() {
    (cd "$1" && ctest --output-on-failure "${@:2}") || failed+=("$1")
}

scripts/build.sh
run_tests build "$@"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOK_SANITIZE=ON >/dev/null
cmake --build build-asan
run_tests build-asan "$@"

cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz
run_tests build-fuzz "$@"

if [ ${#failed[@]} -gt 0 ]; then
    echo "tests failed in: ${failed[*]}" >&2
    exit 1
fi
