#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

static void BM_placeholder (benchmark::State& state) { for (auto _ : state) {} }
BENCHMARK (BM_placeholder);
BENCHMARK_MAIN();
