// link/engine.h - the SysEx exchange engine: runs one request/reply script over the byte link,
// matches the reply under time-outs, repeats failed attempts and asks the user to retry.
//
// A script (SysexScript) is a byte string in five parts; kScriptEnd ends each variable-length part:
//   request bytes, kScriptEnd     sent in order before any reply is awaited (may be empty)
//   reply head bytes, kScriptEnd  what the reply must begin with (may be empty)
//   data length, 2 bytes          bytes of the data field as they arrive, low byte first
//   packed flag, 1 byte           non-zero: the field is 7-bit packed and unpacked after reception
//   reply tail bytes, kScriptEnd  what must follow the data field (may be empty)
// Empty head, length 0 and empty tail make a send-only script: the run yields 0 once it is sent.
// The reply buffer receives the data field and one 0xFF behind it, so it needs length + 1 bytes.
// Scripts are constant data; a run with variable bytes runs a patched copy of its script.
//
// Timing, all in ticks of TickClock. In one attempt the head must begin within kTimeoutTicks of
// the request; a byte that does not match restarts that time-out, but the head gives up
// kHeadLimitTicks after the request. Every data byte has kTimeoutTicks of its own; the tail has
// kTimeoutTicks as a whole. Waits are poll()s with the remaining time: a quiet line costs no
// processor time.
//
// RunScript's boxes (Retry/Cancel, "Quavelle - MIDI interface") name the cause of the last
// failure: nothing came (kNoReply, at once); the port reported overruns (kOverrun) or bytes kept
// coming that never formed the reply (kHeadMismatch), each after up to six silent repetitions
// (one count for both); the reply broke off or was wrong (the others, after up to three); the
// port was lost (below). Retry sets both counts to 0 and runs the script again at once.
//
// Operations. An operation is one request of the program to the synthesizer (a fetch, a write,
// a bank select, one parameter change): the scripts and pauses run between BeginOperation and
// EndOperation; a script run outside one is an operation of its own. From its start to its
// Retry/Cancel box an operation takes at most kOperationBudgetTicks (six time-outs, about 6 s)
// whatever the line does: every wait, DrainInput's included, ends with the budget, and a silent
// repetition runs only while the budget still holds a whole time-out after its drain. Retry
// gives a new budget.
//
// A lost port (its device went away, link/port.h). The first script of an operation that finds
// the port lost shows a box naming the device, with Retry and Cancel. Retry opens it again and,
// when it opens, runs that script again (a failed open shows the box again, with the reason).
// Cancel ends the operation: its later scripts, pauses and drains return kCancelled at once and
// nothing more is sent (a failure without a box ends it the same way, with kPortLost). Once the box has been shown for a loss, operations of kind
// kOperationSends fail at once with kPortLost and no box of their own until the port is open
// again (a fader drag raises one box, not one per step); an operation of kind
// kOperationAwaitsReply (fetch, write, identity query) shows the box again, so every user action
// that needs an answer learns why none came. An operation that starts while the port is lost
// first tries, silently, to open it again, so a cable plugged back in just works.
//
// One exchange runs at a time; a run started during another (from inside its box) is refused.
#pragma once

#include <cstdint>

using SysexScript = unsigned char;  // scripts are arrays of these, passed by their first byte

// Ends each variable-length part of a script; so a script can neither send nor expect 0xFF.
inline constexpr SysexScript kScriptEnd = 0xFF;

// Results of one attempt (RunScriptOnce); 0 or more is success.
enum : int {
  kNoReply = -1,          // time-out in the head with no stray byte
  kDataTimeout = -2,      // time-out inside the data field
  kTailTimeout = -3,      // time-out inside the tail
  kOverrun = -4,          // the serial port reported a hardware overrun while waiting
  kHeadMismatch = -5,     // time-out (or the head's time limit) after bytes that did not match
  kExchangeBusy = -6,     // another exchange is in progress; nothing was sent
  kBufferTooSmall = -7,   // the reply's data field would not fit the buffer; nothing was sent
  kPortLost = -8,         // the port's device has gone away (link/port.h)
  kTailMismatch = -10,    // a received byte differed from the tail
  kBadData = -11,         // a byte of 0x80 or more inside the data field
};

// Results of RunScript besides the success of an attempt and kExchangeBusy, kBufferTooSmall and
// kPortLost (lost and already reported: failed at once without a box).
enum : int {
  kCancelled = -1,  // the user chose Cancel, or this operation already ended at a lost port
};

// Kinds of operation (BeginOperation): whether the user waits for an answer from the synthesizer.
enum : int { kOperationSends = 0, kOperationAwaitsReply = 1 };

// Ticks of the PC timer: 1,193,180 Hz / 65,536 = 18.2065 per second.
inline constexpr double kTicksPerSecond = 1193180.0 / 65536.0;
inline constexpr std::uint32_t kTimeoutTicks = 18;                      // about 989 ms
inline constexpr std::uint32_t kPauseTicks = 2;                         // about 110 ms
inline constexpr std::uint32_t kHeadLimitTicks = 2 * kTimeoutTicks;     // a head that keeps getting stray bytes
inline constexpr std::uint32_t kDrainLimitTicks = kTimeoutTicks;        // a line that never falls quiet
inline constexpr std::uint32_t kOperationBudgetTicks = 6 * kTimeoutTicks;  // start (or Retry) to the box

// --- Clock
// Where the engine takes its ticks and waits from: the PC timer, or a test's own clock.
struct TickSource {
  std::uint32_t (*now)();  // the tick count
  // Waits until the count reaches until, or (forInput) until input may be waiting on the link:
  // 1 input may be waiting, 0 the tick came, -1 the port has gone away.
  int (*wait)(std::uint32_t until, bool forInput);
};
// Makes the engine use source from now on; nullptr restores the PC timer.
void SetTickSource(const TickSource* source);
// The tick count of the engine's source: PC timer ticks since the program started, by default.
std::uint32_t TickClock();
// Milliseconds until the PC timer reaches tick (0 when it has).
int MillisecondsUntilTick(std::uint32_t tick);
// Makes the PC timer run at another rate from now on, keeping its count (tests shorten time-outs with it).
void SetTickRate(double ticksPerSecond);

// --- Operations
// Starts an operation of a kind above; nested calls belong to the outermost one.
void BeginOperation(int kind);
// Ends what BeginOperation started.
void EndOperation();

// --- Exchanges
// One attempt: the length of the data field (or its unpacked length), or a negative result above
// (kCancelled or kPortLost at once when its operation has already ended at a lost port).
int RunScriptOnce(const SysexScript* script, unsigned char* buffer, int bufferSize);
// Attempts with silent repetitions, then Retry/Cancel boxes; the success result, or kCancelled,
// kExchangeBusy, kBufferTooSmall (nothing sent) or kPortLost.
int RunScript(const SysexScript* script, unsigned char* buffer, int bufferSize);
// True while an exchange is in progress (also while its boxes are shown).
bool ExchangeBusy();

// --- Helpers
// Unpacks a 0xFF-terminated 7-bit packed field in place (within size bytes); the unpacked count.
int UnpackSevenBit(unsigned char* buffer, int size);
// Waits until the link has been quiet for two ticks (at most kDrainLimitTicks, and the budget).
void DrainInput();
// Waits two ticks.
void ShortPause();
