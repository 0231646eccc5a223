#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds zok and runs every test: all three levels and the
# kill test of saves in build/, the level-1 and level-2 tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, and a minute of fuzzing of the data file reader
# in build-fuzz/. Arguments go to each ctest. Fails when any of them fails.
# The tests run side by side, as many at once as ZOK_TEST_JOBS says (twice the processors by
# default: the desktop tests mostly wait on their windows). The sanitizer and fuzzer builds are
# made at low priority while the desktop tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=${ZOK_TEST_JOBS:-$(($(nproc) * 2))}
logs=$PWD/build/test-logs
failed=()
# run_tests FOLDER [ARG...]: runs the tests of a build folder, recording a failure, and lists
# every skipped case with its reason.
run_tests() {
    echo "==> tests in $1"
    (cd "$1" && ctest --output-on-failure -j "$jobs" "${@:2}") || failed+=("$1")
    list_skips "$1/Testing/Temporary/LastTest.log"
}

# list_skips LOG: the lines in which the tests of a CTest log said what they skipped and why.
list_skips() {
    [ -f "$1" ] || return 0
    awk '/^[0-9]+\/[0-9]+ Test: / { test = $3 } /^SKIP \(/ { print "skipped in " test ": " $0 }' "$1" > "$logs/skips.txt"
    if [ -s "$logs/skips.txt" ]; then
        echo "==> skipped cases"
        cat "$logs/skips.txt"
    fi
}

# The sanitizer build makes the level-1 and level-2 programs alone, unoptimised and with clang
# (the checks hold at any optimisation and with either compiler, and so it compiles in half the
# time), the fuzzer build the fuzzer alone.
build_checks() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOK_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
    cmake --build build-asan --target unit_and_window_tests
    cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++
    cmake --build build-fuzz
}

echo "==> building build/"
scripts/build.sh
mkdir -p "$logs"
# A failed desktop case leaves its screenshot here; those of earlier runs go.
rm -rf build/tests/desktop-failures
echo "==> building build-asan/ and build-fuzz/ in the background (log: $logs/checks-build.log)"
nice -n 15 bash -c "$(declare -f build_checks); set -euo pipefail; build_checks" > "$logs/checks-build.log" 2>&1 &
checks_build=$!

run_tests build "$@"

echo "==> waiting for build-asan/ and build-fuzz/"
if ! wait "$checks_build"; then
    tail -n 40 "$logs/checks-build.log" >&2
    echo "building the sanitizer or fuzzer tests failed" >&2
    exit 1
fi
# The fuzzer's minute runs beside the sanitizer tests, on a processor of its own.
echo "==> tests in build-fuzz, beside those in build-asan (log: $logs/fuzz.log)"
(cd build-fuzz && ctest --output-on-failure "$@") > "$logs/fuzz.log" 2>&1 &
fuzz=$!
run_tests build-asan "$@"
wait "$fuzz" || failed+=(build-fuzz)
cat "$logs/fuzz.log"

if [ ${#failed[@]} -gt 0 ]; then
    echo "tests failed in: ${failed[*]}" >&2
    exit 1
fi
