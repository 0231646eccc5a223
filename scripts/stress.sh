#!/usr/bin/env bash
# Runs the desktop tests again and again beside busy processors, to find a test that passes
# or fails by its timing, and prints each test's passes, failures and skips.
# Usage: stress.sh [ROUNDS [BUSY_LOOPS [CTEST_ARG...]]]   (defaults: 5 rounds, 2 loops)
# on a build folder made by scripts/build.sh (build/, or ZOK_BUILD); the arguments after the
# first two go to each ctest, for example -R wayland. Not part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
busy=${2:-2}
shift $(($# < 2 ? $# : 2))
build=${ZOK_BUILD:-build}
jobs=${ZOK_TEST_JOBS:-$(($(nproc) * 2))}
logs=$(mktemp -d "${TMPDIR:-/tmp}/zok-stress.XXXXXX")

loops=()
stop_loops() {
    [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null || true
}
trap stop_loops EXIT
for _ in $(seq "$busy"); do
    bash -c 'while :; do :; done' &
    loops+=("$!")
done

for round in $(seq "$rounds"); do
    started=$SECONDS
    status=0
    (cd "$build" && ctest -L desktop -j "$jobs" --output-on-failure "$@") > "$logs/round$round.log" 2>&1 || status=$?
    echo "round $round: $((SECONDS - started)) s, ctest status $status (log: $logs/round$round.log)"
done
stop_loops

# ctest's lines "  N/M Test  #K: NAME ....   Passed   12.3 sec", "***Failed", "***Skipped".
echo
printf '%-45s %6s %6s %6s\n' test passed failed skipped
awk '
    / Test +#[0-9]+: / {
        name = $0; sub(/.*Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
        if ($0 ~ /\*\*\*Skipped|Not Run/) skipped[name]++
        else if ($0 ~ / Passed /) passed[name]++
        else failed[name]++
        seen[name] = 1
    }
    END { for (name in seen) printf "%-45s %6d %6d %6d\n", name, passed[name], failed[name], skipped[name] }
' "$logs"/round*.log | sort
