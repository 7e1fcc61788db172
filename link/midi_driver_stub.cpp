// The MIDI driver transport while no driver is built in: it cannot be opened.
#include <chrono>
#include <thread>

#include "link/midi_driver.h"
#include "platform/msgbox.h"

int OpenMidiDriver(int, int) {
  ShowMessageBox(0, "Error opening midi input device:\nNo MIDI driver is available.", "05R/W Midi interface",
                 MB_OK | MB_ICONEXCLAMATION);
  return -1;
}

int CloseMidiDriver() { return 0; }

void MidiDriverWriteByte(int) {}

int MidiInputReadByte() { return -1; }

void MidiInputClear() {}

int MidiWaitInput(int timeoutMs) {
  if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  return 0;
}
