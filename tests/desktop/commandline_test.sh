#!/usr/bin/env bash
# The command line of the real program, with no display at all: --help and --version answer
# on standard output with status 0, anything else gets a line naming the wrong argument and
# the usage on standard error, and 2.
. "$(dirname "$0")/lib.sh"

# answers EXPECTED_STATUS STDOUT_PATTERN STDERR_PATTERN ARG...: runs zok without a display.
answers() {
    local status=$1 out_pattern=$2 err_pattern=$3 out err code=0
    shift 3
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 5 "$ZOK_BINARY" "$@" 2> "$CASE_DIR/err") || code=$?
    err=$(cat "$CASE_DIR/err")
    assert_eq "$status" "$code" "exit status of zok $*"
    [[ $out =~ $out_pattern ]] || fail "standard output of zok $*: \"$out\""
    [[ $err =~ $err_pattern ]] || fail "standard error of zok $*: \"$err\""
}

run_case "--version" answers 0 '^zok 1\.00$' '^$' --version
run_case "--help" answers 0 '^Usage: zok \[--help \| --version\]' '^$' --help
run_case "an unknown option" answers 2 '^$' $'^zok: unknown option \'--frobnicate\'\nUsage: zok' --frobnicate
run_case "an argument after an option" answers 2 '^$' $'^zok: unexpected argument \'extra\'\nUsage: zok' --version extra
finish_cases
