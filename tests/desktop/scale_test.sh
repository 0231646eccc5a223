#!/usr/bin/env bash
# Scaled desktops: with Qt's scale factor and with the X resource Xft.dpi, the counter sits
# flush in the lower right corner of the work area (1024x738 device pixels above the panel),
# and the return rule takes the work area's midlines, x 512 and y 369, in device pixels
# too; at 1.25, 1.5 and 1.75 as at 1 and 2 its picture fills it. Every place here is read in
# device pixels, as xwininfo gives it.
. "$(dirname "$0")/lib.sh"

version="zok ver.1.00"

# use_resources [DPI]: the resources Qt reads at start-up, Xft.dpi alone or none.
use_resources() {
    if [ -n "${1:-}" ]; then
        echo "Xft.dpi: $1" | xrdb -merge
    else
        xrdb -remove
    fi
}

# assert_stays GEOMETRY WHAT: the counter keeps its place through a tick.
assert_stays() {
    wait_counter_tick
    assert_eq "$1" "$(client_geometry "$COUNTER")" "$2"
}

# avoid_from_home HOME_GEOMETRY: a double-click sends the counter from home RD to LU.
avoid_from_home() {
    local w h
    read -r _ _ w h <<< "$1"
    double_click_counter
    wait_geometry "$COUNTER" "0 0 $w $h" "counter avoiding to the upper left"
}

# scaled ENVIRONMENT DPI "WIDTH HEIGHT" EDGE_SLACK: zok runs with the environment variable
# (NAME=VALUE, or none when empty) and the resource Xft.dpi (none when empty); the counter is
# WIDTH x HEIGHT device pixels, and its right and bottom edges lie on the work area's
# within EDGE_SLACK, never beyond.
scaled() {
    local variable=$1 dpi=$2 size=$3 edge_slack=$4 x y w h home
    use_resources "$dpi"
    [ -z "$variable" ] || export "$variable"
    count_one_minute FALSE RD d
    home=$(client_geometry "$COUNTER")
    read -r x y w h <<< "$home"
    assert_eq "$size" "$w $h" "counter size"
    [ $((x + w)) -le 1024 ] && [ $((x + w)) -ge $((1024 - edge_slack)) ] ||
        fail "right edge at $((x + w)), not on the work area's 1024"
    [ $((y + h)) -le 738 ] && [ $((y + h)) -ge $((738 - edge_slack)) ] ||
        fail "bottom edge at $((y + h)), not on the work area's 738 above the panel"

    # Three device pixels inside the home quarter on both midlines, then outside across each.
    avoid_from_home "$home"
    xdotool mousemove 515 372
    assert_stays "0 0 $w $h" "avoiding counter with the pointer at 515,372 in the home quarter"
    xdotool mousemove 509 372
    wait_geometry "$COUNTER" "$home" "counter back home with the pointer at 509,372, left of the midline"
    avoid_from_home "$home"
    xdotool mousemove 515 372
    assert_stays "0 0 $w $h" "avoiding counter, the pointer back at 515,372"
    xdotool mousemove 515 366
    wait_geometry "$COUNTER" "$home" "counter back home with the pointer at 515,366, above the midline"
}

# counter_at_pixel_centres SCALE: the counter as its window shows it on a screen of that scale,
# read at the centre of each of its own 66x30 pixels, a line "X,Y #RRGGBB" each.
counter_at_pixel_centres() {
    import -silent -window "$COUNTER" -depth 8 txt:- | awk -v scale="$1" '
        NR > 1 { split($1, at, /[,:]/); colour[at[1] "," at[2]] = $3 }
        END {
            for (y = 0; y < 30; y++)
                for (x = 0; x < 66; x++)
                    print x "," y, colour[int((x + 0.5) * scale) "," int((y + 0.5) * scale)]
        }'
}

# The digits, the colon and the edge of the counter fill their places at every scale, each
# pixel of the art a block of whole device pixels, as Qt's scale factor gives them: a count of
# a minute on a stopped clock, read at the centres of the counter's own pixels, is the same
# counter at scale 1, the thin edge, two yellow digits, a lit colon and two more.
fills_its_places_at_every_scale() {
    local scale reference shown
    use_resources
    set_fake_clock "2030-06-01 10:00:00"
    for scale in 1 1.25 1.5 1.75 2; do
        FOLDER=$(new_program_folder)
        write_data_file "$FOLDER" "$version" load FALSE RD d
        # shellcheck disable=SC2046
        start_zok "$FOLDER" $(fake_clock_env) QT_SCALE_FACTOR="$scale"
        begin_count "$(wait_window zok "$ZOK_PID")" "${one_minute[@]}"
        wait_until "one-minute count on the counter (yellow)" window_shows_colour "$COUNTER" FFFF00
        shown=$(counter_at_pixel_centres "$scale")
        if [ "$scale" = 1 ]; then
            reference=$shown
        elif [ "$shown" != "$reference" ]; then
            fail "at $scale the counter's pixels differ from scale 1's: $(diff <(echo "$reference") <(echo "$shown") | grep '^>' | head -n 6 | tr '\n' ' ')"
        fi
        end_by_signal TERM "$ZOK_PID"
    done
}

# Qt scales by the scale factor times Xft.dpi / 96 and reports 96 logical dpi in every
# case, so the layout keeps 15 twips per independent pixel; the counter is 66x30 of them,
# rounded to device pixels (82.5 up to 83). Whole device pixels cannot always meet the edge:
# at 2.5 and at 1.5 the right edge is at 1023 (409 or 682 independent pixels end at 1022.5
# or 1023). Without Qt's scaling, Qt reports 120 dpi: 12 twips per pixel, an 82x38 counter.
run_case "QT_SCALE_FACTOR=2" scaled QT_SCALE_FACTOR=2 "" "132 60" 0
run_case "Xft.dpi 120" scaled "" 120 "83 38" 0
run_case "QT_SCALE_FACTOR=2 and Xft.dpi 120" scaled QT_SCALE_FACTOR=2 120 "165 75" 1
run_case "QT_SCALE_FACTOR=1.5" scaled QT_SCALE_FACTOR=1.5 "" "99 45" 1
run_case "Xft.dpi 192" scaled "" 192 "132 60" 0
run_case "Xft.dpi 120 without Qt's scaling" scaled QT_ENABLE_HIGHDPI_SCALING=0 120 "82 38" 0
run_case "counter fills its places at every scale" fills_its_places_at_every_scale
use_resources
finish_cases
