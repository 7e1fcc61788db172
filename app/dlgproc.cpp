// The one dialog procedure of the main window and the shell's modal dialogs, modal dialogs by
// number, the exit check and the teardown of the windows.
#include <string>

#include "app/settings.h"
#include "app/shell.h"
#include "editor/fader.h"
#include "editor/undo.h"
#include "editor/windows.h"
#include "keyboard/keyboard.h"
#include "library/filecmds.h"
#include "library/model.h"
#include "library/patchdlg.h"
#include "library/synth_hooks.h"
#include "link/synth.h"
#include "link/midi_driver.h"
#include "platform/msgbox.h"
#include "resources/resources.h"

int16_t CurrentDialog = 0;
bool LoopRunning = false;

namespace {

// The read-only fields of the main window, drawn black on cyan.
constexpr int kCyanFields[] = {kIdPatchName, kIdPatchGroup, kIdFileName, kIdGroupCount, kIdProgramCount, kIdPatchComment};

int ColorMainField(ControlColor* color) {
  for (int id : kCyanFields)
    if (color->id == id) {
      color->text = Rgb(0, 0, 0);
      color->background = Rgb(0, 255, 255);
      return 1;
    }
  return 0;
}

// Nesting of the main window's own work: a command or its initialisation that is running, with
// whatever dialog, file dialog or message box it has open.
int g_mainBusy = 0;

// Close and end-of-session requests for the main window. While the main window is busy (a modal
// dialog, a file dialog or a message box is open above it, the exit questions included), the
// request is refused: ending the program from inside that nested work would pull the main window
// out from under it, and treating the request as a modal dialog's Cancel would leave the program
// running without its main window. The user finishes what is open first; nothing is lost.
int MainWindowClose(unsigned msg) {
  if (CurrentDialog != kDlgMain || g_mainBusy > 0) return 1;
  ++g_mainBusy;
  int agreed = ConfirmExit(msg == WM_CLOSE ? 1 : 0);
  --g_mainBusy;
  if (agreed) DestroyAllWindows();
  if (msg == WM_CLOSE) return 1;
  return agreed ? 0 : 1;  // 0 lets the session end
}

int DispatchCommand(Window w, int dialog, int id, unsigned code) {
  // Enter and Escape in the main window arrive as ids 1 and 2; they must not end the main window's
  // dialog (the program would run on without it), so the main window ignores them.
  if (dialog == kDlgMain) {
    if (id == IDOK || id == IDCANCEL) return 1;
    ++g_mainBusy;
    int handled = MainWindowCommand(w, id, code);
    --g_mainBusy;
    return handled;
  }
  if (id == IDOK) {
    int (*accept)(Window) = DialogTable[dialog].accept;
    if (!accept || accept(w)) EndDialog(w, 0);
    return 1;
  }
  if (id == IDCANCEL) {
    EndDialog(w, 1);
    return 1;
  }
  int (*command)(Window, int, unsigned) = DialogTable[dialog].command;
  return command ? command(w, id, code) : 0;
}
}  // namespace

int DLGBOXPROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  // A MIDI driver notification belongs to the transport, not to the window it reached: handled
  // before the shell's state changes, so a reply that arrives while a modal dialog waits in an
  // exchange leaves that dialog the owner of its later boxes.
  if (IsMidiNotification(msg)) {
    HandleMidiNotification(msg, wparam, lparam);
    return 1;
  }
  // The recovery timer too: it runs in whatever dialog is open, which stays the owner of its boxes.
  if (msg == WM_TIMER) {
    if (w == MainWindow && wparam == kTimerRecovery) KeepRecoveryFile();
    return 1;
  }
  CurrentDialogWindow = w;
  if (CurrentDialog == kDlgMain) MainWindow = w;
  // Which dialog this window is: the main window keeps being the main window while a modal
  // dialog is open, so its messages never reach the modal dialog's handlers.
  bool isMain = w == MainWindow && MainWindow != 0;
  int dialog = isMain ? int(kDlgMain) : int(CurrentDialog);
  if (dialog < 0 || dialog >= kDialogCount) return 0;

  switch (msg) {
    case WM_MOVE:
      if (isMain && !IsMinimized(w)) {
        Rect r = GetWindowRect(w);
        Settings[kMainLeft] = int16_t(r.left);
        Settings[kMainTop] = int16_t(r.top);
      }
      return 1;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
      if (isMain) return MainWindowClose(msg);
      EndDialog(w, 1);
      return 1;
    case WM_CTLCOLOR:
      return isMain ? ColorMainField(reinterpret_cast<ControlColor*>(wparam)) : 0;
    case WM_INITDIALOG:
      if (!DialogTable[dialog].init) return 1;
      g_mainBusy += isMain;  // the first-run port choice opens over the main window
      DialogTable[dialog].init(w);
      g_mainBusy -= isMain;
      return 1;
    case WM_COMMAND: {
      int id = lparam != 0 ? int(lparam & 0xFFFF) : int(wparam);
      unsigned code = lparam != 0 ? CommandCode(lparam) : 0;
      return DispatchCommand(w, dialog, id, code);
    }
    default:
      return 0;
  }
}

int ShellRunDialog(Window owner, int number) {
  const DialogTemplate* tpl =
      number >= 0 && number < kDialogCount ? FindDialogTemplate(DialogTable[number].resource) : nullptr;
  if (!tpl) {  // a table fault: reported with an empty caption, and the dialog counts as cancelled
    ShowMessageBox(CurrentDialogWindow, "Dialog " + std::to_string(number) + " has no template.", "", MB_OK);
    return 1;
  }
  int16_t savedDialog = CurrentDialog;
  Window savedWindow = CurrentDialogWindow;
  if (!owner) owner = CurrentDialogWindow;
  CurrentDialog = int16_t(number);
  int result = RunModalDialog(*tpl, owner, DLGBOXPROC);
  CurrentDialog = savedDialog;
  CurrentDialogWindow = savedWindow;
  return result;
}

// The save questions before the program ends, the sound first, then the library. A save that the
// user agreed to and that was then cancelled or failed always keeps the program running, also for
// a forced check (the main window's close box), so nothing unsaved is lost.
int ConfirmExit(int forced) {
  unsigned style = (forced ? MB_YESNO : MB_YESNOCANCEL) | MB_ICONQUESTION;
  std::string title = std::string(kProgramTitle) + " - Exit";
  Window owner = CurrentDialogWindow;
  if (CurrentPatch.changed) {
    int answer = ShowMessageBox(owner, "The current sound has been changed. Do you want to save it?", title, style);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES && SavePatch(owner) != 1) return 0;
  }
  if (Library.isChanged) {
    int answer = ShowMessageBox(owner, "The current file has been changed. Do you want to save it?", title, style);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES && SaveLibrary(owner) != 1) return 0;
  }
  return 1;
}

// The editor's edits reach the synthesizer through the link: one parameter change each, or the
// whole program into its edit buffer under a name of ten dashes. Its windows keep their positions
// in the settings and close through the Editor toggle.
static void InstallEditorLink() {
  EditorHooks hooks = EditorWindowHooks();
  hooks.sendParameter = SendParameterChange;
  hooks.sendProgram = [](const std::uint8_t* params) { return SendPatchToSynth(kSoundingName, params); };
  SetEditorHooks(std::move(hooks));
  EditorServices services;
  services.toggleEditor = ToggleEditor;
  services.positions[kGlobalWindow] = {&Settings[kGlobalLeft], &Settings[kGlobalTop]};
  services.positions[kOsc1Window] = {&Settings[kOsc1Left], &Settings[kOsc1Top]};
  services.positions[kOsc2Window] = {&Settings[kOsc2Left], &Settings[kOsc2Top]};
  services.positions[kEffectsWindow] = {&Settings[kEffectsLeft], &Settings[kEffectsTop]};
  InstallEditorServices(services);
}

// A patch loaded, fetched or recovered: the editor's history and original start from it, then the
// windows show it (the command that brought it sends it to the synthesizer).
static void ShowNewPatchInEditor() {
  StartEditHistory();
  RefreshEditorWindows();
}

// A patch saved: the editor shows and sounds the edited patch again if it was comparing, and the
// saved patch is the new original.
static void StartHistoryAfterSave() {
  EndCompareWithOriginal();
  StartEditHistory();
}

void InstallShellServices() {
  Shell = {ShellRunDialog, ShellRefreshMainWindow, ShowNewPatchInEditor, StartHistoryAfterSave};
  LibrarySynth = {SendPatchToSynth, SelectBankA, SendProgramChange, FetchCurrentProgram};
  InstallEditorLink();
  // The keyboard window keeps its frame in the settings and closes through the Keyboard toggle.
  InstallKeyboardServices({ToggleKeyboard, &Settings[kKeyboardLeft], &Settings[kKeyboardTop],
                           &Settings[kKeyboardWidth], &Settings[kKeyboardHeight]});
}

void DestroyAllWindows() {
  DestroyKeyboardWindow();
  KeyboardChecked = false;
  DestroyEditorWindows();
  EditorChecked = false;
  DestroyFaderWindows();
  if (MainWindow) DestroyWindow(MainWindow);
  MainWindow = 0;
  LoopRunning = false;
}
