// link/midi_ring.h - the MIDI driver transport's input queue: a ring of 4000 bytes.
//
// Filled and read on the GUI thread only. It holds at most 3999 bytes: a byte put into a full
// ring pushes out the oldest one, so the newest input always survives.
#pragma once

inline constexpr int kMidiRingBytes = 4000;

struct MidiRing {
  unsigned char bytes[kMidiRingBytes];
  int read = 0;   // next byte to take
  int write = 0;  // next place to fill; equal to read when empty
};

// Adds a byte at the end, losing the oldest when the ring is full.
void MidiRingPut(MidiRing& ring, unsigned char byte);
// Takes the oldest byte; -1 when the ring is empty.
int MidiRingTake(MidiRing& ring);
// Empties the ring.
void MidiRingClear(MidiRing& ring);
// Number of bytes waiting.
int MidiRingCount(const MidiRing& ring);
