// The synthesizer emulator's JACK MIDI mode: the same module (tools/emulator/emulator.h: fault
// modes, state, records) on a JACK client with a MIDI input and a MIDI output, speaking plain MIDI.
//
// Replies leave as a MIDI interface delivers them: one event per message, a real-time byte (the
// active-sensing fault) as an event of its own that splits a System Exclusive message into pieces,
// a stray byte as an event of its own. A reply whose tail byte the bad-tail fault replaced still
// ends in F7 on this link, since a MIDI message must end; the wrong byte stands before it. With
// the real-pace fault, each message leaves once its bytes have had their time on a 31250-baud cable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

using MidiEvents = std::vector<std::vector<unsigned char>>;

// --- Life cycle
// Opens the client (by default "05RW-emulator") on the JACK server of $JACK_DEFAULT_SERVER (no
// server is started) and resets the module; 0, or -1 when no server answers. JACK names a client's
// socket after the client alone: test programs running at once on servers of their own pass names
// of their own.
int StartJackEmulator(const std::string& clientName = "05RW-emulator");
// Closes the client.
void StopJackEmulator();
// Full names of its ports: where the program sends to, and where the program listens.
std::string JackEmulatorInputPort();
std::string JackEmulatorOutputPort();

// --- Test hooks
// Sends events exactly as given, after whatever is already waiting to leave.
void JackEmulatorSend(const MidiEvents& events);
// The next reply leaves first cut after keep bytes (no F7), then whole.
void JackEmulatorCutNextReply(size_t keep);
// The next reply leaves behind these events, in the same period.
void JackEmulatorPrecedeNextReply(const MidiEvents& events);
// Every event received so far, as it arrived.
MidiEvents JackEmulatorReceivedEvents();
// Forgets the received events.
void ClearJackEmulatorReceived();
// Splits a reply the way this link delivers it (see above); badTail closes an open message with F7.
MidiEvents SplitIntoEvents(const std::vector<unsigned char>& bytes, bool badTail);
