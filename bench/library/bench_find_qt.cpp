// Find on a library of 100,000 programs with the Qt widgets mirroring the list (offscreen).
#include <cstdlib>

#include "bench/library/bench_find.h"
#include "platform/ui.h"

static void BM_FindQt(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench_librarian";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int started = InitPlatform(argc, argv);
  if (started != 0) return state.SkipWithError("no Qt platform");
  FindOnLargeLibrary(state);
}
BENCHMARK(BM_FindQt)->DenseRange(kFindOpen, kFindNothing)->Unit(benchmark::kMillisecond);
