# Helpers shared by the install and package tests: checks that report and go on, and the
# list of files an installation holds.
# shellcheck shell=bash
set -euo pipefail

: "${ZOK_BUILD:?the build folder}"
DIST_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Every file an installation holds, relative to its prefix; no data file among them.
EXPECTED_FILES=$DIST_TESTS/files.txt
export LC_ALL=C.UTF-8

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# check DESCRIPTION COMMAND [ARG...]: runs the command, fails with its output when it fails.
check() {
    local description=$1 output
    shift
    if output=$("$@" 2>&1); then
        echo "ok   $description"
    else
        fail "$description"
        echo "$output" >&2
    fi
}

# Ends the script: fails when any check failed.
finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

# Makes a scratch folder, SCRATCH, removed when the script ends.
scratch_folder() {
    SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zok-dist.XXXXXX")
    trap 'rm -rf "$SCRATCH"' EXIT
}
