// The emulator's pseudo-terminal and thread: reads the line, hands it to the module under the
// lock and writes the module's replies back, at once or at the wire speed of 38400 baud. The
// program opens a link to the pty, so a line dropped and restored keeps its device path.
#include "tools/emulator/emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "tools/emulator/module.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kByteTime = std::chrono::nanoseconds(260417);  // 10 bits at 38400 baud
constexpr long kIdleWaitNs = 20'000'000;                       // how often the thread looks at Stopping

std::mutex Lock;                 // guards Module, Faults and ModuleReady
EmulatorFaults Faults;
bool ModuleReady = false;        // Module holds its factory memory
int Master = -1;                 // our end of the pty
int Slave = -1;                  // held open so the master never sees a hang-up between the program's opens
char Folder[128] = "";           // private temporary folder that holds the device link
char Device[160] = "";           // the link to the slave that the program opens
std::thread Worker;
std::atomic<bool> Stopping{false};

void EnsureModule() {
  if (!ModuleReady) ResetModule();
  ModuleReady = true;
}

long NanosecondsUntil(Clock::time_point t) {
  auto due = std::chrono::duration_cast<std::chrono::nanoseconds>(t - Clock::now()).count();
  return due <= 0 ? 0 : std::min<long>(due, kIdleWaitNs);
}

// Replies wait in pending until the line takes them; with real pacing one byte leaves per
// byte time, counted from the start of a burst so a late wake-up catches up. A chattering line
// puts its byte next in line every period, between or inside replies.
void Serve() {
  std::vector<unsigned char> pending;
  size_t sent = 0;
  Clock::time_point nextByte = Clock::now();
  int chatterMs = 0;
  Clock::time_point nextChatter = Clock::now();
  unsigned char buf[512];
  while (!Stopping) {
    bool paced;
    unsigned char chatterByte;
    {
      std::lock_guard<std::mutex> g(Lock);
      paced = Faults.realPace;
      chatterByte = static_cast<unsigned char>(Faults.chatterByte);
      if (Faults.chatterMs != chatterMs) nextChatter = Clock::now() + std::chrono::milliseconds(Faults.chatterMs);
      chatterMs = Faults.chatterMs;
    }
    bool hasOut = sent < pending.size();
    timespec wait = {0, kIdleWaitNs};
    if (hasOut && paced) wait.tv_nsec = NanosecondsUntil(nextByte);
    if (chatterMs > 0) wait.tv_nsec = std::min(wait.tv_nsec, NanosecondsUntil(nextChatter));
    pollfd p = {Master, static_cast<short>(POLLIN | (hasOut ? POLLOUT : 0)), 0};
    int r = ppoll(&p, 1, &wait, nullptr);
    if (r < 0 && errno != EINTR) break;
    if (r > 0 && (p.revents & POLLIN)) {
      ssize_t n = read(Master, buf, sizeof buf);
      if (n > 0) {
        std::lock_guard<std::mutex> g(Lock);
        EnsureModule();
        if (!hasOut) nextByte = Clock::now();
        ModuleTakeLine(buf, static_cast<size_t>(n), Faults, pending);
      }
    }
    if (chatterMs > 0 && Clock::now() >= nextChatter) {
      if (sent == pending.size()) nextByte = Clock::now();
      pending.insert(pending.begin() + static_cast<long>(sent), chatterByte);
      nextChatter += std::chrono::milliseconds(chatterMs);
      if (nextChatter < Clock::now()) nextChatter = Clock::now() + std::chrono::milliseconds(chatterMs);
    }
    if (sent < pending.size()) {
      size_t allow = pending.size() - sent;
      if (paced) {
        auto now = Clock::now();
        allow = now < nextByte ? 0 : std::min<size_t>(allow, 1 + (now - nextByte) / kByteTime);
      }
      ssize_t w = allow ? write(Master, pending.data() + sent, allow) : 0;
      if (w > 0) {
        sent += static_cast<size_t>(w);
        nextByte += kByteTime * w;
      }
      if (sent == pending.size()) {
        pending.clear();
        sent = 0;
      }
    }
  }
}

// Raw 38400 baud on the slave from the start, so nothing is echoed or translated before the
// program sets the port up itself.
int OpenSlave(char* path, size_t size) {
  if (ptsname_r(Master, path, size) != 0) return -1;
  Slave = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (Slave < 0) return -1;
  termios t;
  if (tcgetattr(Slave, &t) < 0) return -1;
  cfmakeraw(&t);
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  t.c_cflag |= CLOCAL | CREAD;
  return tcsetattr(Slave, TCSANOW, &t);
}

void ClosePty() {
  if (Slave >= 0) close(Slave);
  if (Master >= 0) close(Master);
  Slave = Master = -1;
  if (Device[0]) unlink(Device);  // a pulled adapter takes its device node with it
}

// A new pty behind the device link; 0, or -1 with errno and nothing left open.
int OpenPty() {
  char slavePath[128];
  Master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (Master < 0 || grantpt(Master) < 0 || unlockpt(Master) < 0 || OpenSlave(slavePath, sizeof slavePath) < 0 ||
      symlink(slavePath, Device) < 0) {
    int e = errno;
    ClosePty();
    errno = e;
    return -1;
  }
  return 0;
}

void StartWorker() {
  Stopping = false;
  Worker = std::thread(Serve);
}

void StopWorker() {
  Stopping = true;
  Worker.join();
}

void RemoveFolder() {
  if (Folder[0]) rmdir(Folder);
  Folder[0] = Device[0] = '\0';
}

}  // namespace

int StartSynthEmulator() {
  if (Device[0]) {
    errno = EBUSY;
    return -1;
  }
  const char* tmp = getenv("TMPDIR");
  snprintf(Folder, sizeof Folder, "%s/quavelle-emulator-XXXXXX", tmp && *tmp ? tmp : "/tmp");
  if (!mkdtemp(Folder)) {
    Folder[0] = '\0';
    return -1;
  }
  snprintf(Device, sizeof Device, "%s/tty", Folder);
  if (OpenPty() < 0) {
    int e = errno;
    RemoveFolder();
    errno = e;
    return -1;
  }
  {
    std::lock_guard<std::mutex> g(Lock);
    ResetModule();
    ModuleReady = true;
  }
  StartWorker();
  return 0;
}

const char* SynthEmulatorDevice() { return Device; }

void SetSynthEmulatorFaults(const EmulatorFaults& f) {
  std::lock_guard<std::mutex> g(Lock);
  Faults = f;
  Module.fetchesAnswered = 0;
}

void StopSynthEmulator() {
  if (Device[0] == '\0') return;
  if (Worker.joinable()) StopWorker();
  ClosePty();
  RemoveFolder();
}

int DropSynthEmulatorLine() {
  if (!Worker.joinable()) return -1;
  StopWorker();
  ClosePty();
  return 0;
}

int RestoreSynthEmulatorLine() {
  if (Worker.joinable() || Device[0] == '\0') {
    errno = Device[0] ? EBUSY : ENODEV;
    return -1;
  }
  if (OpenPty() < 0) return -1;
  StartWorker();
  return 0;
}

int EmulatorMode() {
  std::lock_guard<std::mutex> g(Lock);
  EnsureModule();
  return Module.mode;
}

int EmulatorBank() {
  std::lock_guard<std::mutex> g(Lock);
  EnsureModule();
  return Module.bank;
}

int EmulatorProgramNumber() {
  std::lock_guard<std::mutex> g(Lock);
  EnsureModule();
  return Module.program;
}

void EmulatorEditBuffer(unsigned char out[164]) {
  std::lock_guard<std::mutex> g(Lock);
  EnsureModule();
  std::memcpy(out, Module.editBuffer, kProgramSize);
}

void SetEmulatorEditBuffer(const unsigned char in[164]) {
  std::lock_guard<std::mutex> g(Lock);
  EnsureModule();
  std::memcpy(Module.editBuffer, in, kProgramSize);
}

void EmulatorBankProgram(int bank, int number, unsigned char out[164]) {
  std::lock_guard<std::mutex> g(Lock);
  EnsureModule();
  std::memset(out, 0, kProgramSize);
  if (bank == 0 && number >= 0 && number < kBankASize) std::memcpy(out, Module.bankA[number], kProgramSize);
  if (bank == 1 && number >= 0 && number < kBankGmSize) std::memcpy(out, Module.bankGm[number], kProgramSize);
}

void SetEmulatorBankProgram(int bank, int number, const unsigned char in[164]) {
  std::lock_guard<std::mutex> g(Lock);
  EnsureModule();
  if (bank == 0 && number >= 0 && number < kBankASize) std::memcpy(Module.bankA[number], in, kProgramSize);
  if (bank == 1 && number >= 0 && number < kBankGmSize) std::memcpy(Module.bankGm[number], in, kProgramSize);
}

int EmulatorFetches() {
  std::lock_guard<std::mutex> g(Lock);
  EnsureModule();
  return Module.fetchesAnswered;
}

int EmulatorParameter(int paramNo) {
  std::lock_guard<std::mutex> g(Lock);
  EnsureModule();
  return paramNo >= 0 && paramNo < kParamNumbers ? Module.params[paramNo] : INT_MIN;
}

std::vector<unsigned char> EmulatorReceived() {
  std::lock_guard<std::mutex> g(Lock);
  return Module.received;
}

std::vector<unsigned char> EmulatorRawReceived() {
  std::lock_guard<std::mutex> g(Lock);
  return Module.rawReceived;
}

void ClearEmulatorReceived() {
  std::lock_guard<std::mutex> g(Lock);
  Module.received.clear();
  Module.rawReceived.clear();
}

void ResetSynthEmulator() {
  std::lock_guard<std::mutex> g(Lock);
  ResetModule();
  ModuleReady = true;
}

void EmulatorTakeMidi(const unsigned char* bytes, size_t count, std::vector<unsigned char>& out) {
  std::lock_guard<std::mutex> g(Lock);
  EnsureModule();
  ModuleTakeMidi(bytes, count, Faults, out);
}

EmulatorFaults SynthEmulatorFaults() {
  std::lock_guard<std::mutex> g(Lock);
  return Faults;
}
