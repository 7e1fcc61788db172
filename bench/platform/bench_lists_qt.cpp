// Refilling a sorted list box of n rows with the Qt widgets mirroring it (offscreen).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/platform/bench_lists.h"
#include "platform/ui.h"

static void BM_RefillSortedListQt(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench_platform";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (InitPlatform(argc, argv) != 0) return state.SkipWithError("no Qt platform");
  RefillSortedList(state);
}
BENCHMARK(BM_RefillSortedListQt)->Arg(100)->Arg(256)->Arg(1000);
