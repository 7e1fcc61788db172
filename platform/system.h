// platform/system.h - where the program lives and keeps its files, the single-instance lock, and
// the one way the program opens a file it reads.
#pragma once

#include <cstddef>
#include <string>

// Directory of the running executable (from /proc/self/exe), with a trailing '/'.
std::string ProgramDirectory();

// Settings directory: $XDG_CONFIG_HOME/quavelle/ (default ~/.config/quavelle/), with a trailing
// '/', created on demand. Empty when it cannot be created.
std::string SettingsDirectory();

// State directory for what the program keeps for itself (the recovery file): $XDG_STATE_HOME/quavelle/
// (default ~/.local/state/quavelle/), with a trailing '/', created on demand. Empty when it cannot be.
std::string StateDirectory();

// --- Paths
// The folder of a path without its last slash ("." for a bare name, "/" at the root).
std::string DirectoryOf(const std::string& path);
// The last part of a path, without its folder.
std::string FileNameOf(const std::string& path);

// Takes the single-instance lock (flock on "quavelle.lock" in $XDG_RUNTIME_DIR, else the settings
// directory) for the life of the process. 1 = this is the only instance, 0 = another one holds
// it, negative = no lock file could be opened (treated as the only instance by callers).
int AcquireInstanceLock();

// --- Files the program reads: regular files only, opened without blocking, read with a bound
// A FIFO, a device or a directory is refused before it is opened, so reading never blocks on a
// pipe or spins on /dev/zero; symbolic links are followed to the file they name.

// Why a file was refused when it is not the system's errno value (errno values are positive).
enum : int { kFileNotRegular = -1, kFileTooLarge = -2 };
// ReadRegularFile's results on success.
enum : int { kFileWhole = 0, kFileCut = 1 };

// Opens path for reading: a descriptor (the caller closes it) of a regular file, or -1 with
// *reason set to the errno value or kFileNotRegular.
int OpenRegularFile(const std::string& path, int* reason);
// Reads a regular file into text: kFileWhole with all of it, kFileCut with just its first maxBytes
// when it is longer; -1 with text empty and *reason as OpenRegularFile's or the read's errno.
int ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, int* reason);
// A reason for a message box: the system's text of an errno value, or ours of a named reason.
std::string FileReasonText(int reason);

// --- Small files the program writes for itself (settings, its own state, the recovery notes)
// Replaces path's content whole or not at all: the text goes to a new temporary file beside it,
// synced, then renamed over it. A path that is a symbolic link to a regular file is written where
// it points and stays a link. 0, or the errno value of the step that failed (nothing changed).
int WriteSmallFile(const std::string& path, const std::string& text);

// --- Shared libraries (loaded for the life of the process)
// Loads the shared library at path; loading the same file again gives the same library. A handle,
// or null with the loader's reason in *error.
void* LoadSharedLibrary(const std::string& path, std::string* error);
// The address of a library's exported symbol, null when it exports none of that name.
void* SharedLibrarySymbol(void* library, const char* name);
// The file of the loaded library that holds address, "" when none does.
std::string SharedLibraryFile(const void* address);
