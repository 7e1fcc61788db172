// resources/resources.h - the program's dialog templates, menus, icons and cursors, as data.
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

// --- The library's templates
extern const DialogTemplate kPatchLoadDialog;  // "PatchLoad": a program of the library into the current patch
extern const DialogTemplate kPatchSaveDialog;  // "PatchSave": the current patch into the library
extern const DialogTemplate kDatabaseDialog;   // "DBMisc": browse, rename, move, delete, merge
extern const DialogTemplate kGetGroupDialog;   // "GetGroup": a group name, existing or new
extern const DialogTemplate kInputDialog;      // "Input": one line of text after a prompt
extern const DialogTemplate kFindDialog;       // "Find": programs whose name or comment holds a text
extern const DialogTemplate kCompareDialog;    // "Compare": the current patch against a program of the library
extern const DialogTemplate kSyxExportDialog;  // "SyxExport": a group and its first slot, for a SysEx file
extern const DialogTemplate kSyxReportDialog;  // "SyxReport": what an import of a SysEx file did

// --- The editor's templates (rows and control ids in editor/program_table.h and resources/ids.h)
extern const DialogTemplate kGlobalEditDialog;   // "Global_edit": mode, cutoff MG, after touch, pitch EG, bend
extern const DialogTemplate kOscillator1Dialog;  // "Oscillator1": oscillator 1's sound, MG, VDF and VDA
extern const DialogTemplate kOscillator2Dialog;  // "Oscillator2": the same for oscillator 2, with interval, detune, delay
extern const DialogTemplate kEffectsEditDialog;  // "Effects_edit": the two effects and their placement
extern const MenuTemplate kEditorMenu;           // "Editor": Undo, Redo and Compare with original

// --- The transfer dialogs
extern const DialogTemplate kPatchGetDialog;   // "PatchGet": bank and program to fetch
extern const DialogTemplate kPatchSendDialog;  // "PatchSend": preset slot and name to write
extern const DialogTemplate kBankRunDialog;    // "BankRun": a long run's progress and its Cancel
extern const DialogTemplate kSendGroupDialog;  // "SendGroup": a group and the first slot it goes to

// --- Icons
inline constexpr int kIconSize = 32;                     // the icons are square, this many pixels a side
void MainIconPixels(uint32_t pixels[kIconSize * kIconSize]);    // the icon "Main", 0xAARRGGBB, row by row
void EditorIconPixels(uint32_t pixels[kIconSize * kIconSize]);  // the icon "Editor" of the editor windows
void RegisterProgramIcons();  // makes "Main" (the program's icon) and "Editor" known to the platform
// A colour of an icon drawn as text: the character that stands for it, and its 0xAARRGGBB.
struct IconColour {
  char key;
  uint32_t argb;
};
// An icon's pixels from its rows of characters, one per pixel (a character not in palette: clear).
void IconFromRows(const char* const rows[kIconSize], const IconColour* palette, int colours,
                  uint32_t pixels[kIconSize * kIconSize]);

// --- Cursors
inline constexpr int kCursorSize = 32;                            // the cursors are square, this many pixels a side
inline constexpr int kCursorBytes = kCursorSize / 8 * kCursorSize;  // bytes of one mask
inline constexpr int kModCursorHotX = 15, kModCursorHotY = 13;    // "ModCursor"'s hot spot, the arrows' centre
// The AND and XOR masks of "ModCursor" (bit 7 of a byte is the leftmost pixel; platform/ui.h).
void ModCursorMasks(uint8_t andMask[kCursorBytes], uint8_t xorMask[kCursorBytes]);
// A cursor's masks from its rows of characters: '#' black, 'W' white, 'x' inverted, others clear.
void CursorMasksFromRows(const char* const rows[kCursorSize], uint8_t andMask[kCursorBytes], uint8_t xorMask[kCursorBytes]);
// Makes the cursor of that resource name (ignoring case) known to the platform; the arrow when none.
Cursor LoadCursorResource(const char* name);

// --- Lookup
const DialogTemplate* FindDialogTemplate(const char* name);  // the template of that name, ignoring case; null when none
const MenuTemplate* FindMenuTemplate(const char* name);      // the menu of that name, ignoring case; null when none
int DialogTemplateCount();                                   // number of dialog templates
const DialogTemplate* DialogTemplateAt(int index);           // one of them, in table order (tests walk them all)
