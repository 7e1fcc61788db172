// The SysEx file commands' dialogs: which group to export from which slot, and an import's report.
#include "library/syxdlg.h"

#include "app/services.h"
#include "library/model.h"
#include "library/patchdlg.h"
#include "platform/msgbox.h"

namespace {
// What AskExportGroup and ShowImportReport hand their dialogs.
std::string g_group;
int g_slot = 0;
// Points at the caller's vector, so it is set only while ShowImportReport is running.
const std::vector<std::string>* g_report = nullptr;

// A refusal of the export dialog; it stays open.
int Refuse(Window w, const std::string& text) {
  ShowMessageBox(w, text, kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

// The slot as typed: digits only, blanks around them allowed; -1 otherwise.
int SlotNumber(const std::string& text) {
  std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  // With the blanks cut off, last - first is the length less one: "7" gives 0, "42" gives 1, and
  // "100" gives 2 and is refused, so n cannot pass 99. Empty or all-blank text leaves first at
  // npos.
  if (first == std::string::npos || last - first > 1) return -1;
  int n = 0;
  for (std::size_t i = first; i <= last; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}
}  // namespace

void InitSyxExportDialog(Window w) {
  ListSetRows(w, kIdExportGroupList, GroupNameRows());
  ListSetSelection(w, kIdExportGroupList, ListFindExact(w, kIdExportGroupList, g_group));
  LimitControlText(w, kIdExportSlot, 2);
  SetControlInt(w, kIdExportSlot, g_slot);
}

int AcceptSyxExportDialog(Window w) {
  int row = ListGetSelection(w, kIdExportGroupList);
  if (row < 0) return Refuse(w, "Choose the group to export.");
  std::string group = ListGetText(w, kIdExportGroupList, row);
  int slot = SlotNumber(GetControlText(w, kIdExportSlot));
  if (slot < 0) return Refuse(w, "The first slot is a number from 0 to 99.");
  int count = GroupProgramCount(group);
  if (count <= 0) return Refuse(w, "The group '" + group + "' holds no program.");
  // The last slot used is slot + count - 1, so a sum of exactly 100 still fits: 10 programs from
  // A90 end at A99, while 11 are refused.
  if (slot + count > kExportSlots)
    return Refuse(w, "The " + std::to_string(count) + " programs of group '" + group + "' do not fit the slots A" +
                         std::to_string(slot) + " to A99.");
  // Stored only once each check has passed, so a refused entry leaves the answer as it was.
  g_group = group;
  g_slot = slot;
  return 1;
}

int AskExportGroup(Window owner, std::string& group, int& firstSlot) {
  g_group = group;
  // A start slot outside 0 to 99 opens the dialog at 0; on Cancel the caller's group and firstSlot
  // keep their values.
  g_slot = firstSlot >= 0 && firstSlot < kExportSlots ? firstSlot : 0;
  if (RunDialog(owner, kDlgSyxExport) != 0) return 1;
  group = g_group;
  firstSlot = g_slot;
  return 0;
}

void InitSyxReportDialog(Window w) { ListSetRows(w, kIdReportList, g_report ? *g_report : std::vector<std::string>{}); }

void ShowImportReport(Window owner, const std::vector<std::string>& rows) {
  g_report = &rows;
  RunDialog(owner, kDlgSyxReport);
  g_report = nullptr;
}
