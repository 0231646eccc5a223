#!/usr/bin/env bash
# A kill, logging out or Ctrl-C (SIGTERM, SIGHUP, SIGINT) ends the real program in every state,
# a message box, a dialog or a popup menu open included, after the save that closing would do:
# the settings window's while it shows, none during a count. A save that fails then goes to
# standard error and the status is not 0; no box waits for anyone. SIGPIPE is ignored. Also: a
# copy whose hold on the desktop is taken by another client takes it back.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
: "${ZOK_SELECTION_OWNER:?the program that prints the owner of a selection}"

version="zok ver.1.00"

# A program folder whose data file is in the first-run shape, and zok started on it past the
# welcome box; sets FOLDER and SETTEI.
start_past_welcome() {
    FOLDER=$(new_program_folder)
    write_data_file "$FOLDER" "$version" start
    start_zok "$FOLDER"
    dismiss "$(wait_window zok初起動 "$ZOK_PID")"
    SETTEI=$(wait_window zok "$ZOK_PID")
}

# Makes every save into the folder fail: the data file and the temporary file's name are taken
# by folders (the reason: ファイルではなくフォルダです).
spoil_saves() {
    rm "$1/zokdata.dat"
    mkdir "$1/zokdata.dat" "$1/zokdata.dat.new"
}

# ---- the states; each leaves the program in it and sets FOLDER and SAVES (what the signal
# must leave in the data file: saved when the settings window shows, first-run otherwise)

welcome_box() {
    FOLDER=$(new_program_folder)
    write_data_file "$FOLDER" "$version" start
    start_zok "$FOLDER"
    wait_window zok初起動 "$ZOK_PID" > /dev/null
    SAVES=no
}

refusal_box() {
    local first
    start_past_welcome
    first=$ZOK_PID
    start_zok "$FOLDER"
    wait_window zok "$ZOK_PID" > /dev/null
    assert_running "$first" "the running copy"
    SAVES=no
}

preferences_dialog() {
    start_past_welcome
    press "$SETTEI" alt+s k
    wait_window 環境設定 "$ZOK_PID" > /dev/null
    SAVES=yes
}

about_window() {
    start_past_welcome
    press "$SETTEI" alt+h a
    wait_window zokのバージョン情報 "$ZOK_PID" > /dev/null
    SAVES=yes
}

popup_menu_of_a_count() {
    start_past_welcome
    begin_count "$SETTEI" "${one_minute[@]}"
    popup
    SAVES=no
}

status_window_of_a_count() {
    start_past_welcome
    begin_count "$SETTEI" "${one_minute[@]}"
    popup
    xdotool key j
    wait_window 時間設定状態 "$ZOK_PID" > /dev/null
    SAVES=no
}

# SIGPIPE, which a write to a closed pipe or socket raises, is ignored: these states stay as
# they were for the signal that follows.
status_window_after_sigpipe() {
    status_window_of_a_count
    kill -s PIPE "$ZOK_PID"
}

preferences_dialog_after_sigpipe() {
    preferences_dialog
    kill -s PIPE "$ZOK_PID"
}

# ended_in STATE SIGNAL: the signal ends the program in that state with success, and the data
# file holds what that state's closing would have saved.
ended_in() {
    "$1"
    end_by_signal "$2" "$ZOK_PID"
    if [ "$1" = refusal_box ]; then
        [ "$ZOK_EXIT" -ne 0 ] || fail "a refused copy ends with success"
    else
        assert_eq 0 "$ZOK_EXIT" "exit status after SIG$2"
    fi
    if [ "$SAVES" = yes ]; then
        assert_data_file "$FOLDER" "$version" load FALSE LU n
    else
        assert_data_file "$FOLDER" "$version" start
    fi
}

# The settings window's save failed as it closed and its 保存エラー box waits: the signal tries
# that save again, which fails too, and the program ends unsuccessfully with the reason on
# standard error instead of a second box.
save_error_box() {
    start_past_welcome
    spoil_saves "$FOLDER"
    close_window "$SETTEI"
    assert_modal "$(wait_window 保存エラー "$ZOK_PID")"
    end_by_signal "$1" "$ZOK_PID"
    [ "$ZOK_EXIT" -ne 0 ] || fail "a save that failed on SIG$1 ends with success"
    grep -q '保存エラー: 設定を保存できませんでした。.*ファイルではなくフォルダです' "$FOLDER/zok.log" ||
        fail "no reason on standard error: $(cat "$FOLDER/zok.log")"
}

# Closed by the user, the 保存エラー box ends the program with the status that a signal at it
# gives: the save failed.
save_error_box_closed() {
    local box
    start_past_welcome
    spoil_saves "$FOLDER"
    close_window "$SETTEI"
    box=$(wait_window 保存エラー "$ZOK_PID")
    dismiss "$box"
    wait_exit "$ZOK_PID"
    assert_eq 1 "$ZOK_EXIT" "exit status after the 保存エラー box"
}

# The settings window's save that a signal asks for fails: no box, the reason on standard error.
failed_save_on_signal() {
    start_past_welcome
    spoil_saves "$FOLDER"
    end_by_signal TERM "$ZOK_PID"
    [ "$ZOK_EXIT" -ne 0 ] || fail "a failed save ends with success"
    grep -q 'ファイルではなくフォルダです' "$FOLDER/zok.log" || fail "no reason on standard error: $(cat "$FOLDER/zok.log")"
}

# Another client takes the selection that stands for the running copy; the copy takes it back
# at once, so a second start is still refused.
selection_taken_back() {
    local folder owner first
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    start_zok "$folder"
    first=$ZOK_PID
    wait_window zok "$first" > /dev/null
    owner=$("$ZOK_SELECTION_OWNER" _ZOK_S0)
    [ "$owner" != none ] || fail "no copy holds the desktop"
    timeout "$ZOK_WAIT" "$ZOK_SELECTION_OWNER" --take _ZOK_S0 || fail "the selection taken was not taken back"
    assert_eq "$owner" "$("$ZOK_SELECTION_OWNER" _ZOK_S0)" "owner of the desktop's selection"
    start_zok "$folder"
    assert_modal "$(wait_window zok "$ZOK_PID")"
    assert_running "$first" "the running copy"
}

run_case "SIGINT at the welcome box" ended_in welcome_box INT
run_case "SIGTERM at the refusal box of a second copy" ended_in refusal_box TERM
run_case "SIGHUP with the preferences dialog open saves" ended_in preferences_dialog HUP
run_case "SIGTERM with the about window open saves" ended_in about_window TERM
run_case "SIGINT with the counter's popup menu open" ended_in popup_menu_of_a_count INT
run_case "SIGHUP with the status window open" ended_in status_window_of_a_count HUP
run_case "SIGPIPE ignored with the status window open" ended_in status_window_after_sigpipe TERM
run_case "SIGPIPE ignored with the preferences dialog open" ended_in preferences_dialog_after_sigpipe HUP
run_case "SIGTERM at the 保存エラー box: reason on standard error, status not 0" save_error_box TERM
run_case "SIGHUP at the 保存エラー box" save_error_box HUP
run_case "SIGINT at the 保存エラー box" save_error_box INT
run_case "the 保存エラー box closed: status 1" save_error_box_closed
run_case "a failed save on SIGTERM: reason on standard error, no box" failed_save_on_signal
run_case "a copy whose selection is taken takes it back" selection_taken_back
finish_cases
