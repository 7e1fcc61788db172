// The table of dialogs opened by number, the main window's commands and its enabling rules.
#include <iterator>

#include "app/settings.h"
#include "app/shell.h"
#include "editor/comparedlg.h"
#include "editor/undo.h"
#include "editor/windows.h"
#include "keyboard/keyboard.h"
#include "library/database.h"
#include "library/filecmds.h"
#include "library/finddlg.h"
#include "library/model.h"
#include "library/patchdlg.h"
#include "library/pcg.h"
#include "library/namedump.h"
#include "library/syxdlg.h"
#include "link/bankrun.h"
#include "link/banks.h"
#include "link/connection_test.h"
#include "link/port.h"
#include "link/syxcmds.h"
#include "link/transfer.h"
#include "resources/resources.h"

namespace {
void InitMainWindow(Window) {
  ShellRefreshMainWindow();
  if (SynthPort == kPortNone) {  // first run: offer COM2
    SynthPort = 2;
    ChoosePort();
  }
}

int AboutCommand(Window) { return RunDialog(0, kDlgAbout); }
int ExitCommand(Window) {
  if (ConfirmExit(0)) DestroyAllWindows();
  return 0;
}
int PortCommand(Window) { return ChoosePort(); }
int EditorCommand(Window) {
  ToggleEditor();
  return 0;
}
int KeyboardCommand(Window) {
  ToggleKeyboard();
  return 0;
}
int ViewManualCommand(Window) {
  ShowManual(0);
  return 0;
}
int DutchManualCommand(Window) {
  ShowManual(1);
  return 0;
}

// The main window's commands: menu id, button id (0 = none), handler (it gets the main window).
// A menu item and a button with the same effect share a row. The main window is refreshed after
// every command, so each shows what it changed.
struct MainCommandRow {
  int menuId;
  int buttonId;
  int (*run)(Window owner);
};
constexpr MainCommandRow kMainCommands[] = {
    {kMenuAbout, 0, AboutCommand},
    {kMenuExit, kIdExit, ExitCommand},
    {kMenuNew, kIdNewFile, NewLibrary},
    {kMenuOpen, kIdOpenFile, OpenLibrary},
    {kMenuSave, kIdSaveFile, SaveLibrary},
    {kMenuSaveAs, 0, SaveLibraryAs},
    {kMenuLoadPatch, kIdLoadPatch, LoadPatch},
    {kMenuSavePatch, kIdSavePatch, SavePatch},
    {kMenuGetPatch, kIdGetPatch, GetPatchCommand},
    {kMenuSendPatch, kIdSendPatch, SendPatchCommand},
    {kMenuReceiveAll, 0, ReceiveAllCommand},
    {kMenuSendGroup, 0, SendGroupCommand},
    {kMenuUndoWrite, 0, UndoLastWriteCommand},
    {kMenuEditor, kIdEditor, EditorCommand},
    {kMenuDatabase, 0, DatabaseDialog},
    {kMenuPort, 0, PortCommand},
    {kMenuImportPcg, 0, ImportPcg},
    {kMenuDumpNames, 0, DumpProgramNames},
    {kMenuTestConnection, 0, TestConnectionCommand},
    {kMenuManual, 0, ViewManualCommand},
    {kMenuKeyboard, kIdKeyboard, KeyboardCommand},
    {kMenuDutchManual, 0, DutchManualCommand},
    {kMenuFind, 0, FindProgram},
    {kMenuCompare, 0, ComparePatchCommand},
    {kMenuExportPatchSyx, 0, ExportPatchSyxCommand},
    {kMenuExportGroupSyx, 0, ExportGroupSyxCommand},
    {kMenuImportSyx, 0, ImportSyxCommand},
};

// When a main-window item is enabled; every item not in kEnableRules is always enabled. Undo: a
// write to the synthesizer was made in this run and its backups are in the library as taken.
enum class Rule : uint8_t { Present, PresentAndOpen, Open, PresentNotFromSynth, Undo };
struct EnableRow {
  int id;
  bool menu;  // a menu item, else a control
  Rule rule;
};
constexpr EnableRow kEnableRules[] = {
    {kMenuSendPatch, true, Rule::Present},
    {kMenuEditor, true, Rule::Present},
    {kIdSendPatch, false, Rule::Present},
    {kIdEditor, false, Rule::Present},
    {kIdPatchBox, false, Rule::Present},
    {kIdPatchNameLabel, false, Rule::Present},
    {kMenuSavePatch, true, Rule::PresentAndOpen},
    {kIdSavePatch, false, Rule::PresentAndOpen},
    {kMenuSave, true, Rule::Open},
    {kMenuSaveAs, true, Rule::Open},
    {kMenuDatabase, true, Rule::Open},
    {kMenuLoadPatch, true, Rule::Open},
    {kMenuReceiveAll, true, Rule::Open},
    {kMenuSendGroup, true, Rule::Open},
    {kMenuUndoWrite, true, Rule::Undo},
    {kIdSaveFile, false, Rule::Open},
    {kIdLoadPatch, false, Rule::Open},
    {kIdFileBox, false, Rule::Open},
    {kIdFileNameLabel, false, Rule::Open},
    {kIdGroupCountLabel, false, Rule::Open},
    {kIdProgramCountLabel, false, Rule::Open},
    {kIdGroupLabel, false, Rule::PresentNotFromSynth},
    {kIdCommentLabel, false, Rule::PresentNotFromSynth},
    {kMenuFind, true, Rule::Open},
    {kMenuCompare, true, Rule::PresentAndOpen},
    {kMenuExportPatchSyx, true, Rule::Present},
    {kMenuExportGroupSyx, true, Rule::Open},
    {kMenuImportSyx, true, Rule::Open},
};

bool RuleHolds(Rule rule, bool present, bool fromSynth, bool isOpen, bool undo) {
  switch (rule) {
    case Rule::Present: return present;
    case Rule::PresentAndOpen: return present && isOpen;
    case Rule::Open: return isOpen;
    case Rule::PresentNotFromSynth: return present && !fromSynth;
    case Rule::Undo: return undo;
  }
  return true;
}
}  // namespace

bool EditorChecked = false;
bool KeyboardChecked = false;

// Columns: resource name, initialisation, other commands, accept step (see DialogRow).
const DialogRow DialogTable[kDialogCount] = {
    {"About", InitAboutDialog, nullptr, nullptr},
    {"PatchSend", InitPatchSendDialog, PatchSendDialogCommand, AcceptPatchSendDialog},
    {"PatchGet", InitPatchGetDialog, PatchGetDialogCommand, AcceptPatchGetDialog},
    {"PatchSave", InitPatchSaveDialog, PatchSaveCommand, AcceptPatchSaveDialog},
    {"PatchLoad", InitPatchLoadDialog, PatchLoadCommand, nullptr},
    {"Main", InitMainWindow, MainWindowCommand, nullptr},
    {"DBMisc", InitDatabaseDialog, DatabaseCommand, nullptr},
    {"Input", InitInputDialog, nullptr, AcceptInputDialog},
    {"GetGroup", InitGetGroupDialog, nullptr, AcceptGetGroupDialog},
    {"Options", InitOptionsDialog, nullptr, AcceptOptionsDialog},
    {"BankRun", InitBankRunDialog, BankRunCommand, nullptr},
    {"SendGroup", InitSendGroupDialog, SendGroupDialogCommand, AcceptSendGroupDialog},
    {"Find", InitFindDialog, FindCommand, AcceptFindDialog},
    {"Compare", InitCompareDialog, CompareDialogCommand, nullptr},
    {"SyxExport", InitSyxExportDialog, nullptr, AcceptSyxExportDialog},
    {"SyxReport", InitSyxReportDialog, nullptr, nullptr},
};

// A command of the main window works on the edited patch: a comparison with the original under
// way in the editor ends first, so the editor and the synthesizer hold what the command takes.
// What the command left unsaved is kept for recovery at once, and a save that left nothing
// unsaved removes the recovery then and there.
int MainWindowCommand(Window w, int id, unsigned) {
  for (const MainCommandRow& row : kMainCommands)
    if (id == row.menuId || (row.buttonId != 0 && id == row.buttonId)) {
      EndCompareWithOriginal();
      row.run(w);
      ShellRefreshMainWindow();
      if (LoopRunning) KeepRecoveryFile();
      return 1;
    }
  return 0;
}

bool MainItemEnabled(int id, bool isMenu, bool present, bool fromSynth, bool isOpen, bool undo) {
  for (const EnableRow& row : kEnableRules)
    if (row.id == id && row.menu == isMenu) return RuleHolds(row.rule, present, fromSynth, isOpen, undo);
  return true;
}

void ShellRefreshMainWindow() {
  Window w = MainWindow;
  if (!w) return;  // start-up runs New before the main window exists
  bool present = CurrentPatch.present, fromSynth = CurrentPatch.fromSynth, isOpen = Library.isOpen;
  bool undo = UndoAvailable();
  for (const EnableRow& row : kEnableRules) {
    bool on = RuleHolds(row.rule, present, fromSynth, isOpen, undo);
    if (row.menu)
      EnableMenuItem(w, row.id, on);
    else
      EnableControl(w, row.id, on);
  }
  SetControlText(w, kIdPatchName, CurrentPatch.name);
  SetControlText(w, kIdPatchGroup, CurrentPatch.group);
  SetControlText(w, kIdPatchComment, CurrentPatch.comment);
  SetControlText(w, kIdFileName, PathToDisplayText(Library.fileName));
  if (isOpen) {
    SetControlInt(w, kIdGroupCount, LibraryGroupCount());
    SetControlInt(w, kIdProgramCount, LibraryProgramCount());
  }
}

void ToggleEditor() {
  EditorChecked = !EditorChecked;
  CheckMenuItem(MainWindow, kMenuEditor, EditorChecked);
  E_Activate(MainWindow, EditorChecked, CurrentPatch.params.data());
}

void ToggleKeyboard() {
  KeyboardChecked = !KeyboardChecked;
  CheckMenuItem(MainWindow, kMenuKeyboard, KeyboardChecked);
  T_Activate(MainWindow, KeyboardChecked);
}
