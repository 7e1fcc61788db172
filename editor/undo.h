// editor/undo.h - Undo and Redo of the edits made in the editor windows, and Compare with original.
//
// Every edit is one step: a picked list row, a clicked check box, radio button or mode, a value
// typed into a field (all its keystrokes while the field keeps the focus), a fader drag, an
// envelope drag, Mute or Hear!, a paste. A step keeps the parameter block before and after it and
// how the edit reached the synthesizer: as single parameter changes of some rows, or as the whole
// program. Undo puts the block before back and Redo the block after, each sent as the edit was
// sent: one parameter change per row it restores, or the whole program. Steps that changed no byte
// are not kept; the oldest go beyond kUndoLimit.
//
// The original is the patch as it was loaded, fetched, saved or recovered. Compare with original
// shows it in the editor windows and sends it to the synthesizer; choosing it again brings back the
// edited patch, which stays the current patch all the while (Save patch, Send patch and the
// recovery take it). An edit made while the original is shown makes the original with that edit
// the edited patch; Undo brings back the edited patch as it was. Loading, fetching, recovering or
// saving a patch starts a new history with a new original.
#pragma once

#include <cstdint>

#include "library/model.h"

// Steps kept for Undo; the oldest are forgotten beyond it.
inline constexpr int kUndoLimit = 1000;

// Results; 0 is success.
enum : int {
  kUndoNothing = -1,  // no step to take back or redo, or nothing to compare with
  kUndoBusy = -2,     // an edit is under way (a drag, a paste sending): it ends first
};

// --- History
// The block the editor works on is a new patch: it becomes the original, both histories are
// emptied, and a comparison under way ends without a send (the caller sends the new patch).
void StartEditHistory();
// The history starts afresh with nothing to compare with (the editor windows go).
void ResetEditHistory();
// True once StartEditHistory has run since the last reset.
bool EditHistoryStarted();
// Takes the last step back; kUndoNothing or kUndoBusy when none can be.
int UndoEdit();
// Takes the last undone step again.
int RedoEdit();
// Steps that Undo and Redo can take now.
int UndoSteps();
int RedoSteps();
// The original the history started from.
const ProgramParams& OriginalParams();

// --- Compare with original
// True while the original is shown and sounds.
bool ComparingWithOriginal();
// Shows and sends the original, or again the edited patch; kUndoBusy during an edit.
int ToggleCompareWithOriginal();
// Brings back the edited patch when the original is shown (a main-window command, the editor
// hidden): shown and sent. Nothing otherwise.
void EndCompareWithOriginal();

// --- Recording, for the editor windows, the fader and the envelope graphs
// An edit begins; edits begun inside it (nesting counted) belong to the same step.
void BeginEdit();
// The outermost edit ends: a step when the block changed.
void EndEdit();
// A keystroke's value is about to be stored in row's field: keystrokes in one field make one step
// until the field loses the focus or another edit begins.
void TypedEdit(int row);
// The field lost the focus: its typing is a step of its own now.
void EndTyping();
// The codec stored a row (and sent it as one parameter change, when sent).
void NoteStoredRow(int row, bool sent);
// The codec sent the whole program.
void NoteProgramSent();

// One edit for the length of a scope.
struct EditScope {
  EditScope() { BeginEdit(); }
  ~EditScope() { EndEdit(); }
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;
};
