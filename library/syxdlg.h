// library/syxdlg.h - the dialogs of the SysEx file commands: the group to export with its first
// preset slot ("SyxExport"), and the report of an import ("SyxReport").
//
// The commands themselves, which write and read the files, belong to the synthesizer link
// (link/syxcmds.h); these dialogs only ask and show.
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"

// Preset slots A0 to A99 (the link's kPresetSlots; the library sits below the link).
inline constexpr int kExportSlots = 100;

// --- Asking and showing
// The group to write as a SysEx file, one of the library's groups holding programs, and the slot
// its first program is written to, over owner; both start as given and take the answer. 0 when
// OK was pressed with a group whose programs fit the slots from the first one up to A99, 1 when
// cancelled.
int AskExportGroup(Window owner, std::string& group, int& firstSlot);
// The report of an import over owner, one line per row; returns when the user closes it.
void ShowImportReport(Window owner, const std::vector<std::string>& rows);

// --- The dialogs' handlers (the shell's DialogTable)
void InitSyxExportDialog(Window w);
int AcceptSyxExportDialog(Window w);  // nonzero closes: a group is picked and fits from the slot typed
void InitSyxReportDialog(Window w);
