#!/usr/bin/env bash
# Builds the installer: the setup program (installer/, built by the preset
# with the product's flags) followed by the release binaries, packed by our
# own tool, wdpack, built here with the host's g++.
#
#   scripts/installer.sh [release | release64] [--seams]
#
# release (the default): what ships, build/release/wavedesk-setup.exe, a
# 32-bit setup around the release preset's binaries (built and checked by
# scripts/release.sh).
# release64: for the tests only, on machines that cannot run 32-bit
# programs: build/release64/wavedesk-setup.exe, the same setup built for
# 64-bit Windows around the release64 preset's binaries.
# --seams: instead, wavedesk-setup-seams.exe beside it, a separate build of
# the setup program that also takes the tests' stand-ins for what Wine
# cannot be made to answer (installer/System.cpp). It never ships.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=release
seams=0
for arg in "$@"; do
    case "$arg" in
    release | release64) preset=$arg ;;
    --seams) seams=1 ;;
    *)
        echo "usage: scripts/installer.sh [release | release64] [--seams]" >&2
        exit 2
        ;;
    esac
done

program=wdsetup
out=build/$preset/wavedesk-setup.exe
if [ "$seams" -eq 1 ]; then
    program=wdsetup_seams
    out=build/$preset/wavedesk-setup-seams.exe
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ "$preset" = release ]; then
    scripts/release.sh >"$log" 2>&1 || {
        cat "$log"
        echo "installer: the release binaries fail their checks (scripts/release.sh)" >&2
        exit 1
    }
else
    scripts/setup.sh
    { cmake --preset release64 && cmake --build --preset release64; } >"$log" 2>&1 || {
        cat "$log"
        echo "installer: the release64 preset's binaries did not build" >&2
        exit 1
    }
fi
cmake --build --preset "$preset" --target "$program" >"$log" 2>&1 || {
    cat "$log"
    echo "installer: the setup program ($program) did not build" >&2
    exit 1
}

# The packing tool runs here, on the build machine.
pack=build/$preset/wdpack
sources=(installer/pack/WdPack.cpp installer/PayloadPack.cpp installer/LzEncode.cpp
         installer/LzDecode.cpp installer/BranchFilter.cpp installer/Payload.cpp installer/Crc32.cpp)
g++ -std=c++17 -O2 -Wall -Wextra -Werror -I. "${sources[@]}" -o "$pack" || {
    echo "installer: the packing tool did not build" >&2
    exit 1
}
"$pack" "build/$preset/bin/$program.exe" "$out" "build/$preset/bin" \
    wavedesk.exe NXLIB32.dll NXPROTO.SYS NXPROTO4.SYS nxsim.exe >/dev/null
printf '%s %d bytes\n' "$out" "$(stat -c %s "$out")"
