#!/usr/bin/env bash
# Runs the whole test suite: builds the Release configuration and runs every
# test through CTest, GUI tests under a private Xvfb; then the same under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$REPO_ROOT/scripts/install-deps.sh"
start_xvfb

build_preset release
(cd "$REPO_ROOT" && ctest --preset release -j "$CMAKE_BUILD_PARALLEL_LEVEL")

# The same suite again as a Debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer, halting on the first report.
build_preset asan
(cd "$REPO_ROOT" && ctest --preset asan -j "$CMAKE_BUILD_PARALLEL_LEVEL")
