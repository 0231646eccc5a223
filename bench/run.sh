#!/usr/bin/env bash
# Measures the count against a baseline Qt program built by the same build (one 66 x 30
# frameless window with a Japanese label and a picture changing every 300 ms), on a
# private Xvfb with openbox, and prints each figure beside the baseline's:
#   start-up to the first painted window (median of 15 starts each),
#   CPU time over 60 s of counting against 60 s of the baseline's timer,
#   peak resident memory,
#   instructions per tick (callgrind; the baseline: per picture change),
#   detonation lateness: from the start of the clock second in which the remaining time
#   reaches zero to the explosion window being mapped (three counts).
# Usage: bash bench/run.sh [BUILD_FOLDER]   (default: build, as scripts/build.sh makes it)
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$source/build}")
starts=15
counts=3

cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target zok zokbaseline zoktickharness zokwatch >/dev/null
zok=$build/zok
baseline=$build/bench/zokbaseline
harness=$build/bench/zoktickharness
watch=$build/bench/zokwatch

work=$(mktemp -d "${TMPDIR:-/tmp}/zok-bench.XXXXXX")
export XDG_RUNTIME_DIR=$work
pids=()
finish() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for session in "$work"/*.env; do
        "$source/scripts/session.sh" stop "$session"
    done
    rm -rf "$work"
}
trap finish EXIT
"$source/scripts/session.sh" start "$work/session.env" >/dev/null
# shellcheck disable=SC1091
. "$work/session.env"

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

row() {
    printf '%-34s %12s %12s %7s   %s\n' "$@"
}

# A program folder with zok and a loaded data file for the corner; prints its path.
program_folder() {
    local folder
    folder=$(mktemp -d "$work/program.XXXXXX")
    cp "$zok" "$folder/zok"
    printf '%s\r\n' "zok ver.1.00" load FALSE "$1" n > "$folder/zokdata.dat"
    echo "$folder"
}

# CPU time of a process so far, in nanoseconds, over all its threads.
cpu_ns() {
    local total=0 task run
    for task in /proc/"$1"/task/*/schedstat; do
        read -r run _ < "$task" || continue
        total=$((total + run))
    done
    echo "$total"
}

peak_kib() {
    awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

callgrind_per_event() {
    local out=$1 events=$2
    shift 2
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out" "$@" > "$out.log" 2>&1
    awk -v n="$events" '/Collected :/ { print int($NF / n) }' "$out.log"
}

wait_for_window() {
    timeout 20 xdotool search --sync --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1
}

echo "zok benchmark: $(nproc) cores, build $build"

# ---- the tick's instructions
tick=$(callgrind_per_event "$work/tick.cg" 300 --toggle-collect='zok::Tokei::tick()' "$harness" 300)
change=$(callgrind_per_event "$work/baseline.cg" 30 --toggle-collect='*Baseline::change*' "$baseline" 30)

# ---- start-up to the first painted window, alternating the two programs
start_folder=$(program_folder LU)
: > "$work/startup.zok"
: > "$work/startup.baseline"
for _ in $(seq "$starts"); do
    "$watch" paint "$baseline" >> "$work/startup.baseline" 2>/dev/null
    "$watch" paint "$start_folder/zok" >> "$work/startup.zok" 2>/dev/null
done
startup_zok=$(median < "$work/startup.zok")
startup_baseline=$(median < "$work/startup.baseline")

# ---- a minute of counting, memory, and the detonation of counts of two minutes
"$baseline" &
baseline_pid=$!
pids+=("$baseline_pid")

corners=(LU RU LD)
count_pids=()
zero_seconds=()
watchers=()
for i in $(seq 0 $((counts - 1))); do
    # One copy of zok runs per display: each count on an X session of its own.
    "$source/scripts/session.sh" start "$work/count$i.env" >/dev/null
    # shellcheck disable=SC1090
    . "$work/count$i.env"
    timeout 200 "$watch" map '爆発!!' 1 >> "$work/explosions" &
    watchers+=("$!")
    pids+=("$!")
    folder=$(program_folder "${corners[$i]}")
    "$folder/zok" > "$folder/zok.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    count_pids+=("$pid")
    settei=$(wait_for_window "$pid" zok)
    sleep 1  # the bars take input from the settings window's first tick on
    xdotool windowactivate --sync "$settei"
    xdotool key Tab Down Down  # 0:02:00
    # Start between x.5 and x.6 s: the settings window's last clock reading, at most 400 ms
    # earlier, is then of the same second x, so the remaining time is zero at x + 120.
    while :; do
        now=$(date +%s.%N)
        fraction=${now#*.}
        ((10#${fraction:0:3} >= 500 && 10#${fraction:0:3} < 600)) && break
        sleep 0.01
    done
    xdotool key Return
    zero_seconds+=($((${now%.*} + 120)))
    for _ in $(seq 50); do
        xwininfo -id "$settei" | grep -q IsViewable || break
        sleep 0.1
    done
    ! xwininfo -id "$settei" | grep -q IsViewable || { echo "count $((i + 1)) did not start" >&2; exit 1; }
done

sleep 2
declare -A cpu_before
for pid in "${count_pids[@]}" "$baseline_pid"; do
    cpu_before[$pid]=$(cpu_ns "$pid")
done
sleep 60
cpu_zok=()
for pid in "${count_pids[@]}"; do
    cpu_zok+=($((($(cpu_ns "$pid") - cpu_before[$pid]) / 1000000)))
done
cpu_baseline=$((($(cpu_ns "$baseline_pid") - cpu_before[$baseline_pid]) / 1000000))

wait "${watchers[@]}"
lateness=()
while read -r pid mapped; do
    for i in "${!count_pids[@]}"; do
        if [ "${count_pids[$i]}" = "$pid" ]; then
            lateness+=("$(awk -v m="$mapped" -v z="${zero_seconds[$i]}" 'BEGIN { printf "%.0f", (m - z) * 1000 }')")
        fi
    done
done < "$work/explosions"
memory_zok=$(for pid in "${count_pids[@]}"; do peak_kib "$pid"; done | median)
memory_baseline=$(peak_kib "$baseline_pid")

cpu_zok_median=$(printf '%s\n' "${cpu_zok[@]}" | median)
lateness_max=$(printf '%s\n' "${lateness[@]}" | sort -g | tail -n 1)

echo
row "figure" "zok" "baseline" "ratio" "target"
row "start-up to first paint, ms" "$startup_zok" "$startup_baseline" "$(ratio "$startup_zok" "$startup_baseline")" "ratio <= 1.5"
row "CPU over 60 s, ms" "$cpu_zok_median" "$cpu_baseline" "$(ratio "$cpu_zok_median" "$cpu_baseline")" "ratio <= 1.3"
row "peak resident memory, KiB" "$memory_zok" "$memory_baseline" "$(ratio "$memory_zok" "$memory_baseline")" "ratio <= 1.3"
row "instructions per tick" "$tick" "$change" "$(ratio "$tick" "$change")" "zok <= 50000"
row "detonation lateness, ms" "$lateness_max" "-" "-" "zok <= 400"
echo
echo "start-up samples, ms: zok $(tr '\n' ' ' < "$work/startup.zok"); baseline $(tr '\n' ' ' < "$work/startup.baseline")"
echo "CPU of the ${#cpu_zok[@]} counts, ms: ${cpu_zok[*]}; lateness of each, ms: ${lateness[*]}"
