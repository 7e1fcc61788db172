// app/shell.h - the application shell: start-up and shutdown, the main window, the one dialog
// procedure, modal dialogs by number, command dispatch and the enabling rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/services.h"
#include "platform/ui.h"

// One dialog the shell opens by number (resources/ids.h). Null handlers: no initialisation, no
// other commands, and OK closes at once. Each handler gets the dialog's window.
struct DialogRow {
  const char* resource;                             // template name, looked up ignoring case
  void (*init)(Window w);                           // WM_INITDIALOG
  int (*command)(Window w, int id, unsigned code);  // ids other than 1 and 2; 1 when handled, 0 when not
  int (*accept)(Window w);                          // id 1; nonzero closes the dialog with result 0
};
extern const DialogRow DialogTable[kDialogCount];

// --- Shell state (MainWindow and CurrentDialogWindow: app/services.h)
extern int16_t CurrentDialog;       // the dialog DLGBOXPROC serves now; kDlgMain = the main window
extern bool LoopRunning;            // the main message loop runs while set

// --- Life cycle
int WINMAIN();                      // the whole program after the platform is up; the exit code (0, or 1 for a second instance)
int StartShell();                   // start-up steps up to a shown main window; 0, or 1 when another instance runs
void StopShell();                   // shutdown after the loop: play mode, transport closed, settings written
int ConfirmExit(int forced);        // asks to save what changed; 1 when the program may end, 0 to keep running
void KeepRecoveryFile();            // the recovery in step with what is unsaved (the timer, after commands); a failure told once
void DestroyAllWindows();           // destroys the windows and ends the loop

// --- Dialogs
int DLGBOXPROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);  // main window and every modal dialog
int ShellRunDialog(Window owner, int number);  // a modal dialog of DialogTable: 0 accepted, 1 cancelled or closed
void InstallShellServices();                   // makes app/services.h and library/synth_hooks.h answer (start-up, tests)

// --- Main window
int MainWindowCommand(Window w, int id, unsigned code);  // the main window's command table; 1 when handled, 0 for an unknown id
void ShellRefreshMainWindow();                // enabling rules and fields from the current patch and library
// The enabling rule of one item; undo: a write to the synthesizer can be undone (link/bankrun.h).
bool MainItemEnabled(int id, bool isMenu, bool present, bool fromSynth, bool isOpen, bool undo = false);

// --- Window toggles
extern bool EditorChecked;          // the editor windows are shown; the Editor menu item carries the check mark
void ToggleEditor();                // Window > Editor, the Editor button, an editor window's close box and "Exit editor"
extern bool KeyboardChecked;        // the keyboard window is shown; the MIDI Keyboard menu item carries the check mark
void ToggleKeyboard();              // Window > MIDI Keyboard, the Keyboard button and the keyboard window's close box

// --- About box and help
void InitAboutDialog(Window w);     // fills the two version lines
void ShowManual(int which);         // 0 the English manual, 1 the Dutch one, in the built-in viewer
std::string ManualPath(int which);  // full path of that manual file: beside the program, else in ../share/quavelle/
std::string FindManual(const std::string& programDir, int which);  // the same for a program in programDir (ending in '/')
std::vector<std::string> ManualRows(const std::string& text);  // a manual's text as the viewer's rows
