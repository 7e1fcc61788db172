// The settings file: fifteen signed 16-bit numbers read once at start-up, written at shutdown.
#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "link/port.h"
#include "platform/msgbox.h"
#include "platform/system.h"

const SettingValues kDefaultSettings = {0, 0, 0, 0, 19, 32, 38, 16, 56, 0, 393, 640, 87, 128, 75};
SettingValues Settings = kDefaultSettings;
int16_t MidiInputDevice = 0;
int16_t MidiOutputDevice = 0;

namespace {
constexpr const char* kSettingsFileName = "05RA.INI";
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
  if (path.empty()) return ReportWriteFailure(path);

  // A settings file that is a symbolic link to a file (kept with the user's other dotfiles) is
  // written where it points, and stays a link; a link to anything else is replaced by a file.
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    if (char* target = realpath(path.c_str(), nullptr)) {
      path = target;
      std::free(target);
    }
  // The new content goes to a temporary file first, so the old file is replaced whole or not at all.
  // The temporary is made new (O_EXCL), so nothing left at its name is ever opened or written.
  std::string temp = path + ".new";
  unlink(temp.c_str());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  std::FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!f) {
    if (fd >= 0) close(fd);
    return ReportWriteFailure(path);
  }
  std::string text = FormatSettings(Settings);
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && fsync(fileno(f)) == 0 && ok;  // on disk before it replaces the old file
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return ReportWriteFailure(path);
  }
  return 0;
}
