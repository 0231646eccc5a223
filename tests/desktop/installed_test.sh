#!/usr/bin/env bash
# The installed program, run by an ordinary user: its settings live in the user's
# configuration folder, nothing is written into the installation, and a data file put beside
# the installed program is used all the same.
. "$(dirname "$0")/lib.sh"

version=("zok ver.1.00")
welcome=zok初起動

# A prefix installed from the build, owned by whoever runs the tests (root in CI), mode 755.
install_prefix() {
    PREFIX=$CASE_DIR/usr
    cmake --install "$(dirname "$ZOK_BINARY")" --prefix "$PREFIX" >/dev/null
    chmod -R go-w "$PREFIX"
}

# A home of its own for the user who runs zok: nobody when the tests run as root, so that
# the installation cannot be written; the tests' own user otherwise.
new_user_home() {
    USER_HOME=$CASE_DIR/home
    mkdir -p "$USER_HOME/runtime"
    chmod 755 "$CASE_DIR"
    chmod 700 "$USER_HOME/runtime"
    AS_USER=()
    if [ "$(id -u)" -eq 0 ]; then
        chown -R nobody: "$USER_HOME"
        AS_USER=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
    fi
}

# start_installed: starts the installed zok as the user, with the user's home, sets ZOK_PID.
start_installed() {
    "${AS_USER[@]}" env HOME="$USER_HOME" XDG_RUNTIME_DIR="$USER_HOME/runtime" XDG_CONFIG_HOME= \
        "$PREFIX/bin/zok" >> "$CASE_DIR/installed.log" 2>&1 &
    ZOK_PID=$!
    STARTED_PIDS+=("$ZOK_PID")
}

close_settings() {
    close_window "$1"
    wait_gone "$1"
    wait_exit "$ZOK_PID"
    assert_eq 0 "$ZOK_EXIT" "exit status after closing the settings window"
}

# Files in the installation that the installation did not bring.
files_added_to_prefix() {
    (cd "$PREFIX" && find . ! -type d -printf '%P\n' | LC_ALL=C sort) |
        diff - <(LC_ALL=C sort "$ZOK_SOURCE/tests/dist/files.txt") | sed -n 's/^< //p'
}

first_start_greets_then_settings_are_the_users() {
    local box settei config
    install_prefix
    new_user_home
    config=$USER_HOME/.config/zok
    start_installed
    box=$(wait_window "$welcome" "$ZOK_PID")
    assert_modal "$box"
    dismiss "$box"
    settei=$(wait_window zok "$ZOK_PID")
    close_settings "$settei"
    assert_data_file "$config" "${version[@]}" load FALSE LU n
    [ -z "$(files_added_to_prefix)" ] || fail "zok wrote into the installation: $(files_added_to_prefix)"

    # The second start loads the saved settings without a greeting.
    start_installed
    settei=$(wait_window zok "$ZOK_PID")
    assert_not_modal "$settei"
    assert_only_window "$settei" "$ZOK_PID"
    close_settings "$settei"
}

data_file_beside_the_installed_program_is_used() {
    local settei
    install_prefix
    new_user_home
    write_data_file "$PREFIX/bin" "${version[@]}" load TRUE RD d
    chmod 666 "$PREFIX/bin/zokdata.dat"
    start_installed
    settei=$(wait_window zok "$ZOK_PID")
    assert_only_window "$settei" "$ZOK_PID"
    close_settings "$settei"
    assert_data_file "$PREFIX/bin" "${version[@]}" load TRUE RD d
    [ ! -e "$USER_HOME/.config/zok/zokdata.dat" ] || fail "a configuration file was made beside a data file in use"
}

run_case "installed: first start greets, settings in ~/.config/zok" first_start_greets_then_settings_are_the_users
run_case "installed: a data file beside the program keeps being used" data_file_beside_the_installed_program_is_used
finish_cases
