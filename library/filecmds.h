// library/filecmds.h - the file commands New, Open, Save and Save as, Merge File of the Database
// dialog, and the file dialog that every command uses to choose a file. Each takes the window that
// owns its boxes and file dialogs; the caller refreshes the main window afterwards.
//
// Files the user opens are read only when they are regular files: a FIFO, a device or a folder is
// refused with a box before anything is read or cleared.
#pragma once

#include <string>

#include "platform/ui.h"

// Kinds of files the program chooses in a file dialog.
enum class FileKind : int { Library = 0, KorgX3 = 1, Text = 2, SysEx = 3 };

// Results of AskFileName, as of ChooseFile.
enum : int { kFileChosen = 0, kFileCancelled = 1 };

// Asks for a file of that kind in a file dialog over owner, opened in FileDialogFolder; kFileChosen
// with the full path in path (and its folder kept in FileDialogFolder), kFileCancelled when
// cancelled (path then empty).
int AskFileName(Window owner, std::string& path, bool save, FileKind kind);
// The folder the file dialogs open in: the one last chosen from (kept across runs by the shell);
// empty = the dialog's own choice.
extern std::string FileDialogFolder;

// New: after the changed-library question, an empty library without a name; 1 done, 0 cancelled.
int NewLibrary(Window owner);
// Open: after the changed-library question, a library file in place of the library; 1 when a file
// was chosen (also when it was refused or failed to load, each reported), 0 when cancelled. A
// load that stops short leaves what was read unnamed, and changed when it holds anything.
int OpenLibrary(Window owner);
// Merge File: after its question, a library file read into the library as it is (same-named
// programs replaced); 1 when the file was read (also in part), 0 when cancelled or refused.
int MergeLibrary(Window owner);
// Save: writes the library to its file (Save as when it has none); 1 written, 0 cancelled, -1 failed.
int SaveLibrary(Window owner);
// Save as: asks for a file and writes the library there; 1 written, 0 cancelled, -1 failed.
int SaveLibraryAs(Window owner);

// --- Shared by the commands that read files
// The question before programs of a file may replace same-named ones (Merge File, PCG import).
inline constexpr const char* kMergeQuestion =
    "Existing programs may be overwritten if they have the same names.\nAre you sure?";
// Reports over owner, titled title, when path is not a regular file that can be opened for
// reading: 0 when it can, -1 after the box.
int CheckReadableFile(Window owner, const std::string& path, const std::string& title);
// The wait cursor and a repaint while a long read runs; input given meanwhile is dropped at the end.
struct BusyReading {
  BusyReading();
  ~BusyReading();
  BusyReading(const BusyReading&) = delete;
  BusyReading& operator=(const BusyReading&) = delete;
  Cursor previous;
};
