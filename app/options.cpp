// Special > Port: the Options dialog and the reopening of the transport.
#include "app/settings.h"
#include "app/shell.h"
#include "link/port.h"
#include "platform/msgbox.h"
#include "resources/resources.h"

namespace {
int g_chosenPort = kPortNone;  // the port of the last accepted Options dialog
}

void InitOptionsDialog() {
  Window w = CurrentDialogWindow;
  CheckRadioButton(w, kIdCom1, kIdMidiDriver, SynthPort + 100);
  // The MIDI driver's device lists stay empty until the driver can list its devices.
  ListReset(w, kIdMidiInList);
  ListReset(w, kIdMidiOutList);
  ListSetSelection(w, kIdMidiInList, MidiInputDevice);
  ListSetSelection(w, kIdMidiOutList, MidiOutputDevice);
}

int AcceptOptionsDialog() {
  Window w = CurrentDialogWindow;
  g_chosenPort = kPortMidiDriver;
  for (int id = kIdCom1; id <= kIdCom4; ++id)
    if (IsButtonChecked(w, id)) {
      g_chosenPort = id - 100;
      break;
    }
  MidiInputDevice = int16_t(ListGetSelection(w, kIdMidiInList));
  MidiOutputDevice = int16_t(ListGetSelection(w, kIdMidiOutList));
  return 1;
}

int ChosenPort() { return g_chosenPort; }

int ChoosePort() {
  if (RunDialog(0, kDlgOptions) != 0) return 0;
  SynthPort = int16_t(g_chosenPort);
  CloseSynthPort();
  if (OpenSynthPort(SynthPort, MidiInputDevice, MidiOutputDevice) < 0) ReportPortOpenFailure();
  return 0;
}

void ReportPortOpenFailure() {
  ShowMessageBox("Not able to open COM port. COM port may already be occupied. Check settings in Special|Port menu.",
                 kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
}
