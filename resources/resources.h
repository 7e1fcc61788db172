// resources/resources.h - the program's dialog templates and menus, as data.
//
// Templates are looked up by name without regard to case, as the dialogs are opened by resource
// name. Each template lives in a file of its own; the lookup table is in resources.cpp.
#pragma once

#include <cstdint>

#include "platform/ui.h"
#include "resources/ids.h"

// --- The shell's templates
extern const DialogTemplate kMainDialog;     // "Main": the main window
extern const MenuTemplate kMainMenu;         // "Main": the main window's menu bar
extern const DialogTemplate kOptionsDialog;  // "Options": the port choice
extern const DialogTemplate kAboutDialog;    // "About": title, version and the module's versions
extern const DialogTemplate kManualDialog;   // "Manual": the read-only manual viewer

// --- The transfer dialogs
extern const DialogTemplate kPatchGetDialog;   // "PatchGet": bank and program to fetch
extern const DialogTemplate kPatchSendDialog;  // "PatchSend": preset slot and name to write

// --- Icons
inline constexpr int kMainIconSize = 32;                         // the icon "Main" is square, this many pixels a side
void MainIconPixels(uint32_t pixels[kMainIconSize * kMainIconSize]);  // its pixels, 0xAARRGGBB, row by row
void RegisterProgramIcons();  // makes the icon "Main" known to the platform, as the program's icon

// --- Lookup
const DialogTemplate* FindDialogTemplate(const char* name);  // the template of that name, ignoring case; null when none
const MenuTemplate* FindMenuTemplate(const char* name);      // the menu of that name, ignoring case; null when none
int DialogTemplateCount();                                   // number of dialog templates
const DialogTemplate* DialogTemplateAt(int index);           // one of them, in table order (tests walk them all)
