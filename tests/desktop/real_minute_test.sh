#!/usr/bin/env bash
# The one count on the real passing of time: a minute across the end of summer time, to see
# the explosion come in its second. A script of its own, so that its minute of waiting runs
# beside the other scripts.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"

# now_ms: the real clock in milliseconds.
now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# Summer time ends during a count of one minute: at
# 03:00 CEST the clock shows 02:00 CET. The count goes on without a message and explodes in
# the second at which its minute has passed: the duration is added to the settings window's
# clock, which shows the second of the press or the one before it (it redraws every 400 ms),
# and the explosion window shows within that second, give or take a second for the window
# manager and this poll on a busy machine.
count_across_the_end_of_summer_time() {
    local folder start settei pressed exploded earliest latest
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    # 2026-10-25 02:59:30 CEST, given as whole seconds from now, so that the fake clock's
    # seconds turn with the real ones: a local time of that night is ambiguous.
    start=$(date -d "2026-10-25 00:59:30 UTC" +%s)
    TZ=Europe/Berlin FAKETIME="$(printf '%+d' $((start - $(date +%s))))" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        LD_PRELOAD=$(faketime_library) start_zok "$folder"
    settei=$(wait_window zok "$ZOK_PID")
    wait_settings_ticked "$settei"
    activate "$settei"
    pressed=$(now_ms)
    xdotool key --clearmodifiers "${one_minute[@]}" Return
    wait_gone "$settei"
    earliest=$(((pressed / 1000 - 1 + 60) * 1000))
    latest=$(((pressed / 1000 + 61 + 1) * 1000))
    until look window 爆発!! "$ZOK_PID"; do
        [ "$(now_ms)" -lt "$latest" ] || fail "no explosion within the second after the minute (pressed at $pressed ms)"
        poll_pause
    done
    exploded=$(now_ms)
    [ "$exploded" -ge "$earliest" ] || fail "exploded $((exploded - pressed)) ms after the press, before the minute had passed"
    [ "$(visible_windows "$ZOK_PID" | wc -l)" -eq 2 ] || fail "more than the counter and the explosion: $(visible_captions "$ZOK_PID")"
    dismiss "$(wait_window 爆発!! "$ZOK_PID")"
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after the explosion window"
}

run_case "count across the end of summer time" count_across_the_end_of_summer_time
finish_cases
