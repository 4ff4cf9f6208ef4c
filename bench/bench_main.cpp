// Entry point of hauler_bench. Counts heap allocations so that benchmarks can report the
// allocations of a steady-state frame (see bench/alloc_counter.h).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"

BENCHMARK_MAIN();
