// The input ring of the MIDI driver transport.
#include "link/midi_ring.h"

namespace {
// Queues bytes between two indexes that wrap from 3999 to 0: putting advances write, taking
// advances read.
int Next(int index) { return index + 1 == kMidiRingBytes ? 0 : index + 1; }
}  // namespace

void MidiRingPut(MidiRing& ring, unsigned char byte) {
  ring.bytes[ring.write] = byte;
  ring.write = Next(ring.write);
  // Indexes that meet after a put would read as empty, so the oldest byte is given up.
  if (ring.write == ring.read) ring.read = Next(ring.read);
}

int MidiRingTake(MidiRing& ring) {
  if (ring.read == ring.write) return -1;
  int byte = ring.bytes[ring.read];
  ring.read = Next(ring.read);
  return byte;
}

void MidiRingClear(MidiRing& ring) { ring.read = ring.write; }

int MidiRingCount(const MidiRing& ring) {
  int n = ring.write - ring.read;
  // After write has wrapped the difference is negative: write 2 and read 3998 give -3996, so 4.
  return n < 0 ? n + kMidiRingBytes : n;
}
