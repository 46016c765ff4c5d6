#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3 module (Release) with MinGW-w64 into
# build/windows and prints the bundle's path. Installs the cross compiler,
# zlib for MinGW-w64 and Wine (which runs the Windows tests) on first use;
# the first configure also fetches MinGW-w64 12's headers, builds libpng and
# libjpeg from Debian's sources and prepares the patched JUCE copy, all in
# the project's cache (see scripts/windows/).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$REPO_ROOT/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
build_preset windows

bundle="$REPO_ROOT/build/windows/Morvane_artefacts/Release/VST3/Morvane.vst3"
echo
echo "Windows VST3 bundle: $bundle"
