// Special > Port: the Options dialog and the reopening of the transport.
#include <cerrno>
#include <cstring>

#include "app/settings.h"
#include "app/shell.h"
#include "link/bankrun.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/msgbox.h"
#include "platform/serial.h"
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
  CheckButton(w, kIdBackupBeforeWrite, BackupBeforeWrite);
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
  BackupBeforeWrite = IsButtonChecked(w, kIdBackupBeforeWrite) != 0;
  return 1;
}

int ChosenPort() { return g_chosenPort; }

// The newly chosen port is asked for the module's versions at once, so the About box shows them
// without a restart.
int ChoosePort() {
  if (RunDialog(0, kDlgOptions) != 0) return 0;
  SynthPort = int16_t(g_chosenPort);
  CloseSynthPort();
  if (OpenSynthPort(SynthPort, MidiInputDevice, MidiOutputDevice) < 0) {
    ReportPortOpenFailure();
    return 0;
  }
  QuerySynthVersions();
  return 0;
}

std::string PortOpenFailureText(int port, int error) {
  std::string text =
      "Not able to open COM port. COM port may already be occupied. Check settings in Special|Port menu.";
  const char* device = SynthPortDevice(port);
  if (!*device || error == 0) return text;
  text += "\n";
  text += device;
  text += ": ";
  text += std::strerror(error);
  text += ".";
  if (error == EACCES || error == EPERM) {
    std::string group = SerialDeviceGroup(device);
    if (group.empty()) group = "dialout";
    text += "\nAdding your user to the group " + group + " (sudo usermod -aG " + group +
            " $USER) and logging in again usually helps.";
  }
  return text;
}

void ReportPortOpenFailure() {
  ShowMessageBox(0, PortOpenFailureText(SynthPort, SynthPortOpenError()), kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
}
