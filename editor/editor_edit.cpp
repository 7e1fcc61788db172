// editor/editor_edit.cpp - what the editor windows' controls do: typed values, picked list rows,
// buttons and modes, label presses that open the fader, Mute, Copy and Paste.
#include <array>
#include <string>

#include "editor/fader.h"
#include "editor/undo.h"
#include "editor/windows.h"
#include "resources/ids.h"

int SavedRomSound = 0;
int SavedDrumKit = 0;
int MutedLevel[2] = {kNotMuted, kNotMuted};

namespace {

constexpr int kModeRows = 3;      // rows 0 Single, 1 Double, 2 Drums
constexpr int kSingleRow = 0;
constexpr int kDoubleRow = 1;
constexpr int kDrumsRow = 2;
constexpr int kEffect1TypeRow = 158;
constexpr int kEffect2TypeRow = 172;
constexpr int kPlacementRow = 190;
constexpr int kGlobalRows = 27;       // rows 0-26
constexpr int kGlobalPasteFirst = 3;  // the mode is not pasted
constexpr int kOscRows = 64;          // what an oscillator's Copy takes: the rows it shares with the other
constexpr int kOsc1LevelRow = 29;     // "OSC1: Level"
constexpr int kFaderX = 5, kFaderY = 5;  // the fader opens near the top-left corner of the screen

// Per oscillator (index oscillator - 1): its window, first row, level row and Mute button.
struct OscillatorRow {
  int window, firstRow, levelRow, muteButton;
};
constexpr OscillatorRow kOscillators[2] = {
    {kOsc1Window, kOsc1FirstRow, kOsc1LevelRow, kIdOsc1Mute},
    {kOsc2Window, kOsc1FirstRow + kOsc2RowShift, kOsc1LevelRow + kOsc2RowShift, kIdOsc2Mute},
};
static_assert(kOscillators[1].firstRow == kOsc2SoundRow);

// Copy and Paste buttons, enabled by the first Copy of their kind.
constexpr int kOscPasteButtons[2][2] = {{kOsc1Window, kIdOsc1Paste}, {kOsc2Window, kIdOsc2Paste}};

std::array<int, kOscRows> g_oscClipboard{};
bool g_oscCopied = false;
bool g_oscClipboardHoldsKit = false;  // its sound is a drum-kit position (copied while the kits showed)
std::array<std::uint8_t, kEffectsBytes> g_effectsClipboard{};
bool g_effectsCopied = false;
std::array<int, kGlobalRows> g_globalClipboard{};
bool g_globalCopied = false;

bool IsDrumKit(int position) { return position >= 0 && position < kDrumKitCount; }
bool IsOscillator(int oscillator) { return oscillator == 1 || oscillator == 2; }

// The oscillator (1 or 2) whose level is row, or 0.
int LevelOscillator(int row) {
  for (int i = 0; i < 2; ++i)
    if (kOscillators[i].levelRow == row) return i + 1;
  return 0;
}

void SetAndShow(int row, int value, bool send) {
  SetParameterValue(row, value, send);
  ShowParameterValue(row);
}

int OnListPick(Window w, int row, int controlId) {
  int p = ListGetSelection(w, controlId);
  if (p < 0) return 0;  // a list with nothing chosen stores nothing
  if (row == kOsc1SoundRow || row == kOsc2SoundRow) SetControlInt(w, kIdSoundNumber, p);
  SetParameterValue(row, p, true);
  if (row == kEffect1TypeRow) ApplyEffectType(1, p, true);
  if (row == kEffect2TypeRow) ApplyEffectType(2, p, true);
  if (row == kPlacementRow) ApplyPlacement(p, true);
  return 1;
}

int OnButton(Window w, int row, int controlId) {
  int s = IsButtonChecked(w, controlId);
  if (row < kModeRows && s) SelectMode(row);
  else SetParameterValue(row, s, true);
  return 1;
}

// After every keystroke: a text that reads as a value of the row is stored and sent; anything
// else waits in the field until the focus leaves it, which shows the stored value again.
int OnTyped(Window w, int row, int controlId) {
  int value;
  if (!ParseParameterText(ProgramTable[row], GetControlText(w, controlId, kParseTextMax), &value)) return 0;
  SetParameterValue(row, value, true);
  if (int osc = LevelOscillator(row)) ReleaseMute(osc, false);
  return 1;
}

// The label (id 2000 to 2999) of window w of kind under client point (x, y), or 0. Searched among
// the window's labels, as a drop-down list's open rows would cover labels below it otherwise.
int LabelAt(Window w, int kind, int x, int y) {
  ClientToScreen(w, x, y);
  int controls = WindowLastRow(kind) - WindowFirstRow(kind) + 1;
  for (int id = LabelOf(kFirstParamControlId); id < LabelOf(kFirstParamControlId + controls); ++id) {
    Window label = GetControl(w, id);
    if (!label) continue;
    Rect r = GetWindowRect(label);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return id;
  }
  return 0;
}

// Oscillator 1's sound list changes between the ROM sounds and the drum kits, each side keeping
// the position it had.
void ShowRomSounds(bool send) {
  if (!DrumKitsShown) return;
  SavedDrumKit = GetParameterValue(kOsc1SoundRow);
  DrumKitsShown = false;
  FillOsc1SoundList();
  SetAndShow(kOsc1SoundRow, SavedRomSound, send);
}

void ShowDrumKits() {
  if (DrumKitsShown) return;
  SavedRomSound = GetParameterValue(kOsc1SoundRow);
  DrumKitsShown = true;
  FillOsc1SoundList();
  // A program that came in Drums mode with a sound that is no kit leaves no kit to go back to;
  // the first kit then, so the sound is never left a ROM sound number in Drums mode.
  if (!IsDrumKit(SavedDrumKit)) SavedDrumKit = 0;
  SetAndShow(kOsc1SoundRow, SavedDrumKit, false);
}

void EnablePaste(int window, int button) { EnableControl(EditorWindow(window), button, true); }

}  // namespace

int OnParameterControl(Window w, int row, int controlId, unsigned code) {
  if (Refreshing || row < 0 || row >= kProgramTableRows) return 0;
  switch (code) {
    case CBN_SELCHANGE: return OnListPick(w, row, controlId);
    case BN_CLICKED: return OnButton(w, row, controlId);
    case EN_SETFOCUS: SelectControlText(w, controlId); return 1;
    case EN_KILLFOCUS: ShowParameterValue(row); return 1;
    case EN_CHANGE: return OnTyped(w, row, controlId);
    default: return 0;
  }
}

int OnLabelPress(Window w, bool plain, int x, int y, int kind) {
  int label = LabelAt(w, kind, x, y);
  if (!label) return 0;
  int control = label + kLabelIdOffset;
  int row = ControlRow(kind, control);
  if (row < 0) return 0;
  if (int osc = LevelOscillator(row)) ReleaseMute(osc, false);
  int minimum, maximum;
  if (!GetRowRange(row, &minimum, &maximum)) return 0;
  if (!plain) return 1;
  {
    EditScope drag;  // the whole drag is one step
    RunFader(row, kFaderX, kFaderY, minimum, maximum, GetParameterValue(row));
  }
  SetFocusControl(w, control);
  SelectControlText(w, control);
  return 1;
}

void SelectMode(int row) {
  Window osc2 = EditorWindow(kOsc2Window);
  switch (row) {
    case kSingleRow:
      ShowRomSounds(true);
      SetWindowText(osc2, Osc2Caption(0));
      SetParameterValue(kSingleRow, 1, true);  // sends parameter 0 with 0
      break;
    case kDoubleRow:
      ShowRomSounds(false);
      SetWindowText(osc2, Osc2Caption(1));
      SetParameterValue(kDoubleRow, 1, false);
      break;
    case kDrumsRow:
      ShowDrumKits();
      SetWindowText(osc2, Osc2Caption(2));
      SetParameterValue(kDrumsRow, 1, false);
      break;
    default:
      return;
  }
  SendEditedProgram();
}

// --- Mute

int OscillatorLevelRow(int oscillator) { return IsOscillator(oscillator) ? kOscillators[oscillator - 1].levelRow : -1; }

void PressMute(int oscillator) {
  if (!IsOscillator(oscillator)) return;
  const OscillatorRow& o = kOscillators[oscillator - 1];
  int& muted = MutedLevel[oscillator - 1];
  if (muted != kNotMuted) {
    ReleaseMute(oscillator, true);
    return;
  }
  muted = GetParameterValue(o.levelRow);
  SetAndShow(o.levelRow, 0, true);
  SetControlText(EditorWindow(o.window), o.muteButton, "Hear!");
}

void ReleaseMute(int oscillator, bool restore) {
  if (!IsOscillator(oscillator)) return;
  const OscillatorRow& o = kOscillators[oscillator - 1];
  int& muted = MutedLevel[oscillator - 1];
  if (restore && muted != kNotMuted) SetAndShow(o.levelRow, muted, true);
  muted = kNotMuted;
  SetControlText(EditorWindow(o.window), o.muteButton, "Mute");
}

void ResumeMute(int oscillator, int savedLevel) {
  if (!IsOscillator(oscillator) || savedLevel == kNotMuted) return;
  const OscillatorRow& o = kOscillators[oscillator - 1];
  if (GetParameterValue(o.levelRow) != 0) return;
  MutedLevel[oscillator - 1] = savedLevel;
  SetControlText(EditorWindow(o.window), o.muteButton, "Hear!");
}

// --- Copy and paste

void CopyOscillator(int oscillator) {
  if (!IsOscillator(oscillator)) return;
  int base = kOscillators[oscillator - 1].firstRow;
  for (int i = 0; i < kOscRows; ++i) g_oscClipboard[i] = GetParameterValue(base + i);
  g_oscClipboardHoldsKit = oscillator == 1 && DrumKitsShown;
  g_oscCopied = true;
  for (const auto& [window, button] : kOscPasteButtons) EnablePaste(window, button);
}

void PasteOscillator(int oscillator) {
  if (!IsOscillator(oscillator) || !g_oscCopied) return;
  ReleaseMute(oscillator, false);
  int base = kOscillators[oscillator - 1].firstRow;
  int kept = g_oscClipboard[0];
  bool kits = oscillator == 1 && DrumKitsShown;
  // The sound is a list position: a ROM sound pasted while oscillator 1 shows the kits becomes
  // the first kit; a copied "no kit" pasted into a ROM list leaves that oscillator's sound as it is.
  bool pasteSound = true;
  if (kits && !(g_oscClipboardHoldsKit && IsDrumKit(kept))) g_oscClipboard[0] = 0;
  if (!kits && (kept < 0 || kept >= kRomSoundCount)) pasteSound = false;
  for (int i = pasteSound ? 0 : 1; i < kOscRows; ++i) SetAndShow(base + i, g_oscClipboard[i], false);
  g_oscClipboard[0] = kept;
  SendEditedProgram();
}

void CopyEffects() {
  CopyEffectBytes(g_effectsClipboard.data());
  g_effectsCopied = true;
  EnablePaste(kEffectsWindow, kIdEffectsPaste);
}

// The values left in the types and placement shown before the paste stay remembered under them
// (PasteEffectBytes remembers them before it writes), so going back to one of them brings them.
void PasteEffects() {
  if (g_effectsCopied) PasteEffectBytes(g_effectsClipboard.data());
}

void CopyGlobal() {
  for (int row = 0; row < kGlobalRows; ++row) g_globalClipboard[row] = GetParameterValue(row);
  g_globalCopied = true;
  EnablePaste(kGlobalWindow, kIdGlobalPaste);
}

void PasteGlobal() {
  if (!g_globalCopied) return;
  for (int row = kGlobalPasteFirst; row < kGlobalRows; ++row) SetAndShow(row, g_globalClipboard[row], false);
  SendEditedProgram();
}

void ResetEditorEdits() {
  g_oscCopied = g_effectsCopied = g_globalCopied = g_oscClipboardHoldsKit = false;
  MutedLevel[0] = MutedLevel[1] = kNotMuted;
  SavedRomSound = SavedDrumKit = 0;
}
