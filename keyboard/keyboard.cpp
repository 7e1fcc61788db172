// The keyboard window: painting, the note and controller gesture under the capture, its place.
#include "keyboard/keyboard.h"

#include <algorithm>
#include <climits>

#include "keyboard/keys.h"
#include "link/port.h"
#include "resources/resources.h"

bool KeyboardCreated = false;
Window KeyboardWindow = 0;
bool NotePlaying = false;
int PlayingNote = 0;
int PlayingVelocity = 0;

namespace {

constexpr Brush kWhiteBrush = {Rgb(255, 255, 255), nullptr};  // the window's background, the white keys
constexpr Brush kGreyBrush = {Rgb(128, 128, 128), nullptr};   // the black keys

KeyboardServices g_services;
Cursor g_modCursor = kArrowCursor;
int g_startX = 0, g_startY = 0;  // screen point of the press, where the drag's travel counts from

void Send(const std::uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) SynthWriteByte(bytes[i]);
}

void SendControllers(const KeyboardControllers& c) {
  std::uint8_t bytes[8];
  Send(bytes, ControllerBytes(c, bytes));
}

// The arrow in place of the mod cursor; someone else's shape stays.
void ArrowForModCursor() {
  Cursor was = SetCursor(kArrowCursor);
  if (was != g_modCursor) SetCursor(was);
}

// Ends the note: note off, then the three controllers at rest. The arrow comes back here, since
// nothing else brings it back when the button is released over another window.
void StopNote() {
  if (!NotePlaying) return;
  NotePlaying = false;
  std::uint8_t off[3];
  Send(off, NoteOffBytes(PlayingNote, off));
  SendControllers({0, 0, 0});
  ArrowForModCursor();
}

void NoteOn(Window w, int x, int y) {
  StopNote();
  int note, velocity;
  if (!PressToNote(KeyAreaFor(GetClientRect(w)), x, y, note, velocity)) return;
  PlayingNote = note;
  PlayingVelocity = velocity;
  std::uint8_t on[3];
  Send(on, NoteOnBytes(note, velocity, on));
  NotePlaying = true;
  SetCursor(g_modCursor);
  SetCapture(w);
  g_startX = x, g_startY = y;
  ClientToScreen(w, g_startX, g_startY);
}

void Drag(Window w, int x, int y) {
  ClientToScreen(w, x, y);
  SendControllers(TravelToControllers(x - g_startX, y - g_startY));
  // A box from a send (the MIDI port failed) ended the gesture while it was up, and gave the
  // cursor it found, the mod cursor, back as it went.
  if (!NotePlaying) ArrowForModCursor();
}

void Paint(Window w) {
  Canvas c = BeginPaint(w);
  KeyArea a = KeyAreaFor(GetClientRect(w));
  DrawRectangle(c, a.left - 2, a.top - 2, a.right + 3, a.bottom + 3);  // a double frame
  DrawRectangle(c, a.left - 1, a.top - 1, a.right + 2, a.bottom + 2);
  SelectBrush(c, kGreyBrush);
  int p = a.left - 1;
  for (int note = kLowestNote; note <= kHighestNote; ++note) {
    int edge = KeyRightEdge(a, note);
    if (IsBlackKey(note)) {
      DrawRectangle(c, p, a.top - 1, edge + 1, a.bottom + 2);
    } else {  // a white key is its left edge
      MoveTo(c, p, a.top);
      LineTo(c, p, a.bottom + 1);
    }
    p = edge;
  }
  EndPaint(w, c);
}

std::int16_t Clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, INT16_MIN, INT16_MAX)); }

// A minimised window keeps the rectangle it had on the screen, so its place stays as it was.
void KeepPlace(Window w) {
  Rect r = GetWindowRect(w);
  std::int16_t* slots[4] = {g_services.left, g_services.top, g_services.width, g_services.height};
  const int values[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  for (int i = 0; i < 4; ++i)
    if (slots[i]) *slots[i] = Clamp16(values[i]);
}

// The kept place, with a size no smaller than the window can be made (a damaged settings file).
void KeptPlace(int place[4]) {
  const std::int16_t* slots[4] = {g_services.left, g_services.top, g_services.width, g_services.height};
  for (int i = 0; i < 4; ++i) place[i] = slots[i] ? *slots[i] : kKeyboardDefaultPlace[i];
  place[2] = std::max(place[2], kKeyboardMinWidth);
  place[3] = std::max(place[3], kKeyboardMinHeight);
}

void CreateKeyboardWindow() {
  g_modCursor = LoadCursorResource("ModCursor");
  int place[4];
  KeptPlace(place);
  KeyboardWindow = CreateCustomWindow({"Test05RW", "MIDI Keyboard", kWinCaption | kWinSizable, place[0], place[1],
                                       place[2], place[3], 0, 0, T_WNDPROC, kWhiteBrush});
  KeyboardCreated = true;
  MoveWindow(KeyboardWindow, place[0], place[1], place[2], place[3]);  // a place off every screen centres it
}

// The gesture ends: the capture goes (its holder's own release, so nobody gives it back after a
// box), then the note.
void EndGesture(Window w) {
  if (GetCapture() == w) ReleaseCapture();
  StopNote();
}

}  // namespace

void InstallKeyboardServices(const KeyboardServices& services) { g_services = services; }

void T_Activate(Window, bool show) {
  if (show) {
    if (!KeyboardCreated) CreateKeyboardWindow();
    ShowWindow(KeyboardWindow, true, false);
    return;
  }
  if (!KeyboardCreated) return;
  KeyboardStopNote();
  ShowWindow(KeyboardWindow, false);
}

void KeyboardStopNote() {
  if (KeyboardCreated) EndGesture(KeyboardWindow);
}

intptr_t T_WNDPROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      NoteOn(w, PointX(lparam), PointY(lparam));
      return 0;
    case WM_MOUSEMOVE:
      if (!NotePlaying) break;
      Drag(w, PointX(lparam), PointY(lparam));
      return 0;
    case WM_LBUTTONUP:
    case WM_DESTROY:
      EndGesture(w);
      break;
    case WM_CANCELMODE:  // a box came up, another window or the desktop took the mouse
      EndGesture(w);
      return 0;
    case WM_SETCURSOR:
      if (!NotePlaying) break;
      SetCursor(g_modCursor);
      return 1;
    case WM_PAINT:
      Paint(w);
      return 0;
    case WM_SIZE:
      InvalidateWindow(w);  // every key's width follows the window's
      KeepPlace(w);
      return 0;
    case WM_MOVE:
      KeepPlace(w);
      return 0;
    case WM_CLOSE:
      if (g_services.toggleKeyboard) g_services.toggleKeyboard();
      else T_Activate(0, false);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MinMaxInfo*>(wparam);
      info->minWidth = kKeyboardMinWidth;
      info->minHeight = kKeyboardMinHeight;
      return 0;
    }
    default:
      break;
  }
  return DefWindowProc(w, msg, wparam, lparam);
}

void DestroyKeyboardWindow() {
  if (KeyboardCreated) DestroyWindow(KeyboardWindow);  // its WM_DESTROY ends a sounding note
  KeyboardWindow = 0;
  KeyboardCreated = false;
}
