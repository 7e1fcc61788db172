// bench/link/bench_link.h - what the link benchmarks share: the dump request script and the
// process's processor time.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "link/engine.h"
#include "link/synth.h"

inline const SysexScript kDumpRequest[] = {0xF0, 0x42, 0x30, 0x36, 0x10, 0xF7, 0xFF, 0xF0, 0x42, 0x30, 0x36,
                                           0x40, 0xFF, kPackedProgramBytes, 0, 1, 0xF7, 0xFF};

// User and system time of the whole process so far, in seconds.
inline double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Dump requests that time out on a silent line: the process's processor time over the wall time,
// as the counter cpu_over_wall.
inline void MeasureSilentTimeoutCpu(benchmark::State& state) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    unsigned char buffer[kProgramBufferBytes];
    double c0 = ProcessCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    if (RunScriptOnce(kDumpRequest, buffer, sizeof buffer) != kNoReply) state.SkipWithError("got a reply");
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += ProcessCpuSeconds() - c0;
  }
  state.counters["cpu_over_wall"] = cpu / wall;
}
