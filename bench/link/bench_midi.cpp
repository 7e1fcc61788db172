// MIDI driver figures: a program dump request, from the request to the whole reply, over JACK
// (as fast as the server's period allows, and at the pace of a 31250-baud MIDI cable) against the
// serial path at its 38400-baud wire pace; and the processor time of a silent time-out over JACK.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/link/bench_link.h"
#include "link/engine.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/headless.h"
#include "tests/support/jack_server.h"
#include "tools/emulator/emulator.h"
#include "tools/emulator/emulator_jack.h"

namespace {

using Clock = std::chrono::steady_clock;

// A JACK server with the emulator on it and the transport open to it, for one benchmark.
struct JackBench {
  JackServer server;
  bool ok = false;
  JackBench(int period, const EmulatorFaults& faults) {
    if (!server.Start(period)) return;
    InitHeadlessPlatform();
    SetSynthEmulatorFaults(faults);
    if (StartJackEmulator() < 0) return;
    OpenSynthPort(kPortMidiDriver, 0, 0);
    ok = true;
  }
  ~JackBench() {
    CloseSynthPort();
    StopJackEmulator();
    SetSynthEmulatorFaults({});
  }
};

void TimeDumpRequests(benchmark::State& state) {
  double worst = 0;
  for (auto _ : state) {
    unsigned char buffer[kProgramBufferBytes];
    auto start = Clock::now();
    if (RunScriptOnce(kDumpRequest, buffer, sizeof buffer) != kProgramBytes) state.SkipWithError("exchange failed");
    worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  state.counters["worst_ms"] = worst;
}

// Over JACK; the argument is the server's period in frames at 48 kHz.
void BM_DumpRequestOverJack(benchmark::State& state) {
  JackBench jack(static_cast<int>(state.range(0)), {});
  if (!jack.ok) return state.SkipWithError("JACK server or emulator");
  TimeDumpRequests(state);
}
BENCHMARK(BM_DumpRequestOverJack)->Arg(128)->Arg(512)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

// Over JACK, the module sending at a MIDI cable's pace (320 us a byte).
void BM_DumpRequestOverJackCablePace(benchmark::State& state) {
  JackBench jack(static_cast<int>(state.range(0)), {.realPace = true});
  if (!jack.ok) return state.SkipWithError("JACK server or emulator");
  TimeDumpRequests(state);
}
BENCHMARK(BM_DumpRequestOverJackCablePace)->Arg(128)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The serial path against the module at 38400 baud (260 us a byte).
void BM_DumpRequestSerialWirePace(benchmark::State& state) {
  if (StartSynthEmulator() < 0) return state.SkipWithError("emulator");
  SetSynthEmulatorFaults({.realPace = true});
  setenv("QUAVELLE_COM1", SynthEmulatorDevice(), 1);
  if (OpenSynthPort(1, 0, 0) == 0) TimeDumpRequests(state);
  else state.SkipWithError("serial open");
  CloseSynthPort();
  StopSynthEmulator();
  SetSynthEmulatorFaults({});
}
BENCHMARK(BM_DumpRequestSerialWirePace)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Processor time of the whole process (JACK's threads included) during a real 18-tick time-out
// against a silent module, as a fraction of the wall time.
void BM_SilentTimeoutCpuOverJack(benchmark::State& state) {
  JackBench jack(512, {.silent = true});
  if (!jack.ok) return state.SkipWithError("JACK server or emulator");
  MeasureSilentTimeoutCpu(state);
}
BENCHMARK(BM_SilentTimeoutCpuOverJack)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
