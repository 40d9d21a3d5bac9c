#!/usr/bin/env bash
# Runs a check of what ships on a binary it must reject and asserts that it
# fails and names every expected problem.
# usage: rejects.sh CHECK ARG... -- EXPECTED...
set -uo pipefail
check=$1
shift
args=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    args+=("$1")
    shift
done
shift
out=$(bash "$check" "${args[@]}" 2>&1)
status=$?
printf '%s\n' "$out"
if [ $status -eq 0 ]; then
    echo "FAIL: the check accepted ${args[*]: -1}"
    exit 1
fi
missing=0
for expected in "$@"; do
    if ! grep -qF -- "$expected" <<<"$out"; then
        echo "FAIL: the check did not report: $expected"
        missing=1
    fi
done
exit $missing
