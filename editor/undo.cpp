// Undo and Redo of the editor's edits, and Compare with original (see undo.h).
#include "editor/undo.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "editor/codec.h"
#include "editor/effects.h"
#include "editor/windows.h"

namespace {

constexpr int kModeByte = 0;
constexpr int kDrumsMode = 2;

// One step: the block before and after, and how the edit reached the synthesizer.
struct Step {
  ProgramParams before{}, after{};
  bool program = false;   // the whole program was sent
  std::vector<int> rows;  // else the rows sent as single parameter changes, in the order first sent
};

std::deque<Step> g_undo, g_redo;
ProgramParams g_original{};
bool g_started = false;
bool g_baselineChanged = false;  // the patch was unsaved already when the history started (recovered)

// The step being recorded: open from the first edit until it is committed.
Step g_open;
bool g_recording = false;
int g_depth = 0;       // nesting of BeginEdit
int g_typingRow = -1;  // the field whose keystrokes the open step collects, or -1
bool g_openWhileComparing = false;

// While the original is shown, the editor works on a copy of it; the edited patch waits.
bool g_comparing = false;
ProgramParams g_shown{};
std::uint8_t* g_edited = nullptr;
int g_editedMutes[2] = {kNotMuted, kNotMuted};  // the edited patch's mutes, aside while the original shows

bool Same(const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, kParamBytes) == 0; }

void Copy(ProgramParams& to, const std::uint8_t* from) { std::memcpy(to.data(), from, kParamBytes); }

void Open() {
  g_open = Step{};
  Copy(g_open.before, EditorParams());
  g_recording = true;
  g_openWhileComparing = g_comparing;
}

void Push(Step step) {
  g_undo.push_back(std::move(step));
  if (static_cast<int>(g_undo.size()) > kUndoLimit) g_undo.pop_front();
  g_redo.clear();
}

// An edit of the shown original makes it the edited patch: the edited patch as it was becomes
// the step's before, and the whole program counts as sent, since the synthesizer held the
// original and Undo must bring all of the edited patch back.
void Commit() {
  g_recording = false;
  g_typingRow = -1;
  Step step = std::move(g_open);
  Copy(step.after, EditorParams());
  if (g_openWhileComparing && g_comparing) {
    Copy(step.before, g_edited);
    std::memcpy(g_edited, step.after.data(), kParamBytes);
    SetEditorParams(g_edited);
    g_comparing = false;
    g_editedMutes[0] = g_editedMutes[1] = kNotMuted;  // the original had none
    step.program = true;
  }
  if (!Same(step.before.data(), step.after.data())) Push(std::move(step));
  UpdateEditMenus();
}

void CommitTyping() {
  if (g_recording && g_typingRow >= 0 && g_depth == 0) Commit();
}

// Oscillator 1's ROM sound and drum kit are remembered across a change of mode, as a mode
// switch remembers them, before the block changes to one in the other mode.
void KeepModeMemory(int newMode) {
  bool toDrums = newMode == kDrumsMode;
  if (toDrums && !DrumKitsShown) SavedRomSound = GetParameterValue(kOsc1SoundRow);
  if (!toDrums && DrumKitsShown) SavedDrumKit = GetParameterValue(kOsc1SoundRow);
}

// A mute whose level the new block no longer holds at 0 has ended.
void EndStaleMutes() {
  for (int osc = 1; osc <= 2; ++osc)
    if (MutedLevel[osc - 1] != kNotMuted && GetParameterValue(OscillatorLevelRow(osc)) != 0) ReleaseMute(osc, false);
}

// Puts a block into the one the editor works on, keeping the effect and mode memories as a
// change of type, placement or mode keeps them, and shows it.
void Restore(const std::uint8_t* target) {
  RememberEffectValues();
  KeepModeMemory(target[kModeByte]);
  std::memcpy(EditorParams(), target, kParamBytes);
  EndStaleMutes();
  ShowEditorBlock();
}

// Back from the original to the edited block, without a send: the caller sends what it must.
void LeaveComparison() {
  if (!g_comparing) return;
  KeepModeMemory(g_edited[kModeByte]);
  RememberEffectValues();
  SetEditorParams(g_edited);
  g_comparing = false;
  for (int osc = 1; osc <= 2; ++osc) ResumeMute(osc, std::exchange(g_editedMutes[osc - 1], kNotMuted));
}

// Undo and Redo: the block, then the sends the edit made. Coming back from the original, the
// synthesizer holds the original, so only the whole program brings it in step.
int Apply(const Step& step, const ProgramParams& target) {
  bool wasComparing = g_comparing;
  LeaveComparison();
  Restore(target.data());
  if (step.program || wasComparing) {
    SendEditedProgram();
  } else {
    for (int row : step.rows) SendParameterValue(row, GetParameterValue(row));
  }
  CurrentPatch.changed = g_baselineChanged || !Same(EditorParams(), g_original.data());
  UpdateEditMenus();
  return 0;
}

bool Busy() { return g_depth > 0; }

}  // namespace

// --- History

void StartEditHistory() {
  g_recording = false;
  g_typingRow = -1;
  LeaveComparison();
  Copy(g_original, EditorParams());
  g_baselineChanged = CurrentPatch.changed;
  g_undo.clear();
  g_redo.clear();
  g_started = true;
  UpdateEditMenus();
}

void ResetEditHistory() {
  g_recording = false;
  g_typingRow = -1;
  g_depth = 0;
  if (g_comparing) SetEditorParams(g_edited);
  g_comparing = false;
  g_editedMutes[0] = g_editedMutes[1] = kNotMuted;
  g_undo.clear();
  g_redo.clear();
  g_original = ProgramParams{};
  g_started = false;
}

bool EditHistoryStarted() { return g_started; }

int UndoEdit() {
  if (Busy()) return kUndoBusy;
  CommitTyping();
  if (g_undo.empty()) return kUndoNothing;
  Step step = std::move(g_undo.back());
  g_undo.pop_back();
  Apply(step, step.before);
  g_redo.push_back(std::move(step));
  UpdateEditMenus();
  return 0;
}

int RedoEdit() {
  if (Busy()) return kUndoBusy;
  CommitTyping();
  if (g_redo.empty()) return kUndoNothing;
  Step step = std::move(g_redo.back());
  g_redo.pop_back();
  Apply(step, step.after);
  g_undo.push_back(std::move(step));
  UpdateEditMenus();
  return 0;
}

int UndoSteps() { return static_cast<int>(g_undo.size()) + (g_recording && g_typingRow >= 0 ? 1 : 0); }

int RedoSteps() { return static_cast<int>(g_redo.size()); }

const ProgramParams& OriginalParams() { return g_original; }

// --- Compare with original

bool ComparingWithOriginal() { return g_comparing; }

int ToggleCompareWithOriginal() {
  if (Busy()) return kUndoBusy;
  CommitTyping();
  if (!g_comparing) {
    if (!g_started) return kUndoNothing;
    for (int osc = 1; osc <= 2; ++osc) {  // a mute belongs to the edited patch, and comes back with it
      g_editedMutes[osc - 1] = MutedLevel[osc - 1];
      ReleaseMute(osc, false);
    }
    KeepModeMemory(g_original[kModeByte]);
    RememberEffectValues();
    g_edited = EditorParams();
    g_shown = g_original;
    SetEditorParams(g_shown.data());
    g_comparing = true;
  } else {
    LeaveComparison();
  }
  ShowEditorBlock();
  SendEditedProgram();
  UpdateEditMenus();
  return 0;
}

void EndCompareWithOriginal() {
  if (!g_comparing || Busy()) return;
  CommitTyping();
  if (!g_comparing) return;  // the typing made the shown original the edited patch
  LeaveComparison();
  ShowEditorBlock();
  SendEditedProgram();
  UpdateEditMenus();
}

// --- Recording

void BeginEdit() {
  if (g_depth == 0) {
    CommitTyping();
    Open();
  }
  ++g_depth;
}

void EndEdit() {
  if (g_depth == 0) return;
  if (--g_depth == 0 && g_recording) Commit();
}

void TypedEdit(int row) {
  if (g_depth > 0) return;  // part of the edit under way
  if (g_recording && g_typingRow != row) Commit();
  if (!g_recording) {
    Open();
    g_typingRow = row;
    UpdateEditMenus();  // the typing can be taken back before its field lets go of the focus
  }
}

void EndTyping() { CommitTyping(); }

void NoteStoredRow(int row, bool sent) {
  if (!g_recording || !sent) return;
  if (std::find(g_open.rows.begin(), g_open.rows.end(), row) == g_open.rows.end()) g_open.rows.push_back(row);
}

void NoteProgramSent() {
  if (g_recording) g_open.program = true;
}
