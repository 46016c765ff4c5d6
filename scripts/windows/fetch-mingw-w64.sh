#!/usr/bin/env bash
# Fetches the MinGW-w64 12 headers and import libraries of Debian 13 (trixie)
# into the project's cache and prints the folder that holds them (with
# usr/x86_64-w64-mingw32/{include,lib} inside). Debian 12's MinGW-w64 10
# headers lack much of what JUCE 8's Direct2D and UI Automation code uses; the
# newer ones are unpacked beside the system's copies, never installed over
# them, and the cross toolchain file (cmake/mingw-w64-x86_64.cmake) puts them
# in front of the system's.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../private-apt.sh"

MINGW_VERSION="12.0.0-5"
MINGW_SUITE="trixie"
ROOT="$MORVANE_CACHE_ROOT/mingw-w64-$MINGW_VERSION"

if [[ -f "$ROOT/.morvane-complete" ]]; then
    echo "$ROOT"
    exit 0
fi

private_apt_update apt-mingw deb "$MINGW_SUITE"
debs="$MORVANE_CACHE_ROOT/apt-mingw/debs"
rm -rf "$debs" "$ROOT"
mkdir -p "$debs"
( cd "$debs" && apt-get "${PRIVATE_APT_OPTS[@]}" download \
    "mingw-w64-common=$MINGW_VERSION" "mingw-w64-x86-64-dev=$MINGW_VERSION" >&2 )

for deb in "$debs"/*.deb; do
    dpkg-deb -x "$deb" "$ROOT"
done
if [[ ! -f "$ROOT/usr/x86_64-w64-mingw32/include/windows.h" || ! -f "$ROOT/usr/x86_64-w64-mingw32/lib/libkernel32.a" ]]; then
    echo "fetch-mingw-w64: the packages did not hold the expected headers and libraries" >&2
    exit 1
fi
touch "$ROOT/.morvane-complete"
echo "$ROOT"
