#!/usr/bin/env bash
# The settings window in the real program: centred, its size, its digit rows on screen (also
# at Qt's scales 2 and 1.5), the keyboard path to a count and the focused bar's mark, its
# menus and the help window. Saving on close is a
# start-up case.
# shellcheck source=tests/desktop/lib.sh
. "$(dirname "$0")/lib.sh"

CLIENT_HEIGHT=271  # 4065 twips below the menu bar

# Starts zok on a saved data file and prints the settings window's id.
open_settings() {
    PROGRAM=$(new_program_folder)
    write_data_file "$PROGRAM" "zok ver.1.00" "load" "FALSE" "LU" "n"
    start_zok "$PROGRAM"
    SETTEI=$(wait_window "zok" "$ZOK_PID")
    read -r WIN_X WIN_Y WIN_W WIN_H < <(client_geometry "$SETTEI")
    MENU_H=$((WIN_H - CLIENT_HEIGHT))
    wait_settings_ticked "$SETTEI"
}

# row_pixel ROW_LEFT ROW_TOP CELL SEG_X SEG_Y: a pixel of a digit cell of a row in the
# client area, by the cell's index and a point of its 12 x 18 glyph.
row_pixel() {
    local offsets=(0 14 33 47 66 80)
    pixel $((WIN_X + $1 + ${offsets[$3]} + 1 + $4)) $((WIN_Y + MENU_H + $2 + 1 + $5))
}

# wait_sized_window PID W H: prints a visible window of the process with that client size.
wait_sized_window() {
    local deadline=$((SECONDS + ZOK_WAIT)) id w h
    while [ "$SECONDS" -lt "$deadline" ]; do
        for id in $(visible_windows "$1"); do
            read -r _ _ w h < <(client_geometry "$id")
            if [ "$w $h" = "$2 $3" ]; then
                echo "$id"
                return
            fi
        done
        poll_pause
    done
    fail "no $2 x $3 window of process $1; visible: $(visible_captions "$1")"
}

# A crop of the current-time row, to see it change.
clock_row() {
    look_on "$SCREEN_DISPLAY" area-picture $((WIN_X + 56)) $((WIN_Y + MENU_H + 188)) 96 20 || :
    echo "$LOOKED"
}

# clock_row_is_not CROP: the current-time row shows something else now.
clock_row_is_not() {
    [ "$1" != "$(clock_row)" ]
}

# row_pixel_is RRGGBB ROW_LEFT ROW_TOP CELL SEG_X SEG_Y: the pixel of row_pixel has that colour.
row_pixel_is() {
    [ "$(row_pixel "${@:2}")" = "$1" ]
}

# bar_edge_is RRGGBB X: the column of bar_edge has that colour; bar_edge_is_not: another one.
bar_edge_is() {
    [ "$(bar_edge "$2")" = "$1" ]
}
bar_edge_is_not() {
    ! bar_edge_is "$@"
}

window_size_and_rows() {
    open_settings
    assert_eq 166 "$WIN_W" "client width"
    [ "$MENU_H" -gt 10 ] && [ "$MENU_H" -lt 40 ] || fail "client height $WIN_H is not a menu bar above $CLIENT_HEIGHT"
    # Duration row (frame at 44,27 plus 12,100): red 00:00:00, top segment lit, middle dark.
    assert_eq FF0000 "$(row_pixel 56 127 0 5 1)" "duration digit 0, segment a"
    assert_eq 808080 "$(row_pixel 56 127 0 5 8)" "duration digit 0, segment g"
    assert_eq FF0000 "$(row_pixel 56 127 5 10 12)" "duration digit 5, segment c"
    # Current-time row at 56,188: green, and it runs.
    local seg
    seg=$(row_pixel 56 188 1 10 4)  # segment b: lit in every digit but 5 and 6
    [ "$seg" = 00FF00 ] || [ "$seg" = 808080 ] || fail "current-time row is not green: $seg"
    local before
    before=$(clock_row)
    wait_until "change of the current-time row" clock_row_is_not "$before"
}

# A window already in the centre of the screen does not push the settings window aside.
centred_beside_a_window_in_the_centre() {
    local other
    xmessage -center "a window in the centre" &
    other=$!
    STARTED_PIDS+=("$other")
    wait_window xmessage > /dev/null  # xmessage names no process on its window
    open_settings
    assert_centred "$SETTEI"
}

keyboard_sets_a_duration_and_enter_starts() {
    open_settings
    press "$SETTEI" Tab Down Down
    # Minutes 2: the duration row turns yellow.
    wait_until "yellow duration minute units after two Down" row_pixel_is FFFF00 56 127 3 5 1
    press "$SETTEI" Return
    wait_gone "$SETTEI"
    wait_sized_window "$ZOK_PID" 66 30 >/dev/null
    assert_running "$ZOK_PID" "after Start"
}

# bar_edge X: the colour at a column of the client area, halfway down the duration bars.
bar_edge() {
    pixel $((WIN_X + $1)) $((WIN_Y + MENU_H + 49 + 36))
}

# The focused bar shows a frame in the highlight colour (Fusion's 308CC6) at its edges: the
# hours bar from the first tick, then, after Tab, the minutes bar alone.
focus_mark_follows_the_focused_bar() {
    local highlight=308CC6
    open_settings
    wait_until "mark at the left edge of the focused hours bar" bar_edge_is "$highlight" 63
    assert_eq "$highlight" "$(bar_edge 79)" "right edge of the focused hours bar"
    [ "$(bar_edge 95)" != "$highlight" ] || fail "the minutes bar is marked without the focus"
    press "$SETTEI" Tab
    wait_until "mark at the left edge of the focused minutes bar" bar_edge_is "$highlight" 95
    wait_until "hours bar without its mark after Tab" bar_edge_is_not "$highlight" 63
}

# duration_row SCALE FILE: zok at Qt's scale factor SCALE; its duration row (a red 00:00:00)
# cut from the screen, trimmed to the black edge of its cells, as FILE.
duration_row() {
    local scale=$1 file=$2 x y w h crop
    PROGRAM=$(new_program_folder)
    write_data_file "$PROGRAM" "zok ver.1.00" load FALSE LU n
    QT_SCALE_FACTOR=$scale start_zok "$PROGRAM"
    SETTEI=$(wait_window zok "$ZOK_PID")
    wait_settings_ticked "$SETTEI"
    read -r x y w h < <(client_geometry "$SETTEI")
    # The row lies at 56,127 below the menu bar, 94x20; three pixels of the frame around it.
    crop=$(awk -v x="$x" -v y="$y" -v h="$h" -v s="$scale" -v client="$CLIENT_HEIGHT" 'BEGIN {
        menu = int(h / s + 0.5) - client
        printf "%dx%d+%d+%d", int(100 * s + 0.99), int(26 * s + 0.99), x + int(53 * s), y + int((menu + 124) * s) }')
    import -silent -window root -crop "$crop" +repage png:- | convert png:- -trim +repage "$file"
    kill -9 "$ZOK_PID"
    wait "$ZOK_PID" 2>/dev/null || true
}

# colour_count FILE RRGGBB: how many pixels of the image have the colour.
colour_count() {
    convert "$1" -format %c histogram:info:- |
        awk -v colour="#$2" '{ for (i = 2; i <= NF; i++) if (toupper($i) == colour) { sub(":", "", $1); n = $1 } }
                             END { print n + 0 }'
}

# assert_only_row_colours FILE: black, the red of the glyphs and their unlit grey, nothing else:
# no line of the window's colour inside a border or between cells.
assert_only_row_colours() {
    local total
    total=$(($(colour_count "$1" 000000) + $(colour_count "$1" FF0000) + $(colour_count "$1" 808080)))
    assert_eq "$(identify -format '%[fx:w*h]' "$1")" "$total" "black, red and grey pixels of the row at $2"
}

# row_at_pixel_centres FILE SCALE: the row of the image shown at that scale, read at the centre
# of each of its own 94x20 pixels, a line "X,Y #RRGGBB" each.
row_at_pixel_centres() {
    convert "$1" -depth 8 txt:- | awk -v scale="$2" '
        NR > 1 { split($1, at, /[,:]/); colour[at[1] "," at[2]] = $3 }
        END {
            for (y = 0; y < 20; y++)
                for (x = 0; x < 94; x++)
                    print x "," y, colour[int((x + 0.5) * scale) "," int((y + 0.5) * scale)]
        }'
}

# The glyphs' pixels at Qt's scales: doubled exactly at 2 (each a 2x2 square, four times as
# many); at 1.5 each a block of whole device pixels that fills its place, so that the row read
# at the centres of its own pixels is the row at 1; and never a pixel of another colour inside
# the row.
digit_rows_keep_their_pixels_at_every_scale() {
    local one=$CASE_DIR/row-1.png two=$CASE_DIR/row-2.png one_half=$CASE_DIR/row-1.5.png red grey
    duration_row 1 "$one"
    assert_eq 94x20 "$(identify -format %wx%h "$one")" "row at scale 1"
    red=$(colour_count "$one" FF0000)
    grey=$(colour_count "$one" 808080)
    assert_only_row_colours "$one" 1

    duration_row 2 "$two"
    assert_eq 188x40 "$(identify -format %wx%h "$two")" "row at scale 2"
    assert_eq $((4 * red)) "$(colour_count "$two" FF0000)" "red pixels at scale 2"
    assert_eq $((4 * grey)) "$(colour_count "$two" 808080)" "grey pixels at scale 2"
    assert_only_row_colours "$two" 2
    convert "$two" -sample 50% -sample 200% "$CASE_DIR/resampled.png"
    assert_eq 0 "$(compare -metric AE "$two" "$CASE_DIR/resampled.png" null: 2>&1)" "pixels not in 2x2 squares at scale 2"

    duration_row 1.5 "$one_half"
    [[ $(identify -format %wx%h "$one_half") =~ ^14[01]x3[01]$ ]] ||
        fail "row at scale 1.5 is $(identify -format %wx%h "$one_half"), not 141x30"
    [ "$(row_at_pixel_centres "$one_half" 1.5)" = "$(row_at_pixel_centres "$one" 1)" ] ||
        fail "at 1.5 the row's pixels differ from scale 1's: $(diff <(row_at_pixel_centres "$one" 1) <(row_at_pixel_centres "$one_half" 1.5) | grep '^>' | head -n 6 | tr '\n' ' ')"
    assert_only_row_colours "$one_half" 1.5
}

menu_bar_opens_with_japanese_captions() {
    # A font that draws Japanese must be there, or the captions would be boxes.
    fc-list :lang=ja family | grep -q . || fail "no Japanese font installed"
    open_settings
    press "$SETTEI" alt+s
    wait_override_redirect "$ZOK_PID" > /dev/null
    xdotool key Escape
}

help_opens_at_topic_12_from_the_menu() {
    open_settings
    press "$SETTEI" alt+h
    wait_override_redirect "$ZOK_PID" > /dev/null
    xdotool key h
    wait_window "zok ヘルプ - 起爆時間の設定画面" "$ZOK_PID" >/dev/null
}

run_case "centred with another window in the centre" centred_beside_a_window_in_the_centre
run_case "window size and digit rows" window_size_and_rows
run_case "keyboard sets a duration and Enter starts" keyboard_sets_a_duration_and_enter_starts
run_case "focus mark follows the focused bar" focus_mark_follows_the_focused_bar
run_case "digit rows keep their pixels at every scale" digit_rows_keep_their_pixels_at_every_scale
run_case "menu bar opens with Japanese captions" menu_bar_opens_with_japanese_captions
run_case "help opens at topic 12 from the menu" help_opens_at_topic_12_from_the_menu
finish_cases
