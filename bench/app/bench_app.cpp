// Start-up to a shown main window: settings read, the port to the emulator opened, the identity
// query, the empty library, the main window created, placed and shown (Qt, offscreen). Each
// iteration then ends the program's windows and shuts down as the program does. The resident
// memory after the first start is reported as a counter (kB); later iterations keep the Qt widgets
// of the earlier ones until an event loop deletes them, which a running program never repeats.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/settings.h"
#include "app/shell.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "tools/emulator/emulator.h"

namespace {
long ResidentKilobytes() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(f);
  return kb;
}

void BM_StartToShownMainWindow(benchmark::State& state) {
  char dir[] = "/tmp/quavelle-bench-XXXXXX";
  if (!mkdtemp(dir)) return state.SkipWithError("no temporary directory");
  std::string root = dir;
  std::filesystem::create_directories(root + "/quavelle");
  setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "bench_app";
  static char* argv[] = {name, nullptr};
  static int platform = InitPlatform(argc, argv);  // once per process
  if (platform < 0) return state.SkipWithError("no Qt platform");
  if (StartSynthEmulator() != 0) return state.SkipWithError("no emulator");
  setenv("QUAVELLE_COM3", SynthEmulatorDevice(), 1);
  SetMessageBoxHandler([](Window, const std::string&, const std::string&, unsigned style) {
    return DefaultMessageBoxButton(style);
  });
  static long rss = 0;  // across the runs the library makes of this function
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(root + "/quavelle/05RA.INI") << "3";
    state.ResumeTiming();
    if (StartShell() != 0) return state.SkipWithError("start-up refused");
    ProcessPendingMessages();  // the window is shown and painted
    state.PauseTiming();
    if (rss == 0) rss = ResidentKilobytes();
    DestroyAllWindows();
    StopShell();
    ProcessPendingMessages();
    state.ResumeTiming();
  }
  state.counters["rss_first_kB"] = double(rss);
  StopSynthEmulator();
  SetMessageBoxHandler(nullptr);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_StartToShownMainWindow)->Unit(benchmark::kMillisecond);
}  // namespace
