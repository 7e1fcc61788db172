// The file commands New, Save and Save as, and the file dialog of every file the program chooses.
#include "library/filecmds.h"

#include <iterator>

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"
#include "platform/ui.h"

namespace {
constexpr FileFilter kLibraryFilters[] = {{"Quavelle Files (*.5RW)", "*.5RW"}};
constexpr FileFilter kKorgFilters[] = {{"Korg X3 Files (*.PCG)", "*.PCG"}};
constexpr FileFilter kTextFilters[] = {
    {"Text files (*.TXT)", "*.TXT"}, {"Documents (*.DOC)", "*.DOC"}, {"All files (*.*)", "*.*"}};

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
};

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

int NewLibrary(Window owner) {
  if (Library.isChanged) {
    int answer = ShowMessageBox(owner, "The current file has been changed. Do you want to save it?",
                                "Quavelle - New File", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES && SaveLibrary(owner) != 1) return 0;
  }
  ClearLibrary();
  Library.isOpen = true;
  Library.isChanged = false;
  Library.fileName = "<No Name>";
  Library.hasFileName = false;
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
