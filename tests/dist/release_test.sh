#!/usr/bin/env bash
# The release build that the install makes takes Debian's hardening flags: the stack
# protector, fortified functions and optimisation (fortification needs it) reach every compile,
# a read-only relocation table bound at start reaches the link, and on x86 stack clash
# protection reaches the compiles and the objects and the program carry control-flow
# protection. Configures a release in a scratch folder and builds only the core
# layer (no Qt, a few seconds); the commands of the rest are read from the build files.
# shellcheck source=tests/dist/lib.sh
. "$(dirname "$0")/lib.sh"

scratch_folder
release=$SCRATCH/release
"$DIST_TESTS/../../scripts/build.sh" --release "$release" zokcore >/dev/null

# compile_command SOURCE: the compile command of a source, from compile_commands.json.
compile_command() {
    python3 -c 'import json, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"].endswith(sys.argv[2]):
        print(entry["command"])' "$release/compile_commands.json" "$1"
}

# has_flags COMMAND FLAG...: the command holds each flag as a word of its own.
has_flags() {
    local command=$1 flag
    shift
    for flag in "$@"; do
        grep -qE -- "(^| )$flag( |$)" <<<"$command" || { echo "no $flag in: $command"; return 1; }
    done
}

compile_flags=(-O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2)
x86=false
case $(dpkg-architecture -qDEB_HOST_ARCH_CPU) in amd64 | i386) x86=true ;; esac
$x86 && compile_flags+=(-fstack-clash-protection -fcf-protection)
for source in main.cpp ui/tokei.cpp core/tick.cpp; do
    check "$source is compiled with the hardening flags" has_flags "$(compile_command "/$source")" "${compile_flags[@]}"
done

# The link flags of the program, as build.ninja gives them below its link statement.
link_flags() {
    awk '/^build zok: CXX_EXECUTABLE_LINKER/ { found = 1; next } found && /^ *LINK_FLAGS/ { print; exit }' \
        "$release/build.ninja"
}
check "zok is linked with a read-only relocation table bound at start" \
    has_flags "$(link_flags)" -Wl,-z,relro -Wl,-z,now
if $x86; then
    check "zok is linked as marked for control-flow protection" has_flags "$(link_flags)" -Wl,-z,ibt -Wl,-z,shstk
fi

# The objects built carry the property that tells the loader of indirect branch tracking and
# the shadow stack; one object without it takes the property from the whole program.
cet_in_every_object() {
    local object missing=0
    for object in "$release"/CMakeFiles/zokcore.dir/core/*.o; do
        readelf -n "$object" | grep -q 'x86 feature: IBT, SHSTK' || { echo "no IBT, SHSTK in $object"; missing=1; }
    done
    return "$missing"
}
if $x86; then
    check "the objects carry x86 control-flow protection" cet_in_every_object
fi

finish
