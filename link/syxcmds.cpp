// The SysEx file commands: the current patch or a group out to a .syx file, a .syx file in.
#include "link/syxcmds.h"

#include "app/services.h"
#include "library/database.h"
#include "library/filecmds.h"
#include "library/model.h"
#include "library/syxdlg.h"
#include "link/synth.h"
#include "platform/msgbox.h"
#include "platform/system.h"

namespace {
static_assert(kExportSlots == kPresetSlots, "the export dialog counts the module's preset slots");

// What the last export and import chose, offered again the next time.
std::string g_exportGroup, g_importGroup;
int g_exportSlot = 0;

// One row per reason that occurred, in the order of SyxCounts.
void SkippedRows(const SyxCounts& counts, std::vector<std::string>& rows) {
  static constexpr const char* kReasons[kSkipReasons] = {"of another maker", "of another model", "of another kind"};
  int total = 0;
  for (int n : counts.skipped) total += n;
  rows.push_back("Messages skipped: " + std::to_string(total));
  for (int r = 0; r < kSkipReasons; ++r) {
    if (counts.skipped[r] == 0) continue;
    std::string row = "    " + std::to_string(counts.skipped[r]) + " " + kReasons[r];
    if (r == kSkipOtherKind && counts.writeRequests > 0)
      row += " (" + std::to_string(counts.writeRequests) + " program write request" + (counts.writeRequests == 1 ? ")" : "s)");
    rows.push_back(row);
  }
  if (counts.strayBytes > 0) rows.push_back("Bytes outside any message: " + std::to_string(counts.strayBytes));
}
}  // namespace

std::vector<std::string> ImportReportRows(const std::string& path, const std::string& group, const SyxImport& result) {
  std::vector<std::string> rows = {
      "File: " + PathToDisplayText(FileNameOf(path)),
      "Group: " + StoredText(TextKind::GroupName, group),
      "Programs imported: " + std::to_string(result.programs),
      "Renamed for a name already taken: " + std::to_string(result.renamed),
  };
  SkippedRows(result.counts, rows);
  return rows;
}

int ExportPatchSyxCommand(Window owner) {
  if (!CurrentPatch.present) return 0;
  std::string path;
  if (AskFileName(owner, path, true, FileKind::SysEx) != kFileChosen) return 0;
  return ExportPatchSyxFile(owner, path, CurrentPatch.name, CurrentPatch.params.data()) < 0 ? -1 : 1;
}

int ExportGroupSyxCommand(Window owner) {
  std::string group = !g_exportGroup.empty() ? g_exportGroup : CurrentPatch.group;
  int slot = g_exportSlot;
  if (AskExportGroup(owner, group, slot) != 0) return 0;
  g_exportGroup = group;
  g_exportSlot = slot;
  std::string path;
  if (AskFileName(owner, path, true, FileKind::SysEx) != kFileChosen) return 0;
  return ExportGroupSyxFile(owner, path, group, slot) < 0 ? -1 : 1;
}

// Nothing is stored unless the whole file was found sound, so a refused file changes nothing.
int ImportSyxCommand(Window owner) {
  std::string group = g_importGroup;
  if (AskGroupName(owner, group) != 0) return 0;
  g_importGroup = group;
  std::string path;
  if (AskFileName(owner, path, false, FileKind::SysEx) != kFileChosen) return 0;
  SyxImport result;
  int n;
  {
    BusyReading busy;
    n = ImportSyxFile(owner, path, group, &result);
  }
  RefreshMainWindow();
  if (n < 0) return -1;
  ShowImportReport(owner, ImportReportRows(path, group, result));
  return 1;
}
