// The Database dialog with its operations, and the Select Group and Input dialogs they open.
#include "library/database.h"

#include <iterator>
#include <new>
#include <vector>

#include "app/services.h"
#include "library/filecmds.h"
#include "library/model.h"
#include "library/patchdlg.h"
#include "platform/msgbox.h"

namespace {
const std::string kTitle = std::string(kProgramTitle) + " - Database";

// The program whose comment the comment field shows and takes; nothing while none is chosen.
bool g_commentShown = false;
std::string g_commentGroup, g_commentProgram;

// What AskText hands its dialog.
std::string g_prompt;
std::string* g_text = nullptr;
int g_maxLength = 0;

// The text of the Select Group dialog.
std::string askedGroup;

// A question that may lose data: Yes and No, No preselected.
bool AskYes(Window w, const std::string& text) {
  return ShowMessageBox(w, text, kTitle, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

bool OverwriteAgreed(Window w, const std::string& name, const std::string& group) {
  return AskYes(w, "Program '" + name + "' already exists in group '" + group + "'. Do you want to overwrite it?");
}

// Asks for a name until it is valid or the user cancels. The name is trimmed as the library
// stores it (group names at both ends, program names at the end) before it is judged.
bool AskName(Window w, const char* prompt, std::string& name, int maxLength, TextKind kind) {
  std::string text = name;
  for (;;) {
    if (AskText(w, prompt, text, maxLength) != 0) return false;
    std::string trimmed = text;
    if (kind == TextKind::GroupName) TrimLeadingSpaces(trimmed);
    TrimTrailingSpaces(trimmed);
    if (IsValidName(trimmed)) {
      name = StoredText(kind, trimmed);
      return true;
    }
    ShowMessageBox(w, "This string is not valid.", kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
  }
}

void UpdateButtons(Window w) {
  for (int id : {kIdDbComment, kIdDbRenameProgram, kIdDbMoveProgram, kIdDbDeleteProgram}) EnableControl(w, id, programChosen);
  for (int id : {kIdDbRenameGroup, kIdDbDeleteGroup}) EnableControl(w, id, groupChosen);
}

// The comment field now belongs to the chosen program, or is empty when none is chosen.
void OwnComment(Window w) {
  g_commentShown = programChosen;
  g_commentGroup = dialogGroup;
  g_commentProgram = dialogProgram;
  if (!programChosen) SetControlText(w, kIdDbComment, "");
}

// Stores what the comment field holds into the program it belongs to. The library counts as
// changed only when the stored comment really changes.
void CommitComment(Window w) {
  if (!g_commentShown) return;
  std::string text = GetControlText(w, kIdDbComment, kCommentLength);
  const std::string* stored = GetProgramComment(g_commentGroup, g_commentProgram);
  if (!stored || StoredText(TextKind::Comment, text) == *stored) return;
  SetProgramComment(g_commentGroup, g_commentProgram, text);
  Library.isChanged = true;
}

// --- The operations. Each returns what the lists need afterwards.
enum class Refill : int { None, Programs, All };

// The warning when the library could not take a change for lack of memory; nothing changed.
Refill NoMemoryFor(Window w, const std::string& what) {
  ShowMessageBox(w, "Not enough memory to " + what + ".", kTitle, MB_OK | MB_ICONEXCLAMATION);
  return Refill::None;
}

Refill MergeFile(Window w) { return MergeLibrary(w) == 1 ? Refill::All : Refill::None; }

// Renaming to its own name does nothing; onto another program of the group, after the question,
// that program goes and the renamed one keeps its place.
Refill RenameProgramOp(Window w) {
  std::string name = dialogProgram;
  if (!AskName(w, "Rename this program to:", name, kProgramNameLength, TextKind::ProgramName)) return Refill::None;
  if (name == dialogProgram) return Refill::None;
  if (ProgramExists(dialogGroup, name) && !OverwriteAgreed(w, name, dialogGroup)) return Refill::None;
  if (RenameProgram(dialogGroup, dialogProgram, name) < 0) return NoMemoryFor(w, "rename program '" + dialogProgram + "'");
  Library.isChanged = true;
  return Refill::Programs;
}

Refill MoveProgramOp(Window w) {
  std::string destination = dialogGroup;
  if (AskGroupName(w, destination) != 0) return Refill::None;
  return MoveProgram(w, dialogGroup, destination, dialogProgram) == kMoveDone ? Refill::All : Refill::None;
}

Refill DeleteProgramOp(Window w) {
  if (!AskYes(w, "Delete program '" + dialogProgram + "' from group '" + dialogGroup + "'?")) return Refill::None;
  DeleteProgram(dialogGroup, dialogProgram);
  Library.isChanged = true;
  return Refill::Programs;
}

Refill DeleteGroupOp(Window w) {
  int count = GroupProgramCount(dialogGroup);
  if (count > 0 && (!AskYes(w, "Delete group '" + dialogGroup + "'?") ||
                    !AskYes(w, std::to_string(count) + " program(s) will be deleted. Are you sure?")))
    return Refill::None;
  if (DeleteGroup(dialogGroup) == 0) Library.isChanged = true;
  return Refill::All;
}

Refill NewGroupOp(Window w) {
  std::string name;
  if (!AskName(w, "Enter name of new group:", name, kGroupNameLength, TextKind::GroupName)) return Refill::None;
  if (EnsureGroup(name) < 0) return NoMemoryFor(w, "make group '" + name + "'");
  Library.isChanged = true;
  return Refill::All;
}

// A group with programs moves them one by one (each may meet the overwrite question) and goes
// when it is empty. A group without programs is renamed where it stands, or, onto a group that
// exists, simply goes. Its own name does nothing. The renamed or receiving group stays chosen.
Refill RenameGroupOp(Window w) {
  std::string destination = dialogGroup;
  if (AskGroupName(w, destination) != 0) return Refill::None;
  destination = StoredText(TextKind::GroupName, destination);
  if (destination == dialogGroup) return Refill::None;
  std::vector<std::string> names;  // the moves delete what they walk over, so they walk a copy
  try {
    if (FirstProgram(dialogGroup) < 0) return Refill::All;  // gone: the lists catch up
    while (const LibraryEntry* e = NextProgram()) names.push_back(e->name);
  } catch (const std::bad_alloc&) {
    return NoMemoryFor(w, "move group '" + dialogGroup + "'");
  }
  if (names.empty()) {
    if (FindGroup(destination)) {
      DeleteGroup(dialogGroup);
    } else if (RenameGroup(dialogGroup, destination) < 0) {
      return NoMemoryFor(w, "rename group '" + dialogGroup + "'");
    }
    dialogGroup = destination;
    Library.isChanged = true;
    return Refill::All;
  }
  int moved = 0;
  for (const std::string& name : names) {
    int result = MoveProgram(w, dialogGroup, destination, name);
    if (result == kMoveDone) ++moved;
    if (result == kMoveFailed) break;  // reported once; the rest would fail alike
  }
  if (GroupProgramCount(dialogGroup) == 0) {
    DeleteGroup(dialogGroup);
    dialogGroup = destination;
  }
  return moved > 0 ? Refill::All : Refill::None;
}

// The operation buttons: id and what it does. Each is enabled only while what it works on is
// chosen (UpdateButtons).
struct OperationRow {
  int id;
  Refill (*run)(Window w);
};
constexpr OperationRow kOperations[] = {
    {kIdDbMerge, MergeFile},
    {kIdDbRenameProgram, RenameProgramOp},
    {kIdDbMoveProgram, MoveProgramOp},
    {kIdDbDeleteProgram, DeleteProgramOp},
    {kIdDbDeleteGroup, DeleteGroupOp},
    {kIdDbNewGroup, NewGroupOp},
    {kIdDbRenameGroup, RenameGroupOp},
};
static_assert(std::size(kOperations) == 7);

int RunOperation(Window w, const OperationRow& row) {
  CommitComment(w);
  Refill refill = row.run(w);
  if (refill == Refill::None) return 1;
  FillGroupAndProgramLists(w, kIdDbGroupList, kIdDbProgramList, dialogGroup, dialogProgram, false, refill == Refill::All);
  OwnComment(w);
  UpdateButtons(w);
  return 1;
}
}  // namespace

// --- Moving

int MoveProgram(Window owner, const std::string& source, const std::string& destination, const std::string& name) {
  std::string target = StoredText(TextKind::GroupName, destination);
  if (ProgramExists(target, name) && !OverwriteAgreed(owner, name, target)) return kMoveDeclined;
  const std::uint8_t* stored = GetProgramParams(source, name);
  if (!stored) return kMoveDeclined;
  if (target == StoredText(TextKind::GroupName, source)) {
    MoveProgramToTail(source, name);
  } else {
    // Stored first, deleted only then: a failed store keeps the program where it was.
    ProgramParams params;
    std::copy(stored, stored + kParamBytes, params.begin());
    std::string comment = *GetProgramComment(source, name);
    if (StoreWholly(target, name, params.data(), comment) < 0) {
      ReportStoreFailure(owner, kTitle, target, name);
      return kMoveFailed;
    }
    DeleteProgram(source, name);
  }
  Library.isChanged = true;
  return kMoveDone;
}

// --- Database

void InitDatabaseDialog(Window w) {
  ListSetRows(w, kIdDbGroupList, GroupNameRows());
  ListSetRows(w, kIdDbProgramList, {});
  groupChosen = false;
  programChosen = false;
  LimitControlText(w, kIdDbComment, kCommentLength);
  OwnComment(w);
  UpdateButtons(w);
}

int DatabaseCommand(Window w, int id, unsigned code) {
  switch (id) {
    case kCmdAudition:
      AuditionCommand(w);
      return 1;
    case kIdDbGroupList:
    case kIdDbProgramList:
      if (code != LBN_SELCHANGE) return 0;
      CommitComment(w);
      if (id == kIdDbGroupList)
        PickGroup(w, kIdDbGroupList, kIdDbProgramList);
      else
        PickProgram(w, kIdDbProgramList, kIdDbComment);
      OwnComment(w);
      UpdateButtons(w);
      return 1;
    case kIdDbComment:
      if (code == EN_KILLFOCUS) CommitComment(w);
      return 1;
  }
  if (code != BN_CLICKED) return 0;
  for (const OperationRow& row : kOperations)
    if (row.id == id) return RunOperation(w, row);
  return 0;
}

// The comment has been stored on its way out of the field, before the dialog ended.
int DatabaseDialog(Window owner) {
  RunDialog(owner, kDlgDatabase);
  CancelAudition();
  g_commentShown = false;
  SendCurrentPatchBack();
  RefreshMainWindow();
  return 0;
}

// --- Select Group

void InitGetGroupDialog(Window w) {
  ListSetRows(w, kIdGroupCombo, GroupNameRows());
  LimitControlText(w, kIdGroupCombo, kGroupNameLength);
  SetControlText(w, kIdGroupCombo, askedGroup);
  SelectControlText(w, kIdGroupCombo);
}

int AcceptGetGroupDialog(Window w) {
  askedGroup = GetControlText(w, kIdGroupCombo, kGroupNameLength);
  TrimTrailingSpaces(askedGroup);
  TrimLeadingSpaces(askedGroup);
  if (IsValidName(askedGroup)) return 1;
  ShowMessageBox(w, "This it not a valid name", kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

int AskGroupName(Window owner, std::string& group) {
  askedGroup = group.substr(0, kGroupNameLength);
  if (RunDialog(owner, kDlgGetGroup) != 0) return -1;
  group = askedGroup;
  return 0;
}

// --- Input

void InitInputDialog(Window w) {
  SetControlText(w, kIdInputPrompt, g_prompt);
  LimitControlText(w, kIdInputText, g_maxLength);
  SetControlText(w, kIdInputText, g_text ? *g_text : std::string());
  SelectControlText(w, kIdInputText);
}

int AcceptInputDialog(Window w) {
  if (g_text) *g_text = GetControlText(w, kIdInputText, static_cast<std::size_t>(g_maxLength));
  return 1;
}

int AskText(Window owner, const std::string& prompt, std::string& text, int maxLength) {
  g_prompt = prompt;
  g_text = &text;
  g_maxLength = maxLength;
  int result = RunDialog(owner, kDlgInput);
  g_text = nullptr;
  return result == 0 ? 0 : 1;
}
