// link/midi_driver.h - the MIDI driver transport behind port 5 of the byte link.
//
// Outgoing bytes are collected into whole MIDI messages (no running status: a status byte inside
// a message is one of its bytes) and sent; a send is done when it returns, because RtMidi copies
// the message. Each System Exclusive message that went out is announced with MM_MOM_DONE.
//
// Incoming messages are copied on the device's thread into one of four 1000-byte input buffers (a
// longer System Exclusive message into consecutive ones) and announced through libvxmidi.so to a
// relay window of the transport's own, which exists before the main window and has nothing to do
// with the shell's dialogs. HandleMidiNotification, on the GUI thread, moves the bytes into the
// 4000-byte input ring and frees the buffer. A message that finds no free buffer is dropped,
// counted and reported as an overrun (MidiDriverError 2), so the exchange in progress repeats.
// While nobody runs the message loop (an exchange waits, the input is read or flushed), the
// transport delivers the pending notifications itself, and only those.
//
// Every open gives its devices new generation numbers; a notification of an earlier open is
// dropped without touching anything of it. The ports are chosen by name (SetMidiPortChoice), or
// by the start-up rule when no name was chosen:
//   output: the first port whose name contains $QUAVELLE_MIDI_OUT when that is set, else the first
//           port that is neither a through port nor the program's own, else a virtual port "Quavelle";
//   input:  the first port whose name contains $QUAVELLE_MIDI_IN when that is set, else the first
//           port of the output's device (the same client), else the first that is neither a
//           through port nor the program's own, else a virtual port "Quavelle in".
// A variable that names no port fails the open with a box, rather than picking another device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/midi_messages.h"

inline constexpr int kMidiBufferBytes = 1000;  // one input buffer; also the longest message sent
inline constexpr int kMidiInputBuffers = 4;

// Results of OpenMidiDriver, each after its box.
enum : int {
  kMidiInputFailed = -1,   // the callback library or the input port could not be opened
  kMidiOutputFailed = -6,  // the output port could not be opened
};

// Results of PickMidiPort besides a port's index.
enum : int {
  kMidiPickVirtual = -1,  // no port fits: open a virtual port
  kMidiPickMissing = -2,  // the wanted name matches no port
};

// --- Transport
// Closes what is open, then opens the input and the output (the device numbers are not used:
// see SetMidiPortChoice); 0, or a negative result above. What opened before a failure stays open.
int OpenMidiDriver(int inputDevice, int outputDevice);
// Closes the ports (which ends their threads) and then frees their buffers; always 0.
int CloseMidiDriver();

// --- Bytes
// Takes one byte of an outgoing message; 0, or -1 when the message was not sent (reported, except
// when the output has gone away and said so once already). With no output open, bytes go nowhere.
int MidiDriverWriteByte(int byte);
// The next byte of the input ring (pending notifications delivered first when it is empty); -1 when none.
int MidiInputReadByte();
// Discards all received input, also what is still announced and not yet in the ring.
void MidiInputClear();
// 2 when input was dropped since the last call (no free input buffer, or the device lost it), else 0.
int MidiDriverError();
// Waits up to timeoutMs for input: 1 input may be waiting, 0 time-out, -1 the input device has gone away.
int MidiWaitInput(int timeoutMs);

// --- Notifications
// Handles one notification (the relay window's procedure and the shell's dialog procedure call
// it); 1 when it was for a device of the open transport, 0 when it was dropped.
int HandleMidiNotification(unsigned message, uintptr_t device, intptr_t parameter);

// --- Devices
// Ports of the program's choice for later opens ("" = the start-up rule picks that side).
void SetMidiPortChoice(const std::string& input, const std::string& output);
// The ports the next open uses, by the choice or else the start-up rule ("" = a virtual port); 0,
// or kMidiInputFailed / kMidiOutputFailed with the reason when a variable names no port.
int ChooseMidiPorts(std::string* input, std::string* output, std::string* why);
// Starts listing the ports: kind 0 inputs, otherwise outputs; their number (0 when MIDI is unavailable).
int DeviceListBegin(int kind);
// The next port's name, cut to maxChars; 0, or -1 when all were listed.
int DeviceListNext(std::string& name, int maxChars);
// The start-up rule over one side's port names: the index of the port to open, or a result above.
// wanted: the environment variable's text (null or "" = not set); device: the client part of the
// output's port name, for the input ("" = none).
int PickMidiPort(const std::vector<std::string>& names, const char* wanted, const std::string& device);
// The client part of a port name ("synth:midi_in" gives "synth").
std::string MidiPortClient(const std::string& name);

// --- State, for tests and benchmarks
struct MidiDriverCounts {
  unsigned received;   // sink calls of the input devices (messages and problems)
  unsigned dropped;    // messages dropped for want of a free input buffer, and input the device lost
  unsigned sendsDone;  // MM_MOM_DONE handled for the open output
  unsigned stale;      // notifications dropped because their device was closed
};
MidiDriverCounts MidiDriverCountsNow();
// The port names chosen at the last open, kind 0 input, otherwise output ("" = a virtual port).
std::string MidiDriverPort(int kind);
// The window that receives the notifications, 0 before the first open.
int MidiRelayWindow();
// The file the callback library was loaded from, "" before the first open.
std::string MidiCallbackLibraryFile();
