// The load dialog's lists filled for a group of 1,000 to 100,000 programs: the model alone
// (headless backend) here, the Qt widgets in bench_patchdlg_qt.cpp.
#include "bench/library/bench_patchdlg.h"

#include <string>

#include "library/model.h"
#include "library/patchdlg.h"
#include "platform/headless.h"
#include "resources/resources.h"

namespace {
// A library of one group of n programs, beside 100 other groups; made once per size. The names
// come in no order, in mixed case, all ten characters long, so every size sorts rows of one length.
void MakeLibrary(int n) {
  static int made = -1;
  if (made == n) return;
  ClearLibrary();
  ProgramParams params{};
  for (int i = 0; i < n; ++i) {
    long long k = (static_cast<long long>(i) * 7919) % n;
    std::string digits = std::to_string(k);
    StoreProgram("Big", (k % 3 ? "Prog" : "prog") + std::string(6 - digits.size(), '0') + digits, params.data(), "");
  }
  for (int g = 0; g < 100; ++g) EnsureGroup("Group " + std::to_string(g));
  made = n;
}
}  // namespace

void FillLoadDialog(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  MakeLibrary(n);
  Window w = CreateModelessDialog(kPatchLoadDialog, 0, nullptr);
  for (auto _ : state) {
    FillGroupAndProgramLists(w, kIdLoadGroupList, kIdLoadProgramList, "Big", "", false, true);
    benchmark::DoNotOptimize(ListCount(w, kIdLoadProgramList));
  }
  if (ListCount(w, kIdLoadProgramList) != n) state.SkipWithError("the program list is not full");
  state.SetItemsProcessed(state.iterations() * n);
  DestroyWindow(w);
}

static void BM_FillLoadDialogHeadless(benchmark::State& state) {
  InitHeadlessPlatform();
  FillLoadDialog(state);
}
BENCHMARK(BM_FillLoadDialogHeadless)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
