// Round trips through the emulator's pty: identity and program dump, at once and at wire speed.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <vector>

#include "tools/emulator/emulator.h"

namespace {

const unsigned char kIdentityRequest[] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
const unsigned char kDumpRequest[] = {0xF0, 0x42, 0x30, 0x36, 0xFF, 0x10, 0xF7};  // with a fill byte

// Sends a request and reads until the reply's count bytes arrived (or two seconds passed).
void RoundTrip(benchmark::State& state, const unsigned char* request, size_t size, size_t reply, bool paced) {
  EmulatorFaults f;
  f.realPace = paced;
  SetSynthEmulatorFaults(f);
  if (StartSynthEmulator() < 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  int fd = open(SynthEmulatorDevice(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  unsigned char buf[512];
  for (auto _ : state) {
    if (write(fd, request, size) != static_cast<ssize_t>(size)) break;
    size_t got = 0;
    while (got < reply) {
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) got += static_cast<size_t>(n);
    }
  }
  close(fd);
  StopSynthEmulator();
  SetSynthEmulatorFaults(EmulatorFaults{});
}

void BM_IdentityRoundTrip(benchmark::State& s) { RoundTrip(s, kIdentityRequest, sizeof kIdentityRequest, 15, false); }
void BM_DumpRoundTrip(benchmark::State& s) { RoundTrip(s, kDumpRequest, sizeof kDumpRequest, 194, false); }
void BM_DumpRoundTripRealPace(benchmark::State& s) { RoundTrip(s, kDumpRequest, sizeof kDumpRequest, 194, true); }

BENCHMARK(BM_IdentityRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DumpRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DumpRoundTripRealPace)->Unit(benchmark::kMillisecond);

}  // namespace
