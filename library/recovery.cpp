// The recovery files: the library through the library writer, the rest as a few tagged lines.
#include "library/recovery.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace {

constexpr const char* kMarker = "Quavelle recovery 1";
constexpr std::size_t kStateLimit = 64 * 1024;  // the state file is a few hundred bytes

std::string InState(const char* name) {
  std::string dir = StateDirectory();
  return dir.empty() ? std::string() : dir + name;
}

std::string Hex(const ProgramParams& params) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : params) out += kDigits[b >> 4], out += kDigits[b & 15];
  return out;
}

bool FromHex(const std::string& text, ProgramParams& params) {
  if (text.size() != 2 * params.size()) return false;
  for (std::size_t i = 0; i < params.size(); ++i) {
    unsigned value = 0;
    if (std::sscanf(text.c_str() + 2 * i, "%2x", &value) != 1) return false;
    params[i] = static_cast<std::uint8_t>(value);
  }
  return true;
}

// The value of "tag value" lines; the file name comes last and runs to the end of the file, so
// any byte a path may hold survives.
struct State {
  bool library = false, patch = false, named = false;
  CurrentPatchState current;
  std::string fileName;
};

std::string Format(const State& s) {
  std::ostringstream out;
  const CurrentPatchState& p = s.current;
  out << kMarker << "\n"
      << "library " << s.library << "\n"
      << "patch " << s.patch << "\n"
      << "name " << p.name << "\n"
      << "group " << p.group << "\n"
      << "comment " << p.comment << "\n"
      << "flags " << p.present << " " << p.fromSynth << " " << p.changed << "\n"
      << "params " << Hex(p.params) << "\n"
      << "named " << s.named << "\n"
      << "file " << s.fileName;
  return out.str();
}

bool Parse(const std::string& text, State& s) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kMarker) return false;
  auto value = [&](const char* tag, std::string& out) {
    std::string t = std::string(tag) + " ";
    if (!std::getline(in, line) || line.compare(0, t.size(), t) != 0) return false;
    out = line.substr(t.size());
    return true;
  };
  std::string library, patch, flags, params, named;
  CurrentPatchState& p = s.current;
  if (!value("library", library) || !value("patch", patch) || !value("name", p.name) ||
      !value("group", p.group) || !value("comment", p.comment) || !value("flags", flags) ||
      !value("params", params) || !value("named", named) || !FromHex(params, p.params))
    return false;
  int present = 0, fromSynth = 0, changed = 0;
  if (std::sscanf(flags.c_str(), "%d %d %d", &present, &fromSynth, &changed) != 3) return false;
  p.present = present, p.fromSynth = fromSynth, p.changed = changed;
  s.library = library == "1", s.patch = patch == "1", s.named = named == "1";
  std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (rest.compare(0, 5, "file ") != 0) return false;
  s.fileName = rest.substr(5);
  return true;
}

int ReadText(const std::string& path, std::string& text) {
  int reason = 0;
  return ReadRegularFile(path, kStateLimit, text, &reason) == kFileWhole ? 0 : -1;
}

// What the last update left on disk: the state file's text ("" when there is none), and whether
// the library file is there and at which count of the library's changes it was written.
struct Written {
  std::string stateText;
  bool library = false;
  unsigned long libraryAt = 0;
};
Written g_written;

State Now() {
  State s;
  s.library = Library.isChanged;
  s.patch = CurrentPatch.present && CurrentPatch.changed;
  s.current = CurrentPatch;
  s.named = Library.hasFileName;
  s.fileName = Library.fileName;
  return s;
}

}  // namespace

std::string RecoveryLibraryPath() { return InState("recovery.5RW"); }
std::string RecoveryStatePath() { return InState("recovery.txt"); }

// The library file first: a state file is only ever beside the library it describes. Writing a
// large library takes a while, so it is written again only when the library changed since.
int UpdateRecovery(int* reason) {
  *reason = 0;
  std::string libraryPath = RecoveryLibraryPath(), statePath = RecoveryStatePath();
  if (libraryPath.empty()) {
    *reason = ENOENT;
    return -1;
  }
  State s = Now();
  std::string text = Format(s);
  bool libraryCurrent = !s.library || (g_written.library && g_written.libraryAt == LibraryChanges);
  if (text == g_written.stateText && libraryCurrent) return 0;
  if (!s.library && !s.patch) {
    RemoveRecovery();
    return 0;
  }
  if (!libraryCurrent) {
    unsigned long at = LibraryChanges;
    if (SaveLibraryFileQuietly(libraryPath, libraryPath, reason) < 0) return -1;
    g_written.library = true;
    g_written.libraryAt = at;
  } else if (!s.library && g_written.library) {
    std::remove(libraryPath.c_str());
    g_written.library = false;
  }
  if (text != g_written.stateText) {
    if (int error = WriteSmallFile(statePath, text)) {
      *reason = error;
      return -1;
    }
    g_written.stateText = text;
  }
  return 0;
}

int WriteRecovery() {
  int reason = 0;
  if (UpdateRecovery(&reason) == 0) return 0;
  ShowMessageBox(0, "The unsaved changes could not be kept in " + PathToDisplayText(StateDirectory()) + ": " +
                        FileReasonText(reason) + ".", std::string(kProgramTitle) + " - Recovery", MB_OK | MB_ICONEXCLAMATION);
  return -1;
}

bool RecoveryWaiting() {
  std::string path = RecoveryStatePath();
  return !path.empty() && access(path.c_str(), F_OK) == 0;
}

int LoadRecovery() {
  std::string text;
  State s;
  if (ReadText(RecoveryStatePath(), text) < 0 || !Parse(text, s)) return -1;
  int line = 0;
  if (s.library) {
    ClearLibrary();
    line = LoadLibraryFile(0, RecoveryLibraryPath());
    Library.isOpen = true;
    Library.isChanged = true;
    Library.hasFileName = s.named;
    Library.fileName = s.named ? s.fileName : "<No Name>";
  }
  if (s.patch) CurrentPatch = s.current;
  if (line == 0) RemoveRecovery();
  return line;
}

void DeclineRecovery() {
  g_written = Written{};
  for (const std::string& path : {RecoveryLibraryPath(), RecoveryStatePath()}) {
    std::string aside = path;
    aside.insert(aside.rfind('.'), "-declined");
    std::rename(path.c_str(), aside.c_str());
  }
}

void RemoveRecovery() {
  g_written = Written{};
  std::remove(RecoveryLibraryPath().c_str());
  std::remove(RecoveryStatePath().c_str());
}
