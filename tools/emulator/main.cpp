// quavelle-synth-emulator: serves an emulated 05R/W module on a pseudo-terminal, or with --jack as
// a JACK MIDI client, until it is interrupted (or, with --stdin, until its standard input ends).
// Prints the device to open, or the two JACK ports (where to send, where to listen).
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tools/emulator/emulator.h"
#include "tools/emulator/emulator_jack.h"

namespace {

constexpr const char* kUsage =
    "usage: quavelle-synth-emulator [options]\n"
    "Emulates a Korg 05R/W module on a pseudo-terminal and prints its device path.\n"
    "  --silent          receive everything, answer nothing\n"
    "  --bad-tail        end every reply in a wrong byte instead of F7\n"
    "  --write-protect   answer program writes with the write-protected code 0x22\n"
    "  --load-error      answer program dumps with the load-error code 0x24 and keep the edit buffer\n"
    "  --no-load-ack     send no acknowledgement after a program dump\n"
    "  --real-pace       send every byte at the 38400-baud wire speed\n"
    "  --active-sensing  send active sensing (0xFE) between every two bytes\n"
    "  --stray-byte      send a stray byte (0x55) before every reply\n"
    "  --chatter         send a MIDI clock byte (0xF8) every 10 ms, also when otherwise silent\n"
    "  --silent-after=N  answer the first N program dump requests, then nothing at all\n"
    "  --garble          change every byte of every reply, as another baud rate would\n"
    "  --protect=N       refuse writes into slot AN (0 to 99) as write-protected; may be given again\n"
    "  --jack            serve as the JACK MIDI client 05RW-emulator instead (plain MIDI)\n"
    "  --stdin           also stop when standard input reaches end of file\n"
    "  --help            show this text\n";

// Each fault option and the field it switches on.
struct FaultOption {
  const char* name;
  void (*apply)(EmulatorFaults&);
};
constexpr FaultOption kFaultOptions[] = {
    {"--silent", [](EmulatorFaults& f) { f.silent = true; }},
    {"--bad-tail", [](EmulatorFaults& f) { f.badTail = true; }},
    {"--write-protect", [](EmulatorFaults& f) { f.writeReply = 0x22; }},
    {"--load-error", [](EmulatorFaults& f) { f.loadReply = 0x24; }},
    {"--no-load-ack", [](EmulatorFaults& f) { f.ackLoad = false; }},
    {"--real-pace", [](EmulatorFaults& f) { f.realPace = true; }},
    {"--active-sensing", [](EmulatorFaults& f) { f.activeSensing = true; }},
    {"--stray-byte", [](EmulatorFaults& f) { f.strayByte = true; }},
    {"--chatter", [](EmulatorFaults& f) { f.chatterMs = 10; }},
    {"--garble", [](EmulatorFaults& f) { f.garble = true; }},
};

// The number of an option "prefixN", a whole number from 0 to limit; -1 when arg is not that option.
long NumberOption(const char* arg, const char* prefix, long limit) {
  std::size_t length = std::strlen(prefix);
  if (std::strncmp(arg, prefix, length) != 0) return -1;
  const char* digits = arg + length;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(digits, &end, 10);
  if (*digits < '0' || *digits > '9' || *end != '\0' || errno != 0 || n > limit) return -1;
  return n;
}

bool ApplyOption(const char* arg, EmulatorFaults& f) {
  for (const FaultOption& o : kFaultOptions)
    if (std::strcmp(arg, o.name) == 0) {
      o.apply(f);
      return true;
    }
  if (long n = NumberOption(arg, "--silent-after=", 100000); n >= 0) {
    f.silentAfterFetches = static_cast<int>(n);
    return true;
  }
  if (long n = NumberOption(arg, "--protect=", 99); n >= 0) {
    f.protectedSlots.set(static_cast<std::size_t>(n));
    return true;
  }
  return false;
}

// Reads standard input to its end, then asks the main thread to stop.
void WatchStdin() {
  char buf[256];
  while (true) {
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  kill(getpid(), SIGTERM);
}

}  // namespace

int main(int argc, char** argv) {
  EmulatorFaults faults;
  bool watchStdin = false;
  bool jack = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--stdin") == 0)
      watchStdin = true;
    else if (std::strcmp(argv[i], "--jack") == 0)
      jack = true;
    else if (!ApplyOption(argv[i], faults)) {
      std::fprintf(stderr, "quavelle-synth-emulator: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  }

  // Block the stop signals before any thread starts, so every thread inherits the mask and
  // only sigwait below takes them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  SetSynthEmulatorFaults(faults);
  if (jack) {
    if (StartJackEmulator() < 0) {
      std::fprintf(stderr, "quavelle-synth-emulator: no JACK server answers\n");
      return 1;
    }
    std::printf("%s\n%s\n", JackEmulatorInputPort().c_str(), JackEmulatorOutputPort().c_str());
  } else if (StartSynthEmulator() < 0) {
    std::fprintf(stderr, "quavelle-synth-emulator: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  } else {
    std::printf("%s\n", SynthEmulatorDevice());
  }
  std::fflush(stdout);
  if (watchStdin) std::thread(WatchStdin).detach();

  int sig = 0;
  sigwait(&stop, &sig);
  StopJackEmulator();
  StopSynthEmulator();
  return 0;
}
