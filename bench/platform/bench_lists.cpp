// Filling sorted list boxes of n rows, row by row and in one go: the model alone (headless backend).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "bench/platform/bench_lists.h"

namespace {

const ControlTemplate kList[] = {{ControlKind::ListBox, 10, "", 0, 0, 100, 100, kSorted | kNotify}};
const DialogTemplate kDialog = {"Lists", "Lists", 0, 0, 120, 120, kDlgCaption, "Arial", 8, nullptr, kList, 1};

// n program names in no order (a multiplicative walk over 0..n-1), mixed case as users type them.
std::vector<std::string> Names(int n) {
  std::vector<std::string> rows;
  rows.reserve(n);
  for (int i = 0; i < n; ++i) {
    long long k = (static_cast<long long>(i) * 7919) % n;
    rows.push_back((k % 3 ? "Sound " : "sound ") + std::to_string(k));
  }
  return rows;
}

}  // namespace

void RefillSortedList(benchmark::State& state) {
  Window w = CreateModelessDialog(kDialog, 0, nullptr);
  int n = static_cast<int>(state.range(0));
  std::vector<std::string> rows = Names(n);
  for (auto _ : state) {
    ListReset(w, 10);
    for (const std::string& r : rows) ListAddString(w, 10, r);
    benchmark::DoNotOptimize(ListCount(w, 10));
  }
  state.SetItemsProcessed(state.iterations() * n);
  DestroyWindow(w);
}

void FillSortedList(benchmark::State& state) {
  Window w = CreateModelessDialog(kDialog, 0, nullptr);
  int n = static_cast<int>(state.range(0));
  std::vector<std::string> rows = Names(n);
  for (auto _ : state) benchmark::DoNotOptimize(ListSetRows(w, 10, rows));
  state.SetItemsProcessed(state.iterations() * n);
  DestroyWindow(w);
}

static void BM_RefillSortedListHeadless(benchmark::State& state) {
  InitHeadlessPlatform();
  RefillSortedList(state);
}
BENCHMARK(BM_RefillSortedListHeadless)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_FillSortedListHeadless(benchmark::State& state) {
  InitHeadlessPlatform();
  FillSortedList(state);
}
BENCHMARK(BM_FillSortedListHeadless)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
