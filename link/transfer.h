// link/transfer.h - Get patch and Send patch: single programs between the current patch and the
// synthesizer, chosen by number in the PatchGet and PatchSend dialogs.
//
// In both dialogs every change of the number lets the synthesizer play that program ("listening":
// a bank select and a program change). Typing a number makes Listen the button that Enter presses,
// so Enter listens to what was typed and a second Enter accepts. The « and » buttons show their
// step at once but listen only once their presses have come to rest: each press posts
// kCmdListenAtRest to its dialog, and the first to arrive sends the number shown by then, so
// presses that repeat while a key is held down never queue up old programs. Both commands put the
// current patch back into the synthesizer's edit buffer when they end.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui.h"

// --- State shared by both dialogs for the whole run
// The last program number chosen, as the number field showed it (bank A 0 to 99, GM 1 to 128).
extern int16_t RememberedProgram;
// The GM bank was chosen in the Get dialog.
extern bool RememberedBankGM;

// --- Commands of the main window (both report the command as handled: 1)
// Get patch: after the changed-sound question, the PatchGet dialog over owner, then the chosen
// program fetched into the current patch.
int GetPatchCommand(Window owner);
// Send patch: the PatchSend dialog over owner, the confirmation naming the program about to be
// overwritten, and the write into the chosen preset slot. Nothing happens without a current patch.
int SendPatchCommand(Window owner);

// --- Listening
// A number field's text as the dialogs read it: optional blanks, an optional sign and decimal
// digits (what follows is ignored), saturated to +-100000; false in *isNumber when no digit came.
int ParseProgramNumber(const std::string& text, bool* isNumber);
// Steps the number of field in dialog by step (-1, 0, +1) within its bank (the GM radio gmRadio,
// 0 = bank A only), shows it and records it with the bank in RememberedProgram and
// RememberedBankGM, then gives the field the focus with its text selected and makes OK the
// default button. With send, the synthesizer plays that program. The program number sent (0 to
// 127), or the bank select's failure (its box was shown; nothing more is sent).
int ListenToProgram(Window dialog, int step, int gmRadio, int field, bool send = true);

// --- The dialogs' handlers (the shell's DialogTable)
void InitPatchGetDialog(Window w);
int PatchGetDialogCommand(Window w, int id, unsigned code);
int AcceptPatchGetDialog(Window w);  // listens to the number shown; always closes
void InitPatchSendDialog(Window w);
int PatchSendDialogCommand(Window w, int id, unsigned code);
int AcceptPatchSendDialog(Window w);  // listens, takes the patch name; always closes
