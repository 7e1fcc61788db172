// Special > Port: the Options dialog and the reopening of the transport.
#include "app/settings.h"
#include "app/shell.h"
#include "link/port.h"
#include "platform/msgbox.h"
#include "resources/ids.h"

namespace {
int g_chosenPort = kPortNone;  // the port of the last accepted Options dialog

// The radio button of each port; a port without a row (none chosen) checks no button.
struct PortButton {
  int port;
  int id;
};
constexpr PortButton kPortButtons[] = {
    {1, kIdCom1}, {2, kIdCom2}, {3, kIdCom3}, {4, kIdCom4}, {kPortMidiDriver, kIdMidiDriver},
};
}  // namespace

void InitOptionsDialog(Window w) {
  int checked = 0;
  for (const PortButton& b : kPortButtons)
    if (b.port == SynthPort) checked = b.id;
  CheckRadioButton(w, kIdCom1, kIdMidiDriver, checked);
  // The MIDI driver's device lists stay empty until the driver can list its devices.
  ListReset(w, kIdMidiInList);
  ListReset(w, kIdMidiOutList);
  ListSetSelection(w, kIdMidiInList, MidiInputDevice);
  ListSetSelection(w, kIdMidiOutList, MidiOutputDevice);
}

// The first checked COM button wins; none checked keeps the MIDI driver.
int AcceptOptionsDialog(Window w) {
  g_chosenPort = kPortMidiDriver;
  for (const PortButton& b : kPortButtons)
    if (b.port != kPortMidiDriver && IsButtonChecked(w, b.id)) {
      g_chosenPort = b.port;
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
  ShowMessageBox(0, "Not able to open COM port. COM port may already be occupied. Check settings in Special|Port menu.",
                 kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
}
