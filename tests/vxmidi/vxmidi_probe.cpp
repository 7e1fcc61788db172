// vxmidi_probe: opens the MIDI driver transport as the program does and prints the file its
// callback library came from; exit code 0 when the open succeeded. Run from a copy in a
// directory of its own, it shows where the library is looked for.
#include <cstdio>

#include "link/midi_driver.h"
#include "platform/headless.h"
#include "platform/midi.h"
#include "tests/support/jack_server.h"

int main() {
  InitHeadlessPlatform();
  MidiUseClientNameForTest(UniqueJackName("Quavelle"));
  int r = OpenMidiDriver(0, 0);
  std::printf("%s\n", MidiCallbackLibraryFile().c_str());
  CloseMidiDriver();
  return r == 0 ? 0 : 1;
}
