// The byte link: transport switch, serial framing, active-sensing filter, a small input buffer
// and the loss of a port whose device went away.
#include "link/port.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "link/midi_driver.h"
#include "platform/msgbox.h"
#include "platform/serial.h"

int ByteCounter = 0;

namespace {

constexpr int kWriteTimeoutMs = 989;  // a write that finds no room for one exchange time-out: the line is dead
constexpr int kActiveSensing = 0xFE;
constexpr int kEscape = 0xF5;
constexpr int kFill = 0xFF;

int g_transport = kPortNone;
int g_inputDevice = 0;  // the MIDI devices of the last open, for ReopenSynthPort
int g_outputDevice = 0;
int g_serial = -1;  // platform serial handle, negative when no serial port is open
int g_openError = 0;  // errno of the last failed serial open
bool g_lost = false;  // the serial port's device went away and the port has not been opened since
int g_losses = 0;     // losses so far; the current one's number while g_lost
int g_testErrors = 0;  // error bits SynthPortError adds (tests)

// Bytes read from the device and not yet taken; one device read may bring several.
unsigned char g_input[256];
int g_inputHead = 0;
int g_inputTail = 0;

bool UsingMidiDriver() { return g_transport == kPortMidiDriver; }

void CloseSerial() {
  SerialClose(g_serial);
  g_serial = -1;
  g_inputHead = g_inputTail = 0;
}

// A port whose device went away is closed at once: the node is then free for the adapter's return.
bool NoteLoss() {
  if (g_serial < 0 || !SerialBroken(g_serial)) return false;
  CloseSerial();
  g_lost = true;
  ++g_losses;
  return true;
}

}  // namespace

const char* SynthPortDevice(int port) {
  static const char* const kDefaults[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
  static const char* const kVariables[] = {"QUAVELLE_COM1", "QUAVELLE_COM2", "QUAVELLE_COM3", "QUAVELLE_COM4"};
  if (port < kPortCom1 || port > kPortCom4) return "";
  const char* set = std::getenv(kVariables[port - 1]);
  return set && *set ? set : kDefaults[port - 1];
}

int SynthPortOpenError() { return g_openError; }

const char* SynthPortName() { return UsingMidiDriver() ? "MIDI" : SynthPortDevice(g_transport); }

int SynthPortLost() { return g_lost ? g_losses : 0; }

int SynthPortInUse() { return g_transport; }

bool SynthPortIsOpen() { return UsingMidiDriver() || (g_serial >= 0 && !g_lost); }

int OpenSynthPort(int port, int inputDevice, int outputDevice) {
  // A serial port still open would hold its lock against this very open.
  CloseSerial();
  g_lost = false;
  g_transport = port;
  g_inputDevice = inputDevice;
  g_outputDevice = outputDevice;
  g_openError = 0;
  if (port == kPortMidiDriver) {
    OpenMidiDriver(inputDevice, outputDevice);  // reports its own failures
    return 0;
  }
  if (port < kPortCom1 || port > kPortCom4) {
    g_openError = ENODEV;
    return kPortFailed;
  }
  int error = 0;
  int handle = SerialOpen(SynthPortDevice(port), &error);
  g_openError = handle < 0 ? error : 0;
  if (handle == kSerialBadState) {
    char text[80];
    std::snprintf(text, sizeof text, "Error detected in %s.\nError value: %d", "SetCommState", error);
    ShowMessageBox(0, text, "Quavelle - MIDI interface", MB_OK | MB_ICONSTOP);
  }
  if (handle < 0) return kPortFailed;
  g_serial = handle;
  return 0;
}

int ReopenSynthPort(bool quiet) {
  bool lost = g_lost;
  if (UsingMidiDriver()) {
    // The MIDI driver reports its own failures in boxes, so only the user's Retry reopens it; and
    // OpenSynthPort keeps going whatever the driver says, so the reopen asks the driver itself.
    if (quiet) return kPortFailed;
    CloseMidiDriver();
    g_lost = false;
    if (OpenMidiDriver(g_inputDevice, g_outputDevice) == 0) return 0;
    g_lost = lost;
    g_openError = ENODEV;
    return kPortFailed;
  }
  int r = OpenSynthPort(g_transport, g_inputDevice, g_outputDevice);
  if (r < 0) g_lost = lost;  // still gone: later writes keep failing at once
  return r;
}

void CloseSynthPort() {
  g_lost = false;
  if (UsingMidiDriver()) {
    CloseMidiDriver();
    return;
  }
  CloseSerial();
}

int FrameSerialByte(int byte, int* counter, unsigned char out[3]) {
  int n = 0;
  if (byte == kFill || byte == kEscape) out[n++] = kEscape;
  out[n++] = static_cast<unsigned char>(byte);
  if (++*counter == 4) {
    out[n++] = kFill;
    *counter = 0;
  }
  return n;
}

int SynthWriteByte(int byte) {
  if (UsingMidiDriver()) return MidiDriverWriteByte(byte);
  unsigned char line[3];
  int n = FrameSerialByte(byte & 0xFF, &ByteCounter, line);
  if (g_lost) return kPortFailed;
  if (g_serial < 0) return 0;
  if (SerialWrite(g_serial, line, n, kWriteTimeoutMs) >= 0) return 0;
  NoteLoss();  // a failed write marks the port broken
  return kPortFailed;
}

int SynthReadByte() {
  if (UsingMidiDriver()) return MidiInputReadByte();
  if (g_serial < 0) return -1;
  for (;;) {
    if (g_inputHead == g_inputTail) {
      int n = SerialRead(g_serial, g_input, sizeof g_input);
      if (n < 0) NoteLoss();
      if (n <= 0) return -1;
      g_inputHead = 0;
      g_inputTail = n;
    }
    int byte = g_input[g_inputHead++];
    if (byte != kActiveSensing) return byte;
  }
}

void FlushInput() {
  if (UsingMidiDriver()) {
    MidiInputClear();
    return;
  }
  if (g_serial < 0) return;
  SerialTakeErrors(g_serial);
  SerialFlushInput(g_serial);
  g_inputHead = g_inputTail = 0;
}

int SynthPortError() {
  if (UsingMidiDriver()) return MidiDriverError() | g_testErrors;
  if (g_serial < 0) return g_testErrors;
  return static_cast<int>(SerialTakeErrors(g_serial)) | g_testErrors;
}

int SynthWaitInput(int timeoutMs) {
  if (UsingMidiDriver()) {
    // The MIDI devices gone (the JACK server ended): a loss like a pulled serial adapter's.
    int r = MidiWaitInput(timeoutMs);
    if (r < 0 && !g_lost) g_lost = true, ++g_losses;
    return r;
  }
  if (g_inputHead != g_inputTail) return 1;
  if (g_lost) return -1;
  if (g_serial < 0) {
    if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return 0;
  }
  int r = SerialWaitReadable(g_serial, timeoutMs);
  if (r < 0) NoteLoss();
  return r;
}

void SetSynthPortErrorsForTest(int bits) { g_testErrors = bits; }
