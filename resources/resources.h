// resources/resources.h - the program's dialog templates and menus, as data.
//
// Templates are looked up by name without regard to case, as the dialogs are opened by resource
// name. Each template lives in a file of its own; the lookup table is in resources.cpp.
#pragma once

#include "platform/ui.h"

// --- The shell's templates
extern const DialogTemplate kMainDialog;     // "Main": the main window
extern const MenuTemplate kMainMenu;         // "Main": the main window's menu bar
extern const DialogTemplate kOptionsDialog;  // "Options": the port choice
extern const DialogTemplate kAboutDialog;    // "About": title, version and the module's versions
extern const DialogTemplate kManualDialog;   // "Manual": the read-only manual viewer

// --- Ids of controls the code refers to
enum : int {
  // Main window fields, labels and group boxes.
  kIdPatchName = 301, kIdGroupLabel = 302, kIdPatchGroup = 303, kIdFileName = 305,
  kIdGroupCount = 306, kIdProgramCount = 307, kIdFileBox = 308, kIdFileNameLabel = 309,
  kIdGroupCountLabel = 310, kIdProgramCountLabel = 311, kIdCommentLabel = 320,
  kIdPatchComment = 322, kIdPatchNameLabel = 351, kIdPatchBox = 352,
  // Options dialog.
  kIdCom1 = 101, kIdCom4 = 104, kIdMidiDriver = 105, kIdPortBox = 106,
  kIdMidiInList = 1741, kIdMidiOutList = 17452,
  // About dialog.
  kIdVersionLine1 = 201, kIdVersionLine2 = 202,
  // Manual viewer.
  kIdManualText = 501, kManualColumns = 80,  // the viewer's list and the characters a row shows
};

// --- Icons
void RegisterProgramIcons();  // makes the icon "Main" known to the platform

// --- Lookup
const DialogTemplate* FindDialogTemplate(const char* name);  // the template of that name, ignoring case; null when none
const MenuTemplate* FindMenuTemplate(const char* name);      // the menu of that name, ignoring case; null when none
int DialogTemplateCount();                                   // number of dialog templates
const DialogTemplate* DialogTemplateAt(int index);           // one of them, in table order (tests walk them all)
