#!/usr/bin/env bash
# Runs the concurrency test under ThreadSanitizer: builds the unit tests with
# -fsanitize=thread in build/tsan, runs the concurrency test under a private
# Xvfb (it opens the editor) and reports the races found. Races inside JUCE
# that are not the project's are listed in tests/tsan-suppressions.txt.
# Exits non-zero when any unsuppressed race is reported.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_dir="$REPO_ROOT/build/tsan"
log="$build_dir/tsan.log"

bash "$REPO_ROOT/scripts/install-deps.sh"
start_xvfb

cmake -S "$REPO_ROOT" -B "$build_dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORVANE_SANITIZERS=thread \
    -DMORVANE_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --target MorvaneTests

status=0
TSAN_OPTIONS="suppressions=$REPO_ROOT/tests/tsan-suppressions.txt second_deadlock_stack=1 halt_on_error=0 ${TSAN_OPTIONS:-}" \
    "$build_dir/tests/MorvaneTests" --gtest_filter='Concurrency.*' >"$log" 2>&1 || status=$?

grep -E '^\[ *(OK|FAILED|PASSED) *\]' "$log" || true
races=$(grep -c '^WARNING: ThreadSanitizer:' "$log" || true)
echo
echo "ThreadSanitizer: ${races} report(s); full log in $log"
grep '^SUMMARY: ThreadSanitizer:' "$log" | sort | uniq -c | sort -rn || true

if (( status != 0 || races > 0 )); then
    exit 1
fi
