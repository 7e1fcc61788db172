// The program-name dump: 100 fetches, one line each, into a file that appears whole or not at all.
#include "library/namedump.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "library/filecmds.h"
#include "library/libfile.h"
#include "library/model.h"
#include "library/synth_hooks.h"
#include "platform/msgbox.h"
#include "platform/system.h"

namespace {
constexpr const char* kTitle = "Quavelle - Dump patchnames";
constexpr const char* kFileError = "Error opening or writing to file.";
constexpr const char* kSynthError = "Error receiving names from synthesizer. Patchname dump aborted.";
constexpr const char* kFirstLine = "List of programs in 05R/W synthesizer";
constexpr int kFetchBytes = 200;            // a fetch's reply buffer: the packed program and its end mark
constexpr std::size_t kMaxNameInTemp = 200;  // keeps a temporary's name within the system's 255 bytes
constexpr int kMaxInterrupts = 100;         // signals in a row before an interrupted call counts as failed

// The file being written: a hidden temporary beside target, renamed over it at the end.
struct DumpFile {
  std::string target;  // the chosen file, or the file a symbolic link there names
  std::string temp;    // empty until made
  int fd = -1;
  int error = 0;       // errno (or kFileNotRegular) of the first failure
};

// Where the dump goes: through a symbolic link to the regular file it names, so the link stays;
// a directory, a device or a pipe under the name is refused. 0, or the reason.
int FindTarget(const std::string& path, std::string& target, mode_t& mode) {
  target = path;
  mode_t mask = umask(0);
  umask(mask);
  mode = 0666 & ~mask;
  struct stat st;
  if (LibraryCalls.lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (stat(path.c_str(), &st) != 0 || !realpath(path.c_str(), resolved)) return 0;  // a dangling link: replaced
    target = resolved;
  }
  if (!S_ISREG(st.st_mode)) return kFileNotRegular;
  mode = st.st_mode & 07777;
  return 0;
}

// Makes the temporary beside the chosen file, with the mode the finished file is to have.
void Create(DumpFile& f, const std::string& path) {
  mode_t mode;
  if ((f.error = FindTarget(path, f.target, mode)) != 0) return;
  std::string name = f.target.substr(f.target.rfind('/') + 1).substr(0, kMaxNameInTemp);
  std::string pattern = DirectoryOf(f.target) + "/.quavelle-dump-" + name + "-XXXXXX";
  f.fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (f.fd < 0) {
    f.error = errno;
    return;
  }
  f.temp = pattern;
  LibraryCalls.fchmod(f.fd, mode);  // a failure only leaves the file private to its owner
}

// Writes one line with its CR LF at once, so a full disk shows before the next program is fetched.
void WriteLine(DumpFile& f, const std::string& text) {
  std::string line = text + "\r\n";
  if (f.error == 0) f.error = WriteAllBytes(f.fd, line.data(), line.size());
}

// Closes the temporary; Linux releases the descriptor even when close reports EINTR.
void CloseFile(DumpFile& f) {
  if (f.fd < 0) return;
  if (LibraryCalls.close(f.fd) != 0 && errno != EINTR && f.error == 0) f.error = errno;
  f.fd = -1;
}

// Syncs, closes and renames the temporary over the chosen file; 0, or the first failure's reason.
int Finish(DumpFile& f) {
  int interrupts = 0;
  while (f.error == 0 && LibraryCalls.fsync(f.fd) != 0)
    if (errno != EINTR || ++interrupts > kMaxInterrupts) f.error = errno;
  CloseFile(f);
  if (f.error == 0 && LibraryCalls.rename(f.temp.c_str(), f.target.c_str()) != 0) f.error = errno;
  if (f.error == 0) f.temp.clear();
  return f.error;
}

// Removes what a dump that did not finish wrote; the chosen file was never touched.
void Discard(DumpFile& f) {
  CloseFile(f);
  if (!f.temp.empty()) LibraryCalls.unlink(f.temp.c_str());
  f.temp.clear();
}

// The progress in the owner's caption and the wait cursor, both given back by Restore.
struct Progress {
  Window owner;
  std::string caption;
  Cursor cursor;
};

Progress StartProgress(Window owner) {
  Progress p{owner, owner ? GetWindowText(owner) : std::string(), SetCursor(kWaitCursor)};
  return p;
}

void ShowProgress(const Progress& p, int n) {
  if (p.owner)
    SetWindowText(p.owner, std::string(kProgramTitle) + " - Reading program " + std::to_string(n + 1) + " of " +
                               std::to_string(kDumpPrograms));
  RepaintWindows();
}

void RestoreCaption(const Progress& p) {
  if (p.owner) SetWindowText(p.owner, p.caption);
  RepaintWindows();
}
}  // namespace

std::string DumpLine(int n, const std::uint8_t* name) {
  std::string text(reinterpret_cast<const char*>(name), kProgramNameLength);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  TrimTrailingSpaces(text);
  char number[16];
  std::snprintf(number, sizeof number, "%02d ", n);
  return number + text;
}

int DumpProgramNames(Window owner) {
  std::string path;
  if (AskFileName(owner, path, true, FileKind::Text) != kFileChosen) return 1;
  DumpFile file;
  Create(file, path);
  WriteLine(file, kFirstLine);
  WriteLine(file, "");
  SynthSelectBankA();

  // The fetches take about half a minute; the window shows how far they got and takes no input.
  Progress progress = StartProgress(owner);
  const char* failure = nullptr;
  for (int n = 0; n < kDumpPrograms && !failure; ++n) {
    if (file.error != 0) {
      failure = kFileError;
      break;
    }
    ShowProgress(progress, n);
    SynthProgramChange(n);
    unsigned char buffer[kFetchBytes];
    if (SynthFetchProgram(buffer, sizeof buffer) <= 0)
      failure = kSynthError;
    else
      WriteLine(file, DumpLine(n, buffer));
  }
  if (!failure && Finish(file) != 0) failure = kFileError;
  int reason = file.error;
  Discard(file);
  RestoreCaption(progress);

  if (failure) {
    std::string text = failure;
    if (failure == kFileError && reason != 0) text += "\n" + FileReasonText(reason) + ".";
    ShowMessageBox(owner, text, kTitle, MB_OK | MB_ICONEXCLAMATION);
  }
  if (CurrentPatch.present) SynthSendPatch(kSoundingName, CurrentPatch.params.data());
  // What was clicked or typed meanwhile must not run now; a box above holds input back by itself.
  DiscardPendingInput();
  SetCursor(progress.cursor);
  return failure ? -1 : 0;
}
