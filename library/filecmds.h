// library/filecmds.h - the file commands New, Save and Save as, and the file dialog that every
// command uses to choose a file. Each takes the window that owns its boxes and file dialogs; the
// caller refreshes the main window afterwards.
#pragma once

#include <string>

#include "platform/ui.h"

// Kinds of files the program chooses in a file dialog.
enum class FileKind : int { Library = 0, KorgX3 = 1, Text = 2 };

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
// Save: writes the library to its file (Save as when it has none); 1 written, 0 cancelled, -1 failed.
int SaveLibrary(Window owner);
// Save as: asks for a file and writes the library there; 1 written, 0 cancelled, -1 failed.
int SaveLibraryAs(Window owner);
