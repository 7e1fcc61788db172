// Receive all programs, Send group to synthesizer and Undo last write: the loops over the slots,
// their questions and their reports.
#include "link/banks.h"

#include <cstring>
#include <set>

#include "app/services.h"
#include "library/database.h"
#include "library/model.h"
#include "library/patchdlg.h"
#include "link/bankrun.h"
#include "link/transfer.h"
#include "platform/msgbox.h"

namespace {
const std::string kReceiveTitle = std::string(kProgramTitle) + " - Receive all programs";
const std::string kSendTitle = std::string(kProgramTitle) + " - Send group";
const std::string kUndoTitle = std::string(kProgramTitle) + " - Undo last write";
constexpr const char* kAskGroup = "Name of the group for the 100 programs of bank A:";

std::string g_unfinished;  // the group of the last receive that did not get every slot
std::string g_sendGroup;   // what the SendGroup dialog chose last
// Both are set by AcceptSendGroupDialog and read by SendGroupCommand; they also give the dialog
// its start values the next time.
int g_sendFirst = 0;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }
std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool AskYes(Window owner, const std::string& text, const std::string& title) {
  // No is the default button, so a hasty Enter does not start overwriting slots.
  return ShowMessageBox(owner, text, title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// --- Receive all programs

// Asks for the group until the name is valid and may be received into; false when cancelled.
bool AskBankGroup(Window owner, std::string& group) {
  std::string text = DefaultBankGroupName();
  for (;;) {
    if (AskText(owner, kAskGroup, text, kGroupNameLength) != 0) return false;
    std::string name = text;
    TrimLeadingSpaces(name);
    TrimTrailingSpaces(name);
    if (!IsValidName(name)) {
      ShowMessageBox(owner, "This string is not valid.", kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    // The name is brought into its stored form before the check, so that the group tested is the
    // one the programs will go into.
    name = StoredText(TextKind::GroupName, name);
    if (CanReceiveInto(name)) {
      group = name;
      return true;
    }
    ShowMessageBox(owner,
                   "Group " + Quoted(name) + " already exists. Choose a new name, or the group of a receive that "
                   "did not finish.",
                   kReceiveTitle, MB_OK | MB_ICONEXCLAMATION);
  }
}

// How far a receive got, and how to go on.
void ReportReceive(Window owner, const std::string& group, int result, int stopSlot, bool noMemory) {
  std::size_t missing = MissingSlots(group).size();
  // Counts the slots the group holds by now, those of earlier runs included: with 37 missing it
  // reports 63 of 100. Without the group nothing was received.
  std::size_t got = FindGroup(group) ? kPresetSlots - missing : 0;
  std::string text = got == 0 ? std::string("No program was received")
                              : "Received " + std::to_string(got) + " of the 100 programs into group " + Quoted(group);
  if (result == kRunCancelled) text += ": you cancelled before " + SlotName(stopSlot) + ".";
  else if (noMemory) text += ": there is not enough memory to store " + SlotName(stopSlot) + ".";
  else text += ": " + SlotName(stopSlot) + " did not arrive.";
  if (got > 0)
    text += "\nChoose Receive all programs again: it offers this group and receives the missing " +
            Count(missing, "program.", "programs.");
  ShowMessageBox(owner, text, kReceiveTitle, MB_OK | MB_ICONEXCLAMATION);
}

// --- Writing slots: Send group and Undo

// What a write run is about: the slots, what goes into them, and where it comes from (for boxes).
struct WritePlan {
  int first = 0;
  // images[i] goes into slot first + i, so the slots written are always one unbroken range.
  std::vector<ProgramData> images;
  std::string source;  // "group 'Strings'"
  std::string caption, title;
};

// How the run went, for its report.
struct WriteOutcome {
  int result = kRunDone;
  bool began = false;       // every slot was backed up (or backups are off) and the writing began
  bool unreachable = false;  // the bank select failed: nothing was sent
  int backupFailed = -1;    // the slot whose backup did not arrive, or could not be stored (noMemory)
  bool noMemory = false;
  int written = 0;          // slots from first on written and read back the same
  // The last WriteSlotChecked result; it explains a stop only when began is set and the user did
  // not cancel.
  int lastResult = kSlotWritten;
  std::string backupGroup;  // where the backups of this run are, "" without
  bool recorded = false;    // this run is now the write that Undo writes back
};

std::string WrittenLine(const WritePlan& plan, int count) {
  return "Written and read back the same: " + SlotRange(plan.first, count) + ", from " + plan.source + ".";
}

// Says what the slots hold now, and where their backups are.
void ReportWrite(Window owner, const WritePlan& plan, const WriteOutcome& o) {
  int count = static_cast<int>(plan.images.size());
  // Stays empty when backups are off, and also when writing never began, since WriteSlots has then
  // removed them again.
  std::string backupLine = o.backupGroup.empty() ? std::string()
                           : "\nWhat " + SlotRange(plan.first, count) + " held before is in group " + Quoted(o.backupGroup) + ".";
  if (o.result == kRunDone) {
    ShowMessageBox(owner, WrittenLine(plan, count) + backupLine, plan.title, MB_OK | MB_ICONINFORMATION);
    return;
  }
  std::string text;
  if (!o.began) {
    if (o.result == kRunCancelled) text = "Nothing was written: you cancelled.";
    else if (o.unreachable) text = "Nothing was written: the synthesizer could not be reached.";
    else if (o.noMemory) text = "Nothing was written: there is not enough memory to store the backup of " + SlotName(o.backupFailed) + ".";
    else text = "Nothing was written: " + SlotName(o.backupFailed) + " could not be received for its backup.";
    ShowMessageBox(owner, text, plan.title, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // With first 10 and written 3 this is A13. After a cancel A13 was never tried and counts as
  // untouched; after a failure it gets a line of its own and the untouched slots begin at A14.
  int at = plan.first + o.written;  // the slot the run stopped at
  int last = plan.first + count - 1;
  int untouchedFrom = at;
  if (o.result == kRunCancelled) {
    text = "Writing stopped before " + SlotName(at) + ": you cancelled.";
  } else {
    text = "Writing stopped at " + SlotName(at) + ": " + SlotFailureText(o.lastResult) + ".";
    ++untouchedFrom;
  }
  if (o.written > 0) text += "\n" + WrittenLine(plan, o.written);
  if (o.result != kRunCancelled) {
    // Three cases: a refusal left the slot alone, a differing read-back shows a wrong content, and
    // the other failures leave it open which program is there.
    if (!SlotMayHaveChanged(o.lastResult)) text += "\n" + SlotName(at) + " holds what it held before.";
    else if (o.lastResult == kSlotDiffers) text += "\n" + SlotName(at) + " holds something other than what was written.";
    else text += "\n" + SlotName(at) + " may hold its old program or the new one.";
  }
  // When the run failed at the last slot, untouchedFrom is last + 1 and there is nothing left to
  // name.
  if (untouchedFrom <= last)
    text += "\n" + SlotRange(untouchedFrom, last - untouchedFrom + 1) +
            (untouchedFrom == last ? " holds what it held before." : " hold what they held before.");
  text += backupLine;
  if (o.recorded) text += " Undo last write to synthesizer writes it back.";
  ShowMessageBox(owner, text, plan.title, MB_OK | MB_ICONEXCLAMATION);
}

// Backs up the slots (when backups are on), then writes and reads back one slot per step. Nothing
// is written unless every backup is in the library; a run that stops there takes its backups away.
void WriteSlots(Window owner, const WritePlan& plan) {
  int count = static_cast<int>(plan.images.size());
  WriteOutcome o;
  WriteRecord backup;
  backup.first = plan.first;
  // StoreBackup marks the library as changed; this value is put back if the backups are taken away
  // again.
  bool wasChanged = Library.isChanged;
  bool groupExisted = false;
  if (BackupBeforeWrite) {
    std::string range = count == 1 ? SlotName(plan.first) : SlotName(plan.first) + "-" + SlotName(plan.first + count - 1);
    // Backups of single slots gather in one shared group, while a longer range asks for a group of
    // its own, such as "Backup A10-A41".
    backup.group = count == 1 ? std::string(kSynthBackupsGroup) : FreeGroupName("Backup " + range);
    // Remembered so that clearing up after a stopped run does not delete a group that was there
    // before.
    groupExisted = FindGroup(backup.group) != nullptr;
  }
  // The run has two phases, backing up and then writing, and this flag tells the step and its text
  // which one is on. Without backups it starts in the second.
  bool writing = !BackupBeforeWrite;
  bool selected = false;
  // The offset from plan.first within the current phase; it goes from 0 to count - 1 once for each
  // phase.
  int index = 0;
  int touched = 0;  // slots from first on that may hold something new
  auto text = [&] {
    return (writing ? "Writing " : "Backing up ") + SlotName(plan.first + index) + " (" + std::to_string(index + 1) +
           " of " + std::to_string(count) + ")";
  };
  o.result = RunWithProgress(owner, plan.caption, text, [&] {
    // Bank A is selected in the first step, not before the run, so the progress dialog is already
    // showing while the synthesizer is asked.
    if (!selected && SelectBankA() < 0) {
      o.unreachable = true;
      return kStepStopped;
    }
    selected = true;
    int slot = plan.first + index;
    if (!writing) {
      ProgramData held;
      std::string stored;
      if (ReceiveSlot(slot, &held) != kProgramBytes) {
        o.backupFailed = slot;
        return kStepStopped;
      }
      if (StoreBackup(backup.group, slot, held, &stored) < 0) {
        o.backupFailed = slot;
        o.noMemory = true;
        return kStepStopped;
      }
      // Added only after the store succeeded, so names and images stay in step and the clearing up
      // below deletes just what this run stored.
      backup.names.push_back(stored);
      backup.images.push_back(held);
      RefreshMainWindow();
      // After the last backup index goes back to 0 and writing starts with the next step. A cancel
      // in between still finds began false, so the backups are removed and no slot was written.
      if (++index == count) writing = true, index = 0;
      return kStepMore;
    }
    o.began = true;
    o.lastResult = WriteSlotChecked(slot, plan.images[index]);
    // Set before the result is judged, so a slot in doubt is counted too: if three slots succeed
    // and the fourth cannot be read back, touched is 4 while written stays 3.
    if (SlotMayHaveChanged(o.lastResult)) touched = index + 1;
    if (o.lastResult != kSlotWritten) return kStepStopped;
    o.written = ++index;
    return index == count ? kStepDone : kStepMore;
  });
  // The run ended during the backups or just after them: the programs it stored are deleted, the
  // group too if it is new, and the changed mark goes back to its former value.
  if (!o.began && BackupBeforeWrite) {
    for (const std::string& name : backup.names) DeleteProgram(backup.group, name);
    if (!groupExisted) DeleteGroup(backup.group);
    Library.isChanged = wasChanged;
  } else if (BackupBeforeWrite) {
    o.backupGroup = backup.group;
  }
  // If no slot can have changed, for example when the first write was refused, the earlier record
  // stays and can still be undone.
  if (touched > 0) {
    if (BackupBeforeWrite) {
      // Cut to the slots that may have changed, so Undo leaves the rest alone. Their backups
      // remain in the group, but the record no longer depends on them.
      backup.names.resize(static_cast<std::size_t>(touched));
      backup.images.resize(static_cast<std::size_t>(touched));
      RecordWrite(std::move(backup));
      o.recorded = true;
    } else {
      // An older record must not stay: undoing it would put back contents from before an earlier
      // write, not from before this one.
      ForgetLastWrite();
    }
  }
  // ReceiveSlot made the synthesizer change programs, so the current patch is sent again before
  // the report is shown.
  SendCurrentPatchBack();
  RefreshMainWindow();
  ReportWrite(owner, plan, o);
}

// The range label of the SendGroup dialog, and the group's size; -1 when no group is picked.
int ChosenGroup(Window w, std::string& group) {
  // Returns -1 without touching group when no row is picked, which callers tell apart from 0 for a
  // group without programs.
  int row = ListGetSelection(w, kIdSendGroupList);
  if (row < 0) return -1;
  group = ListGetText(w, kIdSendGroupList, row);
  return GroupProgramCount(group);
}

// The first slot typed, -1 when it is not a number from 0 to 99.
int ChosenFirst(Window w) {
  bool isNumber = false;
  int first = ParseProgramNumber(GetControlText(w, kIdSendGroupFirst), &isNumber);
  return isNumber && first >= 0 && first < kPresetSlots ? first : -1;
}

void ShowSendRange(Window w) {
  std::string group;
  int count = ChosenGroup(w, group);
  int first = ChosenFirst(w);
  std::string range;
  // The label stays blank while there is no usable number or the group is empty. 32 programs from
  // A68 just fit, as 68 + 32 is 100; from A69 they do not.
  if (count > 0 && first >= 0) range = first + count <= kPresetSlots ? SlotRange(first, count) : "does not fit";
  SetControlText(w, kIdSendGroupRange, range);
}
}  // namespace

// --- Received banks

std::vector<int> MissingSlots(const std::string& group) {
  // A comment that names no slot puts -1 into the set, which does no harm because only 0 to 99 are
  // looked up. If the walk cannot start, all 100 slots are missing, which is how a new group gets
  // the full list.
  std::set<int> present;
  if (FirstProgram(group) == 0)
    while (const LibraryEntry* e = NextProgram()) present.insert(SlotOfComment(e->comment));
  std::vector<int> missing;
  for (int slot = 0; slot < kPresetSlots; ++slot)
    if (!present.count(slot)) missing.push_back(slot);
  return missing;
}

// A new name is fine. An existing group qualifies only if each program's comment names a slot and
// at least one slot is still missing, so a group with other programs or a complete bank is
// refused.
bool CanReceiveInto(const std::string& group) {
  if (!FindGroup(group)) return true;
  if (FirstProgram(group) != 0) return false;
  while (const LibraryEntry* e = NextProgram())
    if (SlotOfComment(e->comment) < 0) return false;
  // MissingSlots starts a walk of its own with the same FirstProgram and NextProgram, so it may be
  // called only after the loop above is through.
  return !MissingSlots(group).empty();
}

std::string DefaultBankGroupName() {
  // The unfinished group comes first, but it is checked anew, since it may have been deleted,
  // filled or mixed with other programs in the meantime.
  if (!g_unfinished.empty() && FindGroup(g_unfinished) && CanReceiveInto(g_unfinished)) return g_unfinished;
  std::string dated = "Bank " + StampDate();
  if (CanReceiveInto(dated)) return dated;
  // substr(5) drops the year: on 2024-05-01 at 14:03 this asks for "Bank 05-01 14:03".
  return FreeGroupName("Bank " + StampDate().substr(5) + " " + StampTime());
}

// --- Commands

int ReceiveAllCommand(Window owner) {
  std::string group;
  if (!AskBankGroup(owner, group)) return 0;
  // In ascending order and only the gaps, so repeating the command on an unfinished group fetches
  // just what is missing.
  std::vector<int> slots = MissingSlots(group);
  std::size_t next = 0;
  bool selected = false, noMemory = false;
  auto text = [&] {
    return "Receiving " + SlotName(slots[next]) + " (" + std::to_string(next + 1) + " of " +
           std::to_string(slots.size()) + ")";
  };
  int r = RunWithProgress(owner, "Receive all programs", text, [&] {
    if (!selected && SelectBankA() < 0) return kStepStopped;
    selected = true;
    int slot = slots[next];
    ProgramData image;
    if (ReceiveSlot(slot, &image) != kProgramBytes) return kStepStopped;
    std::string name = FreeProgramName(group, NameFromSynth(image.name), SlotName(slot));
    if (StoreWholly(group, name, image.params, SlotComment(slot)) < 0) {
      noMemory = true;
      return kStepStopped;
    }
    // Set for each program, so that what arrived before a cancel or a failure counts as unsaved
    // work.
    Library.isChanged = true;
    RefreshMainWindow();
    // next moves on only after the program is stored, so after a stop it still points at the slot
    // that failed, and after a cancel at the one not yet asked for.
    return ++next == slots.size() ? kStepDone : kStepMore;
  });
  SendCurrentPatchBack();
  RefreshMainWindow();
  g_unfinished = MissingSlots(group).empty() ? "" : group;
  // slots[next] is valid here only because the run did not finish: after kRunDone next equals
  // slots.size().
  if (r != kRunDone) ReportReceive(owner, group, r, slots[next], noMemory);
  return 0;
}

int SendGroupCommand(Window owner) {
  if (LibraryGroupCount() == 0) {
    ShowMessageBox(owner, "The library holds no group to send.", kSendTitle, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  if (RunDialog(owner, kDlgSendGroup) != 0) return 0;
  WritePlan plan;
  plan.first = g_sendFirst;
  plan.source = "group " + Quoted(g_sendGroup);
  plan.caption = "Send group to synthesizer";
  plan.title = kSendTitle;
  // The order of this walk decides the slots: the first program goes to g_sendFirst, the next to
  // the slot after it. The dialog has already made sure that the group is not empty and fits.
  FirstProgram(g_sendGroup);
  while (const LibraryEntry* e = NextProgram()) {
    ProgramData image;
    auto name = NameForSynth(e->name);
    // Copies the full width of the name field, whatever the length of e->name, so the result of
    // NameForSynth has to hold that many bytes.
    std::memcpy(image.name, name.data(), sizeof image.name);
    std::memcpy(image.params, e->params.data(), sizeof image.params);
    plan.images.push_back(image);
  }
  if (!AskYes(owner, "This overwrites " + SlotRange(plan.first, static_cast<int>(plan.images.size())) + ". Go on?",
              kSendTitle))
    return 0;
  WriteSlots(owner, plan);
  return 0;
}

int UndoLastWriteCommand(Window owner) {
  if (!UndoAvailable()) {
    ShowMessageBox(owner, "There is nothing to undo: the backup of the last write is no longer in the library.",
                   kUndoTitle, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  const WriteRecord& last = LastWrite();
  WritePlan plan;
  plan.first = last.first;
  // A copy is needed: WriteSlots may replace the record that last refers to while the plan is
  // still used for the report.
  plan.images = last.images;
  plan.source = "the backup in group " + Quoted(last.group);
  plan.caption = "Undo last write to synthesizer";
  plan.title = kUndoTitle;
  std::string range = SlotRange(plan.first, static_cast<int>(plan.images.size()));
  if (!AskYes(owner, "This writes back what " + range + " held before the last write, from " + plan.source + ". Go on?",
              kUndoTitle))
    return 0;
  // Undo is an ordinary write run. With backups on it records what it replaces, so a second Undo
  // can bring that back; with backups off the record is forgotten once a slot may have changed.
  WriteSlots(owner, plan);
  return 0;
}

// --- The SendGroup dialog

void InitSendGroupDialog(Window w) {
  ListSetRows(w, kIdSendGroupList, GroupNameRows());
  int row = ListFindExact(w, kIdSendGroupList, g_sendGroup);
  // Falls back to the first row when the group sent last is no longer in the list, or none was
  // sent yet.
  ListSetSelection(w, kIdSendGroupList, row >= 0 ? row : 0);
  LimitControlText(w, kIdSendGroupFirst, 2);
  SetControlInt(w, kIdSendGroupFirst, g_sendFirst);
  ShowSendRange(w);
}

int SendGroupDialogCommand(Window w, int id, unsigned code) {
  if ((id == kIdSendGroupList && code == CBN_SELCHANGE) || (id == kIdSendGroupFirst && code == EN_CHANGE)) {
    ShowSendRange(w);
    return 1;
  }
  return 0;
}

int AcceptSendGroupDialog(Window w) {
  std::string group;
  int count = ChosenGroup(w, group);
  int first = ChosenFirst(w);
  std::string problem;
  // The first problem found is the one shown. For 12 programs from A90 the sum is 102, and the
  // message says there is room for 10.
  if (count < 0) problem = "Choose the group to send.";
  else if (first < 0) problem = "The first slot is a number from 0 to 99.";
  else if (count == 0) problem = "Group " + Quoted(group) + " holds no programs.";
  else if (first + count > kPresetSlots)
    problem = "Group " + Quoted(group) + " holds " + Count(static_cast<std::size_t>(count), "program", "programs") +
              ": from " + SlotName(first) + " on there is room for " + std::to_string(kPresetSlots - first) + ".";
  if (!problem.empty()) {
    ShowMessageBox(w, problem, kSendTitle, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // Kept only when everything fits, so SendGroupCommand can build its plan without checking the
  // range again.
  g_sendGroup = group;
  g_sendFirst = first;
  return 1;
}
