// The envelope graphs: the point table against the program table, the geometry and the nearest
// point as tables, painting, and whole drags of points run headless from scripted mouse steps
// (each step's stored values, field texts and sent changes), with their endings.
#include <gtest/gtest.h>

#include <set>

#include "drag_fixture.h"
#include "resources/ids.h"

namespace {

// ---- The point table ------------------------------------------------------------------------------

TEST(EnvelopeTable, EveryRowOfAGraphIsOnePointsTimeOrLevel) {
  for (int g = 0; g < kEnvelopeGraphs; ++g) {
    const EnvelopeGraphRows& def = EnvelopePointTable[g];
    std::multiset<int> rows;
    for (const EnvelopePoint& p : def.points) {
      int minimum, maximum;
      if (p.timeRow != NoRow) {
        rows.insert(p.timeRow);
        ASSERT_TRUE(GetRowRange(p.timeRow, &minimum, &maximum)) << p.timeRow;
        EXPECT_EQ(minimum * 1000 + maximum, 99) << "time row " << p.timeRow;
        EXPECT_NE(std::string(ProgramTable[p.timeRow].name).find("time"), std::string::npos) << p.timeRow;
      }
      if (p.levelRow != NoRow) {
        rows.insert(p.levelRow);
        ASSERT_TRUE(GetRowRange(p.levelRow, &minimum, &maximum)) << p.levelRow;
        EXPECT_EQ(minimum, def.bipolar ? -99 : 0) << "level row " << p.levelRow;
        EXPECT_EQ(maximum, 99) << "level row " << p.levelRow;
      }
    }
    // Exactly the rows whose change redraws this graph, each once.
    std::multiset<int> redrawing;
    for (int row = 0; row < kProgramTableRows; ++row)
      if (EnvelopeGraphOfRow(row) == g) redrawing.insert(row);
    EXPECT_EQ(rows, redrawing) << "graph " << g;
  }
  // Oscillator 2's graphs are oscillator 1's, row for row.
  for (int i = 0; i < kEnvelopePoints; ++i) {
    EXPECT_EQ(EnvelopePointTable[3].points[i].timeRow, EnvelopePointTable[1].points[i].timeRow + kOsc2RowShift);
    EXPECT_EQ(EnvelopePointTable[3].points[i].levelRow, EnvelopePointTable[1].points[i].levelRow + kOsc2RowShift);
    EXPECT_EQ(EnvelopePointTable[4].points[i].timeRow, EnvelopePointTable[2].points[i].timeRow + kOsc2RowShift);
  }
}

// ---- Geometry -------------------------------------------------------------------------------------

TEST(EnvelopeGeometry, LevelsMapFromTheBottomRowToTheTop) {
  struct Case {
    Rect client;
    bool bipolar;
    int level, y;
  } cases[] = {
      {{0, 0, 132, 60}, true, -99, 59}, {{0, 0, 132, 60}, true, 0, 30},  {{0, 0, 132, 60}, true, 99, 0},
      {{0, 0, 132, 60}, true, 50, 15},  {{0, 0, 132, 60}, true, 98, 1},  {{0, 0, 184, 69}, false, 0, 68},
      {{0, 0, 184, 69}, false, 99, 0},  {{0, 0, 184, 69}, false, 33, 46}, {{0, 0, 184, 69}, false, 1, 68},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnvelopeLevelY(c.client, c.bipolar, c.level), c.y) << c.level << (c.bipolar ? " bipolar" : "");
}

std::vector<int> Coordinates(const EnvelopeShape& s) {
  std::vector<int> v{s.segment, s.keyOffX, s.keyOff.x0, s.keyOff.y0, s.keyOff.x1, s.keyOff.y1, s.hasZero};
  if (s.hasZero) v.insert(v.end(), {s.zero.x0, s.zero.y0, s.zero.x1, s.zero.y1});
  for (int i = 0; i < kEnvelopePoints; ++i) {
    v.insert(v.end(), {s.stages[i].x0, s.stages[i].y0, s.stages[i].x1, s.stages[i].y1, s.points[i].x, s.points[i].y});
    if (i == 2) v.insert(v.end(), {s.sustain.x0, s.sustain.y0, s.sustain.x1, s.sustain.y1});
  }
  v.insert(v.end(), {s.tail.x0, s.tail.y0, s.tail.x1, s.tail.y1});
  return v;
}

TEST(EnvelopeGeometry, ShapesOfKnownEnvelopes) {
  struct Case {
    const char* name;
    Rect client;
    bool bipolar;
    std::array<int, 4> times, levels;
    // segment, key-off x, key-off line, zero flag [, zero line], then per point its stage line and
    // painted point (the sustain line after the third), then the tail line.
    std::vector<int> shape;
  } cases[] = {
      {"all times 0: stages stacked at the left, release from the key-off line",
       {0, 0, 132, 60}, true, {0, 0, 0, 0}, {0, 0, 0, 0},
       {28, 96, 96, 0, 96, 60, 1, 0, 30, 132, 30,
        -1, 30, -1, 30, 0, 30,
        1, 30, 1, 30, 2, 30,
        3, 30, 3, 30, 4, 30, 5, 30, 96, 30,
        96, 30, 96, 30, 97, 30,
        96, 30, 132, 30}},
      {"full times, levels to both ends", {0, 0, 132, 60}, true, {99, 99, 99, 99}, {99, -99, 50, 0},
       {28, 96, 96, 0, 96, 60, 1, 0, 30, 132, 30,
        -1, 30, 27, 0, 28, 0,
        29, 0, 57, 59, 58, 59,
        59, 59, 87, 15, 88, 15, 89, 15, 96, 15,
        96, 15, 124, 30, 125, 30,
        124, 30, 132, 30}},
      {"unipolar: starts at the bottom, no zero line", {0, 0, 184, 69}, false, {50, 25, 99, 10}, {99, 33, 33, 0},
       {41, 135, 135, 0, 135, 69, 0,
        -1, 68, 19, 0, 20, 0,
        21, 0, 31, 46, 32, 46,
        33, 46, 74, 46, 75, 46, 76, 46, 135, 46,
        135, 46, 139, 68, 140, 68,
        139, 68, 184, 68}},
  };
  for (const Case& c : cases) EXPECT_EQ(Coordinates(EnvelopeShapeOf(c.client, c.bipolar, c.times, c.levels)), c.shape) << c.name;
}

TEST(EnvelopeGeometry, APressPicksTheNearestPoint) {
  const GraphPoint points[kEnvelopePoints] = {{0, 30}, {2, 30}, {40, 5}, {97, 30}};
  struct Case {
    const char* name;
    int x, y, point;
  } cases[] = {
      {"on a point", 40, 5, 2},
      {"between two, nearer the second", 1, 31, 0},  // equal distance: the lower index
      {"nearer the second", 2, 33, 1},
      {"far right of every point", 180, 60, 3},
      {"far above", 50, -200, 2},
      {"beyond any graph: the first", 5000, 5000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestEnvelopePoint(points, c.x, c.y), c.point) << c.name;
}

// ---- Graphs in a window, headless -----------------------------------------------------------------

class EnvelopeTest : public DragTest {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    host_ = CreateModelessDialog(kGraphHost, 0, nullptr);
    ShowWindow(host_, true);
  }
  void TearDown() override {
    DestroyWindow(host_);
    DragTest::TearDown();
  }
  // A graph in the host window, painted once so that its points have their places.
  Window Graph(int graph) {
    CreateEnvelopeGraph(host_, 4, 4, 88, 40, graph);
    Window w = EnvelopeWindows[graph];
    HeadlessPaint(w);
    return w;
  }
  // Presses on a point where it was painted; returns where on the screen that was.
  GraphPoint PressOn(int graph, int point) {
    GraphPoint p = EnvelopePaintedPoint(graph, point), screen = p;
    ClientToScreen(EnvelopeWindows[graph], screen.x, screen.y);
    HeadlessMouse(EnvelopeWindows[graph], WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    return screen;
  }
  Window host_ = 0;
};

// The block bytes of some rows (the codec's offsets).
void Store(int row, int value) { SetParameterValue(row, value, false); }

TEST_F(EnvelopeTest, PaintsFromTheStoredValues) {
  Window w = Graph(1);
  Rect client = GetClientRect(w);
  ASSERT_EQ(client.right * 1000 + client.bottom, 130063);  // 88 x 40 units, less the border
  for (int row : {44, 46, 48, 50}) Store(row, 99);
  Store(45, 99), Store(47, -99), Store(49, 50), Store(51, 0);
  std::vector<DrawOp> ops = HeadlessPaint(w);
  struct Op {
    DrawOp::Kind kind;
    int x0, y0, x1, y1;
    uint32_t color;  // pen for lines, brush for fills and markers
    PenStyle pen;
  };
  const uint32_t green = Rgb(0, 255, 0), blue = Rgb(0, 0, 255), grey = Rgb(128, 128, 128), red = Rgb(255, 0, 0);
  const Op expected[] = {
      {DrawOp::Fill, 0, 0, 130, 63, Rgb(255, 255, 255), PenStyle::Solid},
      {DrawOp::Line, 95, 0, 95, 63, green, PenStyle::Dotted},   // key off
      {DrawOp::Line, 0, 31, 130, 31, green, PenStyle::Dotted},  // zero
      {DrawOp::Line, -1, 31, 26, 0, blue, PenStyle::Solid},     // attack
      {DrawOp::Line, 28, 0, 55, 62, blue, PenStyle::Solid},     // decay to the break point
      {DrawOp::Line, 57, 62, 84, 16, blue, PenStyle::Solid},    // slope
      {DrawOp::Line, 86, 16, 95, 16, grey, PenStyle::Solid},    // sustain
      {DrawOp::Line, 95, 16, 122, 31, blue, PenStyle::Solid},   // release
      {DrawOp::Line, 122, 31, 130, 31, grey, PenStyle::Solid},  // after the last point
      {DrawOp::Rectangle, 25, -2, 30, 3, red, PenStyle::None},
      {DrawOp::Rectangle, 54, 60, 59, 65, red, PenStyle::None},
      {DrawOp::Rectangle, 83, 14, 88, 19, red, PenStyle::None},
      {DrawOp::Rectangle, 121, 29, 126, 34, red, PenStyle::None},
  };
  ASSERT_EQ(ops.size(), std::size(expected));
  for (size_t i = 0; i < ops.size(); ++i) {
    const Op& e = expected[i];
    EXPECT_EQ(ops[i].kind, e.kind) << i;
    EXPECT_EQ((std::vector<int>{ops[i].x0, ops[i].y0, ops[i].x1, ops[i].y1}), (std::vector<int>{e.x0, e.y0, e.x1, e.y1})) << i;
    EXPECT_EQ(e.kind == DrawOp::Line ? ops[i].pen.color : ops[i].brush.color, e.color) << i;
    if (e.kind != DrawOp::Fill) {
      EXPECT_EQ(ops[i].pen.style, e.pen) << i;
    }
  }
  EXPECT_EQ(EnvelopePaintedPoint(1, 2).x * 1000 + EnvelopePaintedPoint(1, 2).y, 85016);
}

// What the user sees after one mouse step of a point's drag.
struct Seen {
  int time, level;
  std::string timeField, levelField;
  size_t sends;
  Cursor cursor;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << "{" << s.time << " " << s.level << " '" << s.timeField << "' '" << s.levelField << "' " << s.sends << " "
           << s.cursor << "}";
}

TEST_F(EnvelopeTest, DraggingAPointStoresShowsAndSendsEveryStep) {
  for (int row = 44; row <= 51; ++row) Store(row, 10);
  Window w = Graph(1);
  constexpr int kTime = 46, kLevel = 47;  // point 1: decay time and break point
  std::vector<Seen> seen;
  QueueGesture({{WM_MOUSEMOVE, 2, 0}, {WM_MOUSEMOVE, 1, 0}, {WM_MOUSEMOVE, 0, -9}, {WM_MOUSEMOVE, 9, 7}}, [&] {
    seen.push_back({GetParameterValue(kTime), GetParameterValue(kLevel), FieldText(kTime), FieldText(kLevel),
                    log.sent.size(), HeadlessCursor()});
  });
  GraphPoint press = PressOn(1, 1);
  EXPECT_EQ(GetCapture(), w);
  EXPECT_EQ(DraggedPoint, 1);
  HeadlessPump();
  EXPECT_EQ(seen, (std::vector<Seen>{
                      {10, 10, "", "", 0, kNoCursor},          // two pixels: nothing
                      {11, 10, "11", "", 1, kNoCursor},        // the third: one unit
                      {11, 13, "11", "+13", 2, kNoCursor},     // nine up: three
                      {14, 11, "14", "+11", 4, kNoCursor},     // nine right, seven down (one kept)
                  }));
  EXPECT_EQ(log.sent, (Sends{{37, 11}, {38, 13}, {37, 14}, {38, 11}}));
  // The graph shows the point where it now is.
  EXPECT_EQ(EnvelopePaintedPoint(1, 1).y, EnvelopeLevelY(GetClientRect(w), true, 11));

  log.shown.clear();
  HeadlessMouse(w, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(DraggedPoint, -1);
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_EQ(HeadlessCursor(), kArrowCursor);
  EXPECT_EQ(CursorAt().x * 1000 + CursorAt().y, press.x * 1000 + press.y);
  EXPECT_EQ(FieldText(kTime), "14");  // both fields shown again at the release
  EXPECT_EQ(FieldText(kLevel), "+11");
  // A move after the release changes nothing.
  HeadlessMouse(w, WM_MOUSEMOVE, 80, 3);
  EXPECT_EQ(log.sent.size(), 4u);
}

struct EdgeCase {
  const char* name;
  int graph, point;
  std::vector<std::pair<int, int>> start;  // row, value before the drag
  int dx, dy;                              // one move, screen pixels (dy < 0 is up)
  Sends sent;
  std::vector<std::pair<int, int>> after;  // row, value after
};

TEST_F(EnvelopeTest, PointsMoveOnlyWhereTheyHaveRowsAndStopAtTheEnds) {
  const EdgeCase cases[] = {
      {"pitch EG point 0 moves only vertically", 0, 0, {{14, 0}}, 30, -30, {{3, 10}}, {{14, 10}}},
      {"pitch EG point 2 moves only horizontally", 0, 2, {{17, 0}}, 30, -30, {{6, 10}}, {{17, 10}}},
      {"VDA point 3 moves only horizontally", 2, 3, {{76, 5}}, 30, -30, {{63, 15}}, {{76, 15}}},
      {"a VDA level stops at 0", 2, 0, {{71, 2}}, 0, 30, {{58, 0}}, {{71, 0}}},
      {"a VDA level at 0 goes no lower", 2, 0, {{71, 0}}, 0, 30, {}, {{71, 0}}},
      {"a VDF level stops at -99", 1, 0, {{45, -97}}, 0, 30, {{36, -99}}, {{45, -99}}},
      {"a pitch EG level stops at -99", 0, 3, {{19, -98}}, 0, 9, {{8, -99}}, {{19, -99}}},
      {"levels stop at 99", 4, 1, {{137, 95}}, 0, -30, {{127, 99}}, {{137, 99}}},
      {"times stop at 99", 3, 2, {{112, 97}}, 30, 0, {{106, 99}}, {{112, 99}}},
      {"times stop at 0", 1, 3, {{50, 2}}, -30, 0, {{41, 0}}, {{50, 0}}},
      {"a time at 0 goes no lower", 1, 3, {{50, 0}}, -30, 0, {}, {{50, 0}}},
  };
  for (const EdgeCase& c : cases) {
    block.fill(0);
    log.Clear();
    for (auto [row, value] : c.start) Store(row, value);
    Window w = Graph(c.graph);
    PressOn(c.graph, c.point);
    ASSERT_EQ(DraggedPoint, c.point) << c.name;
    HeadlessQueueMouse({{WM_MOUSEMOVE, c.dx, c.dy}, {WM_LBUTTONUP, 0, 0}});
    HeadlessPump();
    EXPECT_EQ(log.sent, c.sent) << c.name;
    for (auto [row, value] : c.after) EXPECT_EQ(GetParameterValue(row), value) << c.name;
    EXPECT_EQ(GetCapture(), 0) << c.name;
    DestroyWindow(w);
  }
}

TEST_F(EnvelopeTest, APressAwayFromEveryPointDragsTheNearest) {
  Store(50, 99);  // the release point far right
  Window w = Graph(1);
  Rect r = GetClientRect(w);
  HeadlessMouse(w, WM_LBUTTONDOWN, r.right - 1, 0, MK_LBUTTON);
  EXPECT_EQ(DraggedPoint, 3);
  HeadlessMouse(w, WM_LBUTTONUP, r.right - 1, 0);
}

// Regression: where the cursor could not be moved (Wayland) the travel was read from a fixed point
// the cursor never reached, and the hidden cursor stayed hidden wherever it went.
TEST_F(EnvelopeTest, WithoutCursorMovesTravelCountsFromTheLastPositionAndTheCursorShows) {
  for (bool warps : {true, false}) {
    block.fill(0);
    log.Clear();
    HeadlessAllowCursorWarp(warps);
    Window w = Graph(2);
    std::vector<Cursor> during;
    QueueGesture({{WM_MOUSEMOVE, 3, -3}, {WM_MOUSEMOVE, 3, -3}, {WM_MOUSEMOVE, 6, 0}},
                 [&] { during.push_back(HeadlessCursor()); });
    GraphPoint press = PressOn(2, 1);
    HeadlessPump();
    HeadlessMouse(w, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(GetParameterValue(72), 4) << warps;  // the same drag either way
    EXPECT_EQ(GetParameterValue(73), 2) << warps;
    Cursor shown = warps ? kNoCursor : kArrowCursor;
    EXPECT_EQ(during, (std::vector<Cursor>{shown, shown, shown})) << warps;
    EXPECT_EQ(HeadlessCursor(), kArrowCursor) << warps;
    if (warps) {
      EXPECT_EQ(CursorAt().x * 1000 + CursorAt().y, press.x * 1000 + press.y);
    }
    DestroyWindow(w);
    HeadlessAllowCursorWarp(true);
  }
}

// Regression: a failing send showed its box in the middle of a point's drag; the box took the
// capture and the arrow, and gave the hidden cursor back when it closed, so the cursor stayed
// hidden after a drag that had ended.
TEST_F(EnvelopeTest, ABoxFromAFailingSendIsAnsweredAndEndsTheDrag) {
  Graph(1);
  FailSendOf(2);
  GraphPoint press = PressOn(1, 0), atEnd{};
  HeadlessQueueMouse({{WM_MOUSEMOVE, 3, 0}, {WM_MOUSEMOVE, 3, 0}});
  HeadlessQueueInput([&] { atEnd = CursorAt(); });  // the user goes on moving after this
  HeadlessQueueMouse({{WM_MOUSEMOVE, 30, 0}, {WM_LBUTTONUP, 0, 0}});
  HeadlessPump();
  EXPECT_EQ(box.count, 1);
  EXPECT_EQ(box.capture, 0);
  EXPECT_EQ(box.filter, 0);
  EXPECT_EQ(box.cursor, kArrowCursor);
  EXPECT_EQ(log.sent, (Sends{{35, 1}, {35, 2}}));
  EXPECT_EQ(GetParameterValue(44), 2);  // kept
  EXPECT_EQ(FieldText(44), "2");
  EXPECT_EQ(DraggedPoint, -1);
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_EQ(HeadlessCursor(), kArrowCursor);
  EXPECT_EQ(atEnd.x * 1000 + atEnd.y, press.x * 1000 + press.y);
}

struct Loss {
  const char* name;
  std::function<void(Window other)> act;
};

// Regression: a graph that lost the capture went on dragging its point with the cursor hidden.
TEST_F(EnvelopeTest, LosingTheCaptureEndsTheDrag) {
  Window other = CreateModelessDialog(kGraphHost, 0, nullptr);
  ShowWindow(other, true);
  const Loss losses[] = {
      {"the desktop takes the grab", [](Window) { HeadlessLoseCapture(); }},
      {"the user brings up another window", [](Window o) { HeadlessActivate(o); }},
      {"the graph's window goes away", [&](Window) { DestroyWindow(host_); }},
  };
  for (const Loss& loss : losses) {
    block.fill(0);
    log.Clear();
    Window w = Graph(1);
    GraphPoint press = PressOn(1, 0), atEnd{};
    HeadlessQueueMouse({{WM_MOUSEMOVE, 3, 0}});
    HeadlessQueueInput([&] {
      loss.act(other);
      atEnd = CursorAt();
    });
    HeadlessQueueMouse({{WM_MOUSEMOVE, 30, 0, 0, w}, {WM_LBUTTONUP, 0, 0, 0, w}});
    HeadlessPump();
    EXPECT_EQ(log.sent, (Sends{{35, 1}})) << loss.name;
    EXPECT_EQ(DraggedPoint, -1) << loss.name;
    EXPECT_EQ(GetCapture(), 0) << loss.name;
    EXPECT_EQ(HeadlessCursor(), kArrowCursor) << loss.name;
    EXPECT_EQ(atEnd.x * 1000 + atEnd.y, press.x * 1000 + press.y) << loss.name;
    if (!IsWindow(host_)) {
      EXPECT_EQ(EnvelopeWindows[1], 0);
      host_ = CreateModelessDialog(kGraphHost, 0, nullptr);
    }
    DestroyWindow(w);
  }
  DestroyWindow(other);
}

TEST_F(EnvelopeTest, RedrawOfAGraphThatDoesNotExistDoesNothing) {
  for (int g : {-1, 0, 4, 5}) RedrawEnvelope(g);
  Window w = Graph(0);
  DestroyWindow(host_);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(EnvelopeWindows[0], 0);
  RedrawEnvelope(0);
  host_ = CreateModelessDialog(kGraphHost, 0, nullptr);
}

TEST_F(EnvelopeTest, GraphsAreChildrenOfTheirEditorWindow) {
  Window w = Graph(3);
  EXPECT_EQ(GetControlId(w), kIdEnvelopeGraph);
  Rect frame = GetWindowRect(w), host = GetWindowRect(host_);
  Rect units = MapDialogRect(host_, {4, 4, 92, 44});
  int ox = 0, oy = 0;
  ClientToScreen(host_, ox, oy);
  EXPECT_EQ(frame.left - ox, units.left);
  EXPECT_EQ(frame.top - oy, units.top);
  EXPECT_EQ(frame.right - frame.left, units.right - units.left);
  EXPECT_EQ(frame.bottom - frame.top, units.bottom - units.top);
  EXPECT_LT(host.left, frame.left);
  ReleaseEnvelopeClass();
  EXPECT_EQ(EnvelopeWindows[3], 0);
  ReleaseEnvelopeClass();  // a second call finds nothing to do
}

}  // namespace
