// editor/windows.cpp - the four editor windows: made, shown, hidden, refreshed and destroyed, their
// dialog procedures, and the codec hooks that put values and layouts into their controls.
#include "editor/windows.h"

#include <iterator>
#include <string>
#include <vector>

#include "editor/envelope.h"
#include "editor/undo.h"
#include "resources/resources.h"

// Keeps the four editor windows in one table indexed by kind and steers traffic both ways between
// them and the codec. Messages enter through four thin dialog procedures that add their kind and
// meet in EditorProc, then EditorDialogMessage, then Command, which wraps edits for the undo
// history. Values and layouts come back through the hooks ShowValue and LayOutControl, which skip
// a window that does not exist. E_Activate drives the life cycle: it sets the parameter block
// first, because creating and refreshing the windows read the mode from it.
bool EditorShown = false;
bool EditorCreated = false;
bool EditorUpToDate = false;

static_assert(LabelOf(kFirstParamControlId) == kFirstParamControlId - kLabelIdOffset);

namespace {

EditorServices g_services;
// An entry is 0 while its window does not exist. It is assigned only after CreateModelessDialog
// returns, so code handling a message during that call must use its own window argument, as
// InitWindow does.
Window g_windows[kEditorWindowCount] = {};

// By window kind: its template and its dialog procedure.
struct EditorWindowRow {
  const DialogTemplate* tpl;
  DialogProc proc;
};
const EditorWindowRow kEditorWindows[kEditorWindowCount] = {
    {&kGlobalEditDialog, GLOBAL_EDIT_PROC},
    {&kOscillator1Dialog, OSC1_PROC},
    {&kOscillator2Dialog, OSC2_PROC},
    {&kEffectsEditDialog, EFFECTS_PROC},
};
// The table above is indexed by kind, so renumbering the kinds without reordering its rows has to
// stop the build.
static_assert(kGlobalWindow == 0 && kOsc1Window == 1 && kOsc2Window == 2 && kEffectsWindow == 3);

// The order the windows are made in, shown in, hidden in, placed in and destroyed in.
constexpr int kCreateOrder[] = {kOsc2Window, kGlobalWindow, kOsc1Window, kEffectsWindow};
constexpr int kShowOrder[] = {kGlobalWindow, kOsc1Window, kOsc2Window, kEffectsWindow};
constexpr int kHideOrder[] = {kOsc1Window, kGlobalWindow, kEffectsWindow, kOsc2Window};
constexpr int kPlaceOrder[] = {kOsc1Window, kOsc2Window, kEffectsWindow, kGlobalWindow};
constexpr int kDestroyOrder[] = {kOsc1Window, kGlobalWindow, kEffectsWindow, kOsc2Window};

// The envelope graphs: the window that holds each and its rectangle in that window's dialog
// units. Columns: window kind, graph number, x, y, width, height.
struct GraphRow {
  int kind, graph, x, y, width, height;
};
// Graph numbers run from 0 without a gap, because ShowEveryValue redraws them by counting up to
// kGraphCount. A new row takes the next number.
constexpr GraphRow kGraphs[] = {
    {kGlobalWindow, 0, 9, 74, 89, 38},
    {kOsc1Window, 1, 11, 80, 124, 44},
    {kOsc1Window, 2, 11, 167, 124, 38},
    {kOsc2Window, 3, 11, 80, 124, 44},
    {kOsc2Window, 4, 11, 167, 124, 38},
};
constexpr int kGraphCount = static_cast<int>(std::size(kGraphs));

// Edit fields and drop-down lists are drawn black on yellow.
constexpr uint32_t kFieldText = Rgb(0, 0, 0);
constexpr uint32_t kFieldBackground = Rgb(255, 255, 0);

constexpr int kModeByte = 0;  // parameter byte: 0 Single, 1 Double, 2 Drums
constexpr int kDoubleMode = 1;
constexpr int kDrumsMode = 2;

// Read afresh from the codec's current block on each call, so SetEditorParams must have run first.
int ModeByte() { return EditorParams()[kModeByte]; }

void FillList(Window w, int id, ChoiceList list) {
  ListSetRows(w, id, std::vector<std::string>(list.names, list.names + list.count));
}

// Oscillator 1's sound row has two possible lists, so DrumKitsShown must be right before this is
// called. A row that is not a list yields null names.
ChoiceList ListOfRow(int row) {
  return row == kOsc1SoundRow && DrumKitsShown ? kDrumKitList : RowChoiceList(row);
}

// Every drop-down list of a window gets its names.
void FillWindowLists(Window w, int kind) {
  for (int row = WindowFirstRow(kind); row <= WindowLastRow(kind); ++row)
    if (ChoiceList list = ListOfRow(row); list.names) FillList(w, RowControlId(row), list);
}

void InitWindow(Window w, int kind) {
  // Comes before FillWindowLists, which picks the sound list by this flag.
  if (kind == kOsc1Window) DrumKitsShown = ModeByte() == kDrumsMode;
  for (const GraphRow& g : kGraphs)
    if (g.kind == kind) CreateEnvelopeGraph(w, g.x, g.y, g.width, g.height, g.graph);
  FillWindowLists(w, kind);
}

void RememberPosition(Window w, int kind) {
  const EditorPositionSlot& slot = g_services.positions[kind];
  // A minimised window leaves the last kept position alone, and a position is kept only when both
  // coordinates have a slot.
  if (IsMinimized(w) || !slot.left || !slot.top) return;
  Rect r = GetWindowRect(w);
  *slot.left = static_cast<std::int16_t>(r.left);
  *slot.top = static_cast<std::int16_t>(r.top);
}

void CloseEditor() {
  // The window does not hide itself: the shell's toggle does it, so its check state stays in step.
  // With no toggle installed, closing does nothing.
  if (g_services.toggleEditor) g_services.toggleEditor();
}

// The buttons of the four windows (their ids are unique) and the Edit menu's items: what each
// does, and whether it is an edit (one step of the undo history).
struct ButtonRow {
  int id;
  void (*run)();
  // False for copying and closing, which change no parameter, and for Undo, Redo and Compare,
  // which move through the history and must not add a step to it.
  bool edits;
};
constexpr ButtonRow kButtons[] = {
    {kIdOsc1Paste, [] { PasteOscillator(1); }, true}, {kIdOsc1Copy, [] { CopyOscillator(1); }, false},
    {kIdOsc1Mute, [] { PressMute(1); }, true},        {kIdOsc2Copy, [] { CopyOscillator(2); }, false},
    {kIdOsc2Paste, [] { PasteOscillator(2); }, true}, {kIdOsc2Mute, [] { PressMute(2); }, true},
    {kIdEffectsCopy, CopyEffects, false},             {kIdEffectsPaste, PasteEffects, true},
    {kIdGlobalPaste, PasteGlobal, true},              {kIdGlobalCopy, CopyGlobal, false},
    {kIdExitEditor, CloseEditor, false},
    {kIdEditUndo, [] { UndoEdit(); }, false},         {kIdEditRedo, [] { RedoEdit(); }, false},
    {kIdEditCompare, [] { ToggleCompareWithOriginal(); }, false},
};

int ColorControl(ControlColor* color) {
  // Other kinds of control keep their own colours: 0 is returned with the structure untouched.
  if (color->kind != ControlKind::Edit && color->kind != ControlKind::ComboDropDownList) return 0;
  color->text = kFieldText;
  color->background = kFieldBackground;
  return 1;
}

// Every edit is one step of the undo history: a pick or a click at once, typing when its field
// lets go of the focus.
int Command(Window w, int kind, int id, unsigned code) {
  // Buttons are tried before parameter rows, whichever window sent the command.
  for (const ButtonRow& b : kButtons)
    if (b.id == id) {
      // A button's other notifications are swallowed here, so it runs once per click.
      if (code != BN_CLICKED) return 1;
      if (!b.edits) {
        b.run();
        return 1;
      }
      EditScope edit;
      b.run();
      return 1;
    }
  int row = ControlRow(kind, id);
  if (row < 0) return 0;
  // Notifications that arrive while the controls are being refreshed are no user edits, so they
  // bypass the typing and step handling below.
  if (Refreshing) return OnParameterControl(w, row, id, code);
  switch (code) {
    case EN_CHANGE:
      // Typing 1, 2, 7 into a field arrives as three changes, each passed on at once, but they
      // stay one undo step until EndTyping closes it.
      TypedEdit(row);
      return OnParameterControl(w, row, id, code);
    case EN_KILLFOCUS:
      EndTyping();
      return OnParameterControl(w, row, id, code);
    case CBN_SELCHANGE:
    case BN_CLICKED: {
      // The handler's result is computed before the scope is destroyed, so the whole change falls
      // inside one step.
      EditScope edit;
      return OnParameterControl(w, row, id, code);
    }
    default:
      return OnParameterControl(w, row, id, code);
  }
}

// What the four windows share beyond their initialisation and the position they keep.
int EditorDialogMessage(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam, int kind) {
  switch (msg) {
    case WM_CLOSE:
      CloseEditor();  // hides all four
      return 1;
    case WM_CTLCOLOR:
      return ColorControl(reinterpret_cast<ControlColor*>(wparam));
    case WM_COMMAND: {
      // A nonzero lparam is a control's notification with the id in its low 16 bits. Zero means a
      // menu item, whose id is in wparam; it is passed as BN_CLICKED so that it gets past
      // Command's click test.
      int id = lparam != 0 ? static_cast<int>(lparam & 0xFFFF) : static_cast<int>(wparam);
      return Command(w, kind, id, lparam != 0 ? CommandCode(lparam) : BN_CLICKED);
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // A left press with Shift or the right button held is not plain, nor is any right or middle
      // press.
      bool plain = msg == WM_LBUTTONDOWN && !(wparam & (MK_SHIFT | MK_RBUTTON));
      return OnLabelPress(w, plain, PointX(lparam), PointY(lparam), kind);
    }
    default:
      return 0;
  }
}

int EditorProc(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam, int kind) {
  switch (msg) {
    case WM_MOVE:
      RememberPosition(w, kind);
      return 1;
    case WM_INITDIALOG:
      InitWindow(w, kind);
      return 1;
    default:
      return EditorDialogMessage(w, msg, wparam, lparam, kind);
  }
}

// --- The codec's hooks into the windows

void ShowValue(const ControlView& v) {
  Window w = EditorWindow(v.window);
  // The codec may store values while no window exists; there is then nothing to show.
  if (!w) return;
  switch (v.how) {
    case ControlShow::Check: CheckButton(w, v.controlId, v.value); break;
    case ControlShow::Text: SetControlText(w, v.controlId, v.text); break;
    case ControlShow::List: ListSetSelection(w, v.controlId, v.value); break;
  }
  // A zero numberId means the control has no separate number beside it.
  if (v.numberId) SetControlText(w, v.numberId, v.numberText);
}

void ShowEveryValue() {
  for (int row = 0; row < kProgramTableRows; ++row) ShowParameterValue(row);
  for (int graph = 0; graph < kGraphCount; ++graph) RedrawEnvelope(graph);
}

void LayOutControl(const ControlLayout& l) {
  Window w = EditorWindow(l.window);
  if (!w) return;
  EnableControl(w, l.controlId, l.enabled);
  if (l.clearText) SetControlText(w, l.controlId, "");
  if (l.uncheck) CheckButton(w, l.controlId, 0);
  if (!GetControl(w, l.labelId)) return;  // the wave buttons carry their own captions
  EnableControl(w, l.labelId, l.enabled);
  SetControlText(w, l.labelId, l.label);
}

}  // namespace

// --- Services and hooks

void InstallEditorServices(const EditorServices& services) { g_services = services; }

EditorHooks EditorWindowHooks() {
  EditorHooks hooks;
  hooks.showControl = ShowValue;
  hooks.layoutControl = LayOutControl;
  hooks.redrawEnvelope = RedrawEnvelope;
  hooks.stored = NoteStoredRow;
  hooks.programSent = NoteProgramSent;
  return hooks;
}

// --- Entry points

// Hidden, the editor stops comparing, so the synthesizer holds the edited patch again.
void E_Activate(Window, bool show, std::uint8_t* params) {
  if (!show) {
    EndCompareWithOriginal();
    EditorShown = false;
    // Hiding may come before the first show, when the entries are still 0.
    for (int kind : kHideOrder)
      if (g_windows[kind]) ShowWindow(g_windows[kind], false);
    return;
  }
  // Set before the refresh at the end, which would otherwise only mark the windows out of date.
  EditorShown = true;
  SetEditorParams(params);
  if (!EditHistoryStarted()) StartEditHistory();
  if (!EditorCreated) CreateEditorWindows();
  for (int kind : kShowOrder) ShowWindow(g_windows[kind], true);
  // After a plain hide and show the flag is still true and the refresh is skipped; a refresh
  // requested while hidden cleared it.
  if (!EditorUpToDate) RefreshEditorWindows();
}

void RefreshEditorWindows() {
  if (!EditorShown) {
    EditorUpToDate = false;
    return;
  }
  // The mutes end without restoring: the saved levels belong to the earlier program, and the
  // current block's levels must stand.
  ReleaseMute(1, false);
  ReleaseMute(2, false);
  // The list changes only when the mode enters or leaves Drums: 0 to 1 keeps it, 1 to 2 swaps it.
  // The flag flips first because FillOsc1SoundList reads it.
  if ((ModeByte() == kDrumsMode) != DrumKitsShown) {
    DrumKitsShown = !DrumKitsShown;
    FillOsc1SoundList();
  }
  ForgetEffectTypes();
  SavedRomSound = SavedDrumKit = 0;
  ResetEffectMemory();
  ApplyEffectLayouts();
  SetWindowText(g_windows[kOsc2Window], Osc2Caption(ModeByte()));
  // Comes last: a selection needs its list filled, and applying a layout can clear texts and
  // checks that must be shown again.
  ShowEveryValue();
  EditorUpToDate = true;
}

// Leaves the mutes, the saved sound positions and EditorUpToDate alone, and does not ask whether
// the editor is shown.
void ShowEditorBlock() {
  if ((ModeByte() == kDrumsMode) != DrumKitsShown) {
    DrumKitsShown = !DrumKitsShown;
    FillOsc1SoundList();
  }
  ApplyEffectLayouts();
  if (g_windows[kOsc2Window]) SetWindowText(g_windows[kOsc2Window], Osc2Caption(ModeByte()));
  ShowEveryValue();
}

void UpdateEditMenus() {
  for (Window w : g_windows) {
    if (!w) continue;
    EnableMenuItem(w, kIdEditUndo, UndoSteps() > 0);
    EnableMenuItem(w, kIdEditRedo, RedoSteps() > 0);
    CheckMenuItem(w, kIdEditCompare, ComparingWithOriginal());
  }
}

bool EditorIsDialogMessage(Window w) {
  if (!EditorShown || !w) return false;
  // An id alone proves nothing, since another dialog's control may carry the same number; the
  // control found under that id must be w itself.
  for (Window editor : g_windows)
    if (editor && (w == editor || GetControl(editor, GetControlId(w)) == w)) return true;
  return false;
}

void CreateEditorWindows() {
  for (int kind : kCreateOrder) {
    g_windows[kind] = CreateModelessDialog(*kEditorWindows[kind].tpl, 0, kEditorWindows[kind].proc);
    SetWindowIcon(g_windows[kind], "Editor");
  }
  EditorCreated = true;
  for (int kind : kPlaceOrder) {
    const EditorPositionSlot& slot = g_services.positions[kind];
    if (slot.left && slot.top) SetWindowPos(g_windows[kind], *slot.left, *slot.top);
  }
  // Needs the table filled, since it skips entries that are 0.
  UpdateEditMenus();
}

void DestroyEditorWindows() {
  for (int kind : kDestroyOrder) {
    if (g_windows[kind]) DestroyWindow(g_windows[kind]);
    // Cleared at once, so EditorWindow returns 0 and the hooks stop reaching for the destroyed
    // window.
    g_windows[kind] = 0;
  }
  // Only after the loop, because the graphs inside the windows use this class.
  if (EditorCreated) ReleaseEnvelopeClass();
  EditorCreated = EditorShown = EditorUpToDate = false;
  ResetEditorEdits();
  // With the history reset and the flags false, the next show starts a history, makes the windows
  // and refreshes them.
  ResetEditHistory();
}

// --- Dialog procedures

int OSC1_PROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  // A dialog procedure's signature has no place for the kind, so each window has its own procedure
  // to supply it.
  return EditorProc(w, msg, wparam, lparam, kOsc1Window);
}
int OSC2_PROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  return EditorProc(w, msg, wparam, lparam, kOsc2Window);
}
int GLOBAL_EDIT_PROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  return EditorProc(w, msg, wparam, lparam, kGlobalWindow);
}
int EFFECTS_PROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  return EditorProc(w, msg, wparam, lparam, kEffectsWindow);
}

// --- State

Window EditorWindow(int kind) { return kind >= 0 && kind < kEditorWindowCount ? g_windows[kind] : 0; }

const char* Osc2Caption(int mode) { return mode == kDoubleMode ? "Oscillator 2" : "Oscillator 2 [DISABLED]"; }

void FillOsc1SoundList() {
  // Does nothing before the window exists; InitWindow sets the flag and fills the list when it is
  // made.
  if (Window w = g_windows[kOsc1Window]) FillList(w, RowControlId(kOsc1SoundRow), ListOfRow(kOsc1SoundRow));
}
