// The editor windows: a full refresh of the four windows on the headless platform, and the time
// from a keystroke in a field to its parameter change having crossed the serial line to the
// emulated module, over the time those bytes take on the wire at 38400 baud.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "bench/editor/bench_windows.h"
#include "editor/windows.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/headless.h"
#include "resources/ids.h"
#include "tools/emulator/emulator.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kByteSeconds = 10.0 / 38400.0;  // start bit, eight data bits, stop bit
constexpr size_t kParameterChangeBytes = 10;     // F0 42 30 36 41, number, value, F7

// A program with a value in every row and two effects with many slots, shown in the four windows.
struct ShownEditor {
  ProgramParams params{};
  explicit ShownEditor(EditorHooks hooks) {
    for (int i = 0; i < kParamBytes; ++i) params[i] = static_cast<std::uint8_t>(i * 29 + 5);
    params[0] = 1;                   // Double
    params[kEffect1TypeByte] = 21;   // Quad Chorus
    params[kEffect2TypeByte] = 40;   // Delay/Hall
    params[kPlacementByte] = 0x3F;   // Parallel 3, both on
    SetEditorHooks(std::move(hooks));
    E_Activate(0, true, params.data());
  }
  ~ShownEditor() {
    DestroyEditorWindows();
    SetEditorHooks({});
    SetEditorParams(nullptr);
  }
};

}  // namespace

void RefreshFourWindows(benchmark::State& state) {
  ShownEditor editor(EditorWindowHooks());
  for (auto _ : state) {
    RefreshEditorWindows();
    RepaintWindows();  // the Qt widgets paint what changed; nothing to paint headless
  }
  state.SetItemsProcessed(state.iterations() * kProgramTableRows);
}

static void BM_RefreshFourWindowsHeadless(benchmark::State& state) {
  InitHeadlessPlatform();
  RefreshFourWindows(state);
}
BENCHMARK(BM_RefreshFourWindowsHeadless)->Unit(benchmark::kMicrosecond);

// One keystroke in the Global window's VDF MG frequency until the module has the whole change.
static void BM_KeystrokeToWire(benchmark::State& state) {
  InitHeadlessPlatform();
  if (StartSynthEmulator() < 0) return state.SkipWithError("emulator");
  SetSynthEmulatorFaults({.realPace = true});
  setenv("QUAVELLE_COM1", SynthEmulatorDevice(), 1);
  if (OpenSynthPort(1, 0, 0) < 0) return state.SkipWithError("port");
  EditorHooks hooks = EditorWindowHooks();
  hooks.sendParameter = SendParameterChange;
  {
    ShownEditor editor(hooks);
    Window global = EditorWindow(kGlobalWindow);
    double wall = 0, wire = 0, typed = 0;
    int value = 10;
    for (auto _ : state) {
      ClearEmulatorReceived();
      value = value == 99 ? 10 : value + 1;
      auto start = Clock::now();
      HeadlessType(global, kIdVdfMgFreq, std::to_string(value));
      typed += std::chrono::duration<double>(Clock::now() - start).count();
      while (EmulatorReceived().size() < kParameterChangeBytes) std::this_thread::yield();
      wall += std::chrono::duration<double>(Clock::now() - start).count();
      wire += static_cast<double>(EmulatorRawReceived().size()) * kByteSeconds;
    }
    state.counters["wall_over_wire"] = wall / wire;
    state.counters["us_until_written"] = typed / static_cast<double>(state.iterations()) * 1e6;
  }
  CloseSynthPort();
  StopSynthEmulator();
}
BENCHMARK(BM_KeystrokeToWire)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();
