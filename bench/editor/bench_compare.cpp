// Compare: the parameter differences of two programs, with none, a few and every parameter
// differing, and the lines the Compare dialog lists for them.
#include <benchmark/benchmark.h>

#include "editor/compare.h"
#include "editor/comparedlg.h"
#include "library/model.h"

namespace {
// Two programs: the second differs from the first in one byte of every k (k = 0: not at all).
void Programs(int everyK, ProgramParams& a, ProgramParams& b) {
  for (int i = 0; i < kParamBytes; ++i) a[i] = static_cast<std::uint8_t>(i * 7 % 100);
  a[125] = 1, a[126] = 19;  // Hall and Stereo Chorus 1
  b = a;
  if (everyK == 0) return;
  for (int i = 0; i < kParamBytes; i += everyK)
    if (i != 125 && i != 126) b[i] = static_cast<std::uint8_t>(b[i] + 3);
}
}  // namespace

static void BM_ComparePrograms(benchmark::State& state) {
  ProgramParams a, b;
  Programs(static_cast<int>(state.range(0)), a, b);
  std::size_t lines = 0;
  for (auto _ : state) {
    auto d = ComparePrograms(a.data(), b.data());
    lines = d.size();
    benchmark::DoNotOptimize(d.data());
  }
  state.counters["differences"] = static_cast<double>(lines);
}
BENCHMARK(BM_ComparePrograms)->Arg(0)->Arg(30)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_CompareLines(benchmark::State& state) {
  ProgramParams a, b;
  Programs(static_cast<int>(state.range(0)), a, b);
  for (auto _ : state) benchmark::DoNotOptimize(CompareLines(a.data(), b.data()));
}
BENCHMARK(BM_CompareLines)->Arg(0)->Arg(30)->Arg(1)->Unit(benchmark::kMicrosecond);
