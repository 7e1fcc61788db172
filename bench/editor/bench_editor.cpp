// The editor's codec without windows: showing every row (what a refresh costs beside the
// windows' own drawing) and one stored, sent and shown value (what each fader or envelope step
// costs beside the synthesizer link).
#include <benchmark/benchmark.h>

#include "editor/codec.h"
#include "editor/effects.h"
#include "library/model.h"

namespace {

// A program with values in every row and two effects with many slots, in the codec's hands
// for one benchmark, with hooks that only take what they are handed, so the windows' and the
// link's costs stay out.
struct EditorBench {
  ProgramParams params{};
  long calls = 0;

  EditorBench() {
    for (int i = 0; i < kParamBytes; ++i) params[i] = static_cast<std::uint8_t>(i * 29 + 5);
    params[0] = 1;                   // Double
    params[kEffect1TypeByte] = 21;   // Quad Chorus
    params[kEffect2TypeByte] = 40;   // Delay/Hall
    params[kPlacementByte] = 0x0F;   // Serial, both effects on
    EditorHooks hooks;
    hooks.sendParameter = [this](int p, int v) { calls += p + v; return 0; };
    hooks.sendProgram = [this](const std::uint8_t* block) { calls += block[0]; return 0; };
    hooks.showControl = [this](const ControlView& v) {
      benchmark::DoNotOptimize(v.text.data());
      calls += v.value;
    };
    hooks.layoutControl = [this](const ControlLayout& l) { calls += l.enabled; };
    hooks.redrawEnvelope = [this](int graph) { calls += graph; };
    SetEditorHooks(hooks);
    SetEditorParams(params.data());
    Refresh();
  }
  ~EditorBench() {
    benchmark::DoNotOptimize(calls);
    SetEditorHooks({});
    SetEditorParams(nullptr);
  }
  // A new program on the screen: memory reset, effect layouts.
  void Refresh() {
    ForgetEffectTypes();
    ResetEffectMemory();
    ApplyEffectLayouts();
  }
  void ShowAllRows() {
    for (int row = 0; row < kProgramTableRows; ++row) ShowParameterValue(row);
  }
};

void BM_ShowAllRows(benchmark::State& state) {
  EditorBench bench;
  for (auto _ : state) bench.ShowAllRows();
  state.SetItemsProcessed(state.iterations() * kProgramTableRows);
}
BENCHMARK(BM_ShowAllRows);

// What the editor does when a new program is shown, without the windows' own drawing.
void BM_FullRefresh(benchmark::State& state) {
  EditorBench bench;
  for (auto _ : state) {
    bench.Refresh();
    bench.ShowAllRows();
  }
}
BENCHMARK(BM_FullRefresh);

// One fader step on a row: store, send, show. Argument: the row.
void BM_StoreSendShow(benchmark::State& state) {
  EditorBench bench;
  int row = static_cast<int>(state.range(0));
  int minimum = 0, maximum = 1;
  GetRowRange(row, &minimum, &maximum);
  int v = minimum;
  for (auto _ : state) {
    SetParameterValue(row, v, true);
    ShowParameterValue(row);
    v = v == maximum ? minimum : v + 1;
  }
}
// A signed number, Pan 3, a key, an envelope time (redraws its graph).
BENCHMARK(BM_StoreSendShow)->Arg(14)->Arg(186)->Arg(57)->Arg(44);

}  // namespace
