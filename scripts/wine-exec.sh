#!/usr/bin/env bash
# Runs a Windows program under the Wine that runs BUILD (machine.sh's
# choice): ctest's emulator for the cross builds.
#   scripts/wine-exec.sh mingw|mingw64 PROGRAM [ARG...]
# ctest lists a test program's tests through it before the run, and one
# listing that fails ends the whole run: a listing is tried twice (Wine now
# and then ends a program before its output is out), and one that needed
# the second try is noted in build/BUILD/second-tries.log.
# Any run that fails, listing or test, says its exit status in one line on
# its error output (into the test's output), and is kept with that status
# and what the loader and the program wrote on their error output in
# build/BUILD/failed-programs.log: with Wine's messages off (WINEDEBUG=-all)
# a test that Wine ended within milliseconds said nothing else.
# The program's error output goes to a file, passed on once it has ended:
# every program Wine starts for it inherits that output (the desktop's
# explorer.exe, started by the first program that needs the desktop, stays
# while other programs use it), and ctest waits until every holder of a
# test's output has let go of it, so a pipe there made tests that passed
# wait for their 2 minutes.
. "$(dirname "${BASH_SOURCE[0]}")/machine.sh"
build=$1
wd_wine_for "$build" || exit 2
shift
logs="$(dirname "${BASH_SOURCE[0]}")/../build/$build"
# In the build folder: a run that ctest ends at its timeout (which leaves
# no trap to run) leaves its error output there.
mkdir -p "$logs" || exit 2
err=$(mktemp "$logs/wine-exec.XXXXXX.err") || exit 2
trap 'rm -f "$err" "$err.out"' EXIT

# attempt PROGRAM [ARG...]: one run under Wine; its error output kept in
# $err and passed on when it ends; its exit status in $status.
attempt() {
    status=0
    "$WD_WINE" "$@" 2>"$err" || status=$?
    cat "$err" >&2
}

# noted PROGRAM [ARG...]: the failed run said and kept.
noted() {
    local line="${1##*/}${2:+ ${*:2}}: exit status $status"
    mkdir -p "$logs"
    {
        echo "$line, $(wc -c <"$err") bytes on the error output$([ -s "$err" ] && echo ", the last lines:")"
        tail -n 40 "$err" | sed 's/^/    /'
    } >>"$logs/failed-programs.log"
    echo "wine-exec.sh: $line (kept in build/$build/failed-programs.log)" >&2
}

case " $* " in
*" --gtest_list_tests "*)
    attempt "$@" >"$err.out"
    if [ "$status" -ne 0 ]; then
        noted "$@"
        echo "listing of ${1##*/}: exit status $status, $(wc -c <"$err.out") bytes of output" >>"$logs/second-tries.log"
        attempt "$@" >"$err.out"
        [ "$status" -eq 0 ] || noted "$@"
    fi
    cat "$err.out"
    ;;
*)
    attempt "$@"
    [ "$status" -eq 0 ] || noted "$@"
    ;;
esac
exit "$status"
