#!/usr/bin/env bash
# The status window, the preferences dialog and the about window in the real program:
# each opens from its menu with its caption and client size, centred on the work area, is
# kept as a screenshot and checked at the pixels its layout fixes; the preferences dialog's
# help stays usable while it is open, and the about window's copy reaches the X clipboard.
. "$(dirname "$0")/lib.sh"

version=("zok ver.1.00")
SHOTS=$(cd "$(dirname "$ZOK_DESKTOP_ENV")" && pwd)/desktop-shots

green=00FF00
yellow=FFFF00
red=FF0000
grey=808080

# start_loaded LINE...: a program folder whose data file holds the three settings lines;
# starts zok there and sets SETTEI to its settings window.
start_loaded() {
    FOLDER=$(new_program_folder)
    write_data_file "$FOLDER" "${version[@]}" load "$@"
    start_zok "$FOLDER"
    SETTEI=$(wait_window zok "$ZOK_PID")
}

# keep_shot WINDOW NAME: saves the window's client area as NAME.png and prints its path.
keep_shot() {
    mkdir -p "$SHOTS"
    import -silent -window "$1" "$SHOTS/$2.png"
    echo "$SHOTS/$2.png"
}

# assert_pixel SHOT X Y RRGGBB WHAT: the colour at a client point of a screenshot.
assert_pixel() {
    assert_eq "$4" "$(pixel "$2" "$3" "$1")" "$5 at $2,$3"
}

assert_client_size() {
    assert_eq "$2" "$(client_geometry "$1" | cut -d' ' -f3-)" "client size of \"$(caption "$1")\""
}

# wait_shot WINDOW NAME X Y RRGGBB: screenshots the window until the point shows the colour.
wait_shot() {
    local shot deadline=$((SECONDS + ZOK_WAIT))
    while :; do
        shot=$(keep_shot "$1" "$2")
        [ "$(pixel "$3" "$4" "$shot")" != "$5" ] || break
        [ "$SECONDS" -lt "$deadline" ] || fail "$2: $3,$4 never showed $5"
        poll_pause
    done
    echo "$shot"
}

# assert_clipboard TEXT WHAT: the clipboard holds TEXT as plain text within ZOK_WAIT seconds
# (an access key clicks its button a moment after the key).
assert_clipboard() {
    local text deadline=$((SECONDS + ZOK_WAIT))
    while :; do
        text=$(timeout 2 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null) || text=
        [ "$text" != "$1" ] || return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "$2: expected \"$1\", got \"$text\""
        poll_pause
    done
}

# Cancelling by Esc or the close box keeps the file; saving by Enter writes the drafts.
preferences_cancel_and_save() {
    local kankyo
    start_loaded FALSE LU n
    press "$SETTEI" alt+s k
    kankyo=$(wait_window 環境設定 "$ZOK_PID")
    assert_client_size "$kankyo" "344 125"
    assert_centred "$kankyo"
    keep_shot "$kankyo" preferences > /dev/null

    # Each change shows before the dialog is left: the last key's click comes last.
    choose "$kankyo" alt+3 alt+d alt+t
    wait_until "check mark of 常に手前に表示する" always_on_top_checked "$kankyo"
    press "$kankyo" Escape
    wait_gone "$kankyo"
    assert_data_file "$FOLDER" "${version[@]}" load FALSE LU n

    press "$SETTEI" alt+s k
    kankyo=$(wait_window 環境設定 "$ZOK_PID")
    choose "$kankyo" alt+9 alt+w
    wait_until "dot of 横に回避" option_checked "$kankyo" 2 1
    close_window "$kankyo"
    wait_gone "$kankyo"
    assert_data_file "$FOLDER" "${version[@]}" load FALSE LU n

    press "$SETTEI" alt+s k
    kankyo=$(wait_window 環境設定 "$ZOK_PID")
    choose "$kankyo" alt+3 alt+d alt+t
    wait_until "check mark of 常に手前に表示する" always_on_top_checked "$kankyo"
    press "$kankyo" Return
    wait_gone "$kankyo"
    assert_data_file "$FOLDER" "${version[@]}" load TRUE RD d
    assert_running "$ZOK_PID" "after saving the preferences"
}

# inside_work_area WINDOW: the window's frame lies inside the work area that the window
# manager publishes.
inside_work_area() {
    local x y w h left right top bottom area_x area_y area_w area_h
    read -r x y w h < <(client_geometry "$1")
    read -r left right top bottom < <(frame_extents "$1")
    read -r area_x area_y area_w area_h _ < <(xprop -root _NET_WORKAREA | sed 's/^.*= //; s/,//g')
    [ $((x - left)) -ge "$area_x" ] && [ $((y - top)) -ge "$area_y" ] &&
        [ $((x + w + right)) -le $((area_x + area_w)) ] && [ $((y + h + bottom)) -le $((area_y + area_h)) ]
}

# The dialog is modal over the settings window alone: the help window it opens at topic 13,
# placed by zok, centred on the work area and inside it (none of it under the panel), goes to
# its contents (its title names the topic) while the dialog stays open.
preferences_help_changes_its_topic_while_open() {
    local kankyo help
    start_loaded FALSE LU n
    press "$SETTEI" alt+s k
    kankyo=$(wait_window 環境設定 "$ZOK_PID")
    click "$kankyo" 304 100  # Command3; its access key H is also 縦に回避's
    help=$(wait_window "zok ヘルプ - 環境設定" "$ZOK_PID")
    assert_centred "$help"
    inside_work_area "$help" || fail "help window at $(client_geometry "$help"), its frame not inside the work area"
    press "$help" alt+c
    wait_window "zok ヘルプ - 目次" "$ZOK_PID" > /dev/null
    xwininfo -id "$kankyo" | grep -q 'Map State: IsViewable' || fail "the preferences dialog closed"
}

# choose WINDOW KEY...: access keys one at a time; each presses its button for a moment and
# clicks it as it lets go, in the order of the keys.
choose() {
    local window=$1 key
    shift
    for key in "$@"; do
        press "$window" "$key"
    done
}

# dark_pixels WINDOW X Y W H: how many pixels of that part of the client area are dark.
dark_pixels() {
    local x y
    read -r x y _ < <(client_geometry "$1")
    import -silent -window root -crop "$4x$5+$((x + $2))+$((y + $3))" +repage png:- |
        convert png:- -colorspace gray -threshold 30% -format '%[fx:round((1-mean)*w*h)]' info:
}

# The preferences dialog's 常に手前に表示する box shows its check mark.
always_on_top_checked() {
    [ "$(dark_pixels "$1" 8 108 14 14)" -gt 5 ]
}

# option_checked WINDOW FRAME ROW: the option button of the preferences dialog's frame (1 the
# corners, 2 the avoidance) and row (from 0) shows its dot.
option_checked() {
    [ "$(dark_pixels "$1" $((20 + 119 * ($2 - 1))) $((29 + 17 * $3)) 6 6)" -gt 5 ]
}

# The count 0.00 to 1.00, then the logo; the chosen contact is what reaches the clipboard.
about_counts_and_copies() {
    local ver shot
    start_loaded FALSE LU n
    press "$SETTEI" alt+h a
    ver=$(wait_window zokのバージョン情報 "$ZOK_PID")
    assert_client_size "$ver" "312 97"
    assert_centred "$ver"

    # bango(0) at 96,8 with its border: a 0 until the count ends, then a 1 (segment b, not a).
    shot=$(wait_shot "$ver" about 102 10 "$grey")
    assert_pixel "$shot" 107 13 "$green" "segment b of bango(0), lit in a 1"
    assert_pixel "$shot" 120 10 "$green" "segment a of bango(1), lit in a 0"
    assert_pixel "$shot" 120 17 "$grey" "segment g of bango(1), unlit in a 0"
    assert_pixel "$shot" 134 10 "$green" "segment a of bango(2), lit in a 0"
    assert_pixel "$shot" 111 24 "$green" "the decimal point gten"
    wait_until "the logo's animation" window_picture_is_not "$ver" "$(window_picture "$ver")"
    keep_shot "$ver" about-logo > /dev/null

    # The window takes the keys in their order: Down has chosen the entry before alt+c.
    press "$ver" Down
    press "$ver" alt+c
    assert_clipboard "ZOK00000" "clipboard after copying the entry"
    keep_shot "$ver" about-contact > /dev/null

    press "$ver" Escape
    wait_gone "$ver"
    assert_running "$ZOK_PID" "after closing the about window"
}

# window_picture WINDOW: a digest of the window's picture on the screen, to see it change.
window_picture() {
    local x y w h
    read -r x y w h < <(client_geometry "$1")
    look_on "$SCREEN_DISPLAY" area-picture "$x" "$y" "$w" "$h" || :
    echo "$LOOKED"
}

window_picture_is_not() {
    [ "$(window_picture "$1")" != "$2" ]
}

# open_status COUNTER: the status window from the counter's popup menu; prints its id.
open_status() {
    COUNTER=$1 popup
    xdotool key j
    wait_window 時間設定状態 "$ZOK_PID"
}

# A two-hour count: the status window shows remaining time in green, the detonation time
# in red and the clock in green; it closes by the close box and by Enter, not by Esc,
# and opens again after each close.
status_window_rows_and_closing() {
    local counter joutai shot
    start_loaded FALSE LU n
    # The bars take input from the window's first tick on. The hours bar's lower arrow and
    # Start, by the settings window's layout, below its menu bar.
    wait_settings_ticked "$SETTEI"
    local menu=$(($(client_geometry "$SETTEI" | cut -d' ' -f4) - 271))
    click "$SETTEI" 71 $((114 + menu))
    click "$SETTEI" 71 $((114 + menu))
    click "$SETTEI" 83 $((240 + menu))
    wait_gone "$SETTEI"
    counter=$(wait_window zok "$ZOK_PID")

    joutai=$(open_status "$counter")
    assert_client_size "$joutai" "228 83"
    assert_centred "$joutai"
    # Colon dots of each row: rows at 4, 30 and 56, colons at 84, inside the cells' border.
    shot=$(wait_shot "$joutai" status 85 9 "$green")
    assert_pixel "$shot" 85 35 "$red" "colon of the detonation row"
    assert_pixel "$shot" 85 61 "$green" "colon of the current-time row"
    assert_pixel "$shot" 62 13 "$grey" "segment g of the remaining row's first digit, unlit in a 0"
    assert_pixel "$shot" 62 21 "$green" "segment d of the remaining row's first digit, lit in a 0"

    close_window "$joutai"
    wait_gone "$joutai"
    joutai=$(open_status "$counter")
    # The program takes the keys and the clicks in their order: once the counter's popup menu
    # shows, the Esc before it has been handled.
    press "$joutai" Escape
    click "$counter" 33 15 3
    wait_override_redirect "$ZOK_PID" > /dev/null
    xdotool key Escape
    xwininfo -id "$joutai" | grep -q 'Map State: IsViewable' || fail "Esc closed the status window"
    press "$joutai" Return
    wait_gone "$joutai"
    joutai=$(open_status "$counter")
    assert_running "$ZOK_PID" "with the status window open again"
}

run_case "preferences: cancel and save" preferences_cancel_and_save
run_case "preferences: help changes its topic while the dialog is open" preferences_help_changes_its_topic_while_open
run_case "about: count and copy" about_counts_and_copies
run_case "status: rows and closing" status_window_rows_and_closing
finish_cases
