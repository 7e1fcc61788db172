// Filling sorted list boxes of n rows with the Qt widgets mirroring them (offscreen).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/platform/bench_lists.h"
#include "platform/ui.h"

namespace {
bool StartQt() {
  static int argc = 1;
  static char name[] = "bench_platform";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return InitPlatform(argc, argv) == 0;
}
}  // namespace

static void BM_RefillSortedListQt(benchmark::State& state) {
  if (!StartQt()) return state.SkipWithError("no Qt platform");
  RefillSortedList(state);
}
BENCHMARK(BM_RefillSortedListQt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_FillSortedListQt(benchmark::State& state) {
  if (!StartQt()) return state.SkipWithError("no Qt platform");
  FillSortedList(state);
}
BENCHMARK(BM_FillSortedListQt)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
