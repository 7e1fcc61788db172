// Transfer figures: the program-name dump's wall time against a module that sends at the wire's
// own pace, over the time its bytes need on the wire plus the pauses the link prescribes. A pause
// of two ticks waits until the PC timer's count has gone up by two, which takes between one and
// two tick periods; so the wall time lies between the wire time plus the shortest pauses and the
// wire time plus whole ones, and both ratios are given.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "library/model.h"
#include "library/namedump.h"
#include "library/synth_hooks.h"
#include "link/engine.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/headless.h"
#include "tools/emulator/emulator.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kByteSeconds = 10.0 / 38400.0;  // start bit, eight data bits, stop bit
constexpr int kDumpReplyBytes = 5 + kPackedProgramBytes + 1;
// Per fetch the line is drained twice (after edit mode, after play mode), each a pause of quiet;
// the current patch sent back at the end pauses once before its dump.
constexpr int kPauses = kDumpPrograms * 2 + 1;

void BM_NameDumpAtWirePace(benchmark::State& state) {
  InitHeadlessPlatform();
  if (StartSynthEmulator() < 0) {
    state.SkipWithError("emulator");
    return;
  }
  SetSynthEmulatorFaults({.realPace = true});
  setenv("QUAVELLE_COM1", SynthEmulatorDevice(), 1);
  if (OpenSynthPort(1, 0, 0) != 0) {
    state.SkipWithError("port");
    return;
  }
  LibrarySynth = {SendPatchToSynth, SelectBankA, SendProgramChange, FetchCurrentProgram};
  CurrentPatch.present = true;
  std::string dir = std::filesystem::temp_directory_path() / ("quavelle-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  double wall = 0, ideal = 0, shortest = 0;
  for (auto _ : state) {
    ClearEmulatorReceived();
    HeadlessAnswerFile(dir + "/names.txt");
    auto start = Clock::now();
    int r = DumpProgramNames(0);
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    if (r != 0) state.SkipWithError("dump failed");
    double lineBytes = static_cast<double>(EmulatorRawReceived().size() + kDumpPrograms * kDumpReplyBytes);
    ideal += lineBytes * kByteSeconds + kPauses * kPauseTicks / kTicksPerSecond;
    shortest += lineBytes * kByteSeconds + kPauses * (kPauseTicks - 1) / kTicksPerSecond;
  }
  state.counters["wall_s"] = wall / static_cast<double>(state.iterations());
  state.counters["wire_and_pauses_s"] = ideal / static_cast<double>(state.iterations());
  state.counters["wall_over_wire_and_pauses"] = wall / ideal;
  state.counters["wall_over_wire_and_shortest_pauses"] = wall / shortest;
  std::filesystem::remove_all(dir);
  CloseSynthPort();
  StopSynthEmulator();
}
BENCHMARK(BM_NameDumpAtWirePace)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
