// The MIDI driver's ports: the start-up rule, the program's choice and the device lists.
#include <cstdlib>

#include "link/midi_driver.h"
#include "platform/midi.h"

namespace {

// Settles which MIDI port each side uses and hands out the names of the ports present. Choose
// takes a set choice first, and otherwise lists the ports and leaves the pick to PickMidiPort.
// ChooseMidiPorts runs it for the output, then for the input, and keeps the outcome in g_opened
// for MidiDriverPort. The device list calls share one list and one position, so DeviceListBegin
// comes before DeviceListNext, and a second listing restarts the first.
std::string g_choice[2];  // by kind: input, output
std::string g_opened[2];
std::vector<std::string> g_list;
size_t g_listNext = 0;

constexpr const char* kWantedVariable[2] = {"QUAVELLE_MIDI_IN", "QUAVELLE_MIDI_OUT"};

bool Ordinary(const std::string& name) { return !MidiIsThroughPort(name) && !MidiIsOwnPort(name); }

// One side's port by the choice or the rule; false with the reason when the variable names none.
bool Choose(int kind, const std::string& device, std::string* name, std::string* why) {
  // A set choice is taken as it stands, without a look at the ports present.
  if (!g_choice[kind].empty()) {
    *name = g_choice[kind];
    return true;
  }
  std::vector<std::string> names;
  MidiListPorts(kind, names);
  const char* wanted = std::getenv(kWantedVariable[kind]);
  int pick = PickMidiPort(names, wanted, device);
  if (pick == kMidiPickMissing) {
    *why = std::string("No MIDI port matches ") + kWantedVariable[kind] + "=" + wanted + ".";
    return false;
  }
  *name = pick < 0 ? "" : names[static_cast<size_t>(pick)];
  return true;
}

}  // namespace

std::string MidiPortClient(const std::string& name) { return name.substr(0, name.find(':')); }

int PickMidiPort(const std::vector<std::string>& names, const char* wanted, const std::string& device) {
  int n = static_cast<int>(names.size());
  if (wanted && *wanted) {
    // The first name containing the text wins; through ports and own ports count here, unlike in
    // the searches below.
    for (int i = 0; i < n; ++i)
      if (names[i].find(wanted) != std::string::npos) return i;
    return kMidiPickMissing;
  }
  if (!device.empty())
    for (int i = 0; i < n; ++i)
      if (Ordinary(names[i]) && MidiPortClient(names[i]) == device) return i;
  for (int i = 0; i < n; ++i)
    if (Ordinary(names[i])) return i;
  return kMidiPickVirtual;
}

void SetMidiPortChoice(const std::string& input, const std::string& output) {
  g_choice[kMidiInput] = input;
  g_choice[kMidiOutput] = output;
}

int ChooseMidiPorts(std::string* input, std::string* output, std::string* why) {
  g_opened[kMidiInput].clear();
  g_opened[kMidiOutput].clear();
  // The output first: the input follows the output's device when nothing else decides.
  bool outputKnown = Choose(kMidiOutput, "", output, why);
  // With no output settled the device is empty, and the input falls to its own rule. If the input
  // fails too, its reason replaces the output's and kMidiInputFailed is returned.
  std::string device = outputKnown && !output->empty() ? MidiPortClient(*output) : "";
  if (!Choose(kMidiInput, device, input, why)) return kMidiInputFailed;
  g_opened[kMidiInput] = *input;
  if (!outputKnown) return kMidiOutputFailed;
  g_opened[kMidiOutput] = *output;
  return 0;
}

std::string MidiDriverPort(int kind) { return g_opened[kind == kMidiInput ? kMidiInput : kMidiOutput]; }

int DeviceListBegin(int kind) {
  MidiListPorts(kind == 0 ? kMidiInput : kMidiOutput, g_list);
  g_listNext = 0;
  return static_cast<int>(g_list.size());
}

int DeviceListNext(std::string& name, int maxChars) {
  if (g_listNext >= g_list.size()) return -1;
  // A negative limit gives an empty name, and the position still moves on.
  name = g_list[g_listNext++].substr(0, maxChars < 0 ? 0 : static_cast<size_t>(maxChars));
  return 0;
}
