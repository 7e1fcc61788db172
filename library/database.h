// library/database.h - the Database dialog ("DBMisc") and the two small dialogs its operations
// open: Select Group ("GetGroup", a group name, existing or new) and Input (a line of text).
//
// In the Database dialog the user browses the library, listens to programs, edits comments,
// renames, moves and deletes programs and groups, makes groups and merges a library file. The
// comment field belongs to the program whose comment it shows: what the user typed is stored on
// every way out of the field (another control, a box, Enter, Escape, the close box), and the
// library counts as changed when the text differs from the stored one. Closing the dialog puts the
// current patch back into the synthesizer's edit buffer.
#pragma once

#include <string>

#include "platform/ui.h"

// Results of MoveProgram.
enum : int {
  kMoveDone = 0,
  kMoveDeclined = -1,  // the user would not overwrite a program of that name
  kMoveFailed = -2,    // storing failed for lack of memory (reported); nothing changed
};

// --- Commands and operations
// The Database command: the DBMisc dialog over owner; 0.
int DatabaseDialog(Window owner);
// Select Group over owner, starting with group (cut at 16); 0 with the chosen name in group, -1
// when cancelled. The name may be one that no group has yet.
int AskGroupName(Window owner, std::string& group);
// Input over owner: prompt, text to start with and to take the answer, at most maxLength
// characters; 0 when OK was pressed, 1 when cancelled.
int AskText(Window owner, const std::string& prompt, std::string& text, int maxLength);
// Moves a program from source to destination (created when missing), after the overwrite question
// when the destination holds one of that name; into its own group it goes to the tail. A result above.
int MoveProgram(Window owner, const std::string& source, const std::string& destination, const std::string& name);

// --- The dialogs' handlers (the shell's DialogTable)
void InitDatabaseDialog(Window w);
int DatabaseCommand(Window w, int id, unsigned code);
void InitGetGroupDialog(Window w);
int AcceptGetGroupDialog(Window w);  // nonzero closes: a valid name
void InitInputDialog(Window w);
int AcceptInputDialog(Window w);  // always closes, taking the text
