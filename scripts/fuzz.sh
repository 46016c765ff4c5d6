#!/usr/bin/env bash
# Fuzzes restoring saved state with libFuzzer for a given number of seconds
# (default 120): builds the fuzz target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, seeds the corpus with chunks that
# the processor writes itself, fuzzes, and reports executions and findings.
# Exits non-zero when the fuzzer found anything; the inputs are kept under
# build/fuzz/findings.
#   scripts/fuzz.sh [seconds]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-120}"
build_dir="$REPO_ROOT/build/fuzz"

bash "$REPO_ROOT/scripts/install-deps.sh" clang libclang-rt-14-dev

cmake -S "$REPO_ROOT" -B "$build_dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DMORVANE_SANITIZERS=address,undefined \
    -DMORVANE_BUILD_FUZZER=ON -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --target MorvaneStateFuzzer

fuzzer="$build_dir/fuzz/MorvaneStateFuzzer"
corpus="$build_dir/corpus"
findings="$build_dir/findings"
log="$build_dir/fuzz.log"
rm -rf "$findings" # each run reports what it finds; the corpus carries over
mkdir -p "$corpus" "$findings"

MORVANE_FUZZ_WRITE_SEEDS="$corpus" "$fuzzer"
cp "$REPO_ROOT"/tests/processor/findings/state-* "$corpus"/ # what broke it once is worth mutating again
echo "seed corpus: $(find "$corpus" -type f | wc -l) chunks"

status=0
"$fuzzer" "$corpus" \
    -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?

tail -n 25 "$log"
executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
found=$(find "$findings" -type f | wc -l)
echo
echo "fuzzed ${seconds} s: ${executions} executions, corpus $(find "$corpus" -type f | wc -l) inputs, ${found} finding(s) in $findings"

if (( status != 0 || found > 0 )); then
    echo "the fuzzer found a fault: see $log" >&2
    exit 1
fi
