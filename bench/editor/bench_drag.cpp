// Drags without a display: a fader drag and an envelope point's drag of 100 value steps each, run
// from scripted mouse steps in the headless backend, with hooks that only take what they are
// handed, so the synthesizer link's cost stays out. The figure is the processor time of one drag:
// the fader's loop, the travel arithmetic, the knob and label updates and the codec's store, send
// and show of every step (and the graph's repaint for the envelope).
#include <benchmark/benchmark.h>

#include <vector>

#include "editor/codec.h"
#include "editor/envelope.h"
#include "editor/fader.h"
#include "library/model.h"
#include "platform/headless.h"

namespace {

constexpr int kSteps = 100;
constexpr int kStartLevelRow = 14;  // -99..99: 2 pixels a step

struct DragBench {
  ProgramParams params{};
  long calls = 0;
  long sends = 0;

  DragBench() {
    InitHeadlessPlatform();
    EditorHooks hooks;
    hooks.sendParameter = [this](int p, int v) {
      calls += p + v;
      ++sends;
      return 0;
    };
    hooks.showControl = [this](const ControlView& v) {
      benchmark::DoNotOptimize(v.text.data());
      calls += v.value;
    };
    hooks.redrawEnvelope = [](int graph) { RedrawEnvelope(graph); };
    SetEditorHooks(hooks);
    SetEditorParams(params.data());
  }
  ~DragBench() {
    benchmark::DoNotOptimize(calls);
    DestroyFaderWindows();
    ReleaseEnvelopeClass();
    SetEditorHooks({});
    SetEditorParams(nullptr);
  }
};

// Half the steps one way, half back, so every iteration drags the same values.
std::vector<HeadlessMouseStep> Gesture(int dx, int dy) {
  std::vector<HeadlessMouseStep> steps;
  for (int i = 0; i < kSteps; ++i) {
    int sign = i < kSteps / 2 ? 1 : -1;
    steps.push_back({WM_MOUSEMOVE, sign * dx, sign * dy});
  }
  return steps;
}

void BM_FaderDrag100Steps(benchmark::State& state) {
  DragBench bench;
  const std::vector<HeadlessMouseStep> steps = Gesture(0, -2);
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessQueueMouse(steps);
    HeadlessQueueMouse({{WM_LBUTTONUP, 0, 0}});
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunFader(kStartLevelRow, 5, 5, -99, 99, 0));
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
  state.counters["sends"] = benchmark::Counter(static_cast<double>(bench.sends), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FaderDrag100Steps)->Unit(benchmark::kMicrosecond);

void BM_EnvelopeDrag100Steps(benchmark::State& state) {
  DragBench bench;
  const DialogTemplate host = {"Host", "Oscillator 1", 0, 0, 309, 241, kDlgCaption, "Arial", 8, nullptr, nullptr, 0};
  Window w = CreateModelessDialog(host, 0, nullptr);
  ShowWindow(w, true);
  CreateEnvelopeGraph(w, 11, 80, 124, 44, 1);
  Window graph = EnvelopeWindows[1];
  HeadlessPaint(graph);
  const std::vector<HeadlessMouseStep> steps = Gesture(3, 0);  // one unit of attack time each
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessQueueMouse(steps);
    state.ResumeTiming();
    HeadlessMouse(graph, WM_LBUTTONDOWN, 0, 0, MK_LBUTTON);
    HeadlessPump();
    HeadlessMouse(graph, WM_LBUTTONUP, 0, 0);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
  state.counters["sends"] = benchmark::Counter(static_cast<double>(bench.sends), benchmark::Counter::kAvgIterations);
  DestroyWindow(w);
}
BENCHMARK(BM_EnvelopeDrag100Steps)->Unit(benchmark::kMicrosecond);

}  // namespace
