// platform/system.h - where the program lives and keeps its files, and the single-instance lock.
#pragma once

#include <string>

// Directory of the running executable (from /proc/self/exe), with a trailing '/'.
std::string ProgramDirectory();

// Settings directory: $XDG_CONFIG_HOME/quavelle/ (default ~/.config/quavelle/), with a trailing
// '/', created on demand. Empty when it cannot be created.
std::string SettingsDirectory();

// State directory for what the program keeps for itself (the recovery file): $XDG_STATE_HOME/quavelle/
// (default ~/.local/state/quavelle/), with a trailing '/', created on demand. Empty when it cannot be.
std::string StateDirectory();

// Takes the single-instance lock (flock on "quavelle.lock" in $XDG_RUNTIME_DIR, else the settings
// directory) for the life of the process. 1 = this is the only instance, 0 = another one holds
// it, negative = no lock file could be opened (treated as the only instance by callers).
int AcquireInstanceLock();
