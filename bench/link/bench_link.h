// bench/link/bench_link.h - what the link benchmarks share: the dump request script and the
// process's processor time.
#pragma once

#include <sys/resource.h>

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
