// link/engine.h - the SysEx exchange engine: runs one request/reply script over the byte link,
// matches the reply under time-outs, repeats failed attempts and asks the user to retry.
//
// A script (SysexScript) is a byte string in five parts; 0xFF ends each variable-length part:
//   request bytes, 0xFF          sent in order before any reply is awaited (may be empty)
//   reply head bytes, 0xFF       what the reply must begin with (may be empty)
//   data length, 2 bytes         bytes of the data field as they arrive, low byte first
//   packed flag, 1 byte          non-zero: the field is 7-bit packed and unpacked after reception
//   reply tail bytes, 0xFF       what must follow the data field (may be empty)
// Empty head, length 0 and empty tail make a send-only script: the run yields 0 once it is sent.
// The reply buffer receives the data field and one 0xFF behind it, so it needs length + 1 bytes.
//
// Waits are poll()s on the port with the remaining time, so an exchange costs no processor time
// while the line is quiet. One exchange runs at a time; a run started during another is refused.
#pragma once

#include <cstdint>

using SysexScript = unsigned char;  // scripts are arrays of these, passed by their first byte

// Results of one attempt (RunScriptOnce); 0 or more is success.
enum : int {
  kNoReply = -1,          // time-out in the head with no stray byte, or the port has gone away
  kDataTimeout = -2,      // time-out inside the data field
  kTailTimeout = -3,      // time-out inside the tail
  kOverrun = -4,          // the serial port reported a hardware overrun while waiting
  kHeadMismatch = -5,     // time-out (or the head's time limit) after bytes that did not match
  kExchangeBusy = -6,     // another exchange is in progress; nothing was sent
  kBufferTooSmall = -7,   // the reply's data field would not fit the buffer; nothing was sent
  kTailMismatch = -10,    // a received byte differed from the tail
  kBadData = -11,         // a data byte of 0x80 or more, or a packed field that unpacked short
};

// Ticks of the PC timer: 1,193,180 Hz / 65,536 = 18.2065 per second.
inline constexpr double kTicksPerSecond = 1193180.0 / 65536.0;
inline constexpr std::uint32_t kTimeoutTicks = 18;  // about 989 ms
inline constexpr std::uint32_t kPauseTicks = 2;     // about 110 ms
// A head that keeps receiving bytes without ever matching gives up after this many ticks.
inline constexpr std::uint32_t kHeadLimitTicks = 4 * kTimeoutTicks;

// --- Clock
// Ticks since the program started, from the monotonic clock.
std::uint32_t TickClock();
// Milliseconds until TickClock reaches tick (0 when it has).
int MillisecondsUntilTick(std::uint32_t tick);
// Makes the clock run at another rate from now on, keeping its count (tests shorten time-outs with it).
void SetTickRate(double ticksPerSecond);

// --- Exchanges
// One attempt: the length of the data field (or its unpacked length), or a negative result above.
int RunScriptOnce(const SysexScript* script, unsigned char* buffer, int bufferSize);
// Attempts with silent repetitions, then Retry/Cancel boxes; the success result, or negative
// (-1 after Cancel, kExchangeBusy or kBufferTooSmall without any attempt).
int RunScript(const SysexScript* script, unsigned char* buffer, int bufferSize);
// True while an exchange is in progress (also while its boxes are shown).
bool ExchangeBusy();

// --- Helpers
// Unpacks a 0xFF-terminated 7-bit packed field in place (within size bytes); the unpacked count.
int UnpackSevenBit(unsigned char* buffer, int size);
// Waits until the link has been quiet for two ticks (gives up after kHeadLimitTicks).
void DrainInput();
// Waits two ticks.
void ShortPause();
