// Custom windows: painting state, drawing steps, mouse capture, cursors and file dialogs.
#include "platform/ui_core.h"

namespace {

// Paints custom windows and looks after the mouse capture, the cursor and file dialogs. UserPaint
// marks a window as being painted, and only then does BeginPaint hand out a canvas; drawing calls
// find its state by handle and pass through Emit to the backend. Canvases form a stack, so nested
// paints must end innermost first. The capture has one holder, and a running count of changes lets
// UiStepAside and UiStepBack in the message loop tell whether a drag they interrupted may resume.
// ChooseFile runs between those two.
struct CanvasState {
  Window w;
  Pen pen;
  Brush brush;
  uint32_t text, bk;
  int x, y;
};

std::vector<CanvasState> g_canvases;  // nested paints, innermost last
std::vector<Window> g_painting;       // windows inside WM_PAINT
std::vector<UiCursorImage> g_cursors;
Window g_capture = 0;
unsigned g_captureChanges = 0;
std::pair<size_t, Window> g_captureSetIn;  // the procedure call that set the capture
Cursor g_cursor = kArrowCursor;

// Warns the holder while it still holds the capture, so its own ReleaseCapture inside the warning
// is an ordinary one; then the capture is gone whatever the holder did.
void CancelCapture(Window holder) {
  UiSend(holder, WM_CANCELMODE, 0, 0);
  // A holder that leaves the capture alone makes the count rise by exactly 1, which UiStepAside
  // takes as a drag to resume; one that calls ReleaseCapture in its handler makes it rise by 2.
  ++g_captureChanges;
  // If the holder released it in its handler, the backend has been told already.
  if (g_capture == holder) {
    g_capture = 0;
    if (g_uiBackend.capture) g_uiBackend.capture(0);
  }
}

CanvasState* Find(Canvas c) {
  // Handles are stack positions counted from 1, so the 0 of a refused BeginPaint finds nothing and
  // drawing on it does nothing. The pointer holds only until the next BeginPaint, which may move
  // the vector.
  return c >= 1 && static_cast<size_t>(c) <= g_canvases.size() ? &g_canvases[c - 1] : nullptr;
}

void Emit(const CanvasState& s, DrawOp op) {
  // Each step carries the full state of its moment, so a later SelectPen or SetTextColor does not
  // alter steps already sent.
  op.pen = s.pen;
  op.brush = s.brush;
  op.textColor = s.text;
  op.bkColor = s.bk;
  if (g_uiBackend.draw) g_uiBackend.draw(s.w, op);
}

}  // namespace

void UiResetPaint() {
  g_canvases.clear();
  g_painting.clear();
  g_cursors.clear();
  g_capture = 0;
  g_captureChanges = 0;
  g_cursor = kArrowCursor;
}

intptr_t DefWindowProc(Window w, unsigned msg, uintptr_t, intptr_t) {
  // UiSend also comes here for a custom window without a procedure, so such a window closes on
  // WM_CLOSE and answers 0 to the rest.
  if (msg == WM_CLOSE) DestroyWindow(w);
  return 0;
}

void InvalidateWindow(Window w) {
  if (UiFind(w) && g_uiBackend.invalidate) g_uiBackend.invalidate(w);
}

void UpdateWindow(Window w) {
  if (UiFind(w) && g_uiBackend.update) g_uiBackend.update(w);
}

// The backend calls this when w must be painted: background, then WM_PAINT (or a label's text).
void UserPaint(Window w) {
  UiNode* n = UiFind(w);
  if (!n || !n->isCustom) return;
  // Must come before BeginPaint, which refuses any window but the innermost one here, and must
  // last through WM_PAINT so the procedure can open its own canvas.
  g_painting.push_back(w);
  Canvas c = BeginPaint(w);
  Rect r = GetClientRect(w);
  // A brush with the null brush's colour and no pattern leaves the background unpainted.
  if (n->background.color != kNullBrush.color || n->background.pattern) FillRect(c, r, n->background);
  if (n->style & kWinStatic) DrawText(c, 0, 0, n->text);
  EndPaint(w, c);
  if (!(n->style & kWinStatic)) UiSend(w, WM_PAINT, 0, 0);
  g_painting.pop_back();
}

Canvas BeginPaint(Window w) {
  if (g_painting.empty() || g_painting.back() != w) return 0;
  g_canvases.push_back({w, {Rgb(0, 0, 0), PenStyle::Solid}, {Rgb(255, 255, 255), nullptr}, Rgb(0, 0, 0),
                        Rgb(255, 255, 255), 0, 0});
  return static_cast<Canvas>(g_canvases.size());
}

void EndPaint(Window, Canvas c) {
  // Only the innermost canvas can close: with 1 and 2 open, ending 1 does nothing until 2 has
  // ended.
  if (c >= 1 && static_cast<size_t>(c) == g_canvases.size()) g_canvases.pop_back();
}

void SelectPen(Canvas c, Pen pen) {
  if (CanvasState* s = Find(c)) s->pen = pen;
}

void SelectBrush(Canvas c, Brush brush) {
  if (CanvasState* s = Find(c)) s->brush = brush;
}

void SetTextColor(Canvas c, uint32_t color) {
  if (CanvasState* s = Find(c)) s->text = color;
}

void SetBkColor(Canvas c, uint32_t color) {
  if (CanvasState* s = Find(c)) s->bk = color;
}

void MoveTo(Canvas c, int x, int y) {
  if (CanvasState* s = Find(c)) s->x = x, s->y = y;
}

void LineTo(Canvas c, int x, int y) {
  CanvasState* s = Find(c);
  if (!s) return;
  Emit(*s, {DrawOp::Line, s->x, s->y, x, y, {}, {}, 0, 0, {}});
  // The end becomes the next start, so MoveTo 0,0 then LineTo 10,0 and LineTo 10,5 draws two
  // joined lines.
  s->x = x, s->y = y;
}

void DrawRectangle(Canvas c, int left, int top, int right, int bottom) {
  if (CanvasState* s = Find(c)) Emit(*s, {DrawOp::Rectangle, left, top, right, bottom, {}, {}, 0, 0, {}});
}

void FillRect(Canvas c, const Rect& r, Brush brush) {
  CanvasState* s = Find(c);
  if (!s) return;
  Brush saved = s->brush;
  // Emit reads the brush from the state, so it is lent for this one step and the selected brush is
  // put back.
  s->brush = brush;
  Emit(*s, {DrawOp::Fill, r.left, r.top, r.right, r.bottom, {}, {}, 0, 0, {}});
  s->brush = saved;
}

void DrawText(Canvas c, int x, int y, const std::string& text) {
  if (CanvasState* s = Find(c)) Emit(*s, {DrawOp::Text, x, y, x, y, {}, {}, 0, 0, text});
}

void SetCapture(Window w) {
  if (!UiFind(w)) return;
  // A different holder is warned before it loses the capture; a window taking it again is not.
  if (Window old = GetCapture(); old && old != w) CancelCapture(old);
  g_capture = w;
  g_captureSetIn = UiServingNow();
  ++g_captureChanges;
  if (g_uiBackend.capture) g_uiBackend.capture(w);
}

// The holder's own release comes from its procedure, or from the very call that set the capture
// (a drag loop run by the window that was pressed); any other is someone else's.
void ReleaseCapture() {
  ++g_captureChanges;
  Window old = GetCapture();
  // Say A, running at depth 1, sets the capture for B. A release from that same call is ordinary,
  // though B is not running. One from C at depth 2 is foreign, so B hears WM_CANCELMODE first.
  if (old && !UiServing(old) && UiServingNow() != g_captureSetIn) return CancelCapture(old);
  if (!g_capture) return;
  g_capture = 0;
  if (g_uiBackend.capture) g_uiBackend.capture(0);
}

Window GetCapture() { return UiFind(g_capture) ? g_capture : 0; }

Window UiLoseCapture() {
  Window old = GetCapture();
  if (old) CancelCapture(old);
  return old;
}

void UserCaptureLost() { UiLoseCapture(); }

void UiDropCapture(Window w) {
  // DestroyWindow calls this once the window is dead, so no warning is sent.
  if (g_capture != w) return;
  g_capture = 0;
  if (g_uiBackend.capture) g_uiBackend.capture(0);
}

unsigned UiCaptureChanges() { return g_captureChanges; }

void UiGiveCaptureBack(Window held) {
  // Neither the count nor g_captureSetIn changes here, so the call that began the drag can still
  // release it as its own. A window that took the capture meanwhile keeps it.
  if (!UiFind(held) || GetCapture()) return;
  g_capture = held;
  if (g_uiBackend.capture) g_uiBackend.capture(held);
}

Cursor CreateMonoCursor(int width, int height, int hotX, int hotY, const uint8_t* andMask, const uint8_t* xorMask) {
  // Each mask row fills whole bytes: 33 pixels take (33 + 7) / 8 = 5 bytes, so 32 rows take 160.
  // Both masks must be that long.
  size_t bytes = static_cast<size_t>((width + 7) / 8) * height;
  g_cursors.push_back({width, height, hotX, hotY, std::vector<uint8_t>(andMask, andMask + bytes),
                       std::vector<uint8_t>(xorMask, xorMask + bytes)});
  // The first cursor made is kWaitCursor + 1, and UiFindCursor subtracts the same offset to get
  // index 0.
  return static_cast<Cursor>(g_cursors.size() + kWaitCursor);
}

const UiCursorImage* UiFindCursor(Cursor c) {
  return c > kWaitCursor && static_cast<size_t>(c - kWaitCursor - 1) < g_cursors.size() ? &g_cursors[c - kWaitCursor - 1]
                                                                                         : nullptr;
}

Cursor UiCurrentCursor() { return g_cursor; }

Cursor SetCursor(Cursor c) {
  Cursor old = g_cursor;
  // An unknown handle falls back to the arrow, so g_cursor is one of the three built-in values or
  // a cursor that exists.
  if (c != kNoCursor && c != kArrowCursor && c != kWaitCursor && !UiFindCursor(c)) c = kArrowCursor;
  g_cursor = c;
  if (c != old && g_uiBackend.cursor) g_uiBackend.cursor(c);
  return old;
}

void GetCursorPos(int& x, int& y) {
  x = y = 0;
  if (g_uiBackend.getCursorPos) g_uiBackend.getCursorPos(x, y);
}

int SetCursorPos(int x, int y) { return g_uiBackend.setCursorPos ? g_uiBackend.setCursorPos(x, y) : -1; }

// The dialog itself adds the default extension, before it checks for a file to overwrite.
int ChooseFile(Window owner, const FileDialogSpec& desc, std::string& path) {
  path.clear();
  UiAside aside = UiStepAside();
  int r = g_uiBackend.chooseFile ? g_uiBackend.chooseFile(owner, desc, path) : 1;
  UiStepBack(aside);
  // The backend may have written a path before it failed or was cancelled; the caller gets one
  // only with result 0. Without a backend dialog the answer is 1.
  if (r != 0) path.clear();
  return r != 0 ? 1 : 0;
}
