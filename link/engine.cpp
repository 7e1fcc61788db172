// The exchange engine: script runs, reply matching under tick time-outs, repetitions and boxes.
#include "link/engine.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "link/port.h"
#include "platform/msgbox.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEnd = 0xFF;  // ends each variable-length part of a script
constexpr int kOverrunBit = 2;
constexpr int kOverrunRepeats = 6;
constexpr int kDataRepeats = 3;
constexpr const char* kLinkTitle = "Quavelle - MIDI interface";
constexpr const char* kNoDataText =
    "Don't receive any data from synthesizer.\nIs synth turned on and properly connected to the right "
    "COM-port?\nIs global channel set to 1?";
constexpr const char* kOverrunText =
    "A hardware overrun error has occurred multiple times. Probably your computer is a bit too slow...";
constexpr const char* kDataErrorText = "Error in received data!";

Clock::time_point g_clockBase = Clock::now();
std::uint32_t g_clockBaseTicks = 0;
double g_tickRate = kTicksPerSecond;
bool g_busy = false;

// What AwaitByte returns instead of a byte.
enum : int { kWaitTimeout = -1, kWaitOverrun = -2, kWaitGone = -3 };

std::uint32_t TicksSince(std::uint32_t ref) { return TickClock() - ref; }

// The next byte, or why none came within ticks of ref.
int AwaitByte(std::uint32_t ref, std::uint32_t ticks) {
  for (;;) {
    int byte = SynthReadByte();
    if (byte >= 0) return byte;
    if (TicksSince(ref) >= ticks) return kWaitTimeout;
    if (SynthPortError() == kOverrunBit) return kWaitOverrun;
    if (SynthWaitInput(MillisecondsUntilTick(ref + ticks)) < 0) return kWaitGone;
  }
}

void WaitTicks(std::uint32_t ticks) {
  std::uint32_t start = TickClock();
  while (TicksSince(start) < ticks)
    std::this_thread::sleep_for(std::chrono::milliseconds(MillisecondsUntilTick(start + ticks)));
}

const SysexScript* SkipPart(const SysexScript* p) {
  while (*p != kEnd) ++p;
  return p + 1;
}

// Matches the reply head; 0 once matched, else a negative attempt result.
int MatchHead(const SysexScript* head) {
  int mismatches = 0;
  std::uint32_t start = TickClock();
  std::uint32_t ref = start;
  const SysexScript* pos = head;
  while (*pos != kEnd) {
    std::uint32_t used = ref - start;
    if (used >= kHeadLimitTicks) return kHeadMismatch;
    std::uint32_t ticks = kHeadLimitTicks - used < kTimeoutTicks ? kHeadLimitTicks - used : kTimeoutTicks;
    int byte = AwaitByte(ref, ticks);
    if (byte == kWaitTimeout) return mismatches ? kHeadMismatch : kNoReply;
    if (byte == kWaitOverrun) return kOverrun;
    if (byte == kWaitGone) return kNoReply;
    if (byte == *pos) {
      ++pos;
      continue;
    }
    // The dropped byte is not tried against the head's first byte: matching restarts behind it.
    ++mismatches;
    ref = TickClock();
    pos = head;
  }
  return 0;
}

// Receives n data bytes into buffer (when given); 0, or a negative attempt result.
int ReceiveData(int n, unsigned char* buffer) {
  for (int i = 0; i < n; ++i) {
    int byte = AwaitByte(TickClock(), kTimeoutTicks);
    if (byte == kWaitTimeout) return kDataTimeout;
    if (byte == kWaitOverrun) return kOverrun;
    if (byte == kWaitGone) return kNoReply;
    if (byte >= 0x80) return kBadData;  // a status byte inside the field: the reply is broken
    if (buffer) buffer[i] = static_cast<unsigned char>(byte);
  }
  if (buffer) buffer[n] = kEnd;
  return 0;
}

// Matches the tail, timed as a whole; 0, or a negative attempt result.
int MatchTail(const SysexScript* tail) {
  std::uint32_t ref = TickClock();
  for (const SysexScript* pos = tail; *pos != kEnd; ++pos) {
    int byte = AwaitByte(ref, kTimeoutTicks);
    if (byte == kWaitTimeout) return kTailTimeout;
    if (byte == kWaitOverrun) return kOverrun;
    if (byte == kWaitGone) return kNoReply;
    if (byte != *pos) return kTailMismatch;
  }
  return 0;
}

int Attempt(const SysexScript* script, unsigned char* buffer, int bufferSize) {
  const SysexScript* head = SkipPart(script);
  const SysexScript* length = SkipPart(head);
  int n = length[0] | length[1] << 8;
  bool packed = length[2] != 0;
  const SysexScript* tail = length + 3;
  if (!buffer) bufferSize = 0;
  if ((buffer || n > 0) && bufferSize < n + 1) {
    ShowMessageBox(0, "The reply buffer is too small for the reply.", "", MB_OK | MB_ICONEXCLAMATION);
    return kBufferTooSmall;
  }
  if (buffer) buffer[0] = kEnd;
  // A script that sends nothing waits for a reply that may already be here: keep the input.
  if (*script != kEnd) FlushInput();
  for (const SysexScript* p = script; *p != kEnd; ++p)
    if (SynthWriteByte(*p) < 0) return kNoReply;
  if (*head == kEnd && n == 0 && *tail == kEnd) return 0;
  int r = MatchHead(head);
  if (r == 0) r = ReceiveData(n, buffer);
  if (r == 0) r = MatchTail(tail);
  if (r < 0) return r;
  if (!packed || !buffer) return n;
  int unpacked = UnpackSevenBit(buffer, bufferSize);
  return unpacked == n - (n + 7) / 8 ? unpacked : kBadData;
}

}  // namespace

std::uint32_t TickClock() {
  double seconds = std::chrono::duration<double>(Clock::now() - g_clockBase).count();
  return g_clockBaseTicks + static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds * g_tickRate));
}

int MillisecondsUntilTick(std::uint32_t tick) {
  if (static_cast<std::int32_t>(tick - TickClock()) <= 0) return 0;
  double due = static_cast<double>(tick - g_clockBaseTicks) / g_tickRate;
  double now = std::chrono::duration<double>(Clock::now() - g_clockBase).count();
  double ms = std::ceil((due - now) * 1000.0);
  return ms < 1 ? 1 : static_cast<int>(ms);
}

void SetTickRate(double ticksPerSecond) {
  g_clockBaseTicks = TickClock();
  g_clockBase = Clock::now();
  g_tickRate = ticksPerSecond;
}

bool ExchangeBusy() { return g_busy; }

int RunScriptOnce(const SysexScript* script, unsigned char* buffer, int bufferSize) {
  if (g_busy) return kExchangeBusy;
  g_busy = true;
  int r = Attempt(script, buffer, bufferSize);
  g_busy = false;
  return r;
}

int RunScript(const SysexScript* script, unsigned char* buffer, int bufferSize) {
  if (g_busy) return kExchangeBusy;
  g_busy = true;
  int overruns = 0;
  int dataErrors = 0;
  int r;
  for (;;) {
    r = Attempt(script, buffer, bufferSize);
    if (r >= 0 || r == kBufferTooSmall) break;
    const char* text = kNoDataText;
    if (r == kOverrun || r == kHeadMismatch) {
      if (overruns < kOverrunRepeats) {
        ++overruns;
        DrainInput();
        continue;
      }
      text = kOverrunText;
    } else if (r != kNoReply) {
      if (dataErrors < kDataRepeats) {
        ++dataErrors;
        DrainInput();
        continue;
      }
      text = kDataErrorText;
    }
    if (ShowMessageBox(0, text, kLinkTitle, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) {
      r = -1;
      break;
    }
    overruns = dataErrors = 0;
  }
  g_busy = false;
  return r;
}

int UnpackSevenBit(unsigned char* buffer, int size) {
  int p = 0;
  int k = 0;
  for (;;) {
    if (p >= size || buffer[p] == kEnd) return k;
    int high = buffer[p];
    for (int j = 0; j < 7; ++j) {
      if (p + 1 + j >= size || buffer[p + 1 + j] == kEnd) return k + j;
      int bit7 = (high >> j & 1) << 7;
      buffer[k + j] = static_cast<unsigned char>(buffer[p + 1 + j] | bit7);
    }
    p += 8;
    k += 7;
  }
}

void DrainInput() {
  std::uint32_t start = TickClock();
  for (;;) {
    FlushInput();
    WaitTicks(kPauseTicks);
    if (SynthReadByte() < 0 || TicksSince(start) >= kHeadLimitTicks) return;
  }
}

void ShortPause() { WaitTicks(kPauseTicks); }
