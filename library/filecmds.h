// library/filecmds.h - the file commands New, Save and Save as, and the file dialog that every
// command uses to choose a file.
#pragma once

#include <string>

// Kinds of files the program chooses in a file dialog.
enum class FileKind : int { Library = 0, KorgX3 = 1, Text = 2 };

// Asks for a file of that kind, owned by the current dialog window; 0 with the full path in path,
// 1 when cancelled (path then empty).
int AskFileName(std::string& path, bool save, FileKind kind);

// New: after the changed-library question, an empty library without a name; 1 done, 0 cancelled.
int NewLibrary();
// Save: writes the library to its file (Save as when it has none); 1 written, 0 cancelled, -1 failed.
int SaveLibrary();
// Save as: asks for a file and writes the library there; 1 written, 0 cancelled, -1 failed.
int SaveLibraryAs();
