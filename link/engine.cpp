// The exchange engine: script runs, reply matching under tick time-outs, repetitions and boxes,
// the operation's time budget and the lost port.
#include "link/engine.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "link/port.h"
#include "platform/msgbox.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kOverrunBit = 2;
constexpr int kOverrunRepeats = 6;
constexpr int kDataRepeats = 3;
constexpr const char* kLinkTitle = "Quavelle - MIDI interface";
constexpr const char* kNoDataText =
    "Don't receive any data from synthesizer.\nIs synth turned on and properly connected to the right "
    "COM-port?\nIs global channel set to 1?";
constexpr const char* kOverrunText =
    "A hardware overrun error has occurred multiple times. Probably your computer is a bit too slow...";
constexpr const char* kStrayBytesText =
    "Bytes keep arriving that are not the synthesizer's reply.\nIs another device connected to this "
    "COM-port, or is MIDI clock being sent on the line?";
constexpr const char* kDataErrorText = "Error in received data!";
constexpr const char* kPortLostText =
    "The connection to the synthesizer is lost: its port %s has gone away.\nConnect the interface again "
    "and choose Retry to open the port.";
constexpr const char* kReopenFailedText = "\n\nThe port could not be opened: %s.";

// --- PC timer

Clock::time_point g_clockBase = Clock::now();
std::uint32_t g_clockBaseTicks = 0;
double g_tickRate = kTicksPerSecond;

std::uint32_t PcTicks() {
  double seconds = std::chrono::duration<double>(Clock::now() - g_clockBase).count();
  return g_clockBaseTicks + static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds * g_tickRate));
}

int PcWait(std::uint32_t until, bool forInput) {
  int ms = MillisecondsUntilTick(until);
  if (forInput) return SynthWaitInput(ms);
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return 0;
}

constexpr TickSource kPcTimer = {PcTicks, PcWait};
const TickSource* g_source = &kPcTimer;

// --- Operation state

bool g_busy = false;
int g_depth = 0;               // nesting of BeginOperation
int g_kind = kOperationSends;  // the outermost operation's kind
int g_ended = 0;               // 0, or what every later step of the operation returns
std::uint32_t g_budgetStart = 0;
bool g_lossShownHere = false;  // this operation has shown the lost-port box
int g_lossShown = 0;           // number of the last loss whose box was shown

// What AwaitByte returns instead of a byte.
enum : int { kWaitTimeout = -1, kWaitOverrun = -2, kWaitGone = -3 };

// Tick counts wrap after 2^32: compare by difference.
bool Before(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }
std::uint32_t Earlier(std::uint32_t a, std::uint32_t b) { return Before(a, b) ? a : b; }

std::uint32_t BudgetEnd() { return g_budgetStart + kOperationBudgetTicks; }
bool BudgetHoldsAnotherAttempt() { return !Before(BudgetEnd(), TickClock() + kTimeoutTicks); }

// Waits until the tick, whatever arrives.
void WaitUntilTick(std::uint32_t until) {
  while (Before(TickClock(), until)) g_source->wait(until, false);
}

// The next byte, or why none came before the tick (or the operation's budget ran out).
int AwaitByte(std::uint32_t until) {
  until = Earlier(until, BudgetEnd());
  for (;;) {
    int byte = SynthReadByte();
    if (byte >= 0) return byte;
    if (!Before(TickClock(), until)) return kWaitTimeout;
    if (SynthPortError() == kOverrunBit) return kWaitOverrun;
    if (g_source->wait(until, true) < 0) return kWaitGone;
  }
}

const SysexScript* SkipPart(const SysexScript* p) {
  while (*p != kScriptEnd) ++p;
  return p + 1;
}

// Matches the reply head; 0 once matched, else a negative attempt result.
int MatchHead(const SysexScript* head) {
  int mismatches = 0;
  std::uint32_t start = TickClock();
  std::uint32_t ref = start;
  const SysexScript* pos = head;
  while (*pos != kScriptEnd) {
    int byte = AwaitByte(Earlier(ref + kTimeoutTicks, start + kHeadLimitTicks));
    if (byte == kWaitTimeout) return mismatches ? kHeadMismatch : kNoReply;
    if (byte == kWaitOverrun) return kOverrun;
    if (byte == kWaitGone) return kPortLost;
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
    int byte = AwaitByte(TickClock() + kTimeoutTicks);
    if (byte == kWaitTimeout) return kDataTimeout;
    if (byte == kWaitOverrun) return kOverrun;
    if (byte == kWaitGone) return kPortLost;
    if (byte >= 0x80) return kBadData;  // a status byte inside the field: the reply is broken
    if (buffer) buffer[i] = static_cast<unsigned char>(byte);
  }
  if (buffer) buffer[n] = kScriptEnd;
  return 0;
}

// Matches the tail, timed as a whole; 0, or a negative attempt result.
int MatchTail(const SysexScript* tail) {
  std::uint32_t until = TickClock() + kTimeoutTicks;
  for (const SysexScript* pos = tail; *pos != kScriptEnd; ++pos) {
    int byte = AwaitByte(until);
    if (byte == kWaitTimeout) return kTailTimeout;
    if (byte == kWaitOverrun) return kOverrun;
    if (byte == kWaitGone) return kPortLost;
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
  if (buffer) buffer[0] = kScriptEnd;
  // A script that sends nothing waits for a reply that may already be here: keep the input.
  if (*script != kScriptEnd) FlushInput();
  for (const SysexScript* p = script; *p != kScriptEnd; ++p)
    if (SynthWriteByte(*p) < 0) return kPortLost;
  if (*head == kScriptEnd && n == 0 && *tail == kScriptEnd) return 0;
  int r = MatchHead(head);
  if (r == 0) r = ReceiveData(n, buffer);
  if (r == 0) r = MatchTail(tail);
  if (r < 0) return r;
  // Every data byte is below 0x80, so a packed field always unpacks whole.
  return packed && buffer ? UnpackSevenBit(buffer, bufferSize) : n;
}

bool AwaitsReply(const SysexScript* script) {
  const SysexScript* head = SkipPart(script);
  const SysexScript* length = SkipPart(head);
  return *head != kScriptEnd || length[0] || length[1] || length[3] != kScriptEnd;
}

// Whether a step that found the port lost shows the box: once per loss, and once in every
// operation that awaits a reply.
bool ShowsLossBox() {
  int loss = SynthPortLost();
  return loss != g_lossShown || (g_kind == kOperationAwaitsReply && !g_lossShownHere);
}

// The lost-port box until the port opens again (true, after Retry) or the user gives up (Cancel).
bool ReopenAfterLoss() {
  g_lossShown = SynthPortLost();
  g_lossShownHere = true;
  char text[512];
  int used = std::snprintf(text, sizeof text, kPortLostText, SynthPortName());
  for (;;) {
    if (ShowMessageBox(0, text, kLinkTitle, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return false;
    if (ReopenSynthPort(false) == 0) return true;
    if (used > 0 && used < static_cast<int>(sizeof text))
      std::snprintf(text + used, sizeof text - static_cast<size_t>(used), kReopenFailedText,
                    std::strerror(SynthPortOpenError()));
  }
}

// The box's text for an attempt's result.
const char* FailureText(int r) {
  switch (r) {
    case kNoReply: return kNoDataText;
    case kOverrun: return kOverrunText;
    case kHeadMismatch: return kStrayBytesText;
    default: return kDataErrorText;
  }
}

int RunAttempts(const SysexScript* script, unsigned char* buffer, int bufferSize) {
  int overruns = 0;
  int dataErrors = 0;
  for (;;) {
    int r = Attempt(script, buffer, bufferSize);
    if (r >= 0 || r == kBufferTooSmall) return r;
    if (r == kPortLost) {
      // The operation ends here, after Cancel or at once when the loss was already shown.
      if (!ShowsLossBox()) return g_ended = kPortLost;
      if (!ReopenAfterLoss()) return g_ended = kCancelled;
      overruns = dataErrors = 0;
      g_budgetStart = TickClock();
      continue;
    }
    // A repetition needs its count and the operation's budget to hold another whole attempt.
    int* count = r == kOverrun || r == kHeadMismatch ? &overruns : r != kNoReply ? &dataErrors : nullptr;
    int limit = count == &overruns ? kOverrunRepeats : kDataRepeats;
    if (count && *count < limit) {
      ++*count;
      DrainInput();
      if (BudgetHoldsAnotherAttempt()) continue;
    }
    if (ShowMessageBox(0, FailureText(r), kLinkTitle, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
      return kCancelled;
    overruns = dataErrors = 0;
    g_budgetStart = TickClock();
  }
}

}  // namespace

// --- Clock

void SetTickSource(const TickSource* source) { g_source = source ? source : &kPcTimer; }

std::uint32_t TickClock() { return g_source->now(); }

int MillisecondsUntilTick(std::uint32_t tick) {
  if (static_cast<std::int32_t>(tick - PcTicks()) <= 0) return 0;
  double due = static_cast<double>(tick - g_clockBaseTicks) / g_tickRate;
  double now = std::chrono::duration<double>(Clock::now() - g_clockBase).count();
  double ms = std::ceil((due - now) * 1000.0);
  return ms < 1 ? 1 : static_cast<int>(ms);
}

void SetTickRate(double ticksPerSecond) {
  g_clockBaseTicks = PcTicks();
  g_clockBase = Clock::now();
  g_tickRate = ticksPerSecond;
}

// --- Operations

void BeginOperation(int kind) {
  if (g_depth++ > 0) return;
  g_kind = kind;
  g_ended = 0;
  g_lossShownHere = false;
  // A port lost earlier may be back (the adapter plugged in again); no box when it is not.
  if (SynthPortLost()) ReopenSynthPort(true);
  g_budgetStart = TickClock();
}

void EndOperation() {
  if (g_depth > 0) --g_depth;
}

// --- Exchanges

bool ExchangeBusy() { return g_busy; }

int RunScriptOnce(const SysexScript* script, unsigned char* buffer, int bufferSize) {
  if (g_busy) return kExchangeBusy;
  BeginOperation(AwaitsReply(script) ? kOperationAwaitsReply : kOperationSends);
  g_busy = true;
  int r = g_ended ? g_ended : Attempt(script, buffer, bufferSize);
  g_busy = false;
  EndOperation();
  return r;
}

int RunScript(const SysexScript* script, unsigned char* buffer, int bufferSize) {
  if (g_busy) return kExchangeBusy;
  BeginOperation(AwaitsReply(script) ? kOperationAwaitsReply : kOperationSends);
  g_busy = true;
  int r = g_ended ? g_ended : RunAttempts(script, buffer, bufferSize);
  g_busy = false;
  EndOperation();
  return r;
}

// --- Helpers

int UnpackSevenBit(unsigned char* buffer, int size) {
  int p = 0;
  int k = 0;
  for (;;) {
    if (p >= size || buffer[p] == kScriptEnd) return k;
    int high = buffer[p];
    for (int j = 0; j < 7; ++j) {
      if (p + 1 + j >= size || buffer[p + 1 + j] == kScriptEnd) return k + j;
      int bit7 = (high >> j & 1) << 7;
      buffer[k + j] = static_cast<unsigned char>(buffer[p + 1 + j] | bit7);
    }
    p += 8;
    k += 7;
  }
}

void DrainInput() {
  BeginOperation(kOperationSends);
  std::uint32_t limit = Earlier(TickClock() + kDrainLimitTicks, BudgetEnd());
  while (!g_ended) {
    FlushInput();
    WaitUntilTick(Earlier(TickClock() + kPauseTicks, limit));
    if (SynthReadByte() < 0 || !Before(TickClock(), limit)) break;
  }
  EndOperation();
}

void ShortPause() {
  BeginOperation(kOperationSends);
  if (!g_ended) WaitUntilTick(TickClock() + kPauseTicks);
  EndOperation();
}
