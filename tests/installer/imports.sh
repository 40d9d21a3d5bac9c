#!/usr/bin/env bash
# The setup program loads on Windows 95, 98, Me, NT 4.0, 2000 and XP, as
# setup and as the uninstaller it writes (the same program before another
# trailer; made here the way setup makes it): the ship check with the
# shipped binaries' list and the setup program's own additions.
# usage: imports.sh CHECK_IMPORTS SHIP_LIST SETUP_LIST SETUP_EXE
set -euo pipefail
check=$1 ship_list=$2 setup_list=$3 setup=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat "$ship_list" "$setup_list" >"$work/imports.txt"
mkdir "$work/bin"
cp "$setup" "$work/bin/"
# The trailer's programSize: bytes 12 to 15 of the last 32 (installer/Payload.h).
size=$(tail -c 32 "$setup" | od -An -tu4 -j12 -N4 | tr -d ' ')
if [ -z "$size" ] || [ "$size" -eq 0 ]; then
    echo "imports.sh: $setup has no payload trailer" >&2
    exit 1
fi
head -c "$size" "$setup" >"$work/bin/uninstall.exe"
bash "$check" "$work/imports.txt" "$work/bin" "$(basename "$setup")" uninstall.exe
