#!/usr/bin/env bash
# The desktop entry against the real program: docks and task bars match the program's windows
# to the entry by its StartupWMClass, which must be the class the windows carry.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"

entry=$ZOK_SOURCE/dist/org.example.zok.desktop

windows_carry_the_entrys_class() {
    local folder settei class
    folder=$(new_program_folder)
    write_data_file "$folder" "zok ver.1.00" load FALSE LU n
    start_zok "$folder"
    settei=$(wait_window zok "$ZOK_PID")
    # WM_CLASS(STRING) = "instance", "class"
    class=$(xprop -id "$settei" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
    assert_eq "$(sed -n 's/^StartupWMClass=//p' "$entry")" "$class" "the settings window's class"
}

run_case "the windows carry the desktop entry's StartupWMClass" windows_carry_the_entrys_class
finish_cases
