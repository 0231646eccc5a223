#!/usr/bin/env bash
# The alarm at zero in the real program: on a session bus with a notification service and
# with a PulseAudio server whose only sink is a null sink, the sink plays the sound theme's
# alarm, the service gets one notification and the explosion window is urgent; with neither
# bus nor sound server, the explosion window comes up all the same and the X bell rings;
# without a session bus address no bus is started.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"

# A PulseAudio server of the case with one null sink, "alarm", at the address lib.sh gives
# the case. -n: no default modules, so no sound card is looked for.
start_sound_server() {
    HOME=$CASE_DIR pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        -L "module-null-sink sink_name=alarm" -L "module-native-protocol-unix auth-anonymous=1" \
        > "$CASE_DIR/pulseaudio.log" 2>&1 &
    STARTED_PIDS+=("$!")
    wait_until "sound server" pactl info
}

# Records what the null sink plays, from now on, into RECORDING as 16-bit mono samples.
start_recording() {
    RECORDING=$CASE_DIR/alarm.raw
    parec --device=alarm.monitor --format=s16le --rate=16000 --channels=1 --raw > "$RECORDING" \
        2>> "$CASE_DIR/pulseaudio.log" &
    STARTED_PIDS+=("$!")
}

# The largest magnitude of the samples recorded so far (full scale 32768, silence 0).
recording_peak() {
    "$python" -c '
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h", data[: len(data) // 2 * 2])
print(max(max(samples, default=0), -min(samples, default=0)))' "$RECORDING"
}

# Writes a line to BELLS for each ring of the X bell on the display. The XKB event daemon
# rings a bell named ImAlive of its own as it starts: from then on it is watching.
watch_bells() {
    BELLS=$CASE_DIR/bells
    : > "$BELLS"
    cat > "$CASE_DIR/xkbevd.cf" <<CONFIG
Bell(ImAlive) shell "touch $CASE_DIR/xkbevd.watching"
Bell() shell "echo bell >> $BELLS"
CONFIG
    xkbevd -cfg "$CASE_DIR/xkbevd.cf" > "$CASE_DIR/xkbevd.log" 2>&1 &
    STARTED_PIDS+=("$!")
    wait_until "watch of the X bell" test -e "$CASE_DIR/xkbevd.watching"
}

# The urgency flag of the window's WM_HINTS, as xprop reads it out.
assert_urgent() {
    xprop -id "$1" WM_HINTS | grep -q 'urgency hint bit is set' ||
        fail "\"$(caption "$1")\" is not urgent: $(xprop -id "$1" WM_HINTS)"
}

# Recorded so, the freedesktop theme's alarm peaks near -21 dB (about 3000), and a null
# sink's monitor records exact zeros while nothing plays: -40 dB tells the two apart.
heard() {
    [ "$(recording_peak)" -gt 328 ]
}

count_to_zero() {
    local folder
    folder=$(new_program_folder)
    write_data_file "$folder" "$version" load FALSE LU n
    count_to_zero_across_midnight "$folder"
}

# The program's only windows are the disabled counter and the explosion window.
assert_counter_and_explosion_only() {
    [ "$(visible_windows "$ZOK_PID" | wc -l)" -eq 2 ] ||
        fail "more than the counter and the explosion: $(visible_captions "$ZOK_PID")"
}

end_by_the_explosion_window() {
    dismiss "$BAKUHATU"
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after the explosion window"
}

heard_and_seen() {
    local expected
    start_session_bus
    start_notification_service
    start_sound_server
    start_recording
    watch_bells
    count_to_zero
    assert_urgent "$BAKUHATU"
    wait_until "alarm on the sound server's sink" heard
    wait_until "notification" test -s "$NOTIFICATIONS"
    assert_counter_and_explosion_only
    expected='{"actions": [], "app_icon": "org.example.zok", "app_name": "zok", "body": "カウントが終了しました", '
    expected+='"expire_timeout": -1, "hints": {"desktop-entry": ["String", "org.example.zok"], "urgency": ["Byte", 2]}, '
    expected+='"replaces_id": 0, "summary": "爆発!!"}'
    assert_eq "$expected" "$(cat "$NOTIFICATIONS")" "the notification service's one Notify call"
    assert_eq "" "$(cat "$BELLS")" "X bell beside a sound that played"
    end_by_the_explosion_window
    assert_withdrawn
}

# The critical notification goes with the program: its id, the one Notify gave, is closed.
assert_withdrawn() {
    assert_eq '{"CloseNotification": 41}' "$(sed -n 2p "$NOTIFICATIONS")" "the call after Notify"
    assert_eq 2 "$(wc -l < "$NOTIFICATIONS")" "calls of the notification service"
}

# A kill during the explosion takes the notification back too.
withdrawn_on_a_signal() {
    start_session_bus
    start_notification_service
    count_to_zero
    wait_until "notification" test -s "$NOTIFICATIONS"
    end_by_signal TERM "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after SIGTERM during the explosion"
    assert_withdrawn
}

without_bus_or_sound_server() {
    watch_bells
    count_to_zero
    assert_urgent "$BAKUHATU"
    wait_until "ring of the X bell" test -s "$BELLS"
    assert_counter_and_explosion_only
    end_by_the_explosion_window
}

# Prints the session buses that the case's programs started, which inherit its temporary
# folder: dbus-launch and its dbus-daemon, as the bus library starts them for the display.
# They are the case's to end.
buses_of_the_case() {
    local pid
    for pid in $(pgrep -x 'dbus-launch|dbus-daemon'); do
        if grep -qzxF "TMPDIR=$CASE_DIR" "/proc/$pid/environ" 2>/dev/null; then
            STARTED_PIDS+=("$pid")
            echo "$pid $(tr '\0' ' ' < "/proc/$pid/cmdline")"
        fi
    done
}

# Without a session bus address nothing is told on the desktop, and no bus is started that
# would outlive the program.
no_bus_without_an_address() {
    unset DBUS_SESSION_BUS_ADDRESS
    count_to_zero
    end_by_the_explosion_window
    buses_of_the_case > "$CASE_DIR/buses"
    assert_eq "" "$(cat "$CASE_DIR/buses")" "session buses left behind"
}

run_case "heard and seen on a desktop with a sound server and a notification service" heard_and_seen
run_case "seen and rung without a session bus or a sound server" without_bus_or_sound_server
run_case "the notification is withdrawn when a signal ends the explosion" withdrawn_on_a_signal
run_case "no session bus is started without its address" no_bus_without_an_address
finish_cases
