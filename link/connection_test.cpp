// Test connection: quiet line, identity round trips, fetches compared and timed, one report.
#include "link/connection_test.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "library/model.h"
#include "link/engine.h"
#include "link/midi_driver.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/msgbox.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Quavelle - Test connection";
constexpr int kGiveUpAfter = 3;  // failures in a row that end the round trips
constexpr int kFetches = 3;      // two compared, the third timed
// At ten bits a byte, one byte takes about 0.26 ms here and 0.32 ms at MIDI's 31250 baud, so 100
// bytes need 26 ms or 32 ms.
constexpr double kSerialByteMs = 10.0 * 1000.0 / 38400.0;  // start bit, eight data bits, stop bit
constexpr double kMidiByteMs = 10.0 * 1000.0 / 31250.0;
constexpr unsigned char kKorg = 0x42;
constexpr unsigned char kFamily05RW = 0x36;
constexpr int kIdentityBytes = 9;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds as a reader takes them in: one decimal below 10, whole numbers above.
std::string Number(double ms) {
  // The limit is 9.95, not 10, because rounding comes after the choice: 9.97 with one decimal
  // would read "10.0", while this way 9.94 gives "9.9" and 9.97 gives "10".
  char text[32];
  std::snprintf(text, sizeof text, ms < 9.95 ? "%.1f" : "%.0f", ms);
  return text;
}
std::string Ms(double ms) { return Number(ms) + " ms"; }

std::string PortText() {
  int port = SynthPortInUse();
  if (port == kPortMidiDriver) {
    auto name = [](int kind) {
      std::string n = MidiDriverPort(kind);
      return n.empty() ? std::string("Quavelle's own port") : n;
    };
    return "MIDI (in: " + name(0) + ", out: " + name(1) + ")";
  }
  if (port >= kPortCom1 && port <= kPortCom4) return "COM" + std::to_string(port) + " (" + SynthPortDevice(port) + ")";
  return "none";
}

// Listens, after the input so far is dropped, until nothing has come for two ticks; false when
// bytes keep coming for a whole time-out. A port that goes away counts as quiet: the requests
// find out.
bool LineFallsQuiet(int* bytes) {
  FlushInput();
  std::uint32_t start = TickClock();
  // start stays fixed and bounds the whole wait, while quietSince moves up with each byte. Both
  // are compared by unsigned difference, which stays right when the tick count wraps.
  std::uint32_t quietSince = start;
  for (;;) {
    std::uint32_t now = TickClock();
    // Quiet is tested before the time-out, so a pause that completes just as the time-out is
    // reached still counts as quiet.
    if (now - quietSince >= kPauseTicks) return true;
    if (now - start >= kTimeoutTicks) return false;
    if (SynthReadByte() >= 0) {
      ++*bytes;
      quietSince = TickClock();
      continue;
    }
    // Sleep no longer than the pause still needs, and never past the time-out, or the last wait
    // could overrun the limit.
    std::uint32_t until = quietSince + kPauseTicks;
    if (until - start > kTimeoutTicks) until = start + kTimeoutTicks;
    if (SynthWaitInput(MillisecondsUntilTick(until)) < 0) return true;
  }
}

// Sends requests one at a time and sorts each result into one counter of r. A good reply resets
// inRow, so scattered failures don't stop the run: a silent line ends after 3 requests, one that
// misses every second request gets all 20.
void RoundTrips(LineReport& r) {
  double total = 0;
  for (int inRow = 0; r.sent < kTestRoundTrips && inRow < kGiveUpAfter;) {
    // The link engine wants room for one byte more than the reply's data, because it puts an end
    // mark behind it.
    unsigned char reply[kIdentityBytes + 1];
    Clock::time_point start = Clock::now();
    int got = QueryIdentityOnce(reply, sizeof reply);
    double ms = MsSince(start);
    ++r.sent;
    // Length, maker and family must all match. A reply of any other kind that still came through
    // whole falls to otherDevice below.
    if (got == kIdentityBytes && reply[0] == kKorg && reply[1] == kFamily05RW) {
      // The first reply must set the minimum, since the field starts at 0 and would win every
      // later comparison. The maximum can start from 0.
      r.fastestMs = r.replies == 0 ? ms : std::min(r.fastestMs, ms);
      r.slowestMs = std::max(r.slowestMs, ms);
      total += ms;
      ++r.replies;
      inRow = 0;
      continue;
    }
    ++inRow;
    if (got >= 0) ++r.otherDevice;
    else if (got == kNoReply) ++r.noReply;
    else if (got == kPortLost || got == kCancelled) {
      ++r.lost;
      break;
    } else ++r.garbled;
  }
  if (r.replies > 0) r.roundTripMs = total / r.replies;
}

// Counts a failed fetch like a failed request.
void CountFetchFailure(LineReport& r, int result) {
  // These are the same counters the round trips use, so a port lost during a fetch makes CauseOf
  // report PortLost even after 20 good replies.
  if (result == kNoReply) ++r.noReply;
  else if (result == kPortLost || result == kCancelled) ++r.lost;
  else ++r.garbled;
}

// All fetches run even when an early one fails, so that the third can still be timed when the
// first two can't be compared. Needs r.serial set beforehand, as it picks the byte time.
void Fetches(LineReport& r) {
  unsigned char images[kFetches][kProgramBufferBytes];
  int results[kFetches];
  double seconds = 0;
  for (int i = 0; i < kFetches; ++i) {
    results[i] = FetchProgramOnce(images[i], kProgramBufferBytes, &seconds);
    if (results[i] == kProgramBytes) ++r.fetches;
    else CountFetchFailure(r, results[i]);
  }
  // Both results are checked before memcmp runs, because the image of a failed fetch may hold
  // unset bytes.
  r.compared = results[0] == kProgramBytes && results[1] == kProgramBytes;
  r.fetchesAgree = r.compared && std::memcmp(images[0], images[1], kProgramBytes) == 0;
  // When the timed fetch fails, fetchMs stays 0, and LineReportText takes that as the sign to
  // leave its line out.
  if (results[kFetches - 1] == kProgramBytes) {
    r.fetchMs = seconds * 1000.0;
    r.wireMs = FetchLineBytes() * (r.serial ? kSerialByteMs : kMidiByteMs);
  }
  // Back to the mode every command leaves the synthesizer in: the current patch sounding.
  if (CurrentPatch.present) SetSynthMode(kModeEdit);
}

// The order decides when several things went wrong. With no good reply, one foreign reply and two
// garbled ones give OtherDevice, since that is tested before Garbled; 20 good replies with two of
// three fetches give SomeLost.
LineCause CauseOf(const LineReport& r) {
  if (r.lost > 0) return LineCause::PortLost;
  if (!r.quiet) return LineCause::Chatter;
  if (r.replies == 0 && r.otherDevice == 0 && r.garbled == 0) return LineCause::NoReply;
  if (r.replies == 0 && r.otherDevice > 0) return LineCause::OtherDevice;
  if (r.garbled > 0 || (r.compared && !r.fetchesAgree)) return LineCause::Garbled;
  if (r.replies < r.sent || r.fetches < kFetches) return LineCause::SomeLost;
  return LineCause::None;
}
}  // namespace

LineReport MeasureLine() {
  LineReport r;
  r.port = PortText();
  r.serial = SynthPortInUse() != kPortMidiDriver;
  // Returning here leaves sent at 0, by which LineReportText knows that a lost port has no figures
  // to show.
  if (!SynthPortIsOpen()) {
    r.cause = SynthPortLost() ? LineCause::PortLost : LineCause::NoPort;
    return r;
  }
  r.quiet = LineFallsQuiet(&r.strayBytes);
  RoundTrips(r);
  // A chattering line is still tried, but without one good identity reply no fetch is attempted.
  // CauseOf comes last because it reads every count.
  if (r.replies > 0) Fetches(r);
  r.cause = CauseOf(r);
  return r;
}

std::string LineCauseText(LineCause cause, bool serial) {
  switch (cause) {
    case LineCause::None: return "The connection works.";
    case LineCause::NoPort: return "No port is open: choose the synthesizer's port with Special > Port.";
    case LineCause::PortLost: return "The port went away: connect the interface again.";
    case LineCause::Chatter: return "The line never goes quiet: another device is sending.";
    case LineCause::NoReply:
      return serial ? "No reply: check the cable, the port and that the module's computer interface is set to PC at "
                      "38400 baud."
                    : "No reply: check both MIDI cables, the MIDI ports and that the module's global channel is 1.";
    case LineCause::OtherDevice: return "Another instrument answers on this port, not a 05R/W.";
    case LineCause::Garbled:
      return serial ? "Replies garbled: another baud rate or a MIDI device on this port."
                    : "Replies garbled: a faulty cable, or another device on these MIDI ports.";
    case LineCause::SomeLost: return "Some requests got no reply: a loose cable, or the module is busy.";
  }
  return "";
}

std::string LineReportText(const LineReport& r) {
  std::string text = "Port: " + r.port + "\n";
  if (r.cause != LineCause::NoPort && !(r.cause == LineCause::PortLost && r.sent == 0)) {
    if (!r.quiet) text += "Bytes that kept coming before the test: " + std::to_string(r.strayBytes) + " in a second\n";
    text += "Replies received: " + std::to_string(r.replies) + " of " + std::to_string(r.sent);
    // With no loss, only three failures in a row can end the round trips short of kTestRoundTrips,
    // so the count alone proves the early stop.
    text += r.sent < kTestRoundTrips && r.lost == 0 ? " (the test stopped after three failures in a row)\n" : "\n";
    if (r.replies > 0)
      text += "Round trip: " + Ms(r.roundTripMs) + " on average (" + Number(r.fastestMs) + " to " + Ms(r.slowestMs) + ")\n";
    if (r.replies == 0) {
      text += "No program was fetched, since no reply came.\n";
    } else {
      if (r.fetchMs > 0)
        text += "Fetch of one program: " + Ms(r.fetchMs) + "; its bytes need " + Ms(r.wireMs) + " on the wire\n";
      if (r.fetches < kFetches) text += "Fetches that brought a program: " + std::to_string(r.fetches) + " of 3\n";
      if (r.compared)
        text += r.fetchesAgree ? "The two fetches of the edit buffer agree.\n" : "The two fetches of the edit buffer differ.\n";
    }
  }
  std::string cause = LineCauseText(r.cause, r.serial);
  // Adds the system's reason when a port is chosen but failed to open; with none chosen, the cause
  // sentence is enough.
  if (r.cause == LineCause::NoPort && SynthPortInUse() != kPortNone && SynthPortOpenError() != 0)
    cause += "\n" + std::string(SynthPortDevice(SynthPortInUse())) + ": " + std::strerror(SynthPortOpenError()) + ".";
  return text + "\n" + cause;
}

int TestConnectionCommand(Window owner) {
  std::string caption = owner ? GetWindowText(owner) : std::string();
  if (owner) SetWindowText(owner, std::string(kProgramTitle) + " - Testing the connection");
  Cursor cursor = SetCursor(kWaitCursor);
  // MeasureLine blocks until the test is over, so the new caption has to be painted first.
  RepaintWindows();
  LineReport report = MeasureLine();
  if (owner) SetWindowText(owner, caption);
  RepaintWindows();
  // What was clicked or typed meanwhile must not run now.
  DiscardPendingInput();
  SetCursor(cursor);
  bool works = report.cause == LineCause::None;
  ShowMessageBox(owner, LineReportText(report), kTitle, MB_OK | (works ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
  return works ? 0 : -1;
}
