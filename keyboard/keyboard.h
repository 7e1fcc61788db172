// keyboard/keyboard.h - the on-screen keyboard: 88 keys in a resizable window of their own
// ("MIDI Keyboard") that play the synthesizer without a MIDI keyboard.
//
// A left press on a key sends its note on (velocity from how high the press is); while the button
// is held the window keeps the mouse capture, shows the mod cursor, and every move sends channel
// aftertouch, the modulation wheel and the pitch bend from the travel since the press
// (keyboard/keys.h). The release, wherever it happens, sends the note off and puts the three
// controllers back to rest. So does everything else that ends the gesture: the capture taken
// away (a box, another window, the desktop), the window hidden or destroyed, and the port about to
// close (KeyboardStopNote), so no note is left sounding. Every byte goes to channel 1 through the
// byte link (SynthWriteByte), over whichever transport is open.
//
// The window is made on its first show and then only hidden and shown until
// DestroyKeyboardWindow. What it needs from the shell (the Keyboard toggle for its close box, where
// its place is kept) comes in through InstallKeyboardServices.
#pragma once

#include <cstdint>

#include "platform/ui.h"

// --- What the shell hands the keyboard

// Where the window's frame is kept, in screen pixels (the settings); a null slot is not kept.
struct KeyboardServices {
  void (*toggleKeyboard)() = nullptr;  // the Keyboard toggle: the close box calls it
  std::int16_t* left = nullptr;
  std::int16_t* top = nullptr;
  std::int16_t* width = nullptr;
  std::int16_t* height = nullptr;
};
// Installs the shell's services (start-up, tests).
void InstallKeyboardServices(const KeyboardServices& services);

// --- Entry points

// Shows the window without activating it (made on the first show at its kept place), or hides it,
// ending a note that sounds. Called by the Keyboard toggle with its check state.
void T_Activate(Window mainWindow, bool show);
// The window's procedure: painting, the gesture, its place and its close box.
intptr_t T_WNDPROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);
// Ends a sounding note with its note off and the controllers' reset, and lets the capture go;
// nothing when no note sounds. The shell calls it before the port closes.
void KeyboardStopNote();
// Destroys the window (program end); the next show makes it afresh.
void DestroyKeyboardWindow();

// --- Keyboard state
extern bool KeyboardCreated;   // the window exists
extern Window KeyboardWindow;  // the window, 0 when it does not exist
extern bool NotePlaying;       // a note on went out and its note off did not yet
extern int PlayingNote;        // the note of that note on
extern int PlayingVelocity;    // and its velocity

// --- The window's layout
inline constexpr int kKeyboardMinWidth = 100, kKeyboardMinHeight = 40;  // the smallest size while resizing
// Where the window goes while the shell keeps no place: left, top, width, height.
inline constexpr int kKeyboardDefaultPlace[4] = {0, 393, 640, 87};
