// Special > Port: the Options dialog and the reopening of the transport.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/shell.h"
#include "link/bankrun.h"
#include "link/midi_driver.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/msgbox.h"
#include "platform/serial.h"
#include "resources/ids.h"

namespace {
int g_chosenPort = kPortNone;  // the port of the last accepted Options dialog
// Longer than any ALSA or JACK port name: a name cut short would name no port to open.
constexpr int kPortNameChars = 320;

// The radio button of each port; a port without a row (none chosen) checks no button.
struct PortButton {
  int port;
  int id;
};
constexpr PortButton kPortButtons[] = {
    {1, kIdCom1}, {2, kIdCom2}, {3, kIdCom3}, {4, kIdCom4}, {kPortMidiDriver, kIdMidiDriver},
};

// The two MIDI port lists, by kind, as DeviceListBegin and MidiDriverPort count them.
enum : int { kInputs = 0, kOutputs = 1 };
struct PortList {
  int id;
  std::string* chosen;  // the name kept in the settings, "" = the start-up rule's
};
const PortList kPortLists[] = {{kIdMidiInList, &MidiInputPortName}, {kIdMidiOutList, &MidiOutputPortName}};
std::string g_shown[2];   // the name each list showed selected when the dialog opened
std::string g_picked[2];  // the names the last accepted dialog chose

// The ports in the order the transport lists them, the program's own left out.
std::vector<std::string> PortNames(int kind) {
  std::vector<std::string> names;
  DeviceListBegin(kind);
  std::string name;
  while (DeviceListNext(name, kPortNameChars) == 0) names.push_back(name);
  return names;
}

// Shows the chosen port selected; without a choice, the port the open MIDI driver uses.
void FillPortList(Window w, int kind) {
  const PortList& list = kPortLists[kind];
  ListSetRows(w, list.id, PortNames(kind));
  std::string shown = *list.chosen;
  if (shown.empty() && SynthPortInUse() == kPortMidiDriver) shown = MidiDriverPort(kind);
  int row = shown.empty() ? -1 : ListFindExact(w, list.id, shown);
  ListSetSelection(w, list.id, row);
  g_shown[kind] = row < 0 ? std::string() : shown;
}

// A list the user left as it opened keeps its choice, the start-up rule included; a row picked
// there becomes the choice.
std::string PickedPort(Window w, int kind) {
  const PortList& list = kPortLists[kind];
  int row = ListGetSelection(w, list.id);
  std::string picked = row < 0 ? std::string() : ListGetText(w, list.id, row);
  return row < 0 || picked == g_shown[kind] ? *list.chosen : picked;
}
}  // namespace

void InitOptionsDialog(Window w) {
  int checked = 0;
  for (const PortButton& b : kPortButtons)
    if (b.port == SynthPort) checked = b.id;
  CheckRadioButton(w, kIdCom1, kIdMidiDriver, checked);
  FillPortList(w, kInputs);
  FillPortList(w, kOutputs);
  CheckButton(w, kIdBackupBeforeWrite, BackupBeforeWrite);
}

// The first checked COM button wins; none checked is the MIDI driver.
int AcceptOptionsDialog(Window w) {
  g_chosenPort = kPortMidiDriver;
  for (const PortButton& b : kPortButtons)
    if (b.port != kPortMidiDriver && IsButtonChecked(w, b.id)) {
      g_chosenPort = b.port;
      break;
    }
  MidiInputDevice = int16_t(ListGetSelection(w, kIdMidiInList));
  MidiOutputDevice = int16_t(ListGetSelection(w, kIdMidiOutList));
  for (int kind : {kInputs, kOutputs}) g_picked[kind] = PickedPort(w, kind);
  BackupBeforeWrite = IsButtonChecked(w, kIdBackupBeforeWrite) != 0;
  return 1;
}

int ChosenPort() { return g_chosenPort; }

// The newly chosen port is asked for the module's versions at once, so the About box shows them
// without a restart. (A note the keyboard played ended as the dialog took the mouse capture.)
int ChoosePort() {
  if (RunDialog(0, kDlgOptions) != 0) return 0;
  SynthPort = int16_t(g_chosenPort);
  MidiInputPortName = g_picked[kInputs];
  MidiOutputPortName = g_picked[kOutputs];
  SetMidiPortChoice(MidiInputPortName, MidiOutputPortName);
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
