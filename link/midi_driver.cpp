// The MIDI driver transport: opening and closing, the input buffers and their notifications, the
// input ring, waiting for input, and the writer that assembles outgoing messages.
#include "link/midi_driver.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "link/midi_ring.h"
#include "platform/midi.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace {

constexpr const char* kOpenTitle = "05R/W Midi interface";
constexpr const char* kWriteTitle = "MIDI error";
constexpr const char* kRelayCaption = "midiWindow";
constexpr const char* kOverlongText = "System Exclusive message longer than 1000 bytes: it was not sent.";
constexpr int kSysexStart = 0xF0;
constexpr int kSysexEnd = 0xF7;
constexpr int kShortMax = 3;
constexpr unsigned char kTimingClock = 0xF8;
constexpr unsigned char kActiveSensing = 0xFE;

// One input buffer. The device thread fills it and sets filled; the GUI thread empties it and
// clears filled. Neither touches it while the other owns it.
struct InputBuffer {
  std::atomic<bool> filled{false};
  int recorded = 0;
  unsigned char data[kMidiBufferBytes];
};

struct InputDevice {
  std::uint32_t generation = 0;
  int port = -1;
  VxmRelayFn relay = nullptr;  // copied here so the device thread reads nothing global
  int relayNumber = 0;
  InputBuffer buffers[kMidiInputBuffers];
  int next = 0;       // device thread: the buffer a message goes into next
  bool gone = false;  // GUI thread: the device has said it went away
};

struct OutputDevice {
  std::uint32_t generation = 0;
  int port = -1;
  bool goneReported = false;  // the box for an output that went away has been shown
  unsigned char block[kMidiBufferBytes];  // the System Exclusive message being collected
};

// The writer's message in progress.
struct Assembly {
  int count = 0;          // bytes collected, 0 = none in progress
  bool sysex = false;
  bool skipping = false;  // an overlong System Exclusive message is being skipped to its end
  int expected = 0;       // length of the short message in progress
  unsigned char bytes[kShortMax];
};

struct Library {
  VxmSetupFn setup = nullptr;
  VxmRelayFn relay = nullptr;
  VxmOutputFn output = nullptr;
};

Library g_lib;
Window g_relayWindow = 0;
int g_relayNumber = 0;
std::unique_ptr<InputDevice> g_in;
std::unique_ptr<OutputDevice> g_out;
MidiRing g_ring;
Assembly g_asm;
std::uint32_t g_generation = 0;  // the last generation given; never reused
std::atomic<unsigned> g_received{0};
std::atomic<unsigned> g_dropped{0};
unsigned g_droppedSeen = 0;
unsigned g_sendsDone = 0;
unsigned g_stale = 0;

// --- Device thread -----------------------------------------------------------------------------

void Relay(InputDevice& d, unsigned msg, intptr_t parameter) { d.relay(d.relayNumber, msg, d.generation, parameter); }

void Drop(InputDevice& d) {
  g_dropped.fetch_add(1);
  Relay(d, MM_MIM_ERROR, kMidiInputLost);  // wakes an exchange that waits, so it sees the overrun
}

bool IsFiltered(unsigned char byte) { return byte == kTimingClock || byte == kActiveSensing; }

// Copies one message and announces it; never waits for the GUI thread.
void OnInput(void* user, int event, const unsigned char* bytes, size_t count) {
  InputDevice& d = *static_cast<InputDevice*>(user);
  g_received.fetch_add(1);
  if (event == kMidiGone) return Relay(d, MM_MIM_ERROR, kMidiInputGone);
  if (event != kMidiMessage || count == 0) return Drop(d);
  if (count <= kShortMax && bytes[0] != kSysexStart) {
    uintptr_t packed = count << 24;
    for (size_t i = 0; i < count; ++i) packed |= uintptr_t(bytes[i]) << (8 * i);
    return Relay(d, MM_MIM_DATA, static_cast<intptr_t>(packed));
  }
  // RtMidi's JACK back end keeps real-time bytes that fall inside a System Exclusive message; the
  // transport takes no timing clock and no active sensing, so they go here.
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) kept += !IsFiltered(bytes[i]);
  // Buffers come back in the order they were handed out, so the free ones follow d.next.
  size_t pieces = (kept + kMidiBufferBytes - 1) / kMidiBufferBytes;
  if (pieces == 0) return;
  if (pieces > kMidiInputBuffers) return Drop(d);
  for (size_t k = 0; k < pieces; ++k)
    if (d.buffers[(d.next + k) % kMidiInputBuffers].filled.load(std::memory_order_acquire)) return Drop(d);
  size_t from = 0;
  for (size_t k = 0; k < pieces; ++k) {
    InputBuffer& b = d.buffers[d.next];
    int n = 0;
    for (; from < count && n < kMidiBufferBytes; ++from)
      if (!IsFiltered(bytes[from])) b.data[n++] = bytes[from];
    b.recorded = n;
    b.filled.store(true, std::memory_order_release);
    Relay(d, MM_MIM_LONGDATA, d.next);
    d.next = (d.next + 1) % kMidiInputBuffers;
  }
}

// --- GUI thread ---------------------------------------------------------------------------------

void DeliverPending() { DeliverPostedMessagesInRange(kMidiFirstNotification, kMidiLastNotification); }

intptr_t RelayProc(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  if (!IsMidiNotification(msg)) return DefWindowProc(w, msg, wparam, lparam);
  HandleMidiNotification(msg, wparam, lparam);
  return 0;
}

bool IsRelayWindow(Window w) { return IsWindow(w) && GetWindowText(w) == kRelayCaption; }

int OpenFailed(int result, const char* text, const std::string& why) {
  ShowMessageBox(0, text + why, kOpenTitle, MB_OK | MB_ICONEXCLAMATION);
  return result;
}

// Binds the callback library's exports, once; false with the reason when it cannot be used.
bool BindLibrary(std::string* why) {
  if (g_lib.setup) return true;
  void* library = LoadSharedLibrary(ProgramDirectory() + kVxmLibraryFile, why);
  if (!library) return false;
  Library lib;
  lib.setup = reinterpret_cast<VxmSetupFn>(SharedLibrarySymbol(library, kVxmSetupName));
  lib.relay = reinterpret_cast<VxmRelayFn>(SharedLibrarySymbol(library, kVxmRelayName));
  lib.output = reinterpret_cast<VxmOutputFn>(SharedLibrarySymbol(library, kVxmOutputName));
  if (!lib.setup || !lib.relay || !lib.output) {
    *why = std::string(kVxmLibraryFile) + " does not export " + kVxmSetupName + ", " + kVxmRelayName + " and " +
           kVxmOutputName + ".";
    return false;
  }
  g_lib = lib;
  return true;
}

// Sends one whole message; 0, or -1 after the box (shown once for an output that went away).
int Send(const unsigned char* bytes, int count, const char* failure) {
  if (MidiSend(g_out->port, bytes, static_cast<size_t>(count), nullptr) == 0) return 0;
  if (MidiPortGone(g_out->port) && std::exchange(g_out->goneReported, true)) return -1;
  ShowMessageBox(0, failure, kWriteTitle, MB_OK);
  return -1;
}

int SendShort() { return Send(g_asm.bytes, g_asm.expected, "Error sending short message"); }

int SendLong(int count) {
  if (Send(g_out->block, count, "Error sending full buffer") < 0) return -1;
  g_lib.output(g_out->generation, MM_MOM_DONE, 0, 0, 0);
  return 0;
}

int MessageLength(int status) {
  int high = status >> 4;
  return high == 0xC || high == 0xD ? 2 : high == 0xF ? 1 : 3;
}

}  // namespace

int OpenMidiDriver(int, int) {
  CloseMidiDriver();
  std::string why;
  if (!BindLibrary(&why)) return OpenFailed(kMidiInputFailed, "Error opening midi input device:\n", why);
  if (!IsRelayWindow(g_relayWindow))
    g_relayWindow = CreateCustomWindow({"MidiRelay", kRelayCaption, 0, 0, 0, 0, 0, 0, 0, RelayProc, kNullBrush});
  g_relayNumber = g_lib.setup(g_relayWindow, PostMessage);

  std::string inName, outName;
  int chosen = ChooseMidiPorts(&inName, &outName, &why);
  if (chosen == kMidiInputFailed) return OpenFailed(kMidiInputFailed, "Error opening midi input device:\n", why);
  auto in = std::make_unique<InputDevice>();
  in->generation = ++g_generation;
  in->relay = g_lib.relay;
  in->relayNumber = g_relayNumber;
  std::string inWhy;
  in->port = MidiOpenInput(inName, OnInput, in.get(), &inWhy);
  if (in->port < 0) return OpenFailed(kMidiInputFailed, "Error opening midi input device:\n", inWhy);
  g_in = std::move(in);

  if (chosen == kMidiOutputFailed) return OpenFailed(kMidiOutputFailed, "Error opening midi output device:\n", why);
  auto out = std::make_unique<OutputDevice>();
  out->generation = ++g_generation;
  out->port = MidiOpenOutput(outName, &why);
  if (out->port < 0) return OpenFailed(kMidiOutputFailed, "Error opening midi output device:\n", why);
  g_out = std::move(out);
  return 0;
}

int CloseMidiDriver() {
  // Each resource on its own; a port is closed (its thread ended) before its buffers go.
  if (g_in) MidiClose(g_in->port);
  g_in.reset();
  if (g_out) MidiClose(g_out->port);
  g_out.reset();
  MidiRingClear(g_ring);
  g_asm = Assembly{};
  return 0;
}

int HandleMidiNotification(unsigned message, uintptr_t device, intptr_t parameter) {
  if (!IsMidiNotification(message)) return 0;
  bool forOutput = message == MM_MOM_DONE;
  std::uint32_t current = forOutput ? (g_out ? g_out->generation : 0) : (g_in ? g_in->generation : 0);
  if (current == 0 || device != current) {
    ++g_stale;
    return 0;
  }
  switch (message) {
    case MM_MIM_DATA:
      for (int i = 0; i < int(uintptr_t(parameter) >> 24 & 0xFF) && i < kShortMax; ++i)
        MidiRingPut(g_ring, static_cast<unsigned char>(uintptr_t(parameter) >> (8 * i)));
      return 1;
    case MM_MIM_LONGDATA:
    case MM_MIM_LONGERROR: {
      if (parameter < 0 || parameter >= kMidiInputBuffers) return 0;
      InputBuffer& b = g_in->buffers[parameter];
      for (int i = 0; i < b.recorded; ++i) MidiRingPut(g_ring, b.data[i]);
      b.filled.store(false, std::memory_order_release);
      return 1;
    }
    case MM_MIM_ERROR:
      if (parameter == kMidiInputGone) g_in->gone = true;
      return 1;
    default:  // MM_MOM_DONE
      ++g_sendsDone;
      return 1;
  }
}

int MidiDriverWriteByte(int byte) {
  byte &= 0xFF;
  if (!g_out) return 0;
  Assembly& a = g_asm;
  if (a.skipping) {
    a.skipping = byte != kSysexEnd;
    return -1;
  }
  if (a.count == 0) {
    if (byte < 0x80) return 0;  // a data byte outside any message
    a.sysex = byte == kSysexStart;
    if (a.sysex) {
      g_out->block[0] = static_cast<unsigned char>(byte);
      a.count = 1;
      return 0;
    }
    a.expected = MessageLength(byte);
    a.bytes[0] = static_cast<unsigned char>(byte);
    a.count = 1;
    if (a.expected > 1) return 0;
    a.count = 0;
    return SendShort();
  }
  if (a.sysex) {
    if (a.count == kMidiBufferBytes) {  // it would not fit: dropped whole, nothing written past the block
      a.count = 0;
      a.skipping = byte != kSysexEnd;
      ShowMessageBox(0, kOverlongText, kWriteTitle, MB_OK);
      return -1;
    }
    g_out->block[a.count++] = static_cast<unsigned char>(byte);
    if (byte != kSysexEnd) return 0;
    int n = a.count;
    a.count = 0;
    return SendLong(n);
  }
  a.bytes[a.count++] = static_cast<unsigned char>(byte);
  if (a.count < a.expected) return 0;
  a.count = 0;
  return SendShort();
}

int MidiInputReadByte() {
  if (MidiRingCount(g_ring) == 0) DeliverPending();
  return MidiRingTake(g_ring);
}

void MidiInputClear() {
  DeliverPending();
  MidiRingClear(g_ring);
  g_droppedSeen = g_dropped.load();  // what was lost before now belongs to no exchange
}

int MidiDriverError() {
  unsigned dropped = g_dropped.load();
  if (dropped == g_droppedSeen) return 0;
  g_droppedSeen = dropped;
  return 2;
}

int MidiWaitInput(int timeoutMs) {
  if (MidiRingCount(g_ring) > 0) return 1;
  DeliverPending();
  if (MidiRingCount(g_ring) > 0) return 1;
  if (!g_in) {
    if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return 0;
  }
  if (g_in->gone) return -1;
  // The next read delivers what woke the wait.
  return WaitForPostedMessage(kMidiFirstNotification, kMidiLastNotification, timeoutMs) ? 1 : 0;
}

MidiDriverCounts MidiDriverCountsNow() { return {g_received.load(), g_dropped.load(), g_sendsDone, g_stale}; }

int MidiRelayWindow() { return g_relayWindow; }

std::string MidiCallbackLibraryFile() {
  return g_lib.setup ? SharedLibraryFile(reinterpret_cast<const void*>(g_lib.setup)) : "";
}
