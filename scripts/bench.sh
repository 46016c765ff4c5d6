#!/usr/bin/env bash
# Builds the Release configuration and runs the audio chain benchmarks, then
# prints how far the chain is from its floor: the C-runtime calls it cannot
# avoid, made independently of each other on the same arguments. Extra
# arguments go to the chain benchmark program (e.g. --benchmark_repetitions=40).
# Then the cost benchmarks: instances, the editor, repaints and memory.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$REPO_ROOT/scripts/install-deps.sh"
build_preset release

results="$REPO_ROOT/build/release/bench/chain-benchmarks.json"

# Many short repetitions, interleaved: on a shared machine other work only
# ever adds time, so the fastest repetition is the truest figure.
"$REPO_ROOT/build/release/bench/MorvaneBenchmarks" \
    --benchmark_repetitions=20 \
    --benchmark_min_time=0.05 \
    --benchmark_enable_random_interleaving=true \
    --benchmark_display_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=json \
    "$@"

python3 - "$results" <<'EOF'
import json, sys

fastest = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("run_type") == "aggregate":
        continue
    name = run.get("run_name", run["name"])
    ns = 1e9 / run["items_per_second"]
    fastest[name] = min(fastest.get(name, ns), ns)

print()
print("ns per channel-sample (fastest repetition), 48 kHz stereo, block 512")
print(f"{'setting':10} {'chain':>8} {'floor':>8} {'ratio':>7}")
for setting in ("defaults", "allOn", "ramp"):
    chain = fastest[f"chainProcessBlock/{setting}"]
    floor = fastest[f"floorCalls/{setting}"]
    print(f"{setting:10} {chain:8.1f} {floor:8.1f} {chain / floor:7.2f}")
EOF

# What an instance costs besides audio: construction, the editor (logo decoded
# afresh, from the image cache, and shared with an open editor), its first paint,
# full repaints and memory per instance. The editor needs a display.
start_xvfb
echo
"$REPO_ROOT/build/release/bench/MorvaneCostBenchmarks" \
    --benchmark_repetitions=5 \
    --benchmark_display_aggregates_only=true \
    --benchmark_counters_tabular=true
