// The four editor windows' full refresh with the Qt widgets mirroring every change and painting
// (offscreen).
#include <benchmark/benchmark.h>

#include "bench/editor/bench_windows.h"
#include "bench/qt_offscreen.h"

static void BM_RefreshFourWindowsQt(benchmark::State& state) {
  if (!StartQtOffscreen()) return state.SkipWithError("no Qt platform");
  RefreshFourWindows(state);
}
BENCHMARK(BM_RefreshFourWindowsQt)->Unit(benchmark::kMillisecond);
