// editor/fader.h - the fader: a popup that changes one parameter while the mouse drags up and down.
//
// A press on a parameter's label opens it (RunFader). While the button stays down the popup runs a
// loop of its own under the mouse capture: a knob moves along a slot, the value shows as text, and
// every value reached is stored, sent and shown in the editor at once (SetParameterValue with
// send, then ShowParameterValue), so the user hears the drag. The cursor is hidden and kept on a
// fixed point (editor/mouse_travel.h). Releasing any mouse button ends the drag; so does losing
// the capture (a message box coming up, another window taking the mouse), so nothing hangs.
//
// The popup's client area is a child window inside a frame the popup paints itself, and the knob
// and the labels are children of that client area: placed the same way in every backend.
//
// The step size, the drag arithmetic, the knob's place and the value text are pure functions.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui.h"

// --- Opening and closing

// Opens the fader for a row at screen pixels (x, y) with its range and current value; every value
// it passes is stored, sent and shown; returns the last one when the drag ends.
int RunFader(int row, int x, int y, int minimum, int maximum, int value);
// Destroys the fader's windows (program end).
void DestroyFaderWindows();
// The popup's procedure: the frame, the drag steps, the end of the drag.
intptr_t F_WNDPROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);

// --- Fader state (one fader for the whole program)

extern bool FaderCreated;        // the windows below exist
extern Window FaderWindow;       // the popup
extern Window FaderClient;       // its client area, inside the frame
extern Window FaderKnob;         // the knob on the slot
extern Window FaderTitle;        // the parameter's name
extern Window FaderValueLabel;   // the value as text
extern bool FaderDragging;       // the fader's loop runs while it is set
extern int FaderStep;            // pixels of mouse travel per value step
extern int FaderAccumulator;     // travel not yet turned into steps

// --- Layout, in pixels of the client area unless said otherwise

constexpr int kFaderWidth = 140, kFaderHeight = 220;  // the popup, frame included
constexpr int kFaderFrame = 3;                        // the frame around the client area
constexpr Rect kFaderSlot = {63, 64, 78, 201};        // light grey, outlined in black
constexpr int kFaderKnobX = 57, kFaderKnobWidth = 26, kFaderKnobHeight = 16;
constexpr int kFaderKnobLowest = 193;                 // the knob's top at the minimum
constexpr int kFaderKnobTravel = 137;                 // ... and this much higher at the maximum
constexpr Rect kFaderTitleRect = {4, 4, 128, 56};
constexpr Rect kFaderValueRect = {4, 60, 39, 76};
constexpr int kFaderCursorX = 300, kFaderCursorY = 230;  // screen point the cursor is kept on

// --- The fader's arithmetic (pure)

// Pixels of travel per value step for a range: 30 for the narrowest down to 1 for the widest.
int FaderStepFor(int minimum, int maximum);
// One mouse move of travel pixels (positive = up): adds it to accumulator, turns whole steps into
// a new value inside the range and keeps the rest of the travel; true when the value changed.
bool FaderDragStep(int& value, int& accumulator, int travel, int step, int minimum, int maximum);
// Top of the knob for a value, from kFaderKnobLowest (minimum) up to 56 (maximum).
int FaderKnobTop(int value, int minimum, int maximum);
// The value as the fader shows it: pan and key rows by name, numbers with a sign when the range
// goes below 0.
std::string FaderValueText(std::uint16_t type, int minimum, int value);
