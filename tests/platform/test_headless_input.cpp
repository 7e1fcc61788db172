// The headless backend with the user's focus, keys and mouse: default buttons, the ways out of an
// edit field, the wait cursor, list lookups and fills, long commands, drags and the mouse capture.
#include "tests/platform/headless_fixture.h"

namespace {

class HeadlessInput : public Headless {};

// ---- Default buttons, the focus's ways out, the wait cursor, lists, long commands -----------------

TEST_F(HeadlessInput, EnterPressesTheDefaultButtonTheProgramChose) {
  Window w = CreateModelessDialog(kListenDialog, 0, SampleProc);
  ShowWindow(w, true);
  EXPECT_EQ(GetDefaultButton(w), IDOK);  // the template's
  HeadlessType(w, 235, "12");
  SetDefaultButton(w, 245);
  EXPECT_EQ(GetDefaultButton(w), 245);
  g_log.clear();
  HeadlessKey(w, true);
  SetDefaultButton(w, IDOK);
  SetFocusControl(w, 235);
  HeadlessKey(w, true);
  SetDefaultButton(w, 245);
  HeadlessPress(w, IDOK);  // a click is the button's own
  HeadlessKey(w, true);    // the focus is on OK now: Enter presses it
  SetFocusControl(w, 235);
  EnableControl(w, 245, false);
  HeadlessKey(w, true);    // a greyed default button: nothing
  SetDefaultButton(w, 0);
  HeadlessKey(w, true);    // no default button: IDOK
  std::vector<std::string> cmds;
  for (const std::string& e : g_log)
    if (e.find(" 512") == std::string::npos && e.find(" 256") == std::string::npos) cmds.push_back(e);
  EXPECT_EQ(cmds, (std::vector<std::string>{Note(245, BN_CLICKED), Note(IDOK, BN_CLICKED), Note(IDOK, BN_CLICKED),
                                            Note(IDOK, BN_CLICKED), Note(IDOK, BN_CLICKED)}));
  DestroyWindow(w);
}

// The dialog procedure of the focus tests: logs the commands and the close, and ends on OK and
// Cancel; button 109 opens a message box, 110 a nested dialog, 111 a file dialog.
int FocusProc(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_CLOSE) g_log.push_back("close");
  if (msg == WM_COMMAND && wp == 109) ShowMessageBox(w, "Sure?", "Quavelle", MB_OK);
  if (msg == WM_COMMAND && wp == 110) RunModalDialog(kInner, w, SampleProc);
  if (msg == WM_COMMAND && wp == 111) {
    std::string path;
    ChooseFile(w, {"Quavelle - Open File", nullptr, 0, nullptr, false}, path);
  }
  if (msg == WM_COMMAND && (wp == 109 || wp == 110 || wp == 111)) {
    g_log.push_back(Note(static_cast<int>(wp), CommandCode(lp)));
    return 1;
  }
  return SampleProc(w, msg, wp, lp);
}

struct WayOut {
  const char* name;
  std::function<void(Window)> act;  // leaves field 101 somehow
  std::vector<std::string> after;   // what the dialog hears from the moment the field is left
};

TEST_F(HeadlessInput, AnEditFieldHearsOfEveryWayOutBeforeTheDialogHandlesIt) {
  const std::string kill = Note(101, EN_KILLFOCUS), set = Note(101, EN_SETFOCUS);
  const WayOut ways[] = {
      {"Enter", [](Window w) { HeadlessKey(w, true); }, {kill, Note(IDOK, BN_CLICKED)}},
      {"Escape", [](Window w) { HeadlessKey(w, false); }, {kill, Note(IDCANCEL, BN_CLICKED)}},
      {"close box", [](Window w) { HeadlessClose(w); }, {kill, "close", Note(IDCANCEL, BN_CLICKED)}},
      {"a button", [](Window w) { HeadlessPress(w, IDCANCEL); }, {kill, Note(IDCANCEL, BN_CLICKED)}},
      {"another control", [](Window w) { HeadlessFocus(w, 103); }, {kill}},
      {"a message box",
       [](Window w) { SendMessage(w, WM_COMMAND, 109, PackCommand(109, BN_CLICKED)); },
       {kill, set, Note(109, BN_CLICKED)}},
      {"a nested dialog",
       [](Window w) { SendMessage(w, WM_COMMAND, 110, PackCommand(110, BN_CLICKED)); },
       {kill, "init", set, Note(110, BN_CLICKED)}},
      {"a file dialog",
       [](Window w) { SendMessage(w, WM_COMMAND, 111, PackCommand(111, BN_CLICKED)); },
       {kill, set, Note(111, BN_CLICKED)}},
      {"the window hidden", [](Window w) { ShowWindow(w, false); }, {kill}},
  };
  MessageBoxScript boxes;
  for (const WayOut& way : ways) {
    std::vector<std::string> heard;
    HeadlessOnDialog("Sample", [&](Window w) {
      HeadlessType(w, 101, "typed");
      g_log.clear();
      way.act(w);
      heard = g_log;
      EndDialog(w, 1);
    });
    RunModalDialog(kSample, 0, FocusProc);
    EXPECT_EQ(heard, way.after) << way.name;
  }
}

TEST_F(HeadlessInput, TheFocusLeavesForAnotherWindowAndComesBack) {
  Window a = CreateModelessDialog(kSample, 0, SampleProc);
  Window b = CreateModelessDialog(kSample, 0, SampleProc);
  ShowWindow(b, true);
  ShowWindow(a, true);
  SetFocusControl(a, 101);
  g_log.clear();
  EXPECT_EQ(HeadlessActivate(b), 0);  // b's first tab stop is its own field 101
  EXPECT_EQ(UiFocusHolder(), GetControl(b, 101));
  EXPECT_EQ(HeadlessActivate(a), 0);
  EXPECT_EQ(UiFocusHolder(), GetControl(a, 101));
  EXPECT_EQ(g_log, (std::vector<std::string>{Note(101, EN_KILLFOCUS), Note(101, EN_SETFOCUS), Note(101, EN_KILLFOCUS),
                                             Note(101, EN_SETFOCUS)}));
  EXPECT_EQ(GetFocusControl(a), 101);  // each window remembers its own
  EXPECT_EQ(GetFocusControl(b), 101);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(HeadlessInput, MessageBoxesShowTheArrowOverTheWaitCursor) {
  Cursor during = kNoCursor;
  SetMessageBoxHandler([&](Window, const std::string&, const std::string&, unsigned) {
    during = HeadlessCursor();
    return IDOK;
  });
  SetCursor(kWaitCursor);
  EXPECT_EQ(HeadlessCursor(), kWaitCursor);
  ShowMessageBox(0, "Fetching failed.", "Quavelle", MB_OK);
  EXPECT_EQ(during, kArrowCursor);
  EXPECT_EQ(HeadlessCursor(), kWaitCursor);
  SetMessageBoxHandler(nullptr);
  const uint8_t mask[2] = {0, 0};
  EXPECT_NE(CreateMonoCursor(8, 2, 0, 0, mask, mask), kWaitCursor);  // made cursors never take its number
}

// Regression: "piano" found "Piano", so the lists picked a group the library does not hold by that name.
TEST_F(HeadlessInput, RowLookupIsExactCaseIncluded) {
  Window w = CreateModelessDialog(kSample, 0, SampleProc);
  for (const char* s : {"piano", "Piano", "Organ"}) ListAddString(w, 106, s);
  EXPECT_EQ(ListGetText(w, 106, ListFindExact(w, 106, "Piano")), "Piano");
  EXPECT_EQ(ListGetText(w, 106, ListFindExact(w, 106, "piano")), "piano");
  EXPECT_EQ(ListFindExact(w, 106, "PIANO"), -1);
  EXPECT_EQ(ListFindExact(w, 106, "Pian"), -1);
  ListAddString(w, 106, "Piano");
  int first = ListFindExact(w, 106, "Piano");
  EXPECT_NE(ListFindExact(w, 106, "Piano", first), first);  // from start+1 on, wrapping
  DestroyWindow(w);
}

TEST_F(HeadlessInput, BulkFillGivesTheRowsOfOneAddPerRow) {
  const std::vector<std::string> rows = {"b", "B", "a", "Strings", "A", "b", "strings", ""};
  Window w = CreateModelessDialog(kSample, 0, SampleProc);
  for (int id : {106, 107}) {  // a sorted list box and a sorted simple combo
    ListReset(w, id);
    for (const std::string& r : rows) ListAddString(w, id, r);
    std::vector<std::string> added;
    for (int i = 0; i < ListCount(w, id); ++i) added.push_back(ListGetText(w, id, i));
    ListSetSelection(w, id, 2);
    EXPECT_EQ(ListSetRows(w, id, rows), 8);
    std::vector<std::string> filled;
    for (int i = 0; i < ListCount(w, id); ++i) filled.push_back(ListGetText(w, id, i));
    EXPECT_EQ(filled, added) << id;
    EXPECT_EQ(ListGetSelection(w, id), -1) << id;
  }
  EXPECT_EQ(GetControlText(w, 107), "");  // the combo's field went with its rows
  // Many rows of few letters: long runs of equal prefixes, rows that are prefixes of others, bytes
  // above 0x7F, and equal rows in both cases.
  std::vector<std::string> many;
  unsigned seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    std::string r;
    for (int len = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 28); len > 0; --len)
      r.push_back("aAbB\xE4\xC4 9"[((seed = seed * 1103515245u + 12345u) >> 16) % 8]);
    many.push_back(r);
  }
  ListReset(w, 106);
  for (const std::string& r : many) ListAddString(w, 106, r);
  std::vector<std::string> one, all;
  for (int i = 0; i < ListCount(w, 106); ++i) one.push_back(ListGetText(w, 106, i));
  ListSetRows(w, 106, many);
  for (int i = 0; i < ListCount(w, 106); ++i) all.push_back(ListGetText(w, 106, i));
  EXPECT_EQ(all, one);
  const ControlTemplate unsorted[] = {{ControlKind::ListBox, 5, "", 0, 0, 50, 50, 0}};
  const DialogTemplate plain = {"Plain", "", 0, 0, 60, 60, kDlgCaption, nullptr, 0, nullptr, unsorted, 1};
  Window p = CreateModelessDialog(plain, 0, SampleProc);
  ListSetRows(p, 5, rows);
  EXPECT_EQ(ListGetText(p, 5, 0), "b");
  EXPECT_EQ(ListGetText(p, 5, 7), "");
  DestroyWindow(p);
  DestroyWindow(w);
}

// A long command: 100 steps, the caption repainted at each, while the user clicks Cancel halfway.
int LongCommandProc(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_COMMAND && wp == 109) {
    for (int i = 1; i <= 100; ++i) {
      SetWindowText(w, "Fetching " + std::to_string(i) + " of 100");
      if (i == 50) HeadlessQueueInput([w] { HeadlessPress(w, IDCANCEL); });
      RepaintWindows();
    }
    g_log.push_back("discarded " + std::to_string(DiscardPendingInput()));
    return 1;
  }
  return SampleProc(w, msg, wp, lp);
}

TEST_F(HeadlessInput, LongCommandRepaintsItsCaptionAndNothingClickedMeanwhileRuns) {
  Window w = CreateModelessDialog(kSample, 0, LongCommandProc);
  ShowWindow(w, true);
  PostMessage(w, WM_USER + 1, 5, 0);
  SetFocusControl(w, 109);
  g_log.clear();
  HeadlessPress(w, 109);
  EXPECT_EQ(HeadlessShownCaptions(w).size(), 100u);
  EXPECT_EQ(HeadlessShownCaptions(w).back(), "Fetching 100 of 100");
  EXPECT_EQ(g_log, (std::vector<std::string>{"discarded 1"}));  // the posted message waited too
  HeadlessPump();
  EXPECT_EQ(g_log, (std::vector<std::string>{"discarded 1", "user 1 5"}));
  // Without the discard the click would have run afterwards.
  HeadlessQueueInput([w] { HeadlessPress(w, IDCANCEL); });
  RepaintWindows();
  EXPECT_EQ(HeadlessQueuedInput(), 1);
  HeadlessPump();
  EXPECT_EQ(g_log.back(), Note(IDCANCEL, BN_CLICKED));
  DestroyWindow(w);
}

// ---- Drags: scripted mouse steps, boxes inside them, the capture's loss, cursor moves ------------

// A fader as the editor has it: a popup that runs its own loop under the mouse capture with the
// cursor hidden, and reads each move's travel from a fixed point it puts the cursor back on.
struct DragState {
  bool running = false;
  int value = 0;
  int boxAt = 0;                // the value at which a move shows a box (0 = never)
  bool cancelEndsDrag = false;  // WM_CANCELMODE ends the drag and lets the capture go
  std::vector<std::string> log;
  Cursor cursorAfterBox = -1;
};
DragState g_drag;

intptr_t DragProc(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  switch (msg) {
    case WM_MOUSEMOVE: {
      int x, y;
      GetCursorPos(x, y);
      SetCursorPos(300, 230);
      g_drag.value += 230 - y;
      g_drag.log.push_back("move " + std::to_string(g_drag.value));
      if (g_drag.value == g_drag.boxAt) {
        ShowMessageBox(w, "The synthesizer does not answer.", "Quavelle", MB_OK);
        g_drag.log.push_back(GetCapture() == w ? "captured" : "free");
        g_drag.cursorAfterBox = HeadlessCursor();
      }
      return 0;
    }
    case WM_LBUTTONUP:
      g_drag.running = false;
      return 0;
    case WM_CANCELMODE:
      g_drag.log.push_back("cancel");
      if (g_drag.cancelEndsDrag) {
        g_drag.running = false;
        ReleaseCapture();
        SetCursor(kArrowCursor);  // the drag ends: its hidden cursor goes
      }
      return 0;
  }
  return DefWindowProc(w, msg, wp, lp);
}

Window MakePopup() {
  return CreateCustomWindow({"Fader", "", kWinPopup | kWinVisible | kWinDlgFrame, 5, 5, 140, 220, 0, 0, DragProc,
                             {Rgb(128, 128, 128), nullptr}});
}

int RunDrag(Window popup) {
  g_drag.running = true;
  SetCapture(popup);
  SetCursorPos(300, 230);
  Cursor before = SetCursor(kNoCursor);
  RunMessageLoop(g_drag.running, popup);
  ReleaseCapture();
  SetCursor(before);
  return g_drag.value;
}

TEST_F(HeadlessInput, ADragRunsEndToEndFromScriptedMouseSteps) {
  g_drag = {};
  Window popup = MakePopup();
  HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -10}, {WM_MOUSEMOVE, 4, -25}, {WM_MOUSEMOVE, 0, 5}, {WM_LBUTTONUP, 0, 0}});
  EXPECT_EQ(RunDrag(popup), 30);
  EXPECT_EQ(g_drag.log, (std::vector<std::string>{"move 10", "move 35", "move 30"}));  // no WM_CANCELMODE
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_EQ(HeadlessCursor(), kArrowCursor);
  EXPECT_EQ(HeadlessQueuedInput(), 0);
  DestroyWindow(popup);
}

struct BoxInDrag {
  const char* name;
  bool cancelEndsDrag;
  std::vector<std::string> log;
  int value;
  Cursor cursorAfterBox;  // a drag that ended on the notice keeps the arrow it put back
};

// Regression: a box opened inside the drag's loop could not be answered: the loop held its input
// back, the capture took its clicks and the cursor was hidden.
TEST_F(HeadlessInput, ABoxInsideADragCanBeAnsweredAndTheDragGoesOnOrEnds) {
  const BoxInDrag cases[] = {
      {"the drag ignores the notice", false, {"move 10", "cancel", "box", "captured", "move 35", "move 30"}, 30,
       kNoCursor},
      {"the drag ends on the notice", true, {"move 10", "cancel", "box", "free"}, 10, kArrowCursor},
  };
  for (const BoxInDrag& c : cases) {
    g_drag = {};
    g_drag.boxAt = 10;
    g_drag.cancelEndsDrag = c.cancelEndsDrag;
    Window popup = MakePopup();
    Window captureDuring = -1, filterDuring = -1;
    Cursor cursorDuring = kNoCursor;
    SetMessageBoxHandler([&](Window, const std::string&, const std::string&, unsigned) {
      g_drag.log.push_back("box");
      captureDuring = GetCapture();
      filterDuring = UiLoopFilter();
      cursorDuring = HeadlessCursor();
      return IDOK;
    });
    HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -10}, {WM_MOUSEMOVE, 0, -25}, {WM_MOUSEMOVE, 0, 5}, {WM_LBUTTONUP, 0, 0}});
    EXPECT_EQ(RunDrag(popup), c.value) << c.name;
    EXPECT_EQ(g_drag.log, c.log) << c.name;
    EXPECT_EQ(captureDuring, 0) << c.name;
    EXPECT_EQ(filterDuring, 0) << c.name;
    EXPECT_EQ(cursorDuring, kArrowCursor) << c.name;
    EXPECT_EQ(g_drag.cursorAfterBox, c.cursorAfterBox) << c.name;
    SetMessageBoxHandler(nullptr);
    DiscardPendingInput();
    DestroyWindow(popup);
  }
}

TEST_F(HeadlessInput, AfterABoxTheDragHasItsCaptureLimitAndHiddenCursorBack) {
  g_drag = {};
  g_drag.boxAt = 10;
  Window popup = MakePopup();
  Window captureAfter = 0, filterAfter = 0;
  Cursor cursorAfter = kArrowCursor;
  SetMessageBoxHandler([](Window, const std::string&, const std::string&, unsigned) { return IDOK; });
  HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -10}});
  HeadlessQueueInput([&] {
    captureAfter = GetCapture();
    filterAfter = UiLoopFilter();
    cursorAfter = HeadlessCursor();
  });
  HeadlessQueueMouse({{WM_LBUTTONUP, 0, 0}});
  RunDrag(popup);
  EXPECT_EQ(captureAfter, popup);
  EXPECT_EQ(filterAfter, popup);
  EXPECT_EQ(cursorAfter, kNoCursor);
  SetMessageBoxHandler(nullptr);
  DestroyWindow(popup);
}

// A graph as the editor has it: it takes the capture on a press and lets it go on the release.
int g_cancels = 0;

intptr_t GraphDragProc(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_LBUTTONDOWN) SetCapture(w);
  if (msg == WM_LBUTTONUP) ReleaseCapture();
  if (msg == WM_CANCELMODE) ++g_cancels;
  return DefWindowProc(w, msg, wp, lp);
}

struct CaptureLoss {
  const char* name;
  std::function<void(Window dialog, Window graph, Window other)> act;
  int cancels;  // WM_CANCELMODE heard by the graph
};

TEST_F(HeadlessInput, TheWindowLosingTheCaptureHearsOfItUnlessItLetItGo) {
  const CaptureLoss losses[] = {
      {"its own release", [](Window, Window g, Window) { HeadlessMouse(g, WM_LBUTTONUP, 3, 3); }, 0},
      {"another window takes it", [](Window, Window, Window o) { SetCapture(o); }, 1},
      {"other code releases it", [](Window, Window, Window) { ReleaseCapture(); }, 1},
      {"the user brings up another window", [](Window, Window, Window o) { HeadlessActivate(o); }, 1},
      {"the desktop takes it", [](Window, Window, Window) { HeadlessLoseCapture(); }, 1},
      {"a message box", [](Window d, Window, Window) { ShowMessageBox(d, "Sure?", "Quavelle", MB_OK); }, 1},
      {"a file dialog",
       [](Window d, Window, Window) {
         std::string path;
         ChooseFile(d, {"Quavelle - Open File", nullptr, 0, nullptr, false}, path);
       },
       1},
  };
  MessageBoxScript boxes;
  for (const CaptureLoss& loss : losses) {
    Window dlg = CreateModelessDialog(kSample, 0, SampleProc);
    Window other = CreateModelessDialog(kSample, 0, SampleProc);
    ShowWindow(other, true);
    ShowWindow(dlg, true);
    Window graph = CreateCustomWindow({"Envelope", "", kWinChild | kWinVisible, 10, 10, 50, 40, dlg, 0, GraphDragProc,
                                       {Rgb(255, 255, 255), nullptr}});
    HeadlessMouse(graph, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
    ASSERT_EQ(GetCapture(), graph);
    g_cancels = 0;
    loss.act(dlg, graph, other);
    EXPECT_EQ(g_cancels, loss.cancels) << loss.name;
    ReleaseCapture();
    DestroyWindow(dlg);
    DestroyWindow(other);
  }
}

TEST_F(HeadlessInput, MovingTheCursorSaysWhetherItMoved) {
  EXPECT_EQ(SetCursorPos(300, 230), 0);
  HeadlessAllowCursorWarp(false);  // as on Wayland
  EXPECT_LT(SetCursorPos(10, 20), 0);
  int x, y;
  GetCursorPos(x, y);
  EXPECT_EQ(x * 1000 + y, 300230);
}

}  // namespace
