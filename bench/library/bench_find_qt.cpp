// Find on a library of 100,000 programs with the Qt widgets mirroring the list (offscreen).
#include "bench/library/bench_find.h"
#include "bench/qt_offscreen.h"

static void BM_FindQt(benchmark::State& state) {
  if (!StartQtOffscreen()) return state.SkipWithError("no Qt platform");
  FindOnLargeLibrary(state);
}
BENCHMARK(BM_FindQt)->DenseRange(kFindOpen, kFindNothing)->Unit(benchmark::kMillisecond);
