// The keyboard's release to its note off at the module: from the button's release in the keyboard
// window (headless) until the emulated module has the whole note off, over the serial line (the
// emulator on a pseudo-terminal) and over the MIDI driver on a JACK dummy server (the emulator's
// JACK mode, at two server periods).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "keyboard/keyboard.h"
#include "link/port.h"
#include "platform/headless.h"
#include "platform/midi.h"
#include "tests/support/jack_server.h"
#include "tools/emulator/emulator.h"
#include "tools/emulator/emulator_jack.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUp = std::chrono::seconds(5);

// The note off of the middle key, and whether the module has taken it.
constexpr unsigned char kNoteOff[] = {0x80, 64, 0};
bool SerialHasNoteOff() {
  std::vector<unsigned char> r = EmulatorReceived();
  return std::search(r.begin(), r.end(), std::begin(kNoteOff), std::end(kNoteOff)) != r.end();
}
bool JackHasNoteOff() {
  for (const auto& e : JackEmulatorReceivedEvents())
    if (e.size() == 3 && std::equal(e.begin(), e.end(), std::begin(kNoteOff))) return true;
  return false;
}
bool JackHasAnEvent() { return !JackEmulatorReceivedEvents().empty(); }
bool SerialHasAByte() { return !EmulatorReceived().empty(); }

bool Await(bool (*done)()) {
  auto end = Clock::now() + kGiveUp;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

// Presses the middle key, waits until the note on has arrived, then times the release until the
// note off has; the mean and the worst go to the counters.
void TimeReleases(benchmark::State& state, bool (*arrived)(), bool (*noteOff)(), void (*clear)()) {
  InstallKeyboardServices({});
  T_Activate(0, true);
  double total = 0, worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clear();
    HeadlessMouse(KeyboardWindow, WM_LBUTTONDOWN, 320, 43, MK_LBUTTON);
    if (!Await(arrived)) return state.SkipWithError("the note on never arrived");
    clear();
    state.ResumeTiming();
    auto start = Clock::now();
    HeadlessMouse(KeyboardWindow, WM_LBUTTONUP, 320, 43);
    if (!Await(noteOff)) return state.SkipWithError("the note off never arrived");
    double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    total += us;
    worst = std::max(worst, us);
  }
  state.counters["mean_us"] = total / static_cast<double>(state.iterations());
  state.counters["worst_us"] = worst;
  DestroyKeyboardWindow();
}

void BM_ReleaseToNoteOffSerial(benchmark::State& state) {
  InitHeadlessPlatform();
  if (StartSynthEmulator() < 0) return state.SkipWithError("emulator");
  setenv("QUAVELLE_COM1", SynthEmulatorDevice(), 1);
  if (OpenSynthPort(kPortCom1, 0, 0) < 0) return state.SkipWithError("port");
  TimeReleases(state, SerialHasAByte, SerialHasNoteOff, ClearEmulatorReceived);
  CloseSynthPort();
  StopSynthEmulator();
}
BENCHMARK(BM_ReleaseToNoteOffSerial)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The argument is the JACK server's period in frames at 48 kHz.
void BM_ReleaseToNoteOffJack(benchmark::State& state) {
  JackServer server;
  if (!server.Start(static_cast<int>(state.range(0)))) return state.SkipWithError("JACK server");
  InitHeadlessPlatform();
  MidiUseClientNameForTest(UniqueJackName("Quavelle"));
  if (StartJackEmulator(UniqueJackName("05RW-emulator")) < 0) return state.SkipWithError("emulator");
  OpenSynthPort(kPortMidiDriver, 0, 0);
  TimeReleases(state, JackHasAnEvent, JackHasNoteOff, ClearJackEmulatorReceived);
  CloseSynthPort();
  StopJackEmulator();
  MidiUseClientNameForTest("");
}
BENCHMARK(BM_ReleaseToNoteOffJack)->Arg(128)->Arg(512)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
