#!/usr/bin/env bash
# One user's two X sessions run a copy each from one program folder, so both save one data
# file. Closed at the same moment, round after round (by SIGTERM to both, or by the window
# manager's close on both displays): both end with success and without a box, the file is
# the saved shape and no temporary file is left. Prints the rounds, errors, hangs and files left.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
: "${SECOND_DISPLAY:?the second display of the session}"

version="zok ver.1.00"

# outcome_of DISPLAY PID WINDOW: waits for the copy on the display to end; sets OUTCOME to
# what went wrong with it, if anything: a window other than its settings window WINDOW shown
# while it ends (a box), a status other than 0, or a hang (then it is killed).
outcome_of() {
    local display=$1 pid=$2 window=$3 deadline=$((SECONDS + ZOK_WAIT)) status=0 others
    OUTCOME=""
    while running "$pid"; do
        others=$(DISPLAY=$display visible_windows "$pid" | grep -vx "$window" || true)
        if [ "$SECONDS" -ge "$deadline" ]; then
            OUTCOME=hang
        elif [ -n "$others" ] && running "$pid"; then
            OUTCOME="error: a window while it ends: $(DISPLAY=$display visible_captions "$pid")"
        fi
        if [ -n "$OUTCOME" ]; then
            kill -9 "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            return
        fi
        poll_pause 0.02
    done
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || OUTCOME="error: status $status"
}

# closed_together HOW: HOW is "signal" or "close".
closed_together() {
    local how=$1 folder round first second first_window second_window copy keys
    local errors=0 hangs=0 left=0 rounds=${ZOK_SHARED_ROUNDS:-12}
    folder=$(new_program_folder)
    for round in $(seq "$rounds"); do
        write_data_file "$folder" "$version" load FALSE LU n
        start_zok "$folder"
        first=$ZOK_PID
        start_zok "$folder" DISPLAY="$SECOND_DISPLAY"
        second=$ZOK_PID
        first_window=$(wait_window zok "$first")
        second_window=$(DISPLAY=$SECOND_DISPLAY wait_window zok "$second")
        if [ "$how" = signal ]; then
            kill -s TERM "$first" "$second"
        else
            activate "$first_window"
            DISPLAY=$SECOND_DISPLAY activate "$second_window"
            xdotool key --clearmodifiers alt+F4 &
            keys=$!
            DISPLAY=$SECOND_DISPLAY xdotool key --clearmodifiers alt+F4 &
            wait "$keys" "$!"
        fi
        for copy in "$DISPLAY $first $first_window" "$SECOND_DISPLAY $second $second_window"; do
            outcome_of ${copy}
            case $OUTCOME in
                hang) hangs=$((hangs + 1)) ;;
                error*) errors=$((errors + 1)); echo "round $round: $OUTCOME" >&2 ;;
            esac
        done
        if ! printf '%s\r\n' "$version" load FALSE LU n | cmp -s - "$folder/zokdata.dat"; then
            errors=$((errors + 1))
            echo "round $round: the data file is $(od -c "$folder/zokdata.dat" | head -n 3)" >&2
        fi
        if [ -e "$folder/zokdata.dat.new" ]; then
            left=$((left + 1))
            rm -f "$folder/zokdata.dat.new"
        fi
    done
    grep -h 保存エラー "$folder/zok.log" >&2 && errors=$((errors + 1))
    echo "closed by $how: rounds $rounds, errors $errors, hangs $hangs, files left $left"
    [ $((errors + hangs + left)) -eq 0 ] || fail "$errors errors, $hangs hangs, $left files left in $rounds rounds"
}

run_case "two copies on two displays ended by SIGTERM at once" closed_together signal
run_case "two copies on two displays closed at once" closed_together close
finish_cases
