// Get patch and Send patch, their two dialogs and the listening they share.
#include "link/transfer.h"

#include <algorithm>

#include "app/services.h"
#include "library/model.h"
#include "library/patchdlg.h"
#include "link/bankrun.h"
#include "link/synth.h"
#include "platform/msgbox.h"

int16_t RememberedProgram = 1;
bool RememberedBankGM = false;

namespace {
constexpr const char* kChangedSound = "The current sound has been changed. Do you want to save it?";
constexpr const char* kUnknownName = "????";
constexpr int kGmPrograms = 128;
constexpr int kNumberChars = 3;       // what a number field takes: 0 to 99, or 1 to 128
constexpr int kNumberLimit = 100000;  // a longer number reads as this, so no text overflows
constexpr int kFetchBufferBytes = 200;
static_assert(kFetchBufferBytes >= kProgramBufferBytes);

// The controls of one transfer dialog; gmRadio 0 = the dialog has bank A only.
struct TransferControls {
  int number, gmRadio, bankA, lower, higher, listen;
};
constexpr TransferControls kGetControls = {kIdGetNumber, kIdGetBankGM, kIdGetBankA, kIdGetLower, kIdGetHigher, kIdGetListen};
constexpr TransferControls kSendControls = {kIdSendNumber, 0, 0, kIdSendLower, kIdSendHigher, kIdSendListen};

// The dialog whose step buttons have a listen waiting for kCmdListenAtRest; 0 when none waits.
Window g_atRest = 0;

void OpenNumberField(Window w, const TransferControls& c) {
  g_atRest = 0;
  LimitControlText(w, c.number, kNumberChars);
  SetControlInt(w, c.number, RememberedProgram);
  ListenToProgram(w, 0, c.gmRadio, c.number);
}

// The commands both dialogs share. A step shows at once and lines one listen up: only the first
// kCmdListenAtRest after the presses finds it, and sends the number shown by then.
int TransferCommand(Window w, const TransferControls& c, int id, unsigned code) {
  if (id == c.number) {
    if (code == EN_CHANGE) SetDefaultButton(w, c.listen);
    return 1;
  }
  if (id == kCmdListenAtRest) {
    if (g_atRest == w) {
      g_atRest = 0;
      ListenToProgram(w, 0, c.gmRadio, c.number);
    }
    return 1;
  }
  if (code != BN_CLICKED) return 0;
  if (id == c.lower || id == c.higher) {
    ListenToProgram(w, id == c.lower ? -1 : 1, c.gmRadio, c.number, false);
    if (g_atRest != w) PostMessage(w, WM_COMMAND, kCmdListenAtRest, 0);
    g_atRest = w;
    return 1;
  }
  if (id == c.listen || (c.gmRadio != 0 && (id == c.gmRadio || id == c.bankA))) {
    ListenToProgram(w, 0, c.gmRadio, c.number);
    return 1;
  }
  return 0;
}

// OK listens once more, so the synthesizer holds the program shown, whatever was typed last.
void AcceptNumber(Window w, const TransferControls& c) {
  g_atRest = 0;
  ListenToProgram(w, 0, c.gmRadio, c.number);
}

// Backs up what the slot holds (held, as fetched for the question) into "Synth backups", then
// writes the current patch. Without a backup to take, nothing is written. The write becomes the
// one Undo writes back; without backups there is nothing to undo.
void WriteWithBackup(Window owner, int slot, const ProgramData* held) {
  const std::string title = std::string(kProgramTitle) + " - Send Patch";
  WriteRecord record;
  if (BackupBeforeWrite) {
    if (!held) {
      ShowMessageBox(owner,
                     "The program in " + SlotName(slot) + " could not be received, so it cannot be backed up. "
                     "Nothing was written.\nThe backup can be turned off in Special > Port.",
                     title, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    std::string stored;
    if (StoreBackup(kSynthBackupsGroup, slot, *held, &stored) < 0) {
      ReportStoreFailure(owner, title, kSynthBackupsGroup, NameFromSynth(held->name));
      return;
    }
    RefreshMainWindow();
    record = WriteRecord{kSynthBackupsGroup, {stored}, {*held}, slot};
  }
  WritePatchToSynth(owner, slot, CurrentPatch.name, CurrentPatch.params.data());
  // A failed write may still have changed the slot; its backup stays the one to write back.
  if (BackupBeforeWrite) RecordWrite(std::move(record));
  else ForgetLastWrite();
}

std::string SendQuestion(const std::string& stored) {
  return "You are about to write program '" + CurrentPatch.name + "' to preset A" + std::to_string(RememberedProgram) +
         ". Program '" + stored + "' will be overwritten!\nAre you sure?";
}
}  // namespace

// --- Listening

int ParseProgramNumber(const std::string& text, bool* isNumber) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int value = 0;
  std::size_t first = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(kNumberLimit, value * 10 + (text[i] - '0'));
  *isNumber = i > first;
  return negative ? -value : value;
}

int ListenToProgram(Window dialog, int step, int gmRadio, int field, bool send) {
  bool gm = gmRadio != 0 && IsButtonChecked(dialog, gmRadio);
  RememberedBankGM = gm;
  bool isNumber = false;
  int v = ParseProgramNumber(GetControlText(dialog, field), &isNumber);
  if (gm) v -= 1;
  v += step;
  int highest = gm ? kGmPrograms - 1 : kPresetSlots - 1;
  if (v < 0 || !isNumber) v = 0;
  if (v > highest) v = highest;
  // Kept as shown, so a dialog opened again shows the same number in either bank.
  RememberedProgram = static_cast<int16_t>(gm ? v + 1 : v);
  SetControlInt(dialog, field, RememberedProgram);
  SetFocusControl(dialog, field);
  SelectControlText(dialog, field);
  SetDefaultButton(dialog, IDOK);
  if (!send) return v;
  int r = gm ? SelectBankGM() : SelectBankA();
  if (r >= 0) r = SendProgramChange(v);
  return r < 0 ? r : v;
}

// --- PatchGet

void InitPatchGetDialog(Window w) {
  CheckRadioButton(w, kIdGetBankGM, kIdGetBankA, RememberedBankGM ? kIdGetBankGM : kIdGetBankA);
  OpenNumberField(w, kGetControls);
}

int PatchGetDialogCommand(Window w, int id, unsigned code) { return TransferCommand(w, kGetControls, id, code); }

int AcceptPatchGetDialog(Window w) {
  AcceptNumber(w, kGetControls);
  return 1;
}

// --- PatchSend

void InitPatchSendDialog(Window w) {
  OpenNumberField(w, kSendControls);
  SetControlText(w, kIdSendName, CurrentPatch.name);
  LimitControlText(w, kIdSendName, kProgramNameLength);
}

int PatchSendDialogCommand(Window w, int id, unsigned code) { return TransferCommand(w, kSendControls, id, code); }

int AcceptPatchSendDialog(Window w) {
  AcceptNumber(w, kSendControls);
  std::string name = GetControlText(w, kIdSendName, kProgramNameLength);
  TrimTrailingSpaces(name);
  CurrentPatch.name = name;
  return 1;
}

// --- Commands

int GetPatchCommand(Window owner) {
  if (CurrentPatch.changed) {
    int answer = ShowMessageBox(owner, kChangedSound, std::string(kProgramTitle) + " - Get Patch from synthesizer",
                                MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer != IDYES && answer != IDNO) return 1;
    if (answer == IDYES && SavePatch(owner) == 0) return 1;
  }
  if (RunDialog(owner, kDlgPatchGet) == 0) {
    // The edit buffer holds the program of the last listen, the one OK made.
    unsigned char buffer[kFetchBufferBytes];
    if (FetchCurrentProgram(buffer, sizeof buffer) == kProgramBytes) {
      CurrentPatch.name = NameFromSynth(buffer);
      std::copy(buffer + kProgramNameLength, buffer + kProgramNameLength + kParamBytes, CurrentPatch.params.begin());
      CurrentPatch.group.clear();
      CurrentPatch.comment.clear();
      CurrentPatch.present = true;
      CurrentPatch.fromSynth = true;
      CurrentPatch.changed = false;
      RefreshMainWindow();
      RefreshEditor();
    }
  }
  SendCurrentPatchBack();
  return 1;
}

// No in the confirmation opens the dialog again, with its own listen; the current patch goes back
// into the edit buffer once, when the command ends.
int SendPatchCommand(Window owner) {
  if (!CurrentPatch.present) return 1;
  while (RunDialog(owner, kDlgPatchSend) == 0) {
    RefreshMainWindow();  // the name given in the dialog shows while the question is up
    // The edit buffer holds the slot's program since the OK's listen: its name for the question,
    // the whole program for the backup.
    unsigned char buffer[kFetchBufferBytes];
    ProgramData held;
    bool fetched = FetchCurrentProgram(buffer, sizeof buffer) == kProgramBytes;
    if (fetched) std::copy(buffer, buffer + kProgramBytes, reinterpret_cast<unsigned char*>(&held));
    std::string stored = fetched ? NameFromSynth(held.name) : kUnknownName;
    int answer = ShowMessageBox(owner, SendQuestion(stored), std::string(kProgramTitle) + " - Send Patch",
                                MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    if (answer == IDYES) WriteWithBackup(owner, RememberedProgram, fetched ? &held : nullptr);
    if (answer != IDNO) break;
  }
  SendCurrentPatchBack();
  return 1;
}
