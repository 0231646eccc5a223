#!/usr/bin/env bash
# Start-up of the real program: the first-run welcome, the refusals for a data file that
# cannot be used, the single-instance rule, and the save when the settings window closes.
# Message texts are not readable from X; the boxes are told apart by caption and process.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
: "${ZOK_SELECTION_OWNER:?the program that prints the owner of a selection}"

version=("zok ver.1.00")
welcome=zok初起動
startup_error=起動エラー

# wait_any_window PID: prints the id of the process's one visible window once it shows.
wait_any_window() {
    within "$ZOK_WAIT" seen windows "$1" || fail "process $1 shows no window within ${ZOK_WAIT}s"
    echo "${LOOKED%% *}"
}

# close_and_wait WINDOW PID: closes the settings window; the process must end with success.
close_and_wait() {
    close_window "$1"
    wait_gone "$1"
    wait_exit "$2"
    assert_eq 0 "$ZOK_EXIT" "exit status after closing the settings window"
}

# The welcome box alone, then the settings window; start-up leaves the file alone, closing
# the window saves the defaults, and the next start needs no welcome.
first_run_welcomes_then_saves_on_close() {
    local folder box settei
    folder=$(new_program_folder)
    write_data_file "$folder" "${version[@]}" start
    start_zok "$folder"
    box=$(wait_window "$welcome" "$ZOK_PID")
    assert_modal "$box"
    assert_only_window "$box" "$ZOK_PID"
    dismiss "$box"

    settei=$(wait_window zok "$ZOK_PID")
    assert_not_modal "$settei"
    assert_data_file "$folder" "${version[@]}" start
    close_and_wait "$settei" "$ZOK_PID"
    assert_data_file "$folder" "${version[@]}" load FALSE LU n

    start_zok "$folder"
    settei=$(wait_window zok "$ZOK_PID")
    assert_only_window "$settei" "$ZOK_PID"
}

# saved_back_on_close END LINE...: a loaded file whose lines end in END comes back from a
# close as the five lines read, in CR LF.
saved_back_on_close() {
    local end=$1 folder settei
    shift
    folder=$(new_program_folder)
    printf "%s$end" "${version[@]}" load "$@" > "$folder/zokdata.dat"
    start_zok "$folder"
    settei=$(wait_window zok "$ZOK_PID")
    assert_not_modal "$settei"
    assert_only_window "$settei" "$ZOK_PID"
    close_and_wait "$settei" "$ZOK_PID"
    assert_data_file "$folder" "${version[@]}" load "${@:1:3}"
}

# expect_start_error FOLDER: the folder's zok shows a start-up error box and no other window;
# after OK it ends unsuccessfully.
expect_start_error() {
    local box
    start_zok "$1"
    box=$(wait_window "$startup_error" "$ZOK_PID")
    assert_modal "$box"
    assert_only_window "$box" "$ZOK_PID"
    dismiss "$box"
    wait_exit "$ZOK_PID"
    [ "$ZOK_EXIT" -ne 0 ] || fail "a refused start ends with success"
}

# refused_start [LINE...]: a start-up error, and the data file is left as it was (no lines:
# no data file at all).
refused_start() {
    local folder
    folder=$(new_program_folder)
    [ $# -eq 0 ] || write_data_file "$folder" "$@"
    expect_start_error "$folder"
    if [ $# -eq 0 ]; then
        [ ! -e "$folder/zokdata.dat" ] || fail "start-up created a data file"
    else
        assert_data_file "$folder" "$@"
    fi
}

# not_a_file_refused TEST MAKE...: a data file that is not a regular file, made by the command
# MAKE given its path, is answered by a start-up error (a named pipe once made start-up wait
# forever, /dev/zero read without end) and stays what it was (test TEST).
not_a_file_refused() {
    local kind=$1 folder
    shift
    folder=$(new_program_folder)
    "$@" "$folder/zokdata.dat"
    expect_start_error "$folder"
    test "$kind" "$folder/zokdata.dat" || fail "the data file is no longer what $* made"
}

# second_start_is_refused [NAME=VALUE...]: a copy started from another folder, with these
# changes to its environment, while one runs gets the warning before it reads its data file
# (a damaged one here) and ends; the running copy comes forward from behind another
# program's window and keeps its settings.
second_start_is_refused() {
    local first_folder second_folder first settei box
    first_folder=$(new_program_folder)
    write_data_file "$first_folder" "${version[@]}" load TRUE RU d
    start_zok "$first_folder"
    first=$ZOK_PID
    settei=$(wait_window zok "$first")
    start_other_window

    second_folder=$(new_program_folder)
    write_data_file "$second_folder" "${version[@]}" damaged
    start_zok "$second_folder" "$@"
    box=$(wait_window zok "$ZOK_PID")
    assert_modal "$box"
    assert_only_window "$box" "$ZOK_PID"
    dismiss "$box"
    wait_exit "$ZOK_PID"
    [ "$ZOK_EXIT" -ne 0 ] || fail "a refused second start ends with success"

    assert_running "$first" "the running copy after the refusal"
    assert_only_window "$settei" "$first"
    wait_active "$settei"
    close_and_wait "$settei" "$first"
    assert_data_file "$first_folder" "${version[@]}" load TRUE RU d
}

# Temporary and runtime folders of its own do not make a second copy another desktop.
second_start_with_other_temporary_folder_is_refused() {
    local other
    other=$(mktemp -d "$CASE_DIR/tmp.XXXXXX")
    second_start_is_refused TMPDIR="$other" XDG_RUNTIME_DIR="$other"
}

# Copies started together, three at a time and several times over: exactly one runs, the
# others are refused. ZOK_RACE_ROUNDS sets the number of rounds.
simultaneous_starts_run_one_copy() {
    local folder round pids pid window refused running_pid settei
    folder=$(new_program_folder)
    write_data_file "$folder" "${version[@]}" load FALSE LU n
    for round in $(seq "${ZOK_RACE_ROUNDS:-5}"); do
        pids=()
        for _ in 1 2 3; do
            start_zok "$folder"
            pids+=("$ZOK_PID")
        done
        refused=() running_pid=""
        for pid in "${pids[@]}"; do
            window=$(wait_any_window "$pid")
            assert_eq zok "$(caption "$window")" "caption of the window of copy $pid in round $round"
            if is_modal "$window"; then
                refused+=("$pid $window")
            else
                [ -z "$running_pid" ] || fail "round $round: two copies run"
                running_pid=$pid
                settei=$window
            fi
        done
        [ -n "$running_pid" ] || fail "round $round: every copy was refused"
        for pid in "${refused[@]}"; do
            dismiss "${pid#* }"
            wait_exit "${pid% *}"
            [ "$ZOK_EXIT" -ne 0 ] || fail "round $round: a refused copy ends with success"
        done
        assert_running "$running_pid" "round $round: the copy that won"
        close_and_wait "$settei" "$running_pid"
    done
}

# The window that holds the desktop for the running copy (of screen 0), or "none".
desktop_owner() {
    "$ZOK_SELECTION_OWNER" _ZOK_S0
}

wait_desktop_free() {
    local deadline=$((SECONDS + ZOK_WAIT))
    until [ "$(desktop_owner)" = none ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the desktop is still held by $(desktop_owner) after ${ZOK_WAIT}s"
        poll_pause
    done
}

# assert_starts FOLDER [NAME=VALUE...]: zok starts from the folder and holds the desktop.
assert_starts() {
    local settei
    start_zok "$@"
    settei=$(wait_window zok "$ZOK_PID")
    assert_not_modal "$settei"
    assert_only_window "$settei" "$ZOK_PID"
    [ "$(desktop_owner)" != none ] || fail "no copy holds the desktop while one runs"
}

# A copy holds the desktop only while it lives: killed outright, it leaves nothing behind
# that keeps the next start from running.
killed_copy_does_not_block_next_start() {
    local folder
    folder=$(new_program_folder)
    write_data_file "$folder" "${version[@]}" load FALSE LU n
    assert_starts "$folder"
    kill -9 "$ZOK_PID"
    wait "$ZOK_PID" 2>/dev/null || true
    wait_desktop_free
    assert_starts "$folder"
}

# Another user's files where copies of zok once met (a lock file and the socket's name in
# the shared temporary folder, here one of the case's own) do not keep zok from starting.
files_of_another_user_do_not_block_start() {
    local folder shared path
    folder=$(new_program_folder)
    write_data_file "$folder" "${version[@]}" load FALSE LU n
    shared=$(mktemp -d "$CASE_DIR/tmp.XXXXXX")
    chmod 1777 "$shared"
    for path in "$shared/zok-$(id -u)-_${DISPLAY#:}.lock" "$shared/zok-$(id -u)-_${DISPLAY#:}"; do
        : > "$path"
        [ "$(id -u)" -ne 0 ] || chown nobody "$path"
    done
    assert_starts "$folder" TMPDIR="$shared"
}

# ended_by_signal SIGNAL: a kill, logging out or Ctrl-C with the settings window open ends
# the program as closing that window does: the first-run file becomes the saved shape.
ended_by_signal() {
    local folder box
    folder=$(new_program_folder)
    write_data_file "$folder" "${version[@]}" start
    start_zok "$folder"
    box=$(wait_window "$welcome" "$ZOK_PID")
    dismiss "$box"
    wait_window zok "$ZOK_PID" >/dev/null
    kill -s "$1" "$ZOK_PID"
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after SIG$1"
    assert_data_file "$folder" "${version[@]}" load FALSE LU n
}

# A signal during a count ends it as closing the counter does: nothing more is saved.
signal_during_a_count_saves_nothing() {
    local folder
    folder=$(new_program_folder)
    printf '%s\n' "${version[@]}" load TRUE RD h > "$folder/zokdata.dat"
    # The signal comes once the counter shows: before that, its window could still map while
    # zok ends.
    start_count "$folder" Tab Down
    kill -s TERM "$ZOK_PID"
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after SIGTERM during a count"
    printf '%s\n' "${version[@]}" load TRUE RD h | cmp -s - "$folder/zokdata.dat" || fail "the count's end wrote the data file"
}

run_case "first run: welcome, settings window, saved on close" first_run_welcomes_then_saves_on_close
run_case "closing saves TRUE RD w read from LF lines" saved_back_on_close '\n' TRUE RD w
run_case "closing saves five lines, dropping extra ones" saved_back_on_close '\r\n' FALSE LD h extra
run_case "wrong version line" refused_start "zok ver.1.0" load FALSE LU n
run_case "damaged second line" refused_start "${version[@]}" Load FALSE LU n
run_case "damaged corner line" refused_start "${version[@]}" load FALSE lu n
run_case "file cut after line 4" refused_start "${version[@]}" load FALSE LU
run_case "missing data file" refused_start
run_case "named pipe as data file" not_a_file_refused -p mkfifo
run_case "link to /dev/zero as data file" not_a_file_refused -L ln -s /dev/zero
run_case "folder as data file" not_a_file_refused -d mkdir
run_case "second start while one runs" second_start_is_refused
run_case "second start with DISPLAY=$DISPLAY.0 while one runs on $DISPLAY" second_start_is_refused DISPLAY="$DISPLAY.0"
run_case "second start with another TMPDIR" second_start_with_other_temporary_folder_is_refused
run_case "three copies started together" simultaneous_starts_run_one_copy
run_case "a copy killed with kill -9 does not block the next start" killed_copy_does_not_block_next_start
run_case "another user's lock file and socket name" files_of_another_user_do_not_block_start
run_case "SIGTERM with the settings window open saves" ended_by_signal TERM
run_case "SIGHUP with the settings window open saves" ended_by_signal HUP
run_case "SIGINT with the settings window open saves" ended_by_signal INT
run_case "SIGTERM during a count saves nothing" signal_during_a_count_saves_nothing
finish_cases
