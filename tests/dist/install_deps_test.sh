#!/usr/bin/env bash
# install-deps.sh keeps apt-get update's messages in a file of its own run: a name planted in
# the temporary folder beforehand (the log's old fixed name, as a link to another user's file)
# is not written through, and nothing is left there afterwards, whether the update succeeds
# or fails. apt-get, dpkg-query and sudo are stand-ins that
# record what they are asked.
# shellcheck source=tests/dist/lib.sh
. "$(dirname "$0")/lib.sh"

scratch_folder
fakes=$SCRATCH/bin
mkdir "$fakes"
# Nothing is installed.
printf '#!/bin/sh\nexit 1\n' >"$fakes/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$fakes/sudo"
# apt-get writes to standard error as update does, and fails the update when told to.
cat >"$fakes/apt-get" <<'FAKE'
#!/bin/sh
echo "$*" >>"$APT_CALLS"
case " $* " in *" update "*)
    echo "W: a message of the update" >&2
    [ -z "${APT_UPDATE_FAILS:-}" ] || { echo "E: the update failed" >&2; exit 100; } ;;
esac
FAKE
chmod +x "$fakes"/*

# run_install_deps CASE: runs the script for the build's packages on a temporary folder with a
# planted name.
run_install_deps() {
    local case=$1 tmp=$SCRATCH/$1
    mkdir "$tmp"
    echo "the victim's own" >"$SCRATCH/$case.victim"
    ln -s "$SCRATCH/$case.victim" "$tmp/zok-apt-update.log"
    PATH=$fakes:$PATH TMPDIR=$tmp APT_CALLS=$SCRATCH/$case.calls \
        bash "$DIST_TESTS/../../scripts/install-deps.sh" --build >"$SCRATCH/$case.out" 2>&1
}

# left_as_planted CASE: the temporary folder holds only the planted link, and the linked file
# is as it was.
left_as_planted() {
    local tmp=$SCRATCH/$1
    test "$(ls -A "$tmp")" = zok-apt-update.log &&
        test "$(cat "$SCRATCH/$1.victim")" = "the victim's own"
}

export APT_UPDATE_FAILS=""
check "with a planted name the update and install run" run_install_deps succeeds
check "the update came before the install" \
    diff <(printf '%s\n' "update -q" "-o DPkg::Lock::Timeout=900 install") <(cut -d' ' -f1-3 "$SCRATCH/succeeds.calls")
check "after a success the temporary folder holds only what was planted there" left_as_planted succeeds

export APT_UPDATE_FAILS=yes
fails() { ! "$@"; }
check "a failed update fails the script" fails run_install_deps fails
check "a failed update's messages are shown" grep -q "E: the update failed" "$SCRATCH/fails.out"
check "after a failure the temporary folder holds only what was planted there" left_as_planted fails

finish
