// The load dialog's lists filled with the Qt widgets mirroring them (offscreen).
#include <cstdlib>

#include "bench/library/bench_patchdlg.h"
#include "platform/ui.h"

static void BM_FillLoadDialogQt(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench_librarian";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int started = InitPlatform(argc, argv);
  if (started != 0) return state.SkipWithError("no Qt platform");
  FillLoadDialog(state);
}
BENCHMARK(BM_FillLoadDialogQt)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
