// Filling sorted list boxes of n rows with the Qt widgets mirroring them (offscreen).
#include <benchmark/benchmark.h>

#include "bench/platform/bench_lists.h"
#include "bench/qt_offscreen.h"

static void BM_RefillSortedListQt(benchmark::State& state) {
  if (!StartQtOffscreen()) return state.SkipWithError("no Qt platform");
  RefillSortedList(state);
}
BENCHMARK(BM_RefillSortedListQt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_FillSortedListQt(benchmark::State& state) {
  if (!StartQtOffscreen()) return state.SkipWithError("no Qt platform");
  FillSortedList(state);
}
BENCHMARK(BM_FillSortedListQt)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
