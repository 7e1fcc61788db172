// link/bankrun.h - what the bank commands share: a long run in its progress dialog, one preset
// slot received, or written and read back, the backups in the library, and the record of the last
// write that Undo writes back.
//
// A long run is a step function called again and again inside the modal "BankRun" dialog: each
// step is one program (received, or written and read back) and posts the next step to the dialog,
// so between two programs the dialog's loop paints and takes the user's input, and nothing else
// runs inside a step. Cancel, Escape and the close box end the dialog there: the program in flight
// is always finished, never cut off. Before each step the owner's caption and the dialog's text
// say which program comes next.
//
// A backup is the program a slot held, received into a group of the library before the slot is
// written: its name (with the slot behind it when the group already holds that name) and the
// comment "A17 2024-05-01 14:03" (slot, date, time). The record of the last write keeps what the
// written slots held before; Undo is possible while every backup of it is still in the library as
// it was taken.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "link/synth.h"
#include "platform/ui.h"

// --- Setting
// Every slot is received into the library before it is written (the Options dialog; on by default).
extern bool BackupBeforeWrite;

// --- Names and stamps
inline constexpr const char* kSynthBackupsGroup = "Synth backups";  // the backups of Send patch
std::string SlotName(int slot);                  // "A17"
std::string SlotRange(int first, int count);     // "A10 to A41", or "A10" for one slot
std::string StampDate();                         // today: "2024-05-01"
std::string StampTime();                         // now: "14:03"
std::string SlotComment(int slot);               // "A17 2024-05-01 14:03": where a program came from, and when
int SlotOfComment(const std::string& comment);   // the slot a SlotComment names, -1 for any other text
void SetStampTimeForTest(std::time_t t);         // the stamps use this time from now on (0 = the clock)

// --- A long run in the BankRun dialog
enum : int { kStepMore = 1, kStepDone = 0, kStepStopped = -1 };   // what a step returns
enum : int { kRunDone = 0, kRunCancelled = 1, kRunStopped = -1 };  // what RunWithProgress returns
using RunStep = std::function<int()>;
using RunText = std::function<std::string()>;  // what the next step does: "Receiving A17 (18 of 100)"
// Runs step in the BankRun dialog over owner, titled caption, until it returns kStepDone
// (kRunDone) or kStepStopped (kRunStopped), or the user cancels between two steps (kRunCancelled).
// Before each step the dialog shows next's text, and owner's caption "Quavelle - " and that text;
// owner's caption is given back afterwards.
int RunWithProgress(Window owner, const std::string& caption, RunText next, RunStep step);
// The dialog's handlers (the shell's DialogTable).
void InitBankRunDialog(Window w);
int BankRunCommand(Window w, int id, unsigned code);

// --- Slots (bank A must be selected)
// Lets the synthesizer play slot and receives it: kProgramBytes and the image in *image, or the
// link's failure (its box was shown).
int ReceiveSlot(int slot, ProgramData* image);
// Results of WriteSlotChecked.
enum : int {
  kSlotWritten = 0,      // written, and read back byte for byte
  kSlotProtected = -1,   // refused: the memory is write-protected (the slot is as it was)
  kSlotLoadError = -2,   // refused: the synthesizer reported a load error (the slot is as it was)
  kSlotUnexpected = -3,  // an unknown acknowledgement code
  kSlotNotDone = -4,     // the write's exchange broke off (its box was answered with Cancel)
  kSlotUnread = -5,      // written, but it could not be read back
  kSlotDiffers = -6,     // written, and it reads back differently
};
// Writes image into slot, then lets the synthesizer play the slot and reads it back.
int WriteSlotChecked(int slot, const ProgramData& image);
// Whether the slot may hold something else after a write with this result.
bool SlotMayHaveChanged(int result);
// What a WriteSlotChecked failure was, for a box ("the synthesizer is write-protected").
std::string SlotFailureText(int result);

// --- Backups
// Stores image into group as the backup of slot, the library then counts as changed; 0 with the
// name it got in *stored, or -1 when memory ran out (nothing stored).
int StoreBackup(const std::string& group, int slot, const ProgramData& image, std::string* stored);

// --- The last write, for Undo
struct WriteRecord {
  std::string group;                // the group of the backups
  std::vector<std::string> names;   // their names in it, one per slot from first on
  std::vector<ProgramData> images;  // what the slots held before the write, name bytes included
  int first = -1;                   // the first slot written
};
void RecordWrite(WriteRecord record);  // the last write, with its backups
void ForgetLastWrite();                // the last write had no backup: nothing to undo
const WriteRecord& LastWrite();
// True while a write was recorded and every backup of it is in the library as it was taken.
bool UndoAvailable();
