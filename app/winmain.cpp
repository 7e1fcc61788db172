// Start-up, the message loop and shutdown, in their fixed order; the end on SIGTERM.
#include <cstdio>
#include <cstdlib>

#include "app/settings.h"
#include "app/shell.h"
#include "keyboard/keyboard.h"
#include "library/filecmds.h"
#include "library/model.h"
#include "library/recovery.h"
#include "link/engine.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/terminate.h"
#include "resources/resources.h"

namespace {

// SIGTERM: nobody is there to answer, so nothing is asked. What is unsaved goes to the recovery
// file (never over the user's file), a note the keyboard plays ends, the module is left in play
// mode, the settings are written, failures go to standard error (message boxes do that by
// themselves now), and the program ends from whatever dialog or box is open.
void TerminateProgram() {
  KeyboardStopNote();
  if (WriteRecovery() < 0) std::fprintf(stderr, "Quavelle: the unsaved changes could not be kept.\n");
  else if (Library.isChanged || CurrentPatch.changed)
    std::fprintf(stderr, "Quavelle: unsaved changes kept in %s\n", RecoveryStatePath().c_str());
  if (!ExchangeBusy()) SetSynthMode(kModePlay);
  CloseSynthPort();
  WriteSettings();
  std::fflush(stderr);
  std::_Exit(0);  // from inside nested loops: the windows go with the process
}

// A recovery from a run that ended without asking is offered once, over the new main window.
void OfferRecovery(Window owner) {
  if (!RecoveryWaiting()) return;
  int answer = ShowMessageBox(owner, "Quavelle ended with unsaved changes. Open the recovered library?",
                              std::string(kProgramTitle) + " - Recovery", MB_YESNO | MB_ICONQUESTION);
  if (answer != IDYES) {
    DeclineRecovery();
    return;
  }
  int line = LoadRecovery();
  // A recovery that cannot be read, or only in part, is kept aside whole, not replaced by the
  // first update of this run with what could be read of it.
  if (line != 0) {
    DeclineRecovery();
    std::string folder = PathToDisplayText(StateDirectory());
    ShowMessageBox(owner, line < 0 ? "The recovered library could not be read. It was kept in " + folder + "."
                                   : "Error in line " + std::to_string(line) + " of file. Load aborted.\nThe whole "
                                     "recovered library was kept in " + folder + ".",
                   std::string(kProgramTitle) + " - Recovery", MB_OK | MB_ICONEXCLAMATION);
  }
  ShellRefreshMainWindow();
  RefreshEditor();  // the recovered patch is the editor's original
}

// Set while the recovery could not be written, so the failure is told once, not every few seconds.
bool g_recoveryFailing = false;

}  // namespace

void KeepRecoveryFile() {
  int reason = 0;
  if (UpdateRecovery(&reason) == 0) {
    g_recoveryFailing = false;
    return;
  }
  if (g_recoveryFailing) return;
  g_recoveryFailing = true;
  ShowMessageBox(MainWindow,
                 "The unsaved changes cannot be kept for recovery in " + PathToDisplayText(StateDirectory()) + ": " +
                     FileReasonText(reason) + ".\nSave your work to keep it safe; Quavelle goes on trying.",
                 std::string(kProgramTitle) + " - Recovery", MB_OK | MB_ICONEXCLAMATION);
}

int StartShell() {
  // A lock that cannot be made at all does not keep the program from running.
  if (AcquireInstanceLock() == 0) {
    ShowMessageBox(0, "This program is already running.", kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  InstallShellServices();
  SetTerminationHandler(TerminateProgram);
  RegisterProgramIcons();
  ReadSettings();
  if (SynthPort != kPortNone) {
    if (OpenSynthPort(SynthPort, MidiInputDevice, MidiOutputDevice) < 0) ReportPortOpenFailure();
    QuerySynthVersions();
  }
  NewLibrary(0);

  // The main window's initialisation (WM_INITDIALOG) runs inside the creation, with the first-run
  // port choice when no port is chosen yet.
  CurrentDialog = kDlgMain;
  Window w = CreateModelessDialog(kMainDialog, 0, DLGBOXPROC);
  SetWindowIcon(w, "Main");
  SetWindowPos(w, Settings[kMainLeft], Settings[kMainTop]);  // off every screen: the platform centres it
  ShowWindow(w, true);
  OfferRecovery(w);
  // Only now: an update with nothing unsaved removes the recovery, which must have been offered.
  g_recoveryFailing = false;
  SetTimer(w, kTimerRecovery, kRecoveryIntervalMs);
  SetSessionWindow(w);
  LoopRunning = true;
  return 0;
}

// A normal end: the user was asked about everything unsaved, so no recovery is left behind.
void StopShell() {
  RemoveRecovery();
  SetSessionWindow(0);
  SetSynthMode(kModePlay);
  CloseSynthPort();
  WriteSettings();
}

int WINMAIN() {
  if (StartShell() != 0) return 1;
  RunMessageLoop(LoopRunning);
  StopShell();
  return 0;
}
