// Start-up, the message loop and shutdown, in their fixed order.
#include "app/settings.h"
#include "app/shell.h"
#include "library/filecmds.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "resources/resources.h"

int StartShell() {
  // A lock that cannot be made at all does not keep the program from running.
  if (AcquireInstanceLock() == 0) {
    ShowMessageBox(0, "This program is already running.", kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  InstallShellServices();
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
  SetSessionWindow(w);
  LoopRunning = true;
  return 0;
}

void StopShell() {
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
