// The benchmarks' entry point; each subject registers its own from its source file.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
