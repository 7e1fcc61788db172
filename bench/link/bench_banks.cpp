// Bank figures: Receive all programs, the command itself with its dialogs on the headless
// platform, against a module that sends at its line's own pace, over the time its bytes need on the
// wire plus the pauses the link prescribes; and the processor time the process spends meanwhile.
//
// Per program the link drains the line twice (after edit mode, after play mode), each a pause of
// two ticks, and the current patch sent back at the end pauses once before its dump. A pause waits
// until the PC timer's count has gone up by two, which takes between one and two tick periods; so
// the wall time lies between the wire time plus the shortest pauses and the wire time plus whole
// ones, and both ratios are given. The processor time is given for the whole process (the
// emulator's thread, which paces every byte, and JACK's included) and for the program's own thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <memory>

#include "app/shell.h"
#include "bench/link/bench_link.h"
#include "library/model.h"
#include "link/banks.h"
#include "link/engine.h"
#include "link/midi_driver.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/headless.h"
#include "tests/support/jack_server.h"
#include "tools/emulator/emulator.h"
#include "tools/emulator/emulator_jack.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kSerialByteSeconds = 10.0 / 38400.0;  // start bit, eight data bits, stop bit
constexpr double kCableByteSeconds = 10.0 / 31250.0;   // a MIDI cable
constexpr int kReplyBytes = 5 + kPackedProgramBytes + 1;
constexpr int kPauses = kPresetSlots * 2 + 1;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The command as the user runs it: the offered group name accepted, the run's dialog left alone.
void PrepareShell() {
  InitHeadlessPlatform();
  InstallShellServices();
  HeadlessAlwaysOnDialog("Input", [](Window w) { HeadlessPress(w, IDOK); });
  HeadlessAlwaysOnDialog("BankRun", [](Window) { HeadlessPump(); });
  CurrentPatch.present = true;
}

void ReceiveAll(benchmark::State& state, double byteSeconds) {
  double wall = 0, ideal = 0, shortest = 0, cpu = 0, own = 0;
  for (auto _ : state) {
    ClearLibrary();
    ClearEmulatorReceived();
    double c0 = ProcessCpuSeconds(), t0 = ThreadCpuSeconds();
    auto start = Clock::now();
    ReceiveAllCommand(0);
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    cpu += ProcessCpuSeconds() - c0;
    own += ThreadCpuSeconds() - t0;
    if (LibraryProgramCount() != kPresetSlots) state.SkipWithError("not every program came");
    double wire = static_cast<double>(EmulatorRawReceived().size() + kPresetSlots * kReplyBytes) * byteSeconds;
    ideal += wire + kPauses * kPauseTicks / kTicksPerSecond;
    shortest += wire + kPauses * (kPauseTicks - 1) / kTicksPerSecond;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["wall_s"] = wall / n;
  state.counters["wire_and_pauses_s"] = ideal / n;
  state.counters["wall_over_wire_and_pauses"] = wall / ideal;
  state.counters["wall_over_wire_and_shortest_pauses"] = wall / shortest;
  state.counters["cpu_over_wall"] = cpu / wall;
  state.counters["program_thread_cpu_over_wall"] = own / wall;
}

// Over the serial link, the module sending at 38400 baud.
void BM_ReceiveAllSerialWirePace(benchmark::State& state) {
  PrepareShell();
  if (StartSynthEmulator() < 0) return state.SkipWithError("emulator");
  SetSynthEmulatorFaults({.realPace = true});
  setenv("QUAVELLE_COM1", SynthEmulatorDevice(), 1);
  if (OpenSynthPort(1, 0, 0) == 0) ReceiveAll(state, kSerialByteSeconds);
  else state.SkipWithError("port");
  CloseSynthPort();
  StopSynthEmulator();
  SetSynthEmulatorFaults({});
}
BENCHMARK(BM_ReceiveAllSerialWirePace)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Over the MIDI driver on a JACK dummy server (512 frames a period), the module at a cable's pace.
void BM_ReceiveAllJackCablePace(benchmark::State& state) {
  JackServer server;
  if (!server.Start(512)) return state.SkipWithError("JACK server");
  PrepareShell();
  SetSynthEmulatorFaults({.realPace = true});
  if (StartJackEmulator() < 0) return state.SkipWithError("emulator");
  OpenSynthPort(kPortMidiDriver, 0, 0);
  ReceiveAll(state, kCableByteSeconds);
  CloseSynthPort();
  StopJackEmulator();
  SetSynthEmulatorFaults({});
}
BENCHMARK(BM_ReceiveAllJackCablePace)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
