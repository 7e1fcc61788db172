// Compare: a program picked as in Load patch, and its differences from the current patch.
#include "editor/comparedlg.h"

#include "app/services.h"
#include "editor/compare.h"
#include "library/model.h"
#include "library/patchdlg.h"

namespace {
// The group and program picked last, offered again the next time.
std::string g_group, g_program;

constexpr const char* kPickHint = "Pick a program to compare the current patch with.";

// The state with no program to compare: an empty list under the hint.
void ClearDifferences(Window w) {
  ListSetRows(w, kIdCompareList, {});
  SetControlText(w, kIdCompareHeading, kPickHint);
}

// Differences on show belong to a program of the previous list, so they are cleared along with the
// refill.
void ShowPrograms(Window w) {
  ListSetRows(w, kIdCompareProgramList, ProgramNameRows(g_group));
  ClearDifferences(w);
}

void ShowDifferences(Window w) {
  const std::uint8_t* other = GetProgramParams(g_group, g_program);
  if (!other) return ClearDifferences(w);
  std::vector<std::string> lines = CompareLines(CurrentPatch.params.data(), other);
  // CompareLines never returns an empty list: equal programs give the one line kNoDifferences. A
  // single line therefore counts as 0 or 1 depending on its text.
  std::size_t n = lines.size() == 1 && lines[0] == kNoDifferences ? 0 : lines.size();
  std::string count = n == 0 ? "no differences" : n == 1 ? "1 difference" : std::to_string(n) + " differences";
  SetControlText(w, kIdCompareHeading,
                 "Current patch '" + CurrentPatch.name + "' -> '" + g_group + " / " + g_program + "': " + count);
  ListSetRows(w, kIdCompareList, lines);
}

// With nothing selected the result is an empty string, so callers need no check of their own.
std::string PickedText(Window w, int id) {
  int row = ListGetSelection(w, id);
  return row < 0 ? std::string() : ListGetText(w, id, row);
}
}  // namespace

std::vector<std::string> CompareLines(const std::uint8_t* current, const std::uint8_t* other) {
  std::vector<std::string> lines;
  for (const ParameterDifference& d : ComparePrograms(current, other)) lines.push_back(DifferenceLine(d));
  if (lines.empty()) lines.push_back(kNoDifferences);
  return lines;
}

// The group picked last, or when the library no longer holds it the current patch's group.
void InitCompareDialog(Window w) {
  // The group list must be filled before the remembered name can be looked up in it.
  ListSetRows(w, kIdCompareGroupList, GroupNameRows());
  int row = ListFindExact(w, kIdCompareGroupList, g_group);
  if (row < 0) row = ListFindExact(w, kIdCompareGroupList, g_group = CurrentPatch.group);
  ListSetSelection(w, kIdCompareGroupList, row);
  // Neither group was found, so the program list is filled for an empty group name.
  if (row < 0) g_group.clear();
  ShowPrograms(w);
  // The program is looked up by name in whichever group is now chosen; differences appear at once
  // only if that group holds the name.
  row = ListFindExact(w, kIdCompareProgramList, g_program);
  ListSetSelection(w, kIdCompareProgramList, row);
  if (row >= 0) ShowDifferences(w);
}

// Returns 1 for a selection change in either list and 0 for everything else. A new group refills
// the program list; a new program runs the comparison.
int CompareDialogCommand(Window w, int id, unsigned code) {
  if (code != LBN_SELCHANGE) return 0;
  if (id == kIdCompareGroupList) {
    g_group = PickedText(w, id);
    ShowPrograms(w);
    return 1;
  }
  if (id == kIdCompareProgramList) {
    g_program = PickedText(w, id);
    ShowDifferences(w);
    return 1;
  }
  return 0;
}

int ComparePatchCommand(Window owner) {
  // The dialog compares against CurrentPatch.params, so it opens only while a patch is present.
  if (!CurrentPatch.present) return 0;
  RunDialog(owner, kDlgCompare);
  return 0;
}
