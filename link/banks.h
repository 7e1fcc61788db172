// link/banks.h - whole banks in and out of the synthesizer: Receive all programs, Send group to
// synthesizer and Undo last write to synthesizer (the Synthesizer menu).
//
// Receive all programs fetches A0 to A99 into a group the user names, each program with the
// comment "A17 2024-05-01 14:03"; a name that is already in the group gets its slot behind it
// ("Piano A17"), so the group holds all 100. A run that stops keeps what came, and the command
// offers that group again next time and fetches only the slots it lacks.
//
// Send group writes a group's programs in its order into consecutive slots from a chosen first
// slot, after one question naming the slots. With backups on (link/bankrun.h), the slots are first
// received into a new group "Backup A10-A41"; nothing is written when that fails. Every slot is
// read back after its write; a refusal or a difference stops the run. Undo writes the backups of
// the last write back, backing up what the slots hold now the same way.
//
// All three run in the BankRun dialog, can be cancelled between two programs, report how far they
// got in a box over the owner, and send the current patch back into the edit buffer at the end.
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"

// --- Commands of the main window (each returns 0)
int ReceiveAllCommand(Window owner);
int SendGroupCommand(Window owner);
int UndoLastWriteCommand(Window owner);

// --- Received banks
// The slots 0 to 99 that no program of group names in its comment, in order (all of them when
// there is no such group).
std::vector<int> MissingSlots(const std::string& group);
// True when the group may be received into: it does not exist, or every program's comment names a
// slot and some slot is missing.
bool CanReceiveInto(const std::string& group);
// The name the Receive command offers: the group of the last receive that did not finish, else
// "Bank " and today's date (or, when that group is full or not a received bank, one with the time).
std::string DefaultBankGroupName();

// --- The SendGroup dialog's handlers (the shell's DialogTable)
void InitSendGroupDialog(Window w);
int SendGroupDialogCommand(Window w, int id, unsigned code);
int AcceptSendGroupDialog(Window w);  // nonzero closes: a group that fits from the first slot on
