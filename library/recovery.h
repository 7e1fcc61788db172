// library/recovery.h - unsaved work kept aside when the program cannot ask what to do with it.
//
// The recovery lives in the state directory (platform/system.h), never beside the user's files:
// "recovery.5RW" holds a changed library in the library file format, written by the same safe
// save as every library; "recovery.txt" holds the library's file state and a changed current
// patch. The next start offers it once.
#pragma once

#include <string>

// The two files' paths; empty when no state directory can be made.
std::string RecoveryLibraryPath();
std::string RecoveryStatePath();

// Writes what is unsaved (a changed library, a changed current patch); 0 when written or nothing
// was unsaved, -1 when a file could not be written (the library writer has reported why).
int WriteRecovery();
// True when a recovery from an earlier run is waiting.
bool RecoveryWaiting();
// Makes the recovered library and patch the program's, both marked changed and the library under
// its old file name; 0, or the line of the library file at which reading stopped (what was read
// before stays), or -1 when the recovery cannot be read. The recovery files are removed.
int LoadRecovery();
// Puts the waiting recovery aside (renamed, not deleted) so it is not offered again.
void DeclineRecovery();
// Removes the recovery (after a normal end or a save that left nothing unsaved).
void RemoveRecovery();
