// The fader: its step choice, drag arithmetic, knob and value text as tables, and whole drags run
// headless from scripted mouse steps (each step's stored value, fader text, field text and sent
// change), with the drag's endings: a released button, a box from a failing send, a lost capture.
#include <gtest/gtest.h>

#include "drag_fixture.h"
#include "editor/mouse_travel.h"
#include "resources/ids.h"

namespace {

// ---- Pure arithmetic ------------------------------------------------------------------------------

TEST(FaderArithmetic, StepFollowsTheWidthOfTheRange) {
  struct Case {
    int minimum, maximum, pixels;
  } cases[] = {
      {0, 3, 30},  {-1, 1, 30}, {0, 4, 10},   {-10, 10, 10}, {0, 20, 10}, {0, 21, 5},  {-50, 30, 5},
      {0, 81, 3},  {0, 127, 3}, {0, 150, 3},  {0, 151, 2},   {-99, 99, 2}, {0, 200, 2}, {0, 201, 1},
      {100, 800, 1}, {0, 500, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FaderStepFor(c.minimum, c.maximum), c.pixels) << c.minimum << ".." << c.maximum;
}

TEST(FaderArithmetic, TravelBecomesWholeStepsAndTheRestCarriesOver) {
  struct Case {
    const char* name;
    int value, accumulator, travel, step, minimum, maximum;
    int newValue, newAccumulator;
    bool changed;
  } cases[] = {
      {"less than a step", 0, 0, 29, 30, 0, 3, 0, 29, false},
      {"the pixel that completes a step", 0, 29, 1, 30, 0, 3, 1, 0, true},
      {"2.5 steps' worth up", 10, 0, 25, 10, 0, 20, 12, 5, true},
      {"2.5 steps' worth down", 10, 0, -25, 10, 0, 20, 8, -5, true},
      {"at the maximum, further up", 127, 0, 10, 3, 0, 127, 127, 1, false},
      {"reversing at the maximum, not yet", 127, 1, -3, 3, 0, 127, 127, -2, false},
      {"reversing at the maximum, within a step and the rest", 127, 1, -4, 3, 0, 127, 126, 0, true},
      {"at the minimum, further down", 0, 0, -7, 3, 0, 127, 0, -1, false},
      {"past the maximum in one move", 125, 0, 12, 3, 0, 127, 127, 0, true},
      {"past the minimum in one move", 2, 0, -31, 3, 0, 127, 0, -1, true},
      {"signed range through zero", -1, 0, 4, 2, -99, 99, 1, 0, true},
      {"a stored value above the range comes down into it", 200, 0, -2, 2, 0, 101, 101, 0, true},
      {"a stored value above the range does not go further up", 200, 0, 2, 2, 0, 101, 200, 0, false},
  };
  for (const Case& c : cases) {
    int value = c.value, accumulator = c.accumulator;
    bool changed = FaderDragStep(value, accumulator, c.travel, c.step, c.minimum, c.maximum);
    EXPECT_EQ(value, c.newValue) << c.name;
    EXPECT_EQ(accumulator, c.newAccumulator) << c.name;
    EXPECT_EQ(changed, c.changed) << c.name;
  }
}

TEST(FaderArithmetic, KnobRunsFromTheSlotsBottomToItsTop) {
  struct Case {
    int value, minimum, maximum, top;
  } cases[] = {
      {0, 0, 3, 193},     {3, 0, 3, 56},      {1, 0, 3, 148},    {2, 0, 3, 102},  {-99, -99, 99, 193},
      {0, -99, 99, 125},  {99, -99, 99, 56},  {100, 100, 800, 193}, {450, 100, 800, 125}, {800, 100, 800, 56},
      {150, 0, 127, 56},  // a stored value beyond the range stays on the slot
      {-5, 0, 127, 193},  {5, 5, 5, 193},      // no range at all: no division by zero
  };
  for (const Case& c : cases)
    EXPECT_EQ(FaderKnobTop(c.value, c.minimum, c.maximum), c.top) << c.value << " in " << c.minimum << ".." << c.maximum;
}

TEST(FaderArithmetic, ValueTexts) {
  struct Case {
    std::uint16_t type;
    int minimum, value;
    const char* text;
  } cases[] = {
      {PT_PAN, 0, 0, "OFF"},     {PT_PAN, 0, 1, "R"},       {PT_PAN, 0, 2, "R 98"},   {PT_PAN, 0, 50, "R 2"},
      {PT_PAN, 0, 51, "CNT"},    {PT_PAN, 0, 52, "L 2"},    {PT_PAN, 0, 100, "L 98"}, {PT_PAN, 0, 101, "L"},
      {0x04D8, -10, 3, "+3"},    {0x04D8, -10, 0, "+0"},    {0x04D8, -10, -3, "-3"},  {0x0409, 0, 3, "3"},
      {PT_MODSHAPE, -10, 4, "+4"},  // the field shows 4; the fader signs every range below 0
      {0x1011, -1, 1, "+1"},     {PT_ERTIME, 100, 340, "340"},
      {PT_KEY, 0, 0, "C -1"},    {PT_KEY, 0, 61, "C# 4"},   {PT_KEY, 0, 127, "G 9"},  {PT_KEY, 0, 64, "E 4"},
      {PT_KEY, 0, 65, "F 4"},    {PT_KEY, 0, 71, "B 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(FaderValueText(c.type, c.minimum, c.value), c.text) << c.value;
}

// The note name by letter arithmetic: semitones above E move up one, two semitones to a letter.
TEST(FaderArithmetic, KeyNamesAgreeWithTheLetterRule) {
  for (int key = 0; key <= 127; ++key) {
    int s = key % 12;
    if (s > 4) ++s;
    std::string name(1, static_cast<char>('A' + (s / 2 + 2) % 7));
    if (s % 2) name += '#';
    int octave = key / 12 - 1;
    name += octave < 0 ? " -1" : " " + std::to_string(octave);
    EXPECT_EQ(FaderValueText(PT_KEY, 0, key), name) << key;
  }
}

// ---- Whole drags, headless ------------------------------------------------------------------------

// What the user sees after one mouse step.
struct Seen {
  int stored;          // the row's value in the block
  std::string fader;   // the fader's value text
  int knobTop;         // the knob's top in the client area
  std::string field;   // the row's control
  size_t sends;        // parameter changes sent so far
  Cursor cursor;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << "{" << s.stored << " '" << s.fader << "' " << s.knobTop << " '" << s.field << "' " << s.sends << " "
           << s.cursor << "}";
}

class FaderTest : public DragTest {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    SetCursorPos(kPressX, kPressY);  // where the label was pressed
  }
  Seen Look(int row) const {
    GraphPoint client{0, 0};
    ClientToScreen(FaderClient, client.x, client.y);
    return {GetParameterValue(row), GetWindowText(FaderValueLabel), GetWindowRect(FaderKnob).top - client.y,
            FieldText(row), log.sent.size(), HeadlessCursor()};
  }
  // Moves up (negative dy) and down, then a release; records what is seen after every step.
  std::vector<Seen> Drag(int row, int minimum, int maximum, const std::vector<int>& dys, int* result = nullptr) {
    std::vector<Seen> seen;
    std::vector<HeadlessMouseStep> steps;
    for (int dy : dys) steps.push_back({WM_MOUSEMOVE, 0, dy});
    QueueGesture(steps, [&] { seen.push_back(Look(row)); });
    HeadlessQueueMouse({{WM_LBUTTONUP, 0, 0}});
    int r = RunFader(row, 5, 5, minimum, maximum, GetParameterValue(row));
    if (result) *result = r;
    return seen;
  }
  static constexpr int kPressX = 420, kPressY = 310;
};

constexpr int kStartLevelRow = 14;   // Pitch EG: Start level, -99..99, parameter 3, byte 11
constexpr int kKtrkAttackRow = 59;   // OSC1 VDF: Ktrk > Att time, three-way, parameter 53
constexpr int kKtrkKeyRow = 57;      // OSC1 VDF: Ktrk Key, 0..127, parameter 49, byte 41
constexpr int kPan3Row = 186;        // Pan 3 under the Serial placement, parameter 159, byte 131

TEST_F(FaderTest, EachStepIsStoredShownAndSentOnce) {
  int result = 0;
  std::vector<Seen> seen = Drag(kStartLevelRow, -99, 99, {-5, -1, 7, 1}, &result);
  const Cursor hidden = kNoCursor;
  EXPECT_EQ(seen, (std::vector<Seen>{
                      {2, "+2", FaderKnobTop(2, -99, 99), "+2", 1, hidden},    // 5 px at 2 px a step
                      {3, "+3", FaderKnobTop(3, -99, 99), "+3", 2, hidden},    // with the pixel kept
                      {0, "+0", FaderKnobTop(0, -99, 99), "+0", 3, hidden},    // down 7: three steps, 1 px kept
                      {-1, "-1", FaderKnobTop(-1, -99, 99), "-1", 4, hidden},  // and 1 more
                  }));
  EXPECT_EQ(log.sent, (Sends{{3, 2}, {3, 3}, {3, 0}, {3, -1}}));
  EXPECT_EQ(block[11], 0xFF);
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(CurrentPatch.changed);
  EXPECT_EQ(GetWindowText(FaderTitle), "Pitch EG: Start level");
  EXPECT_EQ(GetWindowRect(FaderWindow).left * 1000 + GetWindowRect(FaderWindow).top, 5005);
  // Over: the popup hidden, the capture gone, the cursor where the press was and shown again.
  EXPECT_FALSE(IsWindowVisible(FaderWindow));
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_EQ(HeadlessCursor(), kArrowCursor);
  EXPECT_EQ(CursorAt().x * 1000 + CursorAt().y, kPressX * 1000 + kPressY);
  EXPECT_EQ(HeadlessQueuedInput(), 0);
}

TEST_F(FaderTest, ThreeWayRangeTakesThirtyPixelsAStepAndStopsAtItsEnds) {
  std::vector<Seen> seen = Drag(kKtrkAttackRow, -1, 1, {-29, -1, -100, 39, 1});
  std::vector<int> stored, sends;
  for (const Seen& s : seen) stored.push_back(s.stored), sends.push_back(static_cast<int>(s.sends));
  EXPECT_EQ(stored, (std::vector<int>{0, 1, 1, 1, 0}));  // 100 px more at the top keep 10: 40 back
  EXPECT_EQ(sends, (std::vector<int>{0, 1, 1, 1, 2}));
  EXPECT_EQ(seen[1].fader, "+1");
  EXPECT_EQ(seen[1].field, "+");
  EXPECT_EQ(log.sent, (Sends{{53, 1}, {53, 0}}));
}

TEST_F(FaderTest, PanAndKeyRowsShowTheirNames) {
  block[kPlacementByte] = 0x00;  // Serial: Pan 3 and Pan 4 are pan rows
  ApplyEffectLayouts();
  ASSERT_EQ(ProgramTable[kPan3Row].type, PT_PAN);
  block[131] = 51;
  std::vector<Seen> pan = Drag(kPan3Row, 0, 101, {-3, -3, 12});  // 3 px a step
  EXPECT_EQ(pan[0].fader, "L 2");
  EXPECT_EQ(pan[1].fader, "L 4");
  EXPECT_EQ(pan[2].fader, "R 4");
  EXPECT_EQ(pan[2].field, "R 4");
  EXPECT_EQ(log.sent, (Sends{{159, 50}, {159, 49}, {159, 53}}));  // pans go out as 102 - value

  log.Clear();
  block[41] = 60;
  std::vector<Seen> key = Drag(kKtrkKeyRow, 0, 127, {-3, -9});
  EXPECT_EQ(key[0].fader, "C# 4");
  EXPECT_EQ(key[1].fader, "E 4");
  EXPECT_EQ(key[1].field, "E 4");
  EXPECT_EQ(log.sent, (Sends{{49, 61}, {49, 64}}));
}

TEST_F(FaderTest, AnyButtonReleasedEndsTheDrag) {
  for (unsigned release : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP}) {
    block[11] = 0;
    HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -4}, {release, 0, 0}, {WM_MOUSEMOVE, 0, -40}});
    EXPECT_EQ(RunFader(kStartLevelRow, 5, 5, -99, 99, 0), 2) << release;
    EXPECT_EQ(HeadlessQueuedInput(), 1) << release;  // the move after the release is not the fader's
    DiscardPendingInput();
  }
}

TEST_F(FaderTest, NegativePlaceIsRaisedToTheScreenCorner) {
  HeadlessQueueMouse({{WM_LBUTTONUP, 0, 0}});
  RunFader(kStartLevelRow, -20, -3, -99, 99, 0);
  Rect r = GetWindowRect(FaderWindow);
  EXPECT_EQ(r.left * 1000 + r.top, 0);
  EXPECT_EQ(r.right - r.left, kFaderWidth);
  EXPECT_EQ(r.bottom - r.top, kFaderHeight);
}

// Regression: where the cursor could not be moved (Wayland) every reading counted from the fixed
// point it was never put on, so each move jumped, and the hidden cursor was lost to the user.
TEST_F(FaderTest, WithoutCursorMovesTravelCountsFromTheLastPositionAndTheCursorShows) {
  struct Case {
    bool warps;
    Cursor during;
    GraphPoint after;  // where the cursor is once the drag is over
  } cases[] = {
      {true, kNoCursor, {kPressX, kPressY}},
      {false, kArrowCursor, {kPressX, kPressY - 12}},
  };
  for (const Case& c : cases) {
    block[11] = 0;
    log.Clear();
    SetCursorPos(kPressX, kPressY);
    HeadlessAllowCursorWarp(c.warps);
    std::vector<Seen> seen = Drag(kStartLevelRow, -99, 99, {-4, -4, -4});
    std::vector<int> stored;
    for (const Seen& s : seen) {
      stored.push_back(s.stored);
      EXPECT_EQ(s.cursor, c.during) << c.warps;
    }
    EXPECT_EQ(stored, (std::vector<int>{2, 4, 6})) << c.warps;  // the same drag either way
    EXPECT_EQ(HeadlessCursor(), kArrowCursor) << c.warps;
    EXPECT_EQ(CursorAt().x * 1000 + CursorAt().y, c.after.x * 1000 + c.after.y) << c.warps;
    HeadlessAllowCursorWarp(true);
  }
}

// What a drag looks like once something has taken the mouse away from it.
void ExpectCleanEnd(Window popup, int pressX, int pressY) {
  EXPECT_FALSE(FaderDragging);
  EXPECT_FALSE(IsWindowVisible(popup));
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_EQ(UiLoopFilter(), 0);
  EXPECT_EQ(HeadlessCursor(), kArrowCursor);
  int x, y;
  GetCursorPos(x, y);
  EXPECT_EQ(x * 1000 + y, pressX * 1000 + pressY);
}

// Regression: a failing send showed its box inside the fader's loop, where it could not be
// answered; now the box is answered, the drag ends there and the value reached stays stored.
TEST_F(FaderTest, ABoxFromAFailingSendIsAnsweredAndEndsTheDrag) {
  FailSendOf(3);
  HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -4}, {WM_MOUSEMOVE, 0, -2}, {WM_MOUSEMOVE, 0, -10}, {WM_LBUTTONUP, 0, 0}});
  EXPECT_EQ(RunFader(kStartLevelRow, 5, 5, -99, 99, 0), 3);
  EXPECT_EQ(box.count, 1);
  EXPECT_EQ(box.capture, 0);  // the box could take the user's clicks and keys
  EXPECT_EQ(box.filter, 0);
  EXPECT_EQ(box.cursor, kArrowCursor);
  EXPECT_EQ(log.sent, (Sends{{3, 2}, {3, 3}}));
  EXPECT_EQ(GetParameterValue(kStartLevelRow), 3);  // kept, as after any failed send
  EXPECT_EQ(FieldText(kStartLevelRow), "+3");
  EXPECT_EQ(HeadlessQueuedInput(), 2);  // the rest of the gesture was not the fader's any more
  ExpectCleanEnd(FaderWindow, kPressX, kPressY);
}

struct Loss {
  const char* name;
  std::function<void(Window other)> act;
};

// Regression: when the capture went elsewhere the fader's loop went on waiting for a release it
// would never get, with the cursor hidden and every other window held back.
TEST_F(FaderTest, LosingTheCaptureEndsTheDrag) {
  const Loss losses[] = {
      {"the desktop takes the grab", [](Window) { HeadlessLoseCapture(); }},
      {"another window takes the capture", [](Window other) { SetCapture(other); }},
  };
  Window other = CreateCustomWindow({"Other", "", kWinPopup | kWinVisible, 600, 400, 50, 50, 0, 0, nullptr, kNullBrush});
  for (const Loss& loss : losses) {
    block[11] = 0;
    log.Clear();
    HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -4}});
    HeadlessQueueInput([&] { loss.act(other); });
    HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -10, 0, FaderWindow}, {WM_LBUTTONUP, 0, 0, 0, FaderWindow}});
    EXPECT_EQ(RunFader(kStartLevelRow, 5, 5, -99, 99, 0), 2) << loss.name;
    EXPECT_EQ(log.sent, (Sends{{3, 2}})) << loss.name;
    EXPECT_EQ(HeadlessQueuedInput(), 2) << loss.name;
    if (GetCapture() == other) ReleaseCapture();
    ExpectCleanEnd(FaderWindow, kPressX, kPressY);
    DiscardPendingInput();
  }
}

TEST_F(FaderTest, TheProgramEndingInsideADragEndsItCleanly) {
  HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -4}});
  HeadlessQueueInput([] { DestroyFaderWindows(); });
  HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -10}, {WM_LBUTTONUP, 0, 0}});
  EXPECT_EQ(RunFader(kStartLevelRow, 5, 5, -99, 99, 0), 2);
  EXPECT_FALSE(FaderCreated);
  EXPECT_EQ(FaderWindow, 0);
  EXPECT_EQ(HeadlessQueuedInput(), 2);
  ExpectCleanEnd(0, kPressX, kPressY);
}

TEST_F(FaderTest, OneFaderAtATime) {
  int inner = -1;
  HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -4}});
  HeadlessQueueInput([&] { inner = RunFader(kKtrkKeyRow, 5, 5, 0, 127, 60); });
  HeadlessQueueMouse({{WM_LBUTTONUP, 0, 0}});
  EXPECT_EQ(RunFader(kStartLevelRow, 5, 5, -99, 99, 0), 2);
  EXPECT_EQ(inner, 60);  // refused at once, the value as it was
  EXPECT_EQ(log.sent, (Sends{{3, 2}}));
}

TEST_F(FaderTest, ARowOutsideTheTableOpensNothing) {
  EXPECT_EQ(RunFader(kProgramTableRows, 5, 5, 0, 99, 7), 7);
  EXPECT_EQ(RunFader(-1, 5, 5, 0, 99, 7), 7);
  EXPECT_FALSE(FaderCreated);
}

TEST_F(FaderTest, WindowsAreMadeOnceAndDestroyedAtTheEnd) {
  HeadlessQueueMouse({{WM_LBUTTONUP, 0, 0}});
  RunFader(kStartLevelRow, 5, 5, -99, 99, 0);
  Window popup = FaderWindow;
  HeadlessQueueMouse({{WM_LBUTTONUP, 0, 0}});
  RunFader(kKtrkKeyRow, 5, 5, 0, 127, 60);
  EXPECT_EQ(FaderWindow, popup);
  EXPECT_EQ(GetWindowText(FaderTitle), "OSC1 VDF: Ktrk Key");
  EXPECT_EQ(GetWindowText(FaderValueLabel), "C 4");
  DestroyFaderWindows();
  EXPECT_FALSE(FaderCreated);
  EXPECT_FALSE(IsWindow(popup));
  DestroyFaderWindows();  // a second call finds nothing to do
}

// The knob, the labels and the slot in the client area; the frame around it.
TEST_F(FaderTest, ClientAreaLiesInsideTheFrame) {
  HeadlessQueueMouse({{WM_LBUTTONUP, 0, 0}});
  RunFader(kStartLevelRow, 5, 5, -99, 99, 99);
  Rect popup = GetWindowRect(FaderWindow), client = GetWindowRect(FaderClient);
  EXPECT_EQ(client.left - popup.left, kFaderFrame);
  EXPECT_EQ(client.top - popup.top, kFaderFrame);
  EXPECT_EQ(popup.right - client.right, kFaderFrame);
  EXPECT_EQ(popup.bottom - client.bottom, kFaderFrame);
  struct Child {
    Window w;
    Rect at;  // in the client area
  } children[] = {
      {FaderKnob, {57, 56, 83, 72}}, {FaderTitle, {4, 4, 128, 56}}, {FaderValueLabel, {4, 60, 39, 76}},
  };
  for (const Child& c : children) {
    Rect r = GetWindowRect(c.w);
    EXPECT_EQ(r.left - client.left, c.at.left) << GetControlId(c.w);
    EXPECT_EQ(r.top - client.top, c.at.top) << GetControlId(c.w);
    EXPECT_EQ(r.right - client.left, c.at.right) << GetControlId(c.w);
    EXPECT_EQ(r.bottom - client.top, c.at.bottom) << GetControlId(c.w);
  }
  std::vector<DrawOp> ops = HeadlessPaint(FaderClient);
  ASSERT_EQ(ops.size(), 2u);  // the grey background, then the slot
  EXPECT_EQ(ops[0].brush.color, Rgb(128, 128, 128));
  EXPECT_EQ(ops[1].kind, DrawOp::Rectangle);
  EXPECT_EQ((std::vector<int>{ops[1].x0, ops[1].y0, ops[1].x1, ops[1].y1}), (std::vector<int>{63, 64, 78, 201}));
  EXPECT_EQ(ops[1].brush.color, Rgb(192, 192, 192));
  EXPECT_EQ(ops[1].pen.color, Rgb(0, 0, 0));
}

}  // namespace
