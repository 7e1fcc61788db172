// Refilling a sorted list box of n rows: the model alone (headless backend).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/headless.h"
#include "bench/platform/bench_lists.h"

namespace {

const ControlTemplate kList[] = {{ControlKind::ListBox, 10, "", 0, 0, 100, 100, kSorted | kNotify}};
const DialogTemplate kDialog = {"Lists", "Lists", 0, 0, 120, 120, kDlgCaption, "Arial", 8, nullptr, kList, 1};

}  // namespace

void RefillSortedList(benchmark::State& state) {
  Window w = CreateModelessDialog(kDialog, 0, nullptr);
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ListReset(w, 10);
    for (int i = 0; i < n; ++i) ListAddString(w, 10, "Sound " + std::to_string((i * 7919) % n));
    benchmark::DoNotOptimize(ListCount(w, 10));
  }
  state.SetItemsProcessed(state.iterations() * n);
  DestroyWindow(w);
}

static void BM_RefillSortedListHeadless(benchmark::State& state) {
  InitHeadlessPlatform();
  RefillSortedList(state);
}
BENCHMARK(BM_RefillSortedListHeadless)->Arg(100)->Arg(256)->Arg(1000);
