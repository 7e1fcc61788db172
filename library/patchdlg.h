// library/patchdlg.h - Load patch and Save patch: programs between the library and the current
// patch. Also the group and program lists that these dialogs share with the Database dialog, and
// the listening to a picked program.
//
// A program picked in a list sounds on the synthesizer (its parameters sent into the edit buffer),
// but not at once: the pick posts kCmdAudition to its dialog, and when that arrives only the
// program picked last is sent. Keys that repeat while the user holds an arrow key down therefore
// send the row the user rests on, never a queue of rows passed by. When the dialog ends, the
// current patch goes back into the edit buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui.h"

// --- Dialog state, kept from one dialog to the next (the Database dialog shares the first four)
extern std::string dialogGroup;    // the group chosen in the load and Database dialogs
extern std::string dialogProgram;  // the program chosen in them
extern bool groupChosen;           // a group row of the lists is picked
extern bool programChosen;         // a program row of the lists is picked
extern std::string saveGroup, saveProgram, saveComment;  // what the save dialog edits

// --- Commands
// Load patch: after the changed-sound question, the PatchLoad dialog over owner; 0 when it ended
// at the question, else 1.
int LoadPatch(Window owner);
// Save patch: the PatchSave dialog over owner; 1 when the program was stored, 0 when the user
// cancelled or storing failed (reported; the current patch then stays as it was).
int SavePatch(Window owner);

// Makes a program of the library the current patch, as Load patch does when OK is pressed: its
// names, comment and parameters, present, not from the synthesizer, unchanged; the main window
// and the editor show it. 0, or -1 when the library holds no such program (nothing changed).
int LoadProgramAsCurrentPatch(const std::string& group, const std::string& name);

// --- The shared lists
// The names of every group, in the library's order (the lists sort them).
std::vector<std::string> GroupNameRows();
// The names of a group's programs, in the group's order; none when there is no such group.
std::vector<std::string> ProgramNameRows(const std::string& group);
// Fills the group control (when refillGroups) and the program control of dialog w: picks the
// group row named group exactly (case counts) and lists its programs. Clears programChosen, sets
// groupChosen when the group was found. Combo boxes (combo) also show group and program in their
// edit fields. No program row is ever picked by the fill.
void FillGroupAndProgramLists(Window w, int groupId, int programId, const std::string& group,
                              const std::string& program, bool combo, bool refillGroups);
// The user picked a row of the group list groupId (or none): dialogGroup and the program list
// follow; with no row picked nothing is chosen.
void PickGroup(Window w, int groupId, int programId);
// The user picked a row of the program list (or none): dialogProgram, programChosen and the
// comment field commentId follow, and the program is lined up to sound.
void PickProgram(Window w, int programId, int commentId);
// kCmdAudition arrived at dialog w: sends the program chosen now, when it is the one lined up.
void AuditionCommand(Window w);
// Forgets a program lined up to sound (its dialog has ended).
void CancelAudition();
// Puts the current patch, when there is one, back into the synthesizer's edit buffer.
void SendCurrentPatchBack();

// --- The dialogs' handlers (the shell's DialogTable). OK in the load dialog, greyed until a
// program is chosen, closes at once.
void InitPatchLoadDialog(Window w);
int PatchLoadCommand(Window w, int id, unsigned code);
void InitPatchSaveDialog(Window w);
int PatchSaveCommand(Window w, int id, unsigned code);
int AcceptPatchSaveDialog(Window w);  // nonzero closes: valid names, and a replacement agreed to

// --- Storing, for every dialog that stores a program
// StoreProgram, and when it fails no group made for it stays behind: 0, or -1 with the library as it was.
int StoreWholly(const std::string& group, const std::string& name, const std::uint8_t* params,
                const std::string& comment);
// Reports over owner, titled title, that a program could not be stored for lack of memory.
void ReportStoreFailure(Window owner, const std::string& title, const std::string& group, const std::string& name);
