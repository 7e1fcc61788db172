// app/shell.h - the application shell: start-up and shutdown, the main window, the one dialog
// procedure, modal dialogs by number, command dispatch and the enabling rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui.h"

// --- Dialog numbers (indexes of DialogTable; also the value of CurrentDialog while one is open)
enum : int16_t {
  kDlgAbout = 0, kDlgPatchSend = 1, kDlgPatchGet = 2, kDlgPatchSave = 3, kDlgPatchLoad = 4,
  kDlgMain = 5, kDlgDatabase = 6, kDlgInput = 7, kDlgGetGroup = 8, kDlgOptions = 9,
  kDialogCount = 10,
};

// One dialog the shell opens by number. Null handlers: no initialisation, no other commands, and
// OK closes at once.
struct DialogRow {
  const char* resource;                   // template name, looked up ignoring case
  void (*init)();                         // WM_INITDIALOG
  int (*command)(int id, unsigned code);  // ids other than 1 and 2; 1 when handled, 0 when not
  int (*accept)();                        // id 1; nonzero closes the dialog with result 0
};
extern const DialogRow DialogTable[kDialogCount];

// --- Shell state
extern Window MainWindow;           // the main window, 0 before it exists and after shutdown
extern int16_t CurrentDialog;       // the dialog DLGBOXPROC serves now; kDlgMain = the main window
extern Window CurrentDialogWindow;  // the window DLGBOXPROC was last called for; owner of message boxes
extern bool LoopRunning;            // the main message loop runs while set

// --- Life cycle
int WINMAIN();                      // the whole program after the platform is up; the exit code (0, or 1 for a second instance)
int StartShell();                   // start-up steps up to a shown main window; 0, or 1 when another instance runs
void StopShell();                   // shutdown after the loop: play mode, transport closed, settings written
int ConfirmExit(int forced);        // asks to save what changed; 1 when the program may end, 0 to keep running
void DestroyAllWindows();           // destroys the windows and ends the loop

// --- Dialogs
int DLGBOXPROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);  // main window and every modal dialog
int RunDialog(Window owner, int number);  // a modal dialog of DialogTable: 0 accepted, 1 cancelled or closed

// --- Main window
int MainWindowCommand(int id, unsigned code);  // the main window's command table; 1 when handled, 0 for an unknown id
void RefreshMainWindow();                     // enabling rules and fields from the current patch and library
bool MainItemEnabled(int id, bool isMenu, bool present, bool fromSynth, bool isOpen);  // the enabling rule of one item

// --- About box and help
void InitAboutDialog();             // fills the two version lines
void ShowManual(int which);         // 0 the English manual, 1 the Dutch one, in the built-in viewer
std::string ManualPath(int which);  // full path of that manual file beside the program
std::vector<std::string> ManualRows(const std::string& text);  // a manual's text as the viewer's rows
