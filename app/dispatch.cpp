// The table of dialogs opened by number, the main window's commands and its enabling rules.
#include <iterator>

#include "app/settings.h"
#include "app/shell.h"
#include "library/filecmds.h"
#include "library/model.h"
#include "link/port.h"
#include "resources/resources.h"

namespace {
void InitMainWindow() {
  RefreshMainWindow();
  if (SynthPort == kPortNone) {  // first run: offer COM2
    SynthPort = 2;
    ChoosePort();
  }
}

int AboutCommand() { return RunDialog(0, kDlgAbout); }
int ExitCommand() {
  if (ConfirmExit(0)) DestroyAllWindows();
  return 0;
}
int ViewManualCommand() {
  ShowManual(0);
  return 0;
}
int DutchManualCommand() {
  ShowManual(1);
  return 0;
}

// The main window's commands: menu id, button id (0 = none), handler. A menu item and a button
// with the same effect share a row. Rows without a handler are commands of windows and dialogs
// that this program does not have yet: they are known (handled) and do nothing.
struct MainCommandRow {
  int menuId;
  int buttonId;
  int (*run)();
};
constexpr MainCommandRow kMainCommands[] = {
    {101, 0, AboutCommand},
    {102, 427, ExitCommand},
    {103, 442, NewLibrary},
    {104, 431, nullptr},       // Open
    {105, 430, SaveLibrary},
    {106, 0, SaveLibraryAs},
    {121, 401, nullptr},       // Load patch
    {122, 402, nullptr},       // Save patch
    {131, 403, nullptr},       // Get patch
    {132, 404, nullptr},       // Send patch
    {141, 410, nullptr},       // Editor
    {150, 0, nullptr},         // Database
    {189, 0, ChoosePort},
    {190, 0, nullptr},         // Import PCG file
    {191, 0, nullptr},         // Dump patch names
    {197, 0, ViewManualCommand},
    {198, 497, nullptr},       // MIDI keyboard
    {199, 0, DutchManualCommand},
};

// When a main-window item is enabled; every item not in kEnableRules is always enabled.
enum class Rule : uint8_t { Present, PresentAndOpen, Open, PresentNotFromSynth };
struct EnableRow {
  int id;
  bool menu;  // a menu item, else a control
  Rule rule;
};
constexpr EnableRow kEnableRules[] = {
    {132, true, Rule::Present},  {141, true, Rule::Present},  {404, false, Rule::Present},
    {410, false, Rule::Present}, {352, false, Rule::Present}, {351, false, Rule::Present},
    {122, true, Rule::PresentAndOpen}, {402, false, Rule::PresentAndOpen},
    {105, true, Rule::Open},  {106, true, Rule::Open},  {150, true, Rule::Open},  {121, true, Rule::Open},
    {430, false, Rule::Open}, {401, false, Rule::Open}, {308, false, Rule::Open}, {309, false, Rule::Open},
    {310, false, Rule::Open}, {311, false, Rule::Open},
    {302, false, Rule::PresentNotFromSynth}, {320, false, Rule::PresentNotFromSynth},
};

bool RuleHolds(Rule rule, bool present, bool fromSynth, bool isOpen) {
  switch (rule) {
    case Rule::Present: return present;
    case Rule::PresentAndOpen: return present && isOpen;
    case Rule::Open: return isOpen;
    case Rule::PresentNotFromSynth: return present && !fromSynth;
  }
  return true;
}
}  // namespace

// Columns: resource name, initialisation, other commands, accept step (see DialogRow).
const DialogRow DialogTable[kDialogCount] = {
    {"About", InitAboutDialog, nullptr, nullptr},
    {"PatchSend", nullptr, nullptr, nullptr},
    {"PatchGet", nullptr, nullptr, nullptr},
    {"PatchSave", nullptr, nullptr, nullptr},
    {"PatchLoad", nullptr, nullptr, nullptr},
    {"Main", InitMainWindow, MainWindowCommand, nullptr},
    {"DBMisc", nullptr, nullptr, nullptr},
    {"Input", nullptr, nullptr, nullptr},
    {"GetGroup", nullptr, nullptr, nullptr},
    {"Options", InitOptionsDialog, nullptr, AcceptOptionsDialog},
};

int MainWindowCommand(int id, unsigned) {
  for (const MainCommandRow& row : kMainCommands)
    if (id == row.menuId || (row.buttonId != 0 && id == row.buttonId)) {
      if (row.run) row.run();
      return 1;
    }
  return 0;
}

bool MainItemEnabled(int id, bool isMenu, bool present, bool fromSynth, bool isOpen) {
  for (const EnableRow& row : kEnableRules)
    if (row.id == id && row.menu == isMenu) return RuleHolds(row.rule, present, fromSynth, isOpen);
  return true;
}

void RefreshMainWindow() {
  Window w = MainWindow;
  if (!w) return;  // start-up runs New before the main window exists
  bool present = CurrentPatch.present, fromSynth = CurrentPatch.fromSynth, isOpen = Library.isOpen;
  for (const EnableRow& row : kEnableRules) {
    bool on = RuleHolds(row.rule, present, fromSynth, isOpen);
    if (row.menu)
      EnableMenuItem(w, row.id, on);
    else
      EnableControl(w, row.id, on);
  }
  SetControlText(w, kIdPatchName, CurrentPatch.name);
  SetControlText(w, kIdPatchGroup, CurrentPatch.group);
  SetControlText(w, kIdPatchComment, CurrentPatch.comment);
  SetControlText(w, kIdFileName, Library.fileName);
  if (isOpen) {
    SetControlInt(w, kIdGroupCount, LibraryGroupCount());
    SetControlInt(w, kIdProgramCount, LibraryProgramCount());
  }
}
