// The load dialog's lists filled with the Qt widgets mirroring them (offscreen).
#include "bench/library/bench_patchdlg.h"
#include "bench/qt_offscreen.h"

static void BM_FillLoadDialogQt(benchmark::State& state) {
  if (!StartQtOffscreen()) return state.SkipWithError("no Qt platform");
  FillLoadDialog(state);
}
BENCHMARK(BM_FillLoadDialogQt)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
