// platform/system.h - where the program lives and keeps its files, and the single-instance lock.
#pragma once

#include <string>

// Directory of the running executable (from /proc/self/exe), with a trailing '/'.
std::string ProgramDirectory();

// Settings directory: $XDG_CONFIG_HOME/quavelle/ (default ~/.config/quavelle/), with a trailing
// '/', created on demand. Empty when it cannot be created.
std::string SettingsDirectory();

// Takes the single-instance lock (flock on "quavelle.lock" in $XDG_RUNTIME_DIR, else the settings
// directory) for the life of the process. 1 = this is the only instance, 0 = another one holds
// it, negative = no lock file could be opened (treated as the only instance by callers).
int AcquireInstanceLock();

// --- Shared libraries (loaded for the life of the process)
// Loads the shared library at path; loading the same file again gives the same library. A handle,
// or null with the loader's reason in *error.
void* LoadSharedLibrary(const std::string& path, std::string* error);
// The address of a library's exported symbol, null when it exports none of that name.
void* SharedLibrarySymbol(void* library, const char* name);
// The file of the loaded library that holds address, "" when none does.
std::string SharedLibraryFile(const void* address);
