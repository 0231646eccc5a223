#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: exactly the expected
# files, a desktop entry and metainfo that their validators accept and that name each other
# and the icon, a manual page that renders without warnings, and icons that are whole-pixel
# copies of the 32-pixel one.
# shellcheck source=tests/dist/lib.sh
. "$(dirname "$0")/lib.sh"

scratch_folder
# The /usr layout lets appstreamcli check the tree as a distribution would.
prefix=$SCRATCH/usr
cmake --install "$ZOK_BUILD" --prefix "$prefix" >/dev/null

installed_files() {
    (cd "$prefix" && find . -mindepth 1 ! -type d -printf '%P\n' | LC_ALL=C sort)
}
check "installed files are exactly the expected ones" diff -u "$EXPECTED_FILES" <(installed_files)
check "the program is executable" test -x "$prefix/bin/zok"

id=org.example.zok
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
# desktop-file-validate fails only on errors; its hints (such as a missing main category) count too.
validates_without_remark() {
    local remarks
    remarks=$(desktop-file-validate "$desktop" 2>&1) || { echo "$remarks"; return 1; }
    echo "$remarks"
    [ -z "$remarks" ]
}
check "desktop-file-validate accepts the desktop entry without remark" validates_without_remark
check "appstreamcli accepts the metainfo" appstreamcli validate --no-net "$metainfo"
check "appstreamcli accepts the tree (launchable found)" appstreamcli validate-tree --no-net "$SCRATCH"
check "the desktop entry starts the installed program" grep -qx 'Exec=zok' "$desktop"
check "the desktop entry names the theme icon" grep -qx "Icon=$id" "$desktop"
check "the metainfo launches the desktop entry" grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"

# man prints groff's warnings on standard error and nothing else there.
man_warnings() {
    local warnings
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/man1/zok.1.gz" 2>&1 >/dev/null)
    echo "$warnings"
    [ -z "$warnings" ]
}
check "the manual page renders without warnings" man_warnings

icon() {
    echo "$prefix/share/icons/hicolor/$1x$1/apps/$id.png"
}

# ImageMagick's -sample is nearest neighbour; for whole factors it duplicates pixels.
same_as_sampled() {
    local size=$1 sampled=$SCRATCH/sampled-$1.png geometry difference
    geometry=$(identify -format '%wx%h' "$(icon "$size")")
    [ "$geometry" = "${size}x$size" ] || { echo "size $geometry"; return 1; }
    convert "$(icon 32)" -sample "${size}x$size" "$sampled"
    difference=$(compare -metric AE "$(icon "$size")" "$sampled" null: 2>&1) || true
    echo "pixels that differ: $difference"
    [ "$difference" = 0 ]
}
for size in 16 24 32 48 64 128 256; do
    check "the $size-pixel icon is the 32-pixel one, sampled to its size" same_as_sampled "$size"
done
check "the 32-pixel icon keeps its transparent ground" \
    test "$(convert "$(icon 32)" -format '%[fx:p{0,0}.a]' info:)" = 0

finish
