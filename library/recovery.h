// library/recovery.h - unsaved work kept aside when the program cannot ask what to do with it.
//
// The recovery lives in the state directory (platform/system.h), never beside the user's files:
// "recovery.5RW" holds a changed library in the library file format, written by the same safe
// save as every library; "recovery.txt" holds the library's file state and a changed current
// patch. While the program runs a timer keeps them in step with what is unsaved (UpdateRecovery),
// so a crash or a kill loses at most the last few seconds; the next start offers them once.
#pragma once

#include <string>

// The two files' paths; empty when no state directory can be made.
std::string RecoveryLibraryPath();
std::string RecoveryStatePath();

// Brings the files in step with what is unsaved now (a changed library, a changed current patch):
// the library file is written again only when the library changed since its last write, the state
// file only when the patch or the file state changed, and with nothing unsaved both go. 0 when the
// files are in step, -1 with *reason (an errno value) when one could not be written; the next call
// tries again. Shows nothing.
int UpdateRecovery(int* reason);
// The same at the end on SIGTERM: 0, or -1 after a box (standard error by then) saying why.
int WriteRecovery();
// True when a recovery from an earlier run is waiting.
bool RecoveryWaiting();
// Makes the recovered library and patch the program's, both marked changed and the library under
// its old file name; 0, or the line of the library file at which reading stopped (what was read
// before stays), or -1 when the recovery cannot be read. The recovery files are removed once all
// of them was read; otherwise they stay for DeclineRecovery to keep aside.
int LoadRecovery();
// Puts the waiting recovery aside (renamed, not deleted) so it is not offered again.
void DeclineRecovery();
// Removes the recovery (after a normal end or a save that left nothing unsaved); the next update
// writes everything afresh.
void RemoveRecovery();
