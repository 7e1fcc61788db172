// The envelope graphs: painting from the stored values and the drag of a point (see envelope.h).
#include "editor/envelope.h"

#include <iterator>

#include "editor/codec.h"
#include "editor/mouse_travel.h"
#include "editor/program_table.h"
#include "editor/undo.h"
#include "resources/ids.h"

// Columns: for each of the four points (time row, level row), then whether levels go below 0.
// Rows 70-76 mean what 44-50 mean; oscillator 2's rows are 64 higher than oscillator 1's.
const EnvelopeGraphRows EnvelopePointTable[kEnvelopeGraphs] = {
    {{{NoRow, 14}, {15, 16}, {17, NoRow}, {18, 19}}, true},         // pitch EG (Global)
    {{{44, 45}, {46, 47}, {48, 49}, {50, 51}}, true},               // oscillator 1 VDF EG
    {{{70, 71}, {72, 73}, {74, 75}, {76, NoRow}}, false},           // oscillator 1 VDA EG
    {{{108, 109}, {110, 111}, {112, 113}, {114, 115}}, true},       // oscillator 2 VDF EG
    {{{134, 135}, {136, 137}, {138, 139}, {140, NoRow}}, false},    // oscillator 2 VDA EG
};
static_assert(std::size(EnvelopePointTable) == kEnvelopeGraphs);

Window EnvelopeWindows[kEnvelopeGraphs] = {};
int DraggedPoint = -1;

namespace {

constexpr Pen kStagePen = {Rgb(0, 0, 255), PenStyle::Solid};
constexpr Pen kTailPen = {Rgb(128, 128, 128), PenStyle::Solid};
constexpr Pen kGuidePen = {Rgb(0, 255, 0), PenStyle::Dotted};
constexpr Pen kNoPen = {0, PenStyle::None};
constexpr Brush kPointBrush = {Rgb(255, 0, 0), nullptr};
constexpr Brush kWhiteBrush = {Rgb(255, 255, 255), nullptr};

GraphPoint g_painted[kEnvelopeGraphs][kEnvelopePoints] = {};

struct Drag {
  int graph = -1;  // the graph whose point is dragged
  EnvelopePoint rows{NoRow, NoRow};
  int accumulatorX = 0, accumulatorY = 0;
  MouseTravel travel{kEnvelopeCursorX, kEnvelopeCursorY};
};
Drag g_drag;

int GraphOf(Window w) {
  for (int g = 0; g < kEnvelopeGraphs; ++g)
    if (w && EnvelopeWindows[g] == w) return g;
  return -1;
}

int ValueOf(int row) { return row == NoRow ? 0 : GetParameterValue(row); }

void Draw(Canvas c, const GraphLine& l) {
  MoveTo(c, l.x0, l.y0);
  LineTo(c, l.x1, l.y1);
}

void Paint(Window w, int graph) {
  const EnvelopeGraphRows& def = EnvelopePointTable[graph];
  std::array<int, kEnvelopePoints> times{}, levels{};
  for (int i = 0; i < kEnvelopePoints; ++i) {
    times[i] = ValueOf(def.points[i].timeRow);
    levels[i] = ValueOf(def.points[i].levelRow);
  }
  Canvas c = BeginPaint(w);
  EnvelopeShape s = EnvelopeShapeOf(GetClientRect(w), def.bipolar, times, levels);
  SelectPen(c, kGuidePen);
  Draw(c, s.keyOff);
  if (s.hasZero) Draw(c, s.zero);
  for (int i = 0; i < kEnvelopePoints; ++i) {
    SelectPen(c, kStagePen);
    Draw(c, s.stages[i]);
    g_painted[graph][i] = s.points[i];
    if (i == 2) {
      SelectPen(c, kTailPen);
      Draw(c, s.sustain);
    }
  }
  SelectPen(c, kTailPen);
  Draw(c, s.tail);
  SelectPen(c, kNoPen);
  SelectBrush(c, kPointBrush);
  for (const GraphPoint& p : s.points) DrawRectangle(c, p.x - 2, p.y - 2, p.x + 3, p.y + 3);
  EndPaint(w, c);
}

void Repaint(Window w) {
  InvalidateWindow(w);
  UpdateWindow(w);
}

// One coordinate of the dragged point moved by the whole units of its travel; true when it was set.
bool MoveCoordinate(int row, int& accumulator, int travel, int low, int high) {
  accumulator += travel;
  int units = TakeTravelUnits(accumulator, kEnvelopePixelsPerUnit);
  if (row == NoRow || units == 0) return false;
  int before = GetParameterValue(row);
  int after = StepWithin(before, units, low, high);
  if (after == before) return false;
  SetParameterValue(row, after, true);
  ShowParameterValue(row);
  return true;
}

// A drag is one step of the undo history, from the press to the end of the drag.
void BeginDrag(Window w, int graph, int x, int y) {
  BeginEdit();
  SetCapture(w);
  DraggedPoint = NearestEnvelopePoint(g_painted[graph], x, y);
  g_drag.graph = graph;
  BeginMouseTravel(g_drag.travel);
  g_drag.rows = EnvelopePointTable[graph].points[DraggedPoint];
  g_drag.accumulatorX = g_drag.accumulatorY = 0;
}

// Ends the drag: the capture goes and the cursor comes back where the press was; the number fields
// show what was stored (unless the graph is going away with its window).
void EndDrag(Window w, bool showFields) {
  DraggedPoint = -1;
  g_drag.graph = -1;
  if (GetCapture() == w) ReleaseCapture();
  EndMouseTravel(g_drag.travel);
  if (showFields) {
    if (g_drag.rows.timeRow != NoRow) ShowParameterValue(g_drag.rows.timeRow);
    if (g_drag.rows.levelRow != NoRow) ShowParameterValue(g_drag.rows.levelRow);
  }
  EndEdit();
}

void DragStep(Window w, int graph) {
  int dx, dy;
  TakeMouseTravel(g_drag.travel, dx, dy);
  int low = EnvelopeLowLevel(EnvelopePointTable[graph].bipolar);
  bool timeSet = MoveCoordinate(g_drag.rows.timeRow, g_drag.accumulatorX, dx, 0, kEnvelopeTimeMax);
  bool levelSet = DraggedPoint != -1 &&
                  MoveCoordinate(g_drag.rows.levelRow, g_drag.accumulatorY, dy, low, kEnvelopeLevelMax);
  if (timeSet || levelSet) Repaint(w);
  // A box from a send ends the drag while it is up, and hides the cursor again as it goes.
  if (DraggedPoint == -1) SetCursor(g_drag.travel.shape);
  else HideTravelCursor(g_drag.travel);
}

}  // namespace

GraphPoint EnvelopePaintedPoint(int graph, int point) {
  if (graph < 0 || graph >= kEnvelopeGraphs || point < 0 || point >= kEnvelopePoints) return {0, 0};
  return g_painted[graph][point];
}

int EnvelopeLowLevel(bool bipolar) { return bipolar ? -kEnvelopeLevelMax : 0; }

int EnvelopeLevelY(const Rect& client, bool bipolar, int level) {
  int low = EnvelopeLowLevel(bipolar);
  return (client.top - client.bottom + 1) * (level - low) / (kEnvelopeLevelMax - low) + client.bottom - 1;
}

// Each stage starts 2 pixels right of the point before it; the release stage starts at the
// key-off line, after the sustain.
EnvelopeShape EnvelopeShapeOf(const Rect& client, bool bipolar, const std::array<int, kEnvelopePoints>& times,
                              const std::array<int, kEnvelopePoints>& levels) {
  EnvelopeShape s{};
  s.segment = (client.right - client.left - 20) / 4;
  s.keyOffX = client.right - s.segment - 8;
  s.keyOff = {s.keyOffX, client.top, s.keyOffX, client.bottom};
  int zeroY = EnvelopeLevelY(client, bipolar, 0);
  s.hasZero = bipolar;
  s.zero = {client.left, zeroY, client.right, zeroY};
  int x0 = client.left - 1, y0 = zeroY, x = x0, y = y0;
  for (int i = 0; i < kEnvelopePoints; ++i) {
    x = x0 + static_cast<int>(static_cast<long>(s.segment) * times[i] / kEnvelopeTimeMax);
    y = EnvelopeLevelY(client, bipolar, levels[i]);
    s.stages[i] = {x0, y0, x, y};
    s.points[i] = {x + 1, y};
    x0 = x + 2, y0 = y;
    if (i == 2) {
      s.sustain = {x0, y0, s.keyOffX, y0};
      x0 = s.keyOffX;
    }
  }
  s.tail = {x, y, client.right, y};
  return s;
}

int NearestEnvelopePoint(const GraphPoint (&points)[kEnvelopePoints], int x, int y) {
  int best = 0;
  long long bestDistance = 3000000;
  for (int i = 0; i < kEnvelopePoints; ++i) {
    long long dx = x - points[i].x, dy = y - points[i].y;
    if (dx * dx + dy * dy < bestDistance) best = i, bestDistance = dx * dx + dy * dy;
  }
  return best;
}

void CreateEnvelopeGraph(Window editorWindow, int x, int y, int width, int height, int graph) {
  if (graph < 0 || graph >= kEnvelopeGraphs) return;
  Rect r = MapDialogRect(editorWindow, {x, y, x + width, y + height});
  EnvelopeWindows[graph] = CreateCustomWindow({"Envelope", "", kWinChild | kWinVisible | kWinBorder, r.left, r.top,
                                               r.right - r.left, r.bottom - r.top, editorWindow, kIdEnvelopeGraph,
                                               V_WNDPROC, kWhiteBrush});
  for (GraphPoint& p : g_painted[graph]) p = {0, 0};
}

void RedrawEnvelope(int graph) {
  if (graph >= 0 && graph < kEnvelopeGraphs && IsWindow(EnvelopeWindows[graph])) Repaint(EnvelopeWindows[graph]);
}

// The pens and the brush are constants here; what is left to release is the graphs' handles.
void ReleaseEnvelopeClass() {
  for (Window& w : EnvelopeWindows) w = 0;  // they went with their editor windows
}

intptr_t V_WNDPROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  int graph = GraphOf(w);
  bool dragging = DraggedPoint != -1 && graph >= 0 && graph == g_drag.graph;
  switch (msg) {
    case WM_PAINT:
      if (graph >= 0) Paint(w, graph);
      return 1;
    case WM_LBUTTONDOWN:
      if (graph >= 0 && DraggedPoint == -1) BeginDrag(w, graph, PointX(lparam), PointY(lparam));
      return 1;
    case WM_MOUSEMOVE:
      if (dragging) DragStep(w, graph);
      return 1;
    case WM_LBUTTONUP:
      if (dragging) EndDrag(w, true);
      return 1;
    case WM_CANCELMODE:  // a box came up, another window or the desktop took the mouse
      if (dragging) EndDrag(w, true);
      return 0;
    case WM_DESTROY:
      if (dragging) EndDrag(w, false);
      if (graph >= 0) EnvelopeWindows[graph] = 0;
      return 0;
    default:
      return DefWindowProc(w, msg, wparam, lparam);
  }
}
