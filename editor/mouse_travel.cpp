// Drag travel read against a fixed cursor point (see mouse_travel.h).
#include "editor/mouse_travel.h"

#include <algorithm>

namespace {

// Puts the cursor on the fixed point and says where the next reading counts from. A desktop that
// refuses (or moves it elsewhere) leaves the cursor where it now is, so that is read back.
void Recentre(MouseTravel& t, int x, int y) {
  bool there = x == t.fixedX && y == t.fixedY;  // no move, so no echo of one either
  t.warps = there || SetCursorPos(t.fixedX, t.fixedY) == 0;
  if (t.warps) {
    t.fromX = t.fixedX, t.fromY = t.fixedY;
  } else {
    GetCursorPos(t.fromX, t.fromY);
  }
}

}  // namespace

void BeginMouseTravel(MouseTravel& t) {
  GetCursorPos(t.startX, t.startY);
  Recentre(t, t.startX, t.startY);
  t.shape = SetCursor(kNoCursor);  // the platform tells the shape only as it is replaced
  if (!t.warps) SetCursor(t.shape);
}

void TakeMouseTravel(MouseTravel& t, int& dx, int& dy) {
  int x, y;
  GetCursorPos(x, y);
  dx = x - t.fromX;
  dy = t.fromY - y;
  Recentre(t, x, y);
}

void HideTravelCursor(const MouseTravel& t) { SetCursor(t.warps ? kNoCursor : t.shape); }

void EndMouseTravel(const MouseTravel& t) {
  SetCursorPos(t.startX, t.startY);
  SetCursor(t.shape);
}

int TakeTravelUnits(int& accumulator, int pixelsPerUnit) {
  if (pixelsPerUnit <= 0) return 0;
  int units = accumulator / pixelsPerUnit;
  accumulator %= pixelsPerUnit;
  return units;
}

int StepWithin(int value, int units, int minimum, int maximum) {
  if ((units < 0 && value > minimum) || (units > 0 && value < maximum))
    return std::clamp(value + units, minimum, std::max(minimum, maximum));
  return value;
}
