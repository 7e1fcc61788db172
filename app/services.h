// app/services.h - what the dialogs and commands of every subsystem may ask of the shell.
//
// This is the one header of app/ that other folders include; it includes nothing above platform/.
// The shell installs the services at start-up (InstallShellServices in app/shell.h); before that,
// and in tests of a subsystem without the shell, a dialog counts as cancelled and the refreshes do
// nothing. Commands get their owner window as an argument; the state below is for the few places
// that act on the shell's windows themselves (a progress caption, the owner of a nested dialog).
#pragma once

#include "platform/ui.h"
#include "resources/ids.h"

// --- Shell state, kept by the shell's dialog procedure
inline Window MainWindow = 0;           // the main window, 0 before it exists and after shutdown
inline Window CurrentDialogWindow = 0;  // the window the shell's dialog procedure serves now

// --- Services
struct ShellServices {
  int (*runDialog)(Window owner, int number);  // a numbered dialog (kDlg...): 0 accepted, 1 cancelled
  void (*refreshMainWindow)();                 // fields and enabling from the current patch and library
  void (*refreshEditor)();                     // the editor windows show the current patch again
  void (*patchStored)();                       // the current patch was saved: the editor's history starts afresh
};
inline ShellServices Shell{};

// Runs dialog number (resources/ids.h) modally over owner (0 = the current dialog window).
inline int RunDialog(Window owner, int number) { return Shell.runDialog ? Shell.runDialog(owner, number) : 1; }
// Shows the current patch and library in the main window again.
inline void RefreshMainWindow() {
  if (Shell.refreshMainWindow) Shell.refreshMainWindow();
}
// The current patch was replaced (loaded, fetched, recovered): the editor shows it, and its undo
// history and its original start from it.
inline void RefreshEditor() {
  if (Shell.refreshEditor) Shell.refreshEditor();
}
// The current patch was saved into the library: it becomes the editor's original, and its undo
// history starts afresh.
inline void CurrentPatchStored() {
  if (Shell.patchStored) Shell.patchStored();
}
