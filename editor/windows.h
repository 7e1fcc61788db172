// editor/windows.h - the four editor windows: Global, Oscillator 1, Oscillator 2 and Effects.
//
// They show the current patch's parameter block and change it in place: every control is bound to
// a row of the ProgramTable by its id (a window's controls count up from 3000 in row order, each
// label 1000 below its control), and every value goes through the codec (editor/codec.h), which
// stores it, marks the patch changed, sends it to the synthesizer as one parameter change and puts
// it back into its control. Changes that touch many parameters (the mode, an effect type or the
// placement, a paste) send the whole program. A press on a label opens the fader (editor/fader.h);
// the envelope graphs (editor/envelope.h) sit inside the windows.
//
// The windows are made on the first show and then only hidden and shown until DestroyEditorWindows.
// What the editor needs from the shell (the Editor toggle, where window positions are kept) comes
// in through InstallEditorServices; the synthesizer sends come in through the codec's hooks.
#pragma once

#include <array>
#include <cstdint>

#include "editor/codec.h"
#include "editor/effects.h"
#include "platform/ui.h"

// --- What the shell hands the editor

// Where one window's top-left corner is kept, in screen pixels (the settings); null: not kept.
struct EditorPositionSlot {
  std::int16_t* left = nullptr;
  std::int16_t* top = nullptr;
};
struct EditorServices {
  void (*toggleEditor)() = nullptr;  // the Editor toggle: a window's close box and "Exit editor" call it
  std::array<EditorPositionSlot, kEditorWindowCount> positions{};  // by window kind
};
// Installs the shell's services (start-up, tests).
void InstallEditorServices(const EditorServices& services);
// The codec hooks that reach the windows (controls, layouts, envelope graphs); the caller adds
// the sends and installs them with SetEditorHooks.
EditorHooks EditorWindowHooks();

// --- Entry points

// Shows (show) or hides the four windows, making them on the first show; the codec works on
// params from now on. Called by the Editor toggle with its check state and the current patch.
void E_Activate(Window mainWindow, bool show, std::uint8_t* params);
// The windows show the current program again, its effect memory starts afresh; while the editor
// is hidden this only marks the windows out of date, and the next show refreshes them.
void RefreshEditorWindows();
// True while the editor is shown and w is one of its windows or their controls: the platform
// handles the dialog keys of every dialog itself, so no loop has to hand it anything.
bool EditorIsDialogMessage(Window w);
// The windows show the block the codec works on now (after Undo, Redo or Compare with original):
// the sound list and oscillator 2's caption follow its mode, the effects are laid out for its types
// and placement, every value and graph is shown. Unlike RefreshEditorWindows it keeps the effect
// memory and the mode memory.
void ShowEditorBlock();
// The Edit menu of every window: Undo and Redo greyed when there is nothing to take, Compare with
// original checked while the original is shown.
void UpdateEditMenus();
// Makes the four windows, hidden, at their kept positions.
void CreateEditorWindows();
// Destroys the windows and the envelope graphs' class (program end); the editor starts afresh.
void DestroyEditorWindows();

// --- The dialog procedures, one per window
int OSC1_PROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);
int OSC2_PROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);
int GLOBAL_EDIT_PROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);
int EFFECTS_PROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);

// --- Editor state
extern bool EditorShown;     // the last show flag given to E_Activate
extern bool EditorCreated;   // the four windows exist
extern bool EditorUpToDate;  // the windows show the current program
// The window of a kind (kGlobalWindow ... kEffectsWindow), 0 when it does not exist.
Window EditorWindow(int kind);
// Oscillator 2's caption for a mode byte: "Oscillator 2" in Double, marked disabled otherwise.
const char* Osc2Caption(int mode);
// Fills oscillator 1's sound list with the ROM sounds or, while DrumKitsShown, the drum kits.
void FillOsc1SoundList();

// --- What the controls do (editor/editor_edit.cpp)

// Oscillator 1's last ROM sound and last drum kit (list positions), kept across mode changes.
extern int SavedRomSound;
extern int SavedDrumKit;
// Per oscillator (index oscillator - 1): the level Mute saved, kNotMuted while it plays.
constexpr int kNotMuted = -1;
extern int MutedLevel[2];

// A notification of the parameter control id of row in window w; 1 when it was acted on.
int OnParameterControl(Window w, int row, int controlId, unsigned code);
// A mouse press at client point (x, y) of window w of kind: a plain left press on a label opens
// the fader; 1 when a label took it, 0 otherwise.
int OnLabelPress(Window w, bool plain, int x, int y, int kind);
// The level row of oscillator 1 or 2, -1 for another number.
int OscillatorLevelRow(int oscillator);
// The Mute button of oscillator 1 or 2: mutes, or with the oscillator muted plays it again.
void PressMute(int oscillator);
// Ends oscillator 1's or 2's mute; with restore its level comes back, else the level stays.
void ReleaseMute(int oscillator, bool restore);
// Mutes oscillator 1 or 2 again, its level still 0, with savedLevel for Hear! to bring back (after
// Compare with original had put the mute aside); nothing when the level is not 0.
void ResumeMute(int oscillator, int savedLevel);
// Selecting a mode (row 0 Single, 1 Double, 2 Drums): the sound list, oscillator 2's caption, the
// mode stored and the whole program sent.
void SelectMode(int row);

// Copy and paste: one oscillator clipboard for both oscillators, one for the effects, one for the
// global settings; each Paste button is enabled by the first Copy of its kind.
void CopyOscillator(int oscillator);
void PasteOscillator(int oscillator);
void CopyEffects();
void PasteEffects();
void CopyGlobal();
void PasteGlobal();
// Forgets the clipboards and the mode memory (a new run of the editor).
void ResetEditorEdits();
