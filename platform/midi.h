// platform/midi.h - MIDI ports through RtMidi, on the ALSA sequencer or a JACK server.
//
// The back ends are tried in turn (ALSA, then JACK) and the first that opens is used: RtMidi's own
// choice would give up when ALSA is missing instead of trying JACK. A port is a small handle.
//
// Input arrives on RtMidi's thread (or JACK's), one whole message per call of the port's sink,
// System Exclusive included, timing clock and active sensing left out. The sink also hears when
// input was lost (the back end reported an input error) and when the back end went away (the JACK
// server stopped). Every error RtMidi reports while a port opens fails the open; an error reported
// by a send fails that send. After the JACK server stopped, a port refuses every send at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The two kinds of port.
enum : int { kMidiInput = 0, kMidiOutput = 1 };

// Back ends, in the order they are tried.
enum : int { kMidiNoApi = 0, kMidiAlsa = 1, kMidiJack = 2 };

// What a sink call brings.
enum : int {
  kMidiMessage = 0,  // bytes/count hold one message
  kMidiLost = 1,     // the back end reported lost input (count 0)
  kMidiGone = 2,     // the back end went away: no more input will come (count 0)
};

// Called on the back end's thread; it must only copy and hand on, never block.
using MidiSink = void (*)(void* user, int event, const unsigned char* bytes, size_t count);

// The client name of the program's ports; ports of clients so named (JACK adds "-01" to a
// second one) are the program's own.
inline constexpr const char* kMidiClientName = "Quavelle";
// The names of the program's own ports, also when they are virtual ports others connect to.
inline constexpr const char* kMidiOwnOutputPort = "Quavelle";
inline constexpr const char* kMidiOwnInputPort = "Quavelle in";

// --- Ports of other programs and devices
// Names of the ports that can be opened as kind (inputs: ports that send), in port order, the
// program's own left out; the back end listed, or kMidiNoApi (names empty) when none opens.
int MidiListPorts(int kind, std::vector<std::string>& names);
// True for a port of the program's own client.
bool MidiIsOwnPort(const std::string& name);
// True for a port that only passes on what others send it (ALSA's "Midi Through").
bool MidiIsThroughPort(const std::string& name);

// --- Opening and closing
// Opens an input connected to the port named port ("" = a virtual input "Quavelle in" that others
// connect to); a handle, or -1 with the reason in *error. The sink may run before this returns.
int MidiOpenInput(const std::string& port, MidiSink sink, void* user, std::string* error);
// Opens an output connected to the port named port ("" = a virtual output "Quavelle"); a handle,
// or -1 with the reason in *error.
int MidiOpenOutput(const std::string& port, std::string* error);
// Closes a port. Its RtMidi object is deleted first, which ends its threads: once this returns,
// the sink is never called again. An invalid handle is ignored.
void MidiClose(int handle);

// --- Using a port
// Sends one whole message (RtMidi copies it); 0, or -1 with the reason in *error.
int MidiSend(int handle, const unsigned char* bytes, size_t count, std::string* error);
// True once the port's back end has gone away (the JACK server stopped).
bool MidiPortGone(int handle);
// The back end of an open port, kMidiNoApi for an invalid handle.
int MidiPortApi(int handle);

// --- Tests
// The back ends to try, in order (empty = ALSA, then JACK).
void MidiUseApisForTest(const std::vector<int>& apis);
// Another client name ("" = kMidiClientName). JACK names a client's socket after the client alone,
// so test programs that run at once on servers of their own need names of their own.
void MidiUseClientNameForTest(const std::string& name);
