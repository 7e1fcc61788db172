// Load patch and Save patch, the lists they share with the Database dialog, and the listening to
// a picked program.
#include "library/patchdlg.h"

#include <algorithm>
#include <vector>

#include "app/services.h"
#include "library/model.h"
#include "library/synth_hooks.h"
#include "platform/msgbox.h"

std::string dialogGroup;
std::string dialogProgram;
bool groupChosen = false;
bool programChosen = false;
std::string saveGroup, saveProgram, saveComment;

namespace {
// The name under which a program sounds: the edit buffer's name is not the library's business.
constexpr const char* kChangedSound = "The current sound has been changed. Do you want to save it?";

// The dialog that lined a program up to sound and has not sent it yet; 0 when none waits.
Window g_auditionWindow = 0;

void UpdateLoadOk(Window w) { EnableControl(w, IDOK, groupChosen && programChosen); }

// A warning of a name the save dialog refuses; the dialog stays open.
int RefuseName(Window w, const char* text) {
  ShowMessageBox(w, text, kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}
}  // namespace

// --- The shared lists

std::vector<std::string> GroupNameRows() {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(LibraryGroupCount()));
  FirstGroup();
  while (const LibraryGroup* g = NextGroup()) names.push_back(g->name);
  return names;
}

std::vector<std::string> ProgramNameRows(const std::string& group) {
  std::vector<std::string> names;
  if (FirstProgram(group) < 0) return names;
  names.reserve(static_cast<std::size_t>(GroupProgramCount(group)));
  while (const LibraryEntry* e = NextProgram()) names.push_back(e->name);
  return names;
}

void FillGroupAndProgramLists(Window w, int groupId, int programId, const std::string& group,
                              const std::string& program, bool combo, bool refillGroups) {
  groupChosen = false;
  programChosen = false;
  if (refillGroups) ListSetRows(w, groupId, GroupNameRows());
  int row = ListFindExact(w, groupId, group);
  ListSetSelection(w, groupId, row);
  groupChosen = row >= 0;
  ListSetRows(w, programId, groupChosen ? ProgramNameRows(group) : std::vector<std::string>{});
  if (combo) {
    SetControlText(w, programId, program);
    SetControlText(w, groupId, group);
  }
}

// With no row picked (Ctrl+click takes the pick away) nothing is chosen, and the program list,
// which shows a chosen group's programs, is empty.
void PickGroup(Window w, int groupId, int programId) {
  int row = ListGetSelection(w, groupId);
  if (row < 0) {
    groupChosen = false;
    programChosen = false;
    ListSetRows(w, programId, {});
    return;
  }
  dialogGroup = ListGetText(w, groupId, row);
  FillGroupAndProgramLists(w, groupId, programId, dialogGroup, dialogProgram, false, false);
}

void PickProgram(Window w, int programId, int commentId) {
  int row = ListGetSelection(w, programId);
  const std::string* comment = nullptr;
  if (row >= 0) {
    dialogProgram = ListGetText(w, programId, row);
    comment = GetProgramComment(dialogGroup, dialogProgram);
  }
  programChosen = comment != nullptr;
  SetControlText(w, commentId, comment ? *comment : std::string());
  if (!programChosen) return;
  g_auditionWindow = w;
  PostMessage(w, WM_COMMAND, kCmdAudition, 0);
}

// Every pick posts; the first message to arrive sends the program chosen by then and the rest
// find nothing lined up.
void AuditionCommand(Window w) {
  if (w != g_auditionWindow) return;
  g_auditionWindow = 0;
  if (!programChosen) return;
  if (const std::uint8_t* params = GetProgramParams(dialogGroup, dialogProgram)) SynthSendPatch(kSoundingName, params);
}

void CancelAudition() { g_auditionWindow = 0; }

void SendCurrentPatchBack() {
  if (CurrentPatch.present) SynthSendPatch(kSoundingName, CurrentPatch.params.data());
}

int StoreWholly(const std::string& group, const std::string& name, const std::uint8_t* params,
                const std::string& comment) {
  bool groupExisted = FindGroup(group) != nullptr;
  if (StoreProgram(group, name, params, comment) == 0) return 0;
  if (!groupExisted && GroupProgramCount(group) == 0) DeleteGroup(group);
  return -1;
}

void ReportStoreFailure(Window owner, const std::string& title, const std::string& group, const std::string& name) {
  ShowMessageBox(owner,
                 "Not enough memory to store program '" + name + "' in group '" + group +
                     "'.\nThe library stays as it was before this program.",
                 title, MB_OK | MB_ICONEXCLAMATION);
}

// --- Load patch

void InitPatchLoadDialog(Window w) {
  FillGroupAndProgramLists(w, kIdLoadGroupList, kIdLoadProgramList, dialogGroup, dialogProgram, false, true);
  SetControlText(w, kIdLoadComment, "");
  UpdateLoadOk(w);
}

int PatchLoadCommand(Window w, int id, unsigned code) {
  if (id == kCmdAudition) {
    AuditionCommand(w);
    return 1;
  }
  if (code != LBN_SELCHANGE || (id != kIdLoadGroupList && id != kIdLoadProgramList)) return 0;
  if (id == kIdLoadGroupList) {
    PickGroup(w, kIdLoadGroupList, kIdLoadProgramList);
    SetControlText(w, kIdLoadComment, "");
  } else {
    PickProgram(w, kIdLoadProgramList, kIdLoadComment);
  }
  UpdateLoadOk(w);
  return 1;
}

int LoadPatch(Window owner) {
  if (CurrentPatch.changed) {
    int answer = ShowMessageBox(owner, kChangedSound, std::string(kProgramTitle) + " - Load Patch",
                                MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES && SavePatch(owner) != 1) return 0;
  }
  dialogGroup = CurrentPatch.group;
  dialogProgram = CurrentPatch.name;
  int result = RunDialog(owner, kDlgPatchLoad);
  CancelAudition();
  if (result == 0) LoadProgramAsCurrentPatch(dialogGroup, dialogProgram);
  SendCurrentPatchBack();
  return 1;
}

int LoadProgramAsCurrentPatch(const std::string& group, const std::string& name) {
  const std::uint8_t* params = GetProgramParams(group, name);
  if (!params) return -1;
  CurrentPatch.name = StoredText(TextKind::ProgramName, name);
  CurrentPatch.group = StoredText(TextKind::GroupName, group);
  CurrentPatch.comment = *GetProgramComment(group, name);
  std::copy(params, params + kParamBytes, CurrentPatch.params.begin());
  CurrentPatch.present = true;
  CurrentPatch.fromSynth = false;
  CurrentPatch.changed = false;
  RefreshMainWindow();
  RefreshEditor();
  return 0;
}

// --- Save patch

void InitPatchSaveDialog(Window w) {
  FillGroupAndProgramLists(w, kIdSaveGroupCombo, kIdSaveProgramCombo, saveGroup, saveProgram, true, true);
  SetControlText(w, kIdSaveComment, saveComment);
  LimitControlText(w, kIdSaveGroupCombo, kGroupNameLength);
  LimitControlText(w, kIdSaveProgramCombo, kProgramNameLength);
  LimitControlText(w, kIdSaveComment, kCommentLength);
}

int PatchSaveCommand(Window w, int id, unsigned code) {
  if (code != CBN_SELCHANGE) return 0;
  if (id == kIdSaveGroupCombo) {
    // The typed name stays while the group changes; with no group row picked no group is chosen.
    saveProgram = GetControlText(w, kIdSaveProgramCombo, kProgramNameLength);
    int row = ListGetSelection(w, kIdSaveGroupCombo);
    saveGroup = row >= 0 ? ListGetText(w, kIdSaveGroupCombo, row) : std::string();
    if (row >= 0) {
      FillGroupAndProgramLists(w, kIdSaveGroupCombo, kIdSaveProgramCombo, saveGroup, saveProgram, true, false);
    } else {
      groupChosen = false;
      ListSetRows(w, kIdSaveProgramCombo, {});
      SetControlText(w, kIdSaveProgramCombo, saveProgram);
    }
    return 1;
  }
  if (id == kIdSaveProgramCombo) {
    int row = ListGetSelection(w, kIdSaveProgramCombo);
    saveProgram = row >= 0 ? ListGetText(w, kIdSaveProgramCombo, row) : std::string();
    const std::string* comment = row >= 0 ? GetProgramComment(saveGroup, saveProgram) : nullptr;
    SetControlText(w, kIdSaveComment, comment ? *comment : std::string());
    return 1;
  }
  return 0;
}

int AcceptPatchSaveDialog(Window w) {
  saveGroup = GetControlText(w, kIdSaveGroupCombo, kGroupNameLength);
  saveProgram = GetControlText(w, kIdSaveProgramCombo, kProgramNameLength);
  saveComment = GetControlText(w, kIdSaveComment, kCommentLength);
  TrimLeadingSpaces(saveGroup);
  TrimTrailingSpaces(saveGroup);
  TrimTrailingSpaces(saveProgram);
  if (!IsValidName(saveGroup)) return RefuseName(w, "The value for Group is illegal.");
  if (!IsValidName(saveProgram)) return RefuseName(w, "The value for Name is illegal.");
  if (ProgramExists(saveGroup, saveProgram) &&
      ShowMessageBox(w, "This program already exists. Do you want to replace it?", kProgramTitle,
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return 0;
  return 1;
}

// The current patch takes the names as the library stores them, so the main window shows what
// the library holds. A store that fails leaves the current patch, and its changed mark, alone.
int SavePatch(Window owner) {
  saveGroup = CurrentPatch.group;
  saveProgram = CurrentPatch.name;
  saveComment = CurrentPatch.comment;
  if (RunDialog(owner, kDlgPatchSave) != 0) return 0;
  if (StoreWholly(saveGroup, saveProgram, CurrentPatch.params.data(), saveComment) < 0) {
    ReportStoreFailure(owner, std::string(kProgramTitle) + " - Save Patch", saveGroup, saveProgram);
    RefreshMainWindow();
    return 0;
  }
  CurrentPatch.comment = StoredText(TextKind::Comment, saveComment);
  CurrentPatch.group = StoredText(TextKind::GroupName, saveGroup);
  CurrentPatch.name = StoredText(TextKind::ProgramName, saveProgram);
  CurrentPatch.fromSynth = false;
  CurrentPatch.changed = false;
  Library.isChanged = true;
  CurrentPatchStored();
  RefreshMainWindow();
  return 1;
}
