// The four editor windows' full refresh with the Qt widgets mirroring every change and painting
// (offscreen).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/editor/bench_windows.h"
#include "platform/ui.h"

static void BM_RefreshFourWindowsQt(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench_editor";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (InitPlatform(argc, argv) != 0) return state.SkipWithError("no Qt platform");
  RefreshFourWindows(state);
}
BENCHMARK(BM_RefreshFourWindowsQt)->Unit(benchmark::kMillisecond);
