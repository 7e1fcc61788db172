// The file commands New, Open, Save and Save as, Merge File, and the file dialog of every file the
// program chooses.
#include "library/filecmds.h"

#include <unistd.h>

#include <iterator>

#include "app/services.h"
#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace {
constexpr FileFilter kLibraryFilters[] = {{"Quavelle Files (*.5RW)", "*.5RW"}};
constexpr FileFilter kKorgFilters[] = {{"Korg X3 Files (*.PCG)", "*.PCG"}};
constexpr FileFilter kTextFilters[] = {
    {"Text files (*.TXT)", "*.TXT"}, {"Documents (*.DOC)", "*.DOC"}, {"All files (*.*)", "*.*"}};
constexpr FileFilter kSysExFilters[] = {{"SysEx files (*.syx)", "*.syx"}};

// Per kind: filters, default extension, title of the open dialog, title of the save dialog.
struct FileKindRow {
  const FileFilter* filters;
  int filterCount;
  const char* defaultExt;
  const char* openTitle;
  const char* saveTitle;
};
constexpr FileKindRow kFileKinds[] = {
    {kLibraryFilters, int(std::size(kLibraryFilters)), "5RW", "Quavelle - Open File", "Quavelle - Save file as"},
    {kKorgFilters, int(std::size(kKorgFilters)), "PCG", "Quavelle - Import PCG file", "Quavelle - Import PCG file"},
    {kTextFilters, int(std::size(kTextFilters)), "TXT", "Quavelle - Save text file", "Quavelle - Save text file"},
    {kSysExFilters, int(std::size(kSysExFilters)), "syx", "Quavelle - Import SysEx file", "Quavelle - Export SysEx file"},
};
static_assert(std::size(kFileKinds) == int(FileKind::SysEx) + 1, "one row per file kind, in FileKind order");

const std::string kOpenTitle = std::string(kProgramTitle) + " - Open File";

// The changed-library question before a command drops the library: true to go on. A save agreed
// to that is cancelled or fails stops the command, and the library stays changed.
bool MayDropLibrary(Window owner, const std::string& title) {
  if (!Library.isChanged) return true;
  int answer = ShowMessageBox(owner, "The current file has been changed. Do you want to save it?", title,
                              MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  return answer == IDNO || SaveLibrary(owner) == 1;
}

// Reads a library file into the library under the wait cursor: 0 when the whole file was read,
// else the line at which reading stopped.
int ReadLibraryInto(Window owner, const std::string& path) {
  BusyReading busy;
  return LoadLibraryFile(owner, path);
}

void ReportLoadError(Window owner, int line) {
  ShowMessageBox(owner, LoadErrorText(line, LastLoadReason()), kOpenTitle, MB_OK | MB_ICONEXCLAMATION);
}

// Writes the library to path with its backup; on success the library is unchanged from its file.
int WriteLibraryTo(Window owner, const std::string& path) {
  if (SaveLibraryFile(owner, path, BackupFileName(path)) < 0) return -1;  // reported by the writer
  Library.isChanged = false;
  return 1;
}
}  // namespace

std::string FileDialogFolder;

int AskFileName(Window owner, std::string& path, bool save, FileKind kind) {
  const FileKindRow& row = kFileKinds[int(kind)];
  FileDialogSpec desc{save ? row.saveTitle : row.openTitle, row.filters, row.filterCount, row.defaultExt, save,
                      FileDialogFolder.empty() ? nullptr : FileDialogFolder.c_str()};
  path.clear();
  if (ChooseFile(owner, desc, path) == kFileChosen && !path.empty()) {
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) FileDialogFolder = path.substr(0, slash == 0 ? 1 : slash);
    return kFileChosen;
  }
  path.clear();
  return kFileCancelled;
}

BusyReading::BusyReading() : previous(SetCursor(kWaitCursor)) { RepaintWindows(); }

BusyReading::~BusyReading() {
  DiscardPendingInput();
  SetCursor(previous);
}

int CheckReadableFile(Window owner, const std::string& path, const std::string& title) {
  int reason = 0;
  int fd = OpenRegularFile(path, &reason);
  if (fd >= 0) {
    close(fd);
    return 0;
  }
  ShowMessageBox(owner, "The file " + PathToDisplayText(path) + " cannot be read.\n" + FileReasonText(reason) + ".",
                 title, MB_OK | MB_ICONEXCLAMATION);
  return -1;
}

int NewLibrary(Window owner) {
  if (!MayDropLibrary(owner, "Quavelle - New File")) return 0;
  ClearLibrary();
  Library.isOpen = true;
  Library.isChanged = false;
  Library.fileName = "<No Name>";
  Library.hasFileName = false;
  return 1;
}

// A file that cannot be read at all leaves the library as it was. A load that stops short keeps
// what it read, but not the file's name: Save must not write the cut-short library over the file.
int OpenLibrary(Window owner) {
  if (!MayDropLibrary(owner, kOpenTitle)) return 0;
  std::string path;
  if (AskFileName(owner, path, false, FileKind::Library) != kFileChosen) return 0;
  if (CheckReadableFile(owner, path, kOpenTitle) < 0) return 1;
  ClearLibrary();
  int line = ReadLibraryInto(owner, path);
  Library.isOpen = true;
  Library.isChanged = line != 0 && LibraryGroupCount() > 0;
  Library.fileName = line == 0 ? path : "<No Name>";
  Library.hasFileName = line == 0;
  RefreshMainWindow();
  if (line != 0) ReportLoadError(owner, line);
  return 1;
}

int MergeLibrary(Window owner) {
  if (ShowMessageBox(owner, kMergeQuestion, std::string(kProgramTitle) + " - Database", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return 0;
  std::string path;
  if (AskFileName(owner, path, false, FileKind::Library) != kFileChosen) return 0;
  if (CheckReadableFile(owner, path, kOpenTitle) < 0) return 0;
  int line = ReadLibraryInto(owner, path);
  Library.isChanged = true;
  if (line != 0) ReportLoadError(owner, line);
  return 1;
}

int SaveLibrary(Window owner) {
  if (!Library.hasFileName) return SaveLibraryAs(owner);
  return WriteLibraryTo(owner, Library.fileName);
}

// The chosen name becomes the library's only once the file was written, so a failed Save as
// leaves the library under its old name.
int SaveLibraryAs(Window owner) {
  std::string path;
  if (AskFileName(owner, path, true, FileKind::Library) != kFileChosen) return 0;
  if (WriteLibraryTo(owner, path) < 0) return -1;
  Library.fileName = path;
  Library.hasFileName = true;
  return 1;
}
