// The headless backend driven end to end through a small dialog, as a test-writing user would:
// modal runs, notifications, lists, messages, timers, painting, menus, keys and file dialogs.
#include "tests/platform/headless_fixture.h"

namespace {

// Each test opens a dialog, plays the user through the Headless calls or the program through the
// platform calls, and compares g_log, control state or return values with what is expected. Modal
// tests queue a script with HeadlessOnDialog before RunModalDialog, which runs it and returns the
// value given to EndDialog. Modeless tests create the window and act on it directly. Posted
// messages and timers wait in the queue until a test pumps, delivers, advances the time or runs a
// loop. Clearing g_log after the setup keeps the opening events out of the comparison.
TEST_F(Headless, TypeThenOkEndsWithZeroAndSeesOnlyUserChanges) {
  std::string typed;
  // Dialog names match without regard to case: "sample" finds "Sample". Without a match the script
  // would not run and typed would stay empty.
  HeadlessOnDialog("sample", [&](Window w) {
    EXPECT_EQ(GetControlText(w, 101), "preset");
    EXPECT_EQ(HeadlessType(w, 101, "Piano"), 0);
    typed = GetControlText(w, 101);
    EXPECT_EQ(HeadlessPress(w, IDOK), 0);
  });
  EXPECT_EQ(RunModalDialog(kSample, 0, SampleProc), 0);
  EXPECT_EQ(typed, "Piano");
  // The field reports one change for the whole word, not one per letter, and loses the focus
  // before OK reports its click. The fills made during initialisation leave no entry.
  std::vector<std::string> want = {"init", Note(101, EN_SETFOCUS), Note(101, EN_CHANGE), Note(101, EN_KILLFOCUS),
                                   Note(IDOK, BN_CLICKED)};
  EXPECT_EQ(g_log, want);
}

TEST_F(Headless, CancelAndEscapeAndCloseReturnOne) {
  // Scripts are used up in the order queued, one per run, so the four runs below take Cancel,
  // Escape, close and Enter in turn.
  HeadlessOnDialog("Sample", [](Window w) { HeadlessPress(w, IDCANCEL); });
  HeadlessOnDialog("Sample", [](Window w) { HeadlessKey(w, false); });
  HeadlessOnDialog("Sample", [](Window w) { HeadlessClose(w); });
  HeadlessOnDialog("Sample", [](Window w) { HeadlessKey(w, true); });  // Enter = default button OK
  EXPECT_EQ(RunModalDialog(kSample, 0, SampleProc), 1);
  EXPECT_EQ(RunModalDialog(kSample, 0, SampleProc), 1);
  EXPECT_EQ(RunModalDialog(kSample, 0, SampleProc), 1);
  EXPECT_EQ(RunModalDialog(kSample, 0, SampleProc), 0);
}

TEST_F(Headless, ScriptThatNeverEndsTheDialogReturnsOne) {
  bool ran = false;
  HeadlessOnDialog("Sample", [&](Window w) { ran = HeadlessType(w, 101, "x") == 0; });
  EXPECT_EQ(RunModalDialog(kSample, 0, SampleProc), 1);
  // A run without a script returns 1 as well, so only this flag shows that the script ran.
  EXPECT_TRUE(ran);
  EXPECT_EQ(RunModalDialog(kSample, 0, SampleProc), 1);  // no script at all
  EXPECT_EQ(HeadlessDialogsOpened(), (std::vector<std::string>{"Sample", "Sample"}));
  EXPECT_EQ(HeadlessFindDialog("Sample"), 0);  // destroyed when it returned
}

TEST_F(Headless, NestedModalReturnsThroughTheOuterOneAndBlocksIt) {
  Window outer = 0;
  int blocked = 0;
  HeadlessOnDialog("Sample", [&](Window w) {
    outer = w;
    // Does not return until the inner dialog has ended, because SampleProc runs kInner inside the
    // command handler. The 7 from the inner script then goes through the outer EndDialog to the
    // first caller.
    HeadlessPress(w, 109);
  });
  HeadlessOnDialog("Inner", [&](Window w) {
    blocked = HeadlessPress(outer, IDOK);  // the outer dialog is under a modal one
    EXPECT_NE(HeadlessFindDialog("Sample"), 0);
    EndDialog(w, 7);
  });
  EXPECT_EQ(RunModalDialog(kSample, 0, SampleProc), 7);
  EXPECT_EQ(blocked, -1);
}

TEST_F(Headless, ProgramChangesSendNoNotification) {
  Window w = CreateModelessDialog(kSample, 0, SampleProc);
  g_log.clear();
  SetControlText(w, 101, "a");
  CheckButton(w, 103, 1);
  ListAddString(w, 106, "b");
  ListSetSelection(w, 106, 0);
  ListSetSelection(w, 107, -1);
  CheckRadioButton(w, 104, 108, 105);
  EXPECT_TRUE(g_log.empty());
  ShowWindow(w, true);
  // The sorted list holds "b" and then "x", which was added at initialisation. Row 1 therefore
  // moves the selection away from row 0, and this time the user did it, so a notification is due.
  EXPECT_EQ(HeadlessPick(w, 106, 1), 0);
  EXPECT_EQ(HeadlessPress(w, 103), 0);
  EXPECT_EQ(IsButtonChecked(w, 103), 0);  // the click toggled it back
  EXPECT_EQ(g_log.back(), Note(103, BN_CLICKED));
  // The two entries must be neighbours: the list's change, then the click, with nothing logged
  // between them.
  EXPECT_EQ(g_log[g_log.size() - 2], Note(106, LBN_SELCHANGE));
  DestroyWindow(w);
}

TEST_F(Headless, RadioButtonsAreExclusiveWithinTheirGroupOnly) {
  Window w = CreateModelessDialog(kSample, 0, SampleProc);
  ShowWindow(w, true);
  // 108 is alone in its group, so the presses on 104 and 105 must leave it checked, while pressing
  // 105 clears 104.
  CheckButton(w, 108, 1);
  HeadlessPress(w, 104);
  HeadlessPress(w, 105);
  EXPECT_EQ(IsButtonChecked(w, 104), 0);
  EXPECT_EQ(IsButtonChecked(w, 105), 1);
  EXPECT_EQ(IsButtonChecked(w, 108), 1);  // another group
  DestroyWindow(w);
}

TEST_F(Headless, SortedListsIgnoreCaseAndKeepTheSelectionOnItsRow) {
  Window w = CreateModelessDialog(kSample, 0, SampleProc);
  // Removes the "x" that SampleProc adds at initialisation, which would otherwise be a fifth row.
  ListReset(w, 106);
  for (const char* s : {"beta", "Alpha", "gamma", "alpha"}) ListAddString(w, 106, s);
  std::vector<std::string> rows;
  for (int i = 0; i < ListCount(w, 106); ++i) rows.push_back(ListGetText(w, 106, i));
  // "Alpha" and "alpha" compare as equal, and the one added first comes first.
  EXPECT_EQ(rows, (std::vector<std::string>{"Alpha", "alpha", "beta", "gamma"}));
  ListSetSelection(w, 106, 2);
  // The new string sorts to row 0 and pushes "beta" from row 2 to row 3, so the selected index has
  // to move with it.
  ListAddString(w, 106, "aardvark");
  EXPECT_EQ(ListGetText(w, 106, ListGetSelection(w, 106)), "beta");
  // Returns the number of rows left, 5 - 1 = 4. Row 3 was the selected one, so its removal leaves
  // no selection instead of passing it to a neighbour.
  EXPECT_EQ(ListDeleteString(w, 106, 3), 4);
  EXPECT_EQ(ListGetSelection(w, 106), -1);
  EXPECT_EQ(ListDeleteString(w, 106, 9), -1);
  // A simple combo's edit field shows the picked row.
  ListAddString(w, 107, "Strings");
  ListSetSelection(w, 107, 0);
  EXPECT_EQ(GetControlText(w, 107), "Strings");
  DestroyWindow(w);
}

TEST_F(Headless, PostedMessagesArriveInOrderAfterTheCurrentOne) {
  Window w = CreateModelessDialog(kSample, 0, SampleProc);
  g_log.clear();
  PostMessage(w, WM_USER, 0, 0);  // posts WM_USER+2 while handled
  PostMessage(w, WM_USER + 1, 1, 0);
  PostMessage(w, WM_USER + 1, 2, 0);
  EXPECT_TRUE(g_log.empty());
  // Three messages were posted here and the fourth by SampleProc while it handled the first. That
  // one queues behind the two already waiting, and the same pump still delivers it.
  EXPECT_EQ(HeadlessPump(), 4);
  EXPECT_EQ(g_log, (std::vector<std::string>{"user 0 0", "user 1 1", "user 1 2", "user 2 9"}));
  PostMessage(w, WM_USER + 1, 3, 0);
  DestroyWindow(w);
  EXPECT_EQ(HeadlessPump(), 0);  // a destroyed window's messages are gone
}

TEST_F(Headless, WaitingCodeTakesOnlyItsRangeOfMessagesFromAnotherThread) {
  Window w = CreateModelessDialog(kSample, 0, SampleProc);
  g_log.clear();
  PostMessage(w, WM_USER + 1, 1, 0);
  // The waiting WM_USER + 1 lies outside the range, so it does not count, and a timeout of 0 gives
  // up at once.
  EXPECT_FALSE(WaitForPostedMessage(WM_USER + 2, WM_USER + 2, 0));
  // The thread only queues the message. SampleProc runs later on the test's own thread, so g_log
  // needs no lock.
  std::thread poster([w] { PostMessage(w, WM_USER + 2, 7, 0); });
  EXPECT_TRUE(WaitForPostedMessage(WM_USER + 2, WM_USER + 2, 10000));
  poster.join();
  // The wait above only reported that a message had come; this call hands it to SampleProc and
  // returns how many were delivered.
  EXPECT_EQ(DeliverPostedMessagesInRange(WM_USER + 2, WM_USER + 2), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"user 2 7"}));
  EXPECT_EQ(HeadlessPump(), 1);  // the other message waited its turn
  EXPECT_EQ(g_log.back(), "user 1 1");
  DestroyWindow(w);
}

TEST_F(Headless, TimersFireOncePerPeriodAndStopWhenKilled) {
  Window w = CreateModelessDialog(kSample, 0, SampleProc);
  g_log.clear();
  SetTimer(w, 5, 100);
  // With a period of 100 the timer is due at 100, 200 and 300; the remaining 50 are too short for
  // a fourth.
  HeadlessAdvanceTime(350);
  EXPECT_EQ(g_log, (std::vector<std::string>{"timer 5", "timer 5", "timer 5"}));
  KillTimer(w, 5);
  HeadlessAdvanceTime(1000);
  EXPECT_EQ(g_log.size(), 3u);
  DestroyWindow(w);
}

TEST_F(Headless, MessageLoopRunsUntilItsFlagClears) {
  // Static so that the lambda can use it without a capture; a lambda with captures does not
  // convert to a plain procedure pointer.
  static bool running;
  static Window win;
  running = true;
  win = CreateModelessDialog(kSample, 0, [](Window w, unsigned msg, uintptr_t wp, intptr_t lp) -> int {
    if (msg == WM_TIMER) running = false;
    return SampleProc(w, msg, wp, lp);
  });
  PostMessage(win, WM_USER + 1, 4, 0);
  SetTimer(win, 1, 5000);
  g_log.clear();
  RunMessageLoop(running);
  EXPECT_FALSE(running);
  // The flag is cleared before SampleProc logs the timer, so the entry still appears, and the loop
  // stops after that one firing.
  EXPECT_EQ(g_log, (std::vector<std::string>{"user 1 4", "timer 1"}));
}

TEST_F(Headless, FileDialogsAnswerFromTheQueue) {
  const FileFilter filters[] = {{"Quavelle Files (*.5RW)", "*.5RW"}};
  FileDialogSpec save = {"Quavelle - Save file as", filters, 1, "5RW", true};
  FileDialogSpec open = {"Quavelle - Open File", filters, 1, "5RW", false};
  std::string path = "old";
  // The answers are taken in order by the calls below: two names, one cancel, and nothing left for
  // the fourth call.
  HeadlessAnswerFile("/tmp/lib");
  HeadlessAnswerFile("/tmp/x.dir/lib.5rw");
  HeadlessCancelFile();
  EXPECT_EQ(ChooseFile(0, save, path), 0);
  EXPECT_EQ(path, "/tmp/lib.5RW");  // the default extension goes onto a bare name
  EXPECT_EQ(ChooseFile(0, save, path), 0);
  // A name that has an extension keeps it, whatever its case, so "lib.5rw" gets no second one.
  EXPECT_EQ(path, "/tmp/x.dir/lib.5rw");
  EXPECT_EQ(ChooseFile(0, open, path), 1);
  // Cancelling empties path; a caller that still needs the earlier name must keep its own copy.
  EXPECT_EQ(path, "");
  EXPECT_EQ(ChooseFile(0, open, path), 1);  // nothing queued: cancelled
  EXPECT_EQ(HeadlessFileDialogTitles().size(), 4u);
  EXPECT_EQ(HeadlessFileDialogTitles()[0], "Quavelle - Save file as");
}

TEST_F(Headless, DisabledAndHiddenControlsRefuseTheUser) {
  Window w = CreateModelessDialog(kSample, 0, SampleProc);
  ShowWindow(w, true);
  EnableControl(w, 103, false);
  ShowControl(w, 101, false);
  EXPECT_EQ(HeadlessPress(w, 103), -1);
  EXPECT_EQ(HeadlessType(w, 101, "x"), -1);
  EXPECT_EQ(HeadlessPress(w, 999), -1);
  LimitControlText(w, 107, 3);
  // Text over the limit is cut, not refused, so typing still reports success.
  EXPECT_EQ(HeadlessType(w, 107, "Strings"), 0);
  EXPECT_EQ(GetControlText(w, 107), "Str");
  DestroyWindow(w);
}

TEST_F(Headless, PositionsOffTheScreenAreCentred) {
  Window w = CreateModelessDialog(kSample, 0, SampleProc);
  ShowWindow(w, true);
  Rect r = GetWindowRect(w);
  int width = r.right - r.left;
  EXPECT_EQ(SetWindowPos(w, 100, 50), 0);
  EXPECT_EQ(GetWindowRect(w).left, 100);
  EXPECT_EQ(SetWindowPos(w, -30, 50), 1);
  // The headless screen is 1024 wide: a window 300 wide would land at (1024 - 300) / 2 = 362. The
  // return value 1 above tells the caller that its position was not used.
  EXPECT_EQ(GetWindowRect(w).left, (1024 - width) / 2);
  HeadlessMinimize(w, true);
  EXPECT_TRUE(IsMinimized(w));
  DestroyWindow(w);
}

// A custom window: painting records its steps, capture routes the mouse to it.
intptr_t GraphProc(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_PAINT) {
    Canvas c = BeginPaint(w);
    SelectPen(c, {Rgb(0, 0, 255), PenStyle::Solid});
    MoveTo(c, 1, 2);
    LineTo(c, 30, 4);
    DrawRectangle(c, 5, 5, 10, 10);
    EndPaint(w, c);
    return 1;
  }
  if (msg == WM_LBUTTONDOWN) SetCapture(w);
  // The range covers three messages, 512 to 514: move, left button down and left button up.
  if (msg >= WM_MOUSEMOVE && msg <= WM_LBUTTONUP)
    g_log.push_back("mouse " + std::to_string(msg) + " " + std::to_string(PointX(lp)) + "," + std::to_string(PointY(lp)));
  if (msg == WM_LBUTTONUP) ReleaseCapture();
  return DefWindowProc(w, msg, wp, lp);
}

TEST_F(Headless, CustomWindowPaintsAndCapturesTheMouse) {
  Window dlg = CreateModelessDialog(kSample, 0, SampleProc);
  ShowWindow(dlg, true);
  Window g = CreateCustomWindow({"Envelope", "", kWinChild | kWinVisible | kWinBorder, 10, 10, 50, 40, dlg, 0, GraphProc,
                                 {Rgb(255, 255, 255), nullptr}});
  // The border takes one pixel on each side: 50 - 2 = 48.
  EXPECT_EQ(GetClientRect(g).right, 48);
  std::vector<DrawOp> ops = HeadlessPaint(g);
  // Choosing the pen and MoveTo record no step of their own; they show up in the colour and
  // starting point of the line.
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].kind, DrawOp::Fill);  // the background first
  EXPECT_EQ(ops[1].kind, DrawOp::Line);
  EXPECT_EQ(ops[1].pen.color, Rgb(0, 0, 255));
  // Checks both coordinates at once: 1 * 100 + 2 = 102.
  EXPECT_EQ(ops[1].x0 * 100 + ops[1].y0, 102);
  EXPECT_EQ(ops[2].kind, DrawOp::Rectangle);
  g_log.clear();
  HeadlessMouse(g, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
  HeadlessMouse(dlg, WM_MOUSEMOVE, 0, 0);  // outside the graph, still captured by it
  HeadlessMouse(dlg, WM_LBUTTONUP, 0, 0);
  // The dialog's point 0,0 is -11,-11 for the graph, which sits at 10,10 and has a border of 1.
  // Captured positions are thus relative to the capturing window and may be negative.
  EXPECT_EQ(g_log, (std::vector<std::string>{"mouse 513 3,3", "mouse 512 -11,-11", "mouse 514 -11,-11"}));
  EXPECT_EQ(GetCapture(), 0);
  DestroyWindow(dlg);
  EXPECT_FALSE(IsWindow(g));
}

const MenuItem kFileRows[] = {{103, "&New", 0, nullptr, 0}, {0, nullptr, kMenuSeparator, nullptr, 0},
                               {102, "E&xit", kMenuGrayed, nullptr, 0}};
const MenuItem kBar[] = {{0, "&File", 0, kFileRows, 3}};
const MenuTemplate kMenu = {"Main", kBar, 1};
const DialogTemplate kWithMenu = {"Menued", "Menued", 0, 0, 160, 110, kDlgCaption, nullptr, 0, &kMenu, kSampleControls, 12};

int ColoringProc(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_CTLCOLOR) {
    // The message carries a pointer to the colour record, which the handler fills in place.
    // Returning 1 says that it did; 0 leaves the control uncoloured.
    auto* c = reinterpret_cast<ControlColor*>(wp);
    if (c->kind != ControlKind::Edit) return 0;
    c->background = Rgb(0, 255, 255);
    return 1;
  }
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
    g_log.push_back("press " + std::to_string(GetControlId(ControlFromPoint(w, PointX(lp), PointY(lp)))) + " " +
                    std::to_string(wp));
  }
  return SampleProc(w, msg, wp, lp);
}

TEST_F(Headless, MenusChecksGreyingAndChoices) {
  Window w = CreateModelessDialog(kWithMenu, 0, SampleProc);
  ShowWindow(w, true);
  g_log.clear();
  EXPECT_EQ(HeadlessChooseMenu(w, 102), -1);  // greyed
  EnableMenuItem(w, 102, true);
  CheckMenuItem(w, 103, true);
  EXPECT_TRUE(IsMenuItemChecked(w, 103));
  EXPECT_EQ(HeadlessChooseMenu(w, 102), 0);
  EXPECT_EQ(HeadlessChooseMenu(w, 999), -1);
  // Refused choices, the greyed 102 and the unknown 999, send nothing. Only the choice made after
  // enabling 102 arrives, with code 0.
  EXPECT_EQ(g_log, (std::vector<std::string>{"cmd 102 0"}));
  DestroyWindow(w);
}

TEST_F(Headless, ControlsAreColouredAndPressesFindTheControlUnderThem) {
  Window w = CreateModelessDialog(kSample, 0, ColoringProc);
  ShowWindow(w, true);
  ControlColor c{};
  ASSERT_TRUE(HeadlessControlColor(w, 101, c));
  EXPECT_EQ(c.background, Rgb(0, 255, 255));
  EXPECT_FALSE(HeadlessControlColor(w, 103, c));
  g_log.clear();
  // Corners in dialog units, worked out from the template: 8 + 30 = 38 and 40 + 10 = 50. They must
  // follow any change to the layout of kSampleControls.
  Rect one = MapDialogRect(w, {8, 40, 38, 50});   // radio 104 inside group box 110
  Rect box = MapDialogRect(w, {4, 32, 84, 62});
  HeadlessMouse(w, WM_LBUTTONDOWN, one.left + 1, one.top + 1, MK_LBUTTON);
  HeadlessMouse(w, WM_RBUTTONDOWN, box.right - 2, box.top + 1, MK_RBUTTON);
  HeadlessMouse(w, WM_LBUTTONDOWN, 1, 1000, MK_LBUTTON);
  // The first point lies in both the radio button and the group box, and the button wins. The
  // second hits the box where no button lies, and the third is below the dialog, which gives -1.
  // The last number is the mouse button's flag.
  EXPECT_EQ(g_log, (std::vector<std::string>{"press 104 1", "press 110 2", "press -1 1"}));
  DestroyWindow(w);
}

TEST_F(Headless, AFilteredLoopHoldsOtherWindowsMessagesBack) {
  static bool running;
  static Window a, b;
  running = true;
  a = CreateModelessDialog(kSample, 0, SampleProc);
  b = CreateModelessDialog(kSample, 0, [](Window w, unsigned msg, uintptr_t wp, intptr_t lp) -> int {
    if (msg == WM_USER + 1) running = false;
    return SampleProc(w, msg, wp, lp);
  });
  g_log.clear();
  PostMessage(a, WM_USER + 2, 1, 0);
  PostMessage(b, WM_USER + 1, 2, 0);
  // Only messages for b are handled, so the one for a stays queued although it was posted first.
  RunMessageLoop(running, b);
  EXPECT_EQ(g_log, (std::vector<std::string>{"user 1 2"}));
  HeadlessPump();
  EXPECT_EQ(g_log.back(), "user 2 1");
}

TEST_F(Headless, CursorShapesComeBackToTheArrowOverWindowsThatDoNotSetOne) {
  const uint8_t andMask[4] = {0xF0, 0x0F, 0xF0, 0x0F}, xorMask[4] = {0x00, 0xFF, 0x00, 0xFF};
  Cursor mod = CreateMonoCursor(16, 2, 1, 1, andMask, xorMask);
  // SetCursor returns the shape that was in use before, here the arrow and on the next call mod.
  EXPECT_EQ(SetCursor(mod), kArrowCursor);
  EXPECT_EQ(SetCursor(kNoCursor), mod);
  Window dlg = CreateModelessDialog(kSample, 0, SampleProc);
  ShowWindow(dlg, true);
  Window g = CreateCustomWindow({"Keys", "", kWinChild | kWinVisible, 0, 0, 50, 40, dlg, 0, GraphProc, kNullBrush});
  // GraphProc sets no cursor and passes the move on to DefWindowProc, so the hidden cursor has to
  // give way to the arrow.
  HeadlessMouse(g, WM_MOUSEMOVE, 5, 5);
  EXPECT_EQ(HeadlessCursor(), kArrowCursor);
  int x, y;
  GetCursorPos(x, y);
  SetCursorPos(300, 230);
  GetCursorPos(x, y);
  EXPECT_EQ(x * 1000 + y, 300230);
  DestroyWindow(dlg);
}


// ---- Keyboard navigation, shortcuts, file dialogs, paths and icons ----------------------------------

struct NavCase {
  const char* name;
  int checked;                 // radio button checked before the keys
  int start;                   // control focused first
  std::vector<NavKey> keys;
  int focus;                   // control focused after them
  std::vector<int> checks;     // radio buttons checked after them
};

TEST_F(Headless, NavigationKeysMoveAsDialogsDo) {
  // Button 105 is hidden, so the arrows go round 101 to 104 only: from 103, four steps visit 104,
  // 101, 102 and 103 again. Tab enters the group at its checked button, or at 101 when no visible
  // one is checked.
  const NavCase cases[] = {
      {"tab enters the group at the checked button", 103, IDCANCEL, {NavKey::Tab}, 103, {103}},
      {"shift-tab enters it from behind the same way", 104, 107, {NavKey::ShiftTab}, 104, {104}},
      {"the group is one tab stop", 103, 103, {NavKey::Tab}, 107, {103}},
      {"and one stop backwards too", 103, 103, {NavKey::ShiftTab}, IDCANCEL, {103}},
      {"no button checked: the tab stop itself", 0, IDCANCEL, {NavKey::Tab}, 101, {}},
      {"only the hidden button checked: the tab stop", 105, IDCANCEL, {NavKey::Tab}, 101, {105}},
      {"down checks the next button", 101, 101, {NavKey::Next}, 102, {102}},
      {"the arrows skip the hidden button and wrap", 104, 104, {NavKey::Next}, 101, {101}},
      {"up wraps backwards", 101, 101, {NavKey::Previous}, 104, {104}},
      {"arrows stay in the group", 103, 103, {NavKey::Next, NavKey::Next, NavKey::Next, NavKey::Next}, 103, {103}},
      {"arrows walk push buttons without pressing them", 101, IDOK, {NavKey::Next}, IDCANCEL, {101}},
  };
  for (const NavCase& c : cases) {
    Window w = CreateModelessDialog(kPortDialog, 0, SampleProc);
    ShowWindow(w, true);
    if (c.checked) CheckButton(w, c.checked, 1);
    SetFocusControl(w, c.start);
    g_log.clear();
    for (NavKey k : c.keys) EXPECT_EQ(HeadlessNavigate(w, k), 0) << c.name;
    EXPECT_EQ(GetFocusControl(w), c.focus) << c.name;
    std::vector<int> checks;
    for (int id = 101; id <= 105; ++id)
      if (IsButtonChecked(w, id)) checks.push_back(id);
    EXPECT_EQ(checks, c.checks) << c.name;
    // Arrows may move the focus onto a push button, but that must not count as a click on OK.
    for (const std::string& e : g_log) EXPECT_NE(e, Note(IDOK, BN_CLICKED)) << c.name;
    DestroyWindow(w);
  }
}

TEST_F(Headless, ArrowsStayWithEditFieldsAndReachingARadioButtonClicksIt) {
  Window w = CreateModelessDialog(kPortDialog, 0, SampleProc);
  ShowWindow(w, true);
  SetFocusControl(w, 107);
  EXPECT_EQ(HeadlessNavigate(w, NavKey::Next), -1);  // the edit field keeps its arrows
  EXPECT_EQ(GetFocusControl(w), 107);
  SetFocusControl(w, 102);
  g_log.clear();
  HeadlessNavigate(w, NavKey::Next);
  // Moving with an arrow sends the same click notification as a press, so the program needs no
  // separate handling for keys.
  EXPECT_EQ(g_log, (std::vector<std::string>{Note(103, BN_CLICKED)}));
  DestroyWindow(w);
}

// The last field is the shortcut, which is also what HeadlessShortcut looks up; rows that leave it
// out have none.
const MenuItem kShortcutRows[] = {{104, "&Open...", 0, nullptr, 0, "Ctrl+O"},
                                  {105, "&Save", kMenuGrayed, nullptr, 0, "Ctrl+S"},
                                  {197, "&View manual", 0, nullptr, 0, "F1"}};
const MenuItem kShortcutBar[] = {{0, "&File", 0, kShortcutRows, 3}};
const MenuTemplate kShortcutMenu = {"Main", kShortcutBar, 1};
const DialogTemplate kWithShortcuts = {"Keys", "Keys", 0, 0, 160, 110, kDlgCaption, nullptr, 0, &kShortcutMenu,
                                       kSampleControls, 12};

TEST_F(Headless, ShortcutsChooseTheirCommandUnlessGreyed) {
  Window w = CreateModelessDialog(kWithShortcuts, 0, SampleProc);
  ShowWindow(w, true);
  g_log.clear();
  // The case of the key names does not matter: "ctrl+o" finds "Ctrl+O".
  EXPECT_EQ(HeadlessShortcut(w, "ctrl+o"), 0);
  EXPECT_EQ(HeadlessShortcut(w, "F1"), 0);
  EXPECT_EQ(HeadlessShortcut(w, "Ctrl+S"), -1);  // greyed
  EXPECT_EQ(HeadlessShortcut(w, "Ctrl+X"), -1);  // nobody's
  EXPECT_EQ(g_log, (std::vector<std::string>{"cmd 104 0", "cmd 197 0"}));
  EnableMenuItem(w, 105, true);
  // Greying is looked at when the keys are pressed, so enabling the row is enough to make its
  // shortcut work.
  EXPECT_EQ(HeadlessShortcut(w, "Ctrl+S"), 0);
  DestroyWindow(w);
}

TEST_F(Headless, FileDialogsOpenInTheFolderGivenAndAddTheirExtension) {
  const FileFilter filters[] = {{"Quavelle Files (*.5RW)", "*.5RW"}};
  FileDialogSpec save = {"Quavelle - Save file as", filters, 1, "5RW", true, "/home/me/Sounds"};
  FileDialogSpec open = {"Quavelle - Open File", filters, 1, "5RW", false};
  std::string path;
  // Both dialogs get the same answer, so the difference in the resulting path comes from the save
  // flag alone.
  HeadlessAnswerFile("/home/me/Sounds/mylib");
  HeadlessAnswerFile("/home/me/Sounds/mylib");
  EXPECT_EQ(ChooseFile(0, save, path), 0);
  EXPECT_EQ(path, "/home/me/Sounds/mylib.5RW");
  EXPECT_EQ(ChooseFile(0, open, path), 0);
  EXPECT_EQ(path, "/home/me/Sounds/mylib");  // an open dialog takes the name as it is
  EXPECT_EQ(HeadlessFileDialogFolders(), (std::vector<std::string>{"/home/me/Sounds", ""}));
}

struct PathCase {
  const char* path;  // bytes as the file system keeps them (UTF-8)
  const char* text;  // as the program shows them (Windows-1252)
};
// A character without a byte of its own becomes one question mark however long its UTF-8 form is:
// the four bytes beyond 16 bits give a single "?". When adding names, note that a hex escape also
// swallows any hex digits that follow it.
const PathCase kPathCases[] = {
    {"/home/me/Kl\xC3\xA4nge.5RW", "/home/me/Kl\xE4nge.5RW"},
    {"/tmp/\xE2\x82\xAC-Presets.5RW", "/tmp/\x80-Presets.5RW"},  // the euro sign has a byte of its own
    {"/tmp/\xE6\x97\xA5\xE6\x9C\xAC.5RW", "/tmp/??.5RW"},           // Japanese: no byte for it
    {"/tmp/\xF0\x9F\x8E\xB9.5RW", "/tmp/?.5RW"},                    // beyond 16 bits
    {"/tmp/x\xFFy.5RW", "/tmp/x?y.5RW"},                           // not UTF-8 at all
    {"/tmp/plain.5RW", "/tmp/plain.5RW"},
};

TEST_F(Headless, PathsShowAsTheProgramsTextWithQuestionMarksForTheRest) {
  for (const PathCase& c : kPathCases) EXPECT_EQ(PathToDisplayText(c.path), c.text) << c.path;
  EXPECT_EQ(PathToDisplayText("a\xC3"), "a?");          // cut short
  // Bytes that are not valid UTF-8 are replaced one by one, so two bytes give two marks and the
  // three of the surrogate give three.
  EXPECT_EQ(PathToDisplayText("\xC0\xAF"), "??");       // an overlong '/'
  EXPECT_EQ(PathToDisplayText("\xED\xA0\x80"), "???");  // a surrogate
}

TEST_F(Headless, WindowsShowTheProgramsIconUnlessTheyHaveTheirOwn) {
  const uint32_t pixels[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
  RegisterIcon("Prog", 2, 2, pixels);
  RegisterIcon("Other", 2, 2, pixels);
  Window a = CreateModelessDialog(kSample, 0, SampleProc);
  Window b = CreateModelessDialog(kSample, 0, SampleProc);
  EXPECT_EQ(HeadlessWindowIcon(a), "");
  // Set after both windows were created, yet a shows it: the icon is looked up when asked for, not
  // copied at creation.
  SetProgramIcon("Prog");
  SetWindowIcon(b, "Other");
  EXPECT_EQ(HeadlessWindowIcon(a), "Prog");
  EXPECT_EQ(HeadlessWindowIcon(GetControl(a, 101)), "Prog");  // a control shows its window's
  EXPECT_EQ(HeadlessWindowIcon(b), "Other");
  // The program icon is shared by all windows, so it is taken back before the test ends.
  SetProgramIcon(nullptr);
  DestroyWindow(a);
  DestroyWindow(b);
}

}  // namespace
