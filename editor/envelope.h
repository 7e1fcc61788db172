// editor/envelope.h - the envelope graphs inside the editor windows: drawn from the stored values,
// their corner points dragged with the mouse.
//
// Five graphs (pitch EG in Global, VDF and VDA EG in each oscillator window) draw an envelope as
// one line segment per stage. The values live only in the current patch: every paint reads them
// with GetParameterValue, and a drag writes them with SetParameterValue (which sends each change)
// and ShowParameterValue, so the graph, the number fields and the synthesizer stay in step.
// Horizontal travel changes the dragged point's time, vertical travel its level, 3 pixels a unit;
// the cursor is hidden and kept on a fixed point meanwhile (editor/mouse_travel.h). Releasing the
// button ends the drag, and so does losing the capture (a message box, another window).
//
// The geometry, the nearest-point search and the drag arithmetic are pure functions.
#pragma once

#include <array>

#include "platform/ui.h"

// --- The graphs, for the editor windows

constexpr int kEnvelopeGraphs = 5;
constexpr int kEnvelopePoints = 4;

// Creates graph 0 to 4 in an editor window at (x, y, width, height) dialog units of that window.
void CreateEnvelopeGraph(Window editorWindow, int x, int y, int width, int height, int graph);
// Repaints a graph from the stored values at once; nothing when it does not exist.
void RedrawEnvelope(int graph);
// Forgets the graphs at program end (they go with their editor windows).
void ReleaseEnvelopeClass();
// The graphs' procedure: painting and the drag of a point.
intptr_t V_WNDPROC(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);

// --- Which rows each graph shows

// A coordinate without a parameter; it counts as 0.
constexpr int NoRow = 30000;

struct EnvelopePoint {
  int timeRow, levelRow;  // ProgramTable rows, or NoRow
};
struct EnvelopeGraphRows {
  EnvelopePoint points[kEnvelopePoints];
  bool bipolar;  // levels -99..99 (VDF and pitch EG); else 0..99 (VDA EG)
};
// By graph: pitch EG, oscillator 1 VDF and VDA EG, oscillator 2 VDF and VDA EG.
extern const EnvelopeGraphRows EnvelopePointTable[kEnvelopeGraphs];

// --- Graph state

extern Window EnvelopeWindows[kEnvelopeGraphs];  // 0 until created
extern int DraggedPoint;                         // the point being dragged, -1 when none

struct GraphPoint {
  int x, y;
};
// Where a graph's point was last painted (client pixels); (0, 0) before the first paint.
GraphPoint EnvelopePaintedPoint(int graph, int point);

// --- Geometry and drag arithmetic (pure)

constexpr int kEnvelopeTimeMax = 99;
constexpr int kEnvelopeLevelMax = 99;
constexpr int kEnvelopePixelsPerUnit = 3;
constexpr int kEnvelopeCursorX = 300, kEnvelopeCursorY = 200;  // screen point the cursor is kept on

struct GraphLine {
  int x0, y0, x1, y1;
};
// Everything a paint draws, for a client rectangle and the four points' values.
struct EnvelopeShape {
  int segment;                         // the width a time of 99 spans
  int keyOffX;                         // x of the key-off line
  GraphLine keyOff;                         // guide pen, dotted green
  bool hasZero;                        // bipolar: the zero line is drawn
  GraphLine zero;                           // guide pen
  GraphLine stages[kEnvelopePoints];        // stage pen, blue: one segment per stage
  GraphLine sustain;                        // tail pen, grey: from the third point to the key-off line
  GraphLine tail;                           // tail pen: after the last point to the right edge
  GraphPoint points[kEnvelopePoints];       // the painted points (red markers around them)
};
// The lowest level of a graph: -99 bipolar, 0 otherwise.
int EnvelopeLowLevel(bool bipolar);
// The y of a level: the lowest level at bottom - 1, 99 at top.
int EnvelopeLevelY(const Rect& client, bool bipolar, int level);
// The shape of an envelope with times[i] and levels[i] (0 where a point has no row).
EnvelopeShape EnvelopeShapeOf(const Rect& client, bool bipolar, const std::array<int, kEnvelopePoints>& times,
                              const std::array<int, kEnvelopePoints>& levels);
// The point nearest to (x, y) (squared distance); ties go to the lower index, and there is always one.
int NearestEnvelopePoint(const GraphPoint (&points)[kEnvelopePoints], int x, int y);
