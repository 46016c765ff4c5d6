#!/usr/bin/env bash
# Runs the whole test suite: builds the Release configuration and runs every
# test through CTest, GUI tests under a private Xvfb; then the same under
# AddressSanitizer and UndefinedBehaviorSanitizer. Between the two, the
# Windows module is cross-built and proved under Wine against the Release one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$REPO_ROOT/scripts/install-deps.sh"
start_xvfb

build_preset release
(cd "$REPO_ROOT" && ctest --preset release -j "$CMAKE_BUILD_PARALLEL_LEVEL")

# The Windows x64 module: cross-built, then loaded under Wine by the Windows
# build of the host tests, and compared with the Linux module built above.
# The Wine prefix is made here, under the tests' display, rather than by the
# first test discovery within its time limit; and a Wine server left from an
# earlier run would keep that run's vanished display: let it finish first.
bash "$REPO_ROOT/scripts/build-windows.sh"
bash "$REPO_ROOT/scripts/windows/wine.sh" "$REPO_ROOT/build/windows/wineprefix" --prepare
(cd "$REPO_ROOT" && ctest --preset windows -j "$CMAKE_BUILD_PARALLEL_LEVEL")
cat "$REPO_ROOT"/build/windows/exchange/*-vs-*.txt

# The same suite again as a Debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer, halting on the first report.
build_preset asan
(cd "$REPO_ROOT" && ctest --preset asan -j "$CMAKE_BUILD_PARALLEL_LEVEL")

