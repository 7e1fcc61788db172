// editor/mouse_travel.h - the mouse travel of a drag that keeps the cursor on one screen point.
//
// The fader and the envelope graphs read every mouse move as travel from a fixed screen point and
// put the cursor back on it with the cursor hidden, so a drag never runs out of screen. Where the
// desktop does not let a program move the cursor (Wayland), travel counts from the previous
// position instead and the cursor stays visible: the user has to see where it goes.
//
//   MouseTravel t{300, 230};
//   BeginMouseTravel(t);          // on the press
//   TakeMouseTravel(t, dx, dy);   // on every move
//   EndMouseTravel(t);            // on the release: the cursor is back where the press was
#pragma once

#include "platform/ui.h"

struct MouseTravel {
  int fixedX, fixedY;           // the point the cursor is kept on
  int fromX = 0, fromY = 0;     // where the next reading counts from
  bool warps = false;           // the cursor could be put on the fixed point at the last reading
  int startX = 0, startY = 0;   // where the cursor was when the drag began
  Cursor shape = kArrowCursor;  // the cursor shape before the drag
};

// --- One drag

// Remembers the cursor's place and shape, puts it on the fixed point and hides it there.
void BeginMouseTravel(MouseTravel& t);
// Travel since the last reading, dx to the right and dy upwards; the cursor goes back on the point.
void TakeMouseTravel(MouseTravel& t, int& dx, int& dy);
// Hides the cursor again while it is kept on the fixed point; shows its old shape where it is not.
void HideTravelCursor(const MouseTravel& t);
// Puts the cursor back where the drag began, in the shape it had.
void EndMouseTravel(const MouseTravel& t);

// --- Travel into value steps (pure)

// The whole units in an accumulator of pixels, pixelsPerUnit each (truncating toward zero); the
// remainder, with the accumulator's sign, stays for the next move.
int TakeTravelUnits(int& accumulator, int pixelsPerUnit);
// value moved by units: up only while below maximum, down only while above minimum, and then kept
// inside [minimum, maximum]. Otherwise value as it is.
int StepWithin(int value, int units, int minimum, int maximum);
