// The settings file: fifteen signed 16-bit numbers read once at start-up, written at shutdown.
#include "app/settings.h"


#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/filecmds.h"
#include "link/bankrun.h"
#include "link/midi_driver.h"
#include "link/port.h"
#include "platform/msgbox.h"
#include "platform/system.h"

const SettingValues kDefaultSettings = {0, 0, 0, 0, 19, 32, 38, 16, 56, 0, 393, 640, 87, 128, 75};
SettingValues Settings = kDefaultSettings;
int16_t MidiInputDevice = 0;
int16_t MidiOutputDevice = 0;
std::string MidiInputPortName;
std::string MidiOutputPortName;

namespace {
constexpr const char* kSettingsFileName = "05RA.INI";
constexpr const char* kStateFileName = "quavelle.conf";  // beside it: what 05RA.INI has no number for
bool g_writeFailureShown = false;  // a settings file that cannot be written is reported once per run

// Reads one signed decimal number at pos, after whitespace, into value. False when the text there is
// not a number or the number does not fit 16 bits; pos then stays where it was.
bool ReadSettingValue(const std::string& text, size_t& pos, int16_t& value) {
  size_t p = pos;
  while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
  if (p >= text.size()) return false;
  const char* start = text.c_str() + p;
  if (*start != '-' && *start != '+' && !std::isdigit(static_cast<unsigned char>(*start))) return false;
  char* end = nullptr;
  errno = 0;
  long number = std::strtol(start, &end, 10);
  if (end == start || errno == ERANGE) return false;
  if (number < INT16_MIN || number > INT16_MAX) return false;
  value = static_cast<int16_t>(number);
  pos = p + static_cast<size_t>(end - start);
  return true;
}

int ReportWriteFailure(const std::string& path) {
  if (!g_writeFailureShown) {
    g_writeFailureShown = true;
    std::string file = path.empty() ? std::string(kSettingsFileName) : path;
    ShowMessageBox(0, "Not able to write the settings file " + file +
                       ". The port choice and window positions of this session will not be kept.",
                   std::string(kProgramTitle) + " - Settings", MB_OK | MB_ICONEXCLAMATION);
  }
  return -1;
}
}  // namespace

int ParseSettings(const std::string& text, SettingValues& values) {
  size_t pos = 0;
  int count = 0;
  while (count < kSettingCount && ReadSettingValue(text, pos, values[count])) ++count;
  return count;
}

std::string FormatSettings(const SettingValues& values) {
  std::string text;
  for (int i = 0; i < kSettingCount; ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(values[i]);
  }
  return text;
}

std::string SettingsFilePath() {
  std::string dir = SettingsDirectory();
  if (dir.empty()) return "";  // no settings directory could be made
  if (dir.back() != '/') dir += '/';
  return dir + kSettingsFileName;
}

void ResetSettings() {
  Settings = kDefaultSettings;
  MidiInputDevice = 0;
  MidiOutputDevice = 0;
  MidiInputPortName.clear();
  MidiOutputPortName.clear();
  SetMidiPortChoice("", "");
  FileDialogFolder.clear();
  BackupBeforeWrite = true;
  g_writeFailureShown = false;
}

// The settings file and the manuals are a few kilobytes; whatever lies beyond the first megabyte of
// such a file is not read, so a file linked to something endless cannot fill the memory.
int ReadWholeFile(const std::string& path, std::string& text) {
  constexpr std::size_t kSmallFileLimit = 1 << 20;
  int reason = 0;
  return ReadRegularFile(path, kSmallFileLimit, text, &reason) < 0 ? -1 : 0;
}

void ReadSettings() {
  ReadProgramState();
  SetMidiPortChoice(MidiInputPortName, MidiOutputPortName);  // "" leaves that side to the start-up rule
  std::string text;
  if (ReadWholeFile(SettingsFilePath(), text) < 0) {
    WriteSettings();
    return;
  }
  ParseSettings(text, Settings);
  // A port the program does not know counts as none chosen, so the first-run question comes back.
  if (SynthPort < kPortNone || SynthPort > kPortMidiDriver) SynthPort = kPortNone;
}

int WriteSettings() {
  std::string path = SettingsFilePath();
  if (path.empty() || WriteSmallFile(path, FormatSettings(Settings)) != 0) return ReportWriteFailure(path);
  return WriteProgramState();
}

// --- The program's own state beyond the fifteen numbers

namespace {
// One "key=value" line per value; unknown keys are skipped, so older and newer versions share it.
// Columns: key, and the text or the switch it keeps (the other null). A switch reads 1 or 0; any
// other text leaves it as it is. A value at its start-up state (an empty text, a switch on) is
// left out: it reads back as that anyway.
struct StateValue {
  const char* key;
  std::string* text;
  bool* flag;
};
const StateValue kStateValues[] = {
    {"folder", &FileDialogFolder, nullptr},    // where the file dialogs open
    {"midi-in", &MidiInputPortName, nullptr},  // the MIDI ports chosen in the Options dialog
    {"midi-out", &MidiOutputPortName, nullptr},
    {"backup", nullptr, &BackupBeforeWrite},   // each slot is backed up before it is written
};

std::string StateText(const StateValue& v) { return v.text ? *v.text : *v.flag ? "" : "0"; }

void TakeStateText(const StateValue& v, const std::string& text) {
  if (v.text) *v.text = text;
  else if (text == "1" || text == "0") *v.flag = text == "1";
}
}  // namespace

std::string ProgramStatePath() {
  std::string path = SettingsFilePath();
  return path.empty() ? path : path.substr(0, path.rfind('/') + 1) + kStateFileName;
}

std::string FormatProgramState() {
  std::string text;
  for (const StateValue& v : kStateValues)
    if (std::string t = StateText(v); !t.empty() && t.find('\n') == std::string::npos)
      text += std::string(v.key) + "=" + t + "\n";
  return text;
}

void ParseProgramState(const std::string& text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    for (const StateValue& v : kStateValues)
      if (line.compare(0, eq, v.key) == 0 && std::strlen(v.key) == eq) TakeStateText(v, line.substr(eq + 1));
  }
}

void ReadProgramState() {
  std::string text;
  if (ReadWholeFile(ProgramStatePath(), text) == 0) ParseProgramState(text);
}

int WriteProgramState() {
  std::string path = ProgramStatePath();
  if (path.empty() || WriteSmallFile(path, FormatProgramState()) != 0) return ReportWriteFailure(path);
  return 0;
}
