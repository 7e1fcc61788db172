// link/syxcmds.h - the SysEx file commands of the Database menu.
//
// Export Patch writes the current patch as one program dump; Export Group writes a group chosen
// with its first preset slot (library/syxdlg.h), each dump followed by the request that stores it
// in its slot; Import asks for a group as PCG import does (Select Group), reads a .syx file's
// program dumps into it (names that clash renamed, nothing half-imported) and shows the report.
// The bytes and the checks are link/syxfile.h's; every failure comes up in a box there.
#pragma once

#include <string>
#include <vector>

#include "link/syxfile.h"
#include "platform/ui.h"

// --- Commands (the owner holds their boxes and dialogs). 1 done, 0 cancelled, -1 failed (reported).
int ExportPatchSyxCommand(Window owner);
int ExportGroupSyxCommand(Window owner);
int ImportSyxCommand(Window owner);

// --- The report
// The rows of an import's report: the file and the group, the programs that came in, how many
// were renamed, and the messages skipped with each reason that occurred.
std::vector<std::string> ImportReportRows(const std::string& path, const std::string& group, const SyxImport& result);
