// The byte link: transport switch, serial framing, active-sensing filter and a small input buffer.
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
int g_serial = -1;  // platform serial handle, negative when no serial port is open
int g_openError = 0;  // errno of the last failed serial open

// Bytes read from the device and not yet taken; one device read may bring several.
unsigned char g_input[256];
int g_inputHead = 0;
int g_inputTail = 0;

bool UsingMidiDriver() { return g_transport == kPortMidiDriver; }

}  // namespace

const char* SynthPortDevice(int port) {
  static const char* const kDefaults[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
  static const char* const kVariables[] = {"QUAVELLE_COM1", "QUAVELLE_COM2", "QUAVELLE_COM3", "QUAVELLE_COM4"};
  if (port < kPortCom1 || port > kPortCom4) return "";
  const char* set = std::getenv(kVariables[port - 1]);
  return set && *set ? set : kDefaults[port - 1];
}

int SynthPortOpenError() { return g_openError; }

int OpenSynthPort(int port, int inputDevice, int outputDevice) {
  // A serial port still open would hold its lock against this very open.
  SerialClose(g_serial);
  g_serial = -1;
  g_inputHead = g_inputTail = 0;
  g_transport = port;
  g_openError = 0;
  if (port == kPortMidiDriver) {
    OpenMidiDriver(inputDevice, outputDevice);  // reports its own failures
    return 0;
  }
  if (port < kPortCom1 || port > kPortCom4) {
    g_openError = ENODEV;
    return -1;
  }
  int error = 0;
  int handle = SerialOpen(SynthPortDevice(port), &error);
  g_openError = handle < 0 ? error : 0;
  if (handle == kSerialBadState) {
    char text[80];
    std::snprintf(text, sizeof text, "Error detected in %s.\nError value: %d", "SetCommState", error);
    ShowMessageBox(0, text, "Quavelle - MIDI interface", MB_OK | MB_ICONSTOP);
  }
  if (handle < 0) return -1;
  g_serial = handle;
  return 0;
}

void CloseSynthPort() {
  if (UsingMidiDriver()) {
    CloseMidiDriver();
    return;
  }
  SerialClose(g_serial);
  g_serial = -1;
  g_inputHead = g_inputTail = 0;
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
  if (g_serial < 0) return 0;
  return SerialWrite(g_serial, line, n, kWriteTimeoutMs) < 0 ? -1 : 0;
}

int SynthReadByte() {
  if (UsingMidiDriver()) return MidiInputReadByte();
  if (g_serial < 0) return -1;
  for (;;) {
    if (g_inputHead == g_inputTail) {
      int n = SerialRead(g_serial, g_input, sizeof g_input);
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
  if (UsingMidiDriver()) return MidiDriverError();
  if (g_serial < 0) return 0;
  return static_cast<int>(SerialTakeErrors(g_serial));
}

int SynthWaitInput(int timeoutMs) {
  if (UsingMidiDriver()) return MidiWaitInput(timeoutMs);
  if (g_inputHead != g_inputTail) return 1;
  if (g_serial < 0) {
    if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return 0;
  }
  return SerialWaitReadable(g_serial, timeoutMs);
}
