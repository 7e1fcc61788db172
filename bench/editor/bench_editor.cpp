// The editor's codec without windows: showing every row (what a refresh costs beside the
// windows' own drawing) and one stored, sent and shown value (what each fader or envelope step
// costs beside the synthesizer link).
#include <benchmark/benchmark.h>

#include "editor/codec.h"
#include "editor/effects.h"
#include "library/model.h"

namespace {

// A program with values in every row and two effects with many slots.
void PrepareProgram(ProgramParams& params) {
  for (int i = 0; i < kParamBytes; ++i) params[i] = static_cast<std::uint8_t>(i * 29 + 5);
  params[0] = 1;                   // Double
  params[kEffect1TypeByte] = 21;   // Quad Chorus
  params[kEffect2TypeByte] = 40;   // Delay/Hall
  params[kPlacementByte] = 0x0F;   // Serial, both effects on
  SetEditorParams(params.data());
  ForgetEffectTypes();
  ResetEffectMemory();
  ApplyEffectLayouts();
}

// Hooks that only take what they are handed, so the windows' and the link's costs stay out.
void CountingHooks(long& calls) {
  EditorHooks hooks;
  hooks.sendParameter = [&calls](int p, int v) { calls += p + v; return 0; };
  hooks.sendProgram = [&calls](const std::uint8_t* params) { calls += params[0]; return 0; };
  hooks.showControl = [&calls](const ControlView& v) {
    benchmark::DoNotOptimize(v.text.data());
    calls += v.value;
  };
  hooks.layoutControl = [&calls](const ControlLayout& l) { calls += l.enabled; };
  hooks.redrawEnvelope = [&calls](int graph) { calls += graph; };
  SetEditorHooks(hooks);
}

void BM_ShowAllRows(benchmark::State& state) {
  ProgramParams params;
  long calls = 0;
  CountingHooks(calls);
  PrepareProgram(params);
  for (auto _ : state) {
    for (int row = 0; row < kProgramTableRows; ++row) ShowParameterValue(row);
  }
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * kProgramTableRows);
  SetEditorHooks({});
  SetEditorParams(nullptr);
}
BENCHMARK(BM_ShowAllRows);

// A new program on the screen: memory reset, effect layouts, every row shown.
void BM_FullRefresh(benchmark::State& state) {
  ProgramParams params;
  long calls = 0;
  CountingHooks(calls);
  PrepareProgram(params);
  for (auto _ : state) {
    ForgetEffectTypes();
    ResetEffectMemory();
    ApplyEffectLayouts();
    for (int row = 0; row < kProgramTableRows; ++row) ShowParameterValue(row);
  }
  benchmark::DoNotOptimize(calls);
  SetEditorHooks({});
  SetEditorParams(nullptr);
}
BENCHMARK(BM_FullRefresh);

// One fader step on a row: store, send, show. Argument: the row.
void BM_StoreSendShow(benchmark::State& state) {
  ProgramParams params;
  long calls = 0;
  CountingHooks(calls);
  PrepareProgram(params);
  int row = static_cast<int>(state.range(0));
  int minimum = 0, maximum = 1;
  GetRowRange(row, &minimum, &maximum);
  int v = minimum;
  for (auto _ : state) {
    SetParameterValue(row, v, true);
    ShowParameterValue(row);
    v = v == maximum ? minimum : v + 1;
  }
  benchmark::DoNotOptimize(calls);
  SetEditorHooks({});
  SetEditorParams(nullptr);
}
// A signed number, Pan 3, a key, an envelope time (redraws its graph).
BENCHMARK(BM_StoreSendShow)->Arg(14)->Arg(186)->Arg(57)->Arg(44);

}  // namespace
