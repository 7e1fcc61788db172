// link/midi_driver.h - the MIDI driver transport behind port 5 of the byte link.
//
// Messages assembled from the bytes written, an input queue filled from the driver's
// notifications. Until the driver is built this transport cannot be opened: the open reports
// that in a box, reads find nothing and writes go nowhere.
#pragma once

// Opens the input device and the output; 0, or a negative result after a box.
int OpenMidiDriver(int inputDevice, int outputDevice);
// Closes what OpenMidiDriver opened; 0, or -1 after a box.
int CloseMidiDriver();
// Takes one byte of an outgoing MIDI message.
void MidiDriverWriteByte(int byte);
// The next byte of the input queue, or -1 when it is empty.
int MidiInputReadByte();
// Empties the input queue.
void MidiInputClear();
// Waits up to timeoutMs for input: 1 input may be waiting, 0 time-out.
int MidiWaitInput(int timeoutMs);
