// Link figures: a program fetch at the wire's own pace, the processor time of a silent time-out,
// the cost of one exchange when nothing paces it, and how long a fetch on a chattering line takes
// to reach its box.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/link/bench_link.h"
#include "link/engine.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/msgbox.h"
#include "tools/emulator/emulator.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kByteSeconds = 10.0 / 38400.0;  // start bit, eight data bits, stop bit
constexpr int kDumpReplyBytes = 5 + kPackedProgramBytes + 1;

bool OpenEmulator(const EmulatorFaults& faults) {
  if (StartSynthEmulator() < 0) return false;
  SetSynthEmulatorFaults(faults);
  setenv("QUAVELLE_COM1", SynthEmulatorDevice(), 1);
  return OpenSynthPort(1, 0, 0) == 0;
}

void CloseEmulator() {
  CloseSynthPort();
  StopSynthEmulator();
}

// (a) Wall time of FetchCurrentProgram against a module that sends at 38400 baud, over the time
// its bytes need on the wire (both directions, fill and escape bytes included) plus its two
// prescribed two-tick pauses.
void BM_FetchAtWirePace(benchmark::State& state) {
  if (!OpenEmulator({.realPace = true})) {
    state.SkipWithError("emulator");
    return;
  }
  double wall = 0, ideal = 0;
  for (auto _ : state) {
    ClearEmulatorReceived();
    unsigned char buffer[kProgramBufferBytes];
    auto start = Clock::now();
    int r = FetchCurrentProgram(buffer, sizeof buffer);
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    if (r != kProgramBytes) state.SkipWithError("fetch failed");
    double lineBytes = static_cast<double>(EmulatorRawReceived().size() + kDumpReplyBytes);
    ideal += lineBytes * kByteSeconds + 2 * kPauseTicks / kTicksPerSecond;
  }
  state.counters["wall_over_wire_and_pauses"] = wall / ideal;
  CloseEmulator();
}
BENCHMARK(BM_FetchAtWirePace)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// (b) Processor time of the whole process during one real 18-tick time-out on a silent line,
// as a fraction of the wall time.
void BM_SilentTimeoutCpu(benchmark::State& state) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  char name[64];
  if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0 || ptsname_r(master, name, sizeof name)) {
    state.SkipWithError("pty");
    return;
  }
  setenv("QUAVELLE_COM1", name, 1);
  OpenSynthPort(1, 0, 0);
  MeasureSilentTimeoutCpu(state);
  CloseSynthPort();
  close(master);
}
BENCHMARK(BM_SilentTimeoutCpu)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// (c) One dump request exchange against a module that answers as fast as it can.
void BM_ExchangeUnpaced(benchmark::State& state) {
  if (!OpenEmulator({})) {
    state.SkipWithError("emulator");
    return;
  }
  for (auto _ : state) {
    unsigned char buffer[kProgramBufferBytes];
    if (RunScriptOnce(kDumpRequest, buffer, sizeof buffer) != kProgramBytes) state.SkipWithError("exchange failed");
  }
  CloseEmulator();
}
BENCHMARK(BM_ExchangeUnpaced)->Unit(benchmark::kMicrosecond)->UseRealTime();

// (d) A fetch from a silent module on a line that carries a MIDI clock byte every 10 ms: the
// real time from the call (its first byte goes out at once) to the Retry/Cancel box, and from
// Retry there to the next box.
void BM_FetchOnChatteringLine(benchmark::State& state) {
  if (!OpenEmulator({.silent = true, .chatterMs = 10})) {
    state.SkipWithError("emulator");
    return;
  }
  std::vector<Clock::time_point> boxes;
  std::string text;
  SetMessageBoxHandler([&](Window, const std::string& t, const std::string&, unsigned) {
    boxes.push_back(Clock::now());
    text = t;
    return boxes.size() == 1 ? IDRETRY : IDCANCEL;
  });
  double toBox = 0, retryToBox = 0;
  for (auto _ : state) {
    boxes.clear();
    unsigned char buffer[kProgramBufferBytes];
    auto start = Clock::now();
    FetchCurrentProgram(buffer, sizeof buffer);
    if (boxes.size() != 2) state.SkipWithError("expected two boxes");
    else {
      toBox += std::chrono::duration<double>(boxes[0] - start).count();
      retryToBox += std::chrono::duration<double>(boxes[1] - boxes[0]).count();
    }
  }
  SetMessageBoxHandler(nullptr);
  state.counters["seconds_to_box"] = toBox / static_cast<double>(state.iterations());
  state.counters["seconds_retry_to_box"] = retryToBox / static_cast<double>(state.iterations());
  state.SetLabel(text.substr(0, text.find('\n')));
  CloseEmulator();
}
BENCHMARK(BM_FetchOnChatteringLine)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
