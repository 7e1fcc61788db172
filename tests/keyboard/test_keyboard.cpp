// The keyboard window end to end on the headless platform: what a press and a drag put on the
// wire to the emulated module, every way a gesture ends, the mod cursor, the painting, and the
// window's place and its close box.
#include "keyboard_fixture.h"

namespace {

constexpr HeadlessMouseStep Move(int dx, int dy) { return {WM_MOUSEMOVE, dx, dy, MK_LBUTTON}; }
constexpr HeadlessMouseStep kRelease = {WM_LBUTTONUP, 0, 0};

TEST_F(KeyboardTest, APressPlaysItsNoteUntilTheRelease) {
  struct Case {
    const char* name;
    int x, y;   // client pixels of the default 640 x 87 window
    WireBytes heard;
  } cases[] = {
      {"left edge, top", 6, 6, Cat({NoteOn(21, 127), NoteOffAndRest(21)})},
      {"right edge, bottom", 634, 81, Cat({NoteOn(108, 1), NoteOffAndRest(108)})},
      {"middle", 320, 43, Cat({NoteOn(64, 64), NoteOffAndRest(64)})},
      {"left margin", 3, 43, {}},
      {"bottom margin", 320, 84, {}},
  };
  for (const Case& c : cases) {
    Press(c.x, c.y, {kRelease});
    EXPECT_EQ(Heard(), c.heard) << c.name;
    EXPECT_FALSE(NotePlaying) << c.name;
    EXPECT_EQ(GetCapture(), 0) << c.name;
  }
}

TEST_F(KeyboardTest, EveryMoveSendsTheThreeControllersFromTheTravelSinceThePress) {
  struct Case {
    const char* name;
    std::vector<HeadlessMouseStep> steps;  // after a press in the middle (note 64, velocity 64)
    WireBytes controllers;                 // what the moves send, in order
  } cases[] = {
      {"10 pixels each way change nothing", {Move(0, -10), Move(10, 10), Move(-20, 0)},
       Cat({Controllers(0, 0, 0), Controllers(0, 0, 0), Controllers(0, 0, 0)})},
      {"11 up: modulation 1", {Move(0, -11)}, Controllers(0, 1, 0)},
      {"11 down: aftertouch 1", {Move(0, 11)}, Controllers(1, 0, 0)},
      {"travel counts from the press", {Move(0, -20), Move(0, -20), Move(0, 30)},
       Cat({Controllers(0, 10, 0), Controllers(0, 30, 0), Controllers(0, 0, 0)})},
      {"200 right: full bend up", {Move(200, 0)}, Controllers(0, 0, 8191)},
      {"200 left: full bend down", {Move(-200, 0)}, Controllers(0, 0, -8192)},
      {"out of the window and far up", {Move(0, -400)}, Controllers(0, 127, 0)},
      {"20 right and 40 down", {Move(20, 40)}, Controllers(30, 0, 800)},
  };
  for (const Case& c : cases) {
    std::vector<HeadlessMouseStep> steps = c.steps;
    steps.push_back(kRelease);
    Press(320, 43, steps);
    EXPECT_EQ(Heard(), Cat({NoteOn(64, 64), c.controllers, NoteOffAndRest(64)})) << c.name;
  }
}

TEST_F(KeyboardTest, AReleaseOutsideTheWindowEndsTheNoteAndBringsTheArrowBack) {
  Press(320, 43, {Move(0, -200)});
  ASSERT_TRUE(NotePlaying);
  Cursor mod = HeadlessCursor();
  EXPECT_NE(mod, kArrowCursor);
  ASSERT_NE(UiFindCursor(mod), nullptr);
  EXPECT_EQ(UiFindCursor(mod)->hotX, 15);  // the mod cursor, from its resource
  HeadlessQueueMouse({kRelease});          // up there, over whatever window lies above the keyboard
  HeadlessPump();
  EXPECT_EQ(Heard(), Cat({NoteOn(64, 64), Controllers(0, 127, 0), NoteOffAndRest(64)}));
  EXPECT_EQ(GetCapture(), 0);
  // Regression: the mod cursor stayed on after a release over another window.
  EXPECT_EQ(HeadlessCursor(), kArrowCursor);
}

TEST_F(KeyboardTest, NoNoteIsLeftSoundingHoweverTheGestureEnds) {
  struct Case {
    const char* name;
    void (*end)();
  } cases[] = {
      {"the desktop takes the capture", [] { HeadlessLoseCapture(); }},
      {"the window is hidden by the toggle", [] { Toggle(); }},
      {"the close box", [] { HeadlessClose(KeyboardWindow); }},
      {"the window is destroyed", [] { DestroyKeyboardWindow(); }},
      {"the shell stops the note before the port closes", [] { KeyboardStopNote(); }},
  };
  for (const Case& c : cases) {
    DestroyKeyboardWindow();
    shown = false;
    Toggle();
    Press(320, 43, {Move(0, 30)});
    ASSERT_TRUE(NotePlaying) << c.name;
    c.end();
    HeadlessQueueMouse({Move(0, 30), kRelease});  // the hand goes on: nothing more may sound
    HeadlessPump();
    EXPECT_EQ(Heard(), Cat({NoteOn(64, 64), Controllers(20, 0, 0), NoteOffAndRest(64)})) << c.name;
    EXPECT_FALSE(NotePlaying) << c.name;
    // Nobody holds the mouse afterwards, and the arrow shows.
    EXPECT_EQ(GetCapture(), 0) << c.name;
    EXPECT_EQ(HeadlessCursor(), kArrowCursor) << c.name;
  }
}

TEST_F(KeyboardTest, AnotherPressEndsTheNoteBeforeItsOwn) {
  Press(320, 43);
  HeadlessMouse(KeyboardWindow, WM_LBUTTONDOWN, 6, 6, MK_LBUTTON);  // the release never came
  HeadlessMouse(KeyboardWindow, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);  // in the margin: ends, plays nothing
  EXPECT_EQ(Heard(), Cat({NoteOn(64, 64), NoteOffAndRest(64), NoteOn(21, 127), NoteOffAndRest(21)}));
  EXPECT_FALSE(NotePlaying);
}

TEST_F(KeyboardTest, MovesWithoutANoteSendNothingAndShowTheArrow) {
  HeadlessMouse(KeyboardWindow, WM_MOUSEMOVE, 320, 43);
  HeadlessMouse(KeyboardWindow, WM_LBUTTONUP, 320, 43);
  EXPECT_TRUE(Heard().empty());
  EXPECT_EQ(HeadlessCursor(), kArrowCursor);
}

TEST_F(KeyboardTest, TheKeysFollowTheWindowsSize) {
  struct Case {
    int width, height;
    int x, y;
    int note, velocity;
  } cases[] = {{640, 87, 320, 43, 64, 64}, {300, 60, 150, 33, 64, 56}, {1000, 200, 999, 6, 0, 0},
               {1000, 200, 993, 6, 108, 127}};
  for (const Case& c : cases) {
    ASSERT_EQ(HeadlessResizeWindow(KeyboardWindow, c.width, c.height), 0);
    Press(c.x, c.y, {kRelease});
    WireBytes expected = c.note ? Cat({NoteOn(c.note, c.velocity), NoteOffAndRest(c.note)}) : WireBytes{};
    EXPECT_EQ(Heard(), expected) << c.width << " x " << c.height;
  }
}

TEST_F(KeyboardTest, PaintingDrawsADoubleFrameWhiteKeyEdgesAndGreyBlackKeys) {
  std::vector<DrawOp> ops = HeadlessPaint(KeyboardWindow);
  std::vector<DrawOp> frames, blacks, edges;
  for (const DrawOp& op : ops) {
    if (op.kind == DrawOp::Rectangle && op.brush.color == Rgb(255, 255, 255)) frames.push_back(op);
    if (op.kind == DrawOp::Rectangle && op.brush.color == Rgb(128, 128, 128)) blacks.push_back(op);
    if (op.kind == DrawOp::Line) edges.push_back(op);
  }
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ((std::array{frames[0].x0, frames[0].y0, frames[0].x1, frames[0].y1}), (std::array{4, 4, 637, 84}));
  EXPECT_EQ((std::array{frames[1].x0, frames[1].y0, frames[1].x1, frames[1].y1}), (std::array{5, 5, 636, 83}));
  ASSERT_EQ(blacks.size(), 36u);
  ASSERT_EQ(edges.size(), 52u);
  // A0 is white: its left edge on the inner frame; A#0 black, from A0's right edge to B0's left.
  EXPECT_EQ((std::array{edges[0].x0, edges[0].y0, edges[0].x1, edges[0].y1}), (std::array{5, 6, 5, 82}));
  EXPECT_EQ((std::array{blacks[0].x0, blacks[0].y0, blacks[0].x1, blacks[0].y1}), (std::array{13, 5, 21, 83}));
  EXPECT_EQ(blacks[0].pen.color, Rgb(0, 0, 0));
  EXPECT_EQ(edges.back().x0, KeyRightEdge(KeyAreaFor({0, 0, 640, 87}), 107));  // C8, the last key
}

TEST_F(KeyboardTest, ThePlaceAndSizeAreKeptButNotWhileMinimised) {
  ASSERT_EQ(HeadlessMoveWindow(KeyboardWindow, 50, 60), 0);
  ASSERT_EQ(HeadlessResizeWindow(KeyboardWindow, 300, 70), 0);
  EXPECT_EQ(place, (std::array<std::int16_t, 4>{50, 60, 300, 70}));
  HeadlessMinimize(KeyboardWindow, true);
  EXPECT_EQ(place, (std::array<std::int16_t, 4>{50, 60, 300, 70}));
  HeadlessMinimize(KeyboardWindow, false);
  Toggle();  // hidden and shown again: the same window, where it was
  Toggle();
  Rect r = GetWindowRect(KeyboardWindow);
  EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{50, 60, 350, 130}));
}

TEST_F(KeyboardTest, ANewWindowOpensAtTheKeptPlace) {
  struct Case {
    const char* name;
    std::array<std::int16_t, 4> kept;
    std::array<int, 4> frame;  // left, top, right, bottom on the 1024 x 768 screen
  } cases[] = {
      {"the defaults", {0, 393, 640, 87}, {0, 393, 640, 480}},
      {"moved and sized", {200, 100, 800, 120}, {200, 100, 1000, 220}},
      // A damaged settings file: a size the window cannot have becomes the smallest it can.
      {"no size", {10, 20, 0, 0}, {10, 20, 110, 60}},
      {"negative size", {10, 20, -300, -5}, {10, 20, 110, 60}},
      {"off every screen: centred", {3000, 3000, 640, 87}, {192, 340, 832, 427}},
  };
  for (const Case& c : cases) {
    DestroyKeyboardWindow();
    shown = false;
    place = c.kept;
    Toggle();
    Rect r = GetWindowRect(KeyboardWindow);
    EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), c.frame) << c.name;
    EXPECT_EQ(GetWindowText(KeyboardWindow), "MIDI Keyboard");
  }
}

TEST_F(KeyboardTest, TheCloseBoxHidesThroughTheToggleAndTheSmallestSizeIsAsked) {
  int before = toggles;
  ASSERT_EQ(HeadlessClose(KeyboardWindow), 0);
  EXPECT_EQ(toggles, before + 1);
  EXPECT_FALSE(IsWindowVisible(KeyboardWindow));
  EXPECT_TRUE(IsWindow(KeyboardWindow)) << "hidden, not destroyed";
  MinMaxInfo info{0, 0};
  SendMessage(KeyboardWindow, WM_GETMINMAXINFO, reinterpret_cast<uintptr_t>(&info), 0);
  EXPECT_EQ(info.minWidth, 100);
  EXPECT_EQ(info.minHeight, 40);
}

}  // namespace
