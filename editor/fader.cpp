// The fader popup and its drag loop (see fader.h).
#include "editor/fader.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "editor/codec.h"
#include "editor/mouse_travel.h"
#include "editor/program_table.h"
#include "resources/ids.h"

bool FaderCreated = false;
Window FaderWindow = 0;
Window FaderClient = 0;
Window FaderKnob = 0;
Window FaderTitle = 0;
Window FaderValueLabel = 0;
bool FaderDragging = false;
int FaderStep = 1;
int FaderAccumulator = 0;

namespace {

struct FaderStepRow {
  int widestRange;  // the row serves ranges (maximum - minimum) up to this, and above the row before
  int pixels;       // pixels of travel per value step
};
// Narrow ranges take more travel per step, so that each of a few values is easy to hold; the widest
// take a pixel a step, so that a step never needs less than a pixel. Ranges ascend, the last row
// takes every range that is left.
constexpr FaderStepRow kFaderSteps[] = {{3, 30}, {20, 10}, {80, 5}, {150, 3}, {200, 2}, {INT_MAX, 1}};
static_assert(std::size(kFaderSteps) == 6 && kFaderSteps[5].widestRange == INT_MAX);
static_assert([] {
  for (size_t i = 1; i < std::size(kFaderSteps); ++i)
    if (kFaderSteps[i].widestRange <= kFaderSteps[i - 1].widestRange || kFaderSteps[i].pixels >= kFaderSteps[i - 1].pixels)
      return false;
  return true;
}());

// Horizontal stripes one pixel high, starting with a set row (drawn in the background colour).
constexpr std::uint8_t kStripes[8] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
constexpr Brush kGreyBrush = {Rgb(128, 128, 128), nullptr};       // the popup
constexpr Brush kLightGreyBrush = {Rgb(192, 192, 192), nullptr};  // the slot and the frame
constexpr Brush kStripedBrush = {0, kStripes};                    // the knob

struct Drag {
  int row = 0;
  int minimum = 0, maximum = 0, value = 0;
  std::uint16_t type = 0;
  MouseTravel travel{kFaderCursorX, kFaderCursorY};
};
Drag g_fader;

// The popup's frame: raised, light grey, as the old desktop drew a dialog frame.
void PaintFrame(Window w) {
  Canvas c = BeginPaint(w);
  Rect r = GetClientRect(w);
  FillRect(c, r, kLightGreyBrush);
  SelectPen(c, {Rgb(255, 255, 255), PenStyle::Solid});
  MoveTo(c, r.left, r.bottom - 1);
  LineTo(c, r.left, r.top);
  LineTo(c, r.right, r.top);
  SelectPen(c, {Rgb(0, 0, 0), PenStyle::Solid});
  MoveTo(c, r.right - 1, r.top + 1);
  LineTo(c, r.right - 1, r.bottom - 1);
  LineTo(c, r.left, r.bottom - 1);
  EndPaint(w, c);
}

intptr_t ClientProc(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  if (msg != WM_PAINT) return DefWindowProc(w, msg, wparam, lparam);
  Canvas c = BeginPaint(w);
  SelectBrush(c, kLightGreyBrush);
  DrawRectangle(c, kFaderSlot.left, kFaderSlot.top, kFaderSlot.right, kFaderSlot.bottom);
  EndPaint(w, c);
  return 0;
}

Window Child(Window parent, const char* className, unsigned style, const Rect& r, int id, WindowProc proc,
             Brush background) {
  return CreateCustomWindow({className, "", kWinChild | kWinVisible | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent, id, proc, background});
}

void CreateFaderWindows() {
  FaderWindow = CreateCustomWindow({"Fader", "", kWinPopup, 0, 0, kFaderWidth, kFaderHeight, 0, 0, F_WNDPROC,
                                    kLightGreyBrush});
  Rect inside = {kFaderFrame, kFaderFrame, kFaderWidth - kFaderFrame, kFaderHeight - kFaderFrame};
  FaderClient = Child(FaderWindow, "FaderClient", 0, inside, kIdFaderClient, ClientProc, kGreyBrush);
  Rect knob = {kFaderKnobX, kFaderKnobLowest, kFaderKnobX + kFaderKnobWidth, kFaderKnobLowest + kFaderKnobHeight};
  FaderKnob = Child(FaderClient, "FaderButton", kWinDisabled | kWinBorder, knob, kIdFaderKnob, nullptr, kStripedBrush);
  FaderTitle = Child(FaderClient, "STATIC", kWinStatic, kFaderTitleRect, kIdFaderTitle, nullptr, kNullBrush);
  FaderValueLabel = Child(FaderClient, "STATIC", kWinStatic, kFaderValueRect, kIdFaderValue, nullptr, kNullBrush);
  FaderCreated = true;
}

void ShowFaderValue(int v) {
  MoveWindow(FaderKnob, kFaderKnobX, FaderKnobTop(v, g_fader.minimum, g_fader.maximum), kFaderKnobWidth,
             kFaderKnobHeight);
  InvalidateWindow(FaderKnob);
  UpdateWindow(FaderKnob);
  SetWindowText(FaderValueLabel, FaderValueText(g_fader.type, g_fader.minimum, v));
  UpdateWindow(FaderWindow);
}

// One mouse move: whole steps of travel become the new value, stored, sent and shown once each.
void FaderMouseMove() {
  int dx, dy;
  TakeMouseTravel(g_fader.travel, dx, dy);
  if (FaderDragStep(g_fader.value, FaderAccumulator, dy, FaderStep, g_fader.minimum, g_fader.maximum)) {
    ShowFaderValue(g_fader.value);
    SetParameterValue(g_fader.row, g_fader.value, true);
    ShowParameterValue(g_fader.row);
  }
  // A box from the send may have ended the drag; then the cursor comes back when the loop ends.
  if (FaderDragging) HideTravelCursor(g_fader.travel);
}

}  // namespace

int FaderStepFor(int minimum, int maximum) {
  int range = maximum - minimum;
  const FaderStepRow* s = std::begin(kFaderSteps);
  while (range > s->widestRange) ++s;  // the last row takes every range
  return s->pixels;
}

bool FaderDragStep(int& value, int& accumulator, int travel, int step, int minimum, int maximum) {
  accumulator += travel;
  int before = value;
  value = StepWithin(value, TakeTravelUnits(accumulator, step), minimum, maximum);
  return value != before;
}

int FaderKnobTop(int value, int minimum, int maximum) {
  if (maximum <= minimum) return kFaderKnobLowest;
  long long rise = static_cast<long long>(value - minimum) * kFaderKnobTravel / (maximum - minimum);
  // A stored value outside the range (from a damaged file) still shows on the slot.
  return kFaderKnobLowest - static_cast<int>(std::clamp<long long>(rise, 0, kFaderKnobTravel));
}

std::string FaderValueText(std::uint16_t type, int minimum, int value) {
  if (type == PT_PAN && value >= 0 && value <= 101) return PanText(value);
  if (type == PT_KEY && value >= 0 && value <= 127) return KeyName(value);
  std::string digits = std::to_string(value);
  return minimum < 0 && value >= 0 ? "+" + digits : digits;
}

int RunFader(int row, int x, int y, int minimum, int maximum, int value) {
  // One fader at a time; and a row outside the table has no name or value to drag.
  if (FaderDragging || row < 0 || row >= kProgramTableRows) return value;
  g_fader.row = row;
  g_fader.minimum = minimum, g_fader.maximum = maximum, g_fader.value = value;
  g_fader.type = ProgramTable[row].type;
  FaderAccumulator = 0;
  FaderStep = FaderStepFor(minimum, maximum);
  if (!FaderCreated) CreateFaderWindows();
  SetWindowText(FaderTitle, ProgramTable[row].name);
  FaderDragging = true;
  MoveWindow(FaderWindow, std::max(x, 0), std::max(y, 0), kFaderWidth, kFaderHeight);
  InvalidateWindow(FaderWindow);
  // Shown without taking the focus: the editor window stays active and gives the focus to the
  // row's field when the drag is over.
  ShowWindow(FaderWindow, true, false);
  ShowFaderValue(value);

  SetCapture(FaderWindow);
  BeginMouseTravel(g_fader.travel);
  RunMessageLoop(FaderDragging, FaderWindow);

  FaderDragging = false;
  if (FaderWindow && GetCapture() == FaderWindow) ReleaseCapture();
  if (FaderWindow) ShowWindow(FaderWindow, false);
  EndMouseTravel(g_fader.travel);
  return g_fader.value;
}

intptr_t F_WNDPROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  switch (msg) {
    case WM_PAINT:
      PaintFrame(w);
      return 0;
    case WM_MOUSEMOVE:
      if (FaderDragging) FaderMouseMove();
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      FaderDragging = false;
      return 0;
    case WM_CANCELMODE:  // a box came up, another window or the desktop took the mouse
      FaderDragging = false;  // the loop ends; its end lets the capture go
      return 0;
    default:
      return DefWindowProc(w, msg, wparam, lparam);
  }
}

void DestroyFaderWindows() {
  if (!FaderCreated) return;
  FaderDragging = false;  // the program may end from inside a drag (the session ends)
  DestroyWindow(FaderWindow);
  FaderWindow = FaderClient = FaderKnob = FaderTitle = FaderValueLabel = 0;
  FaderCreated = false;
}
