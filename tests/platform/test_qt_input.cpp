// The Qt backend on the offscreen platform with the user's focus, keys and mouse: default buttons,
// the ways out of an edit field, the wait cursor, long commands, boxes inside drags and the mouse
// capture.
#include "tests/platform/qt_fixture.h"

namespace {

class QtInput : public QtBackend {};

// ---- Default buttons, the focus's ways out, the wait cursor and long commands ---------------------

int LogProc(Window, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_COMMAND) g_log.push_back(std::to_string(wp) + ":" + std::to_string(CommandCode(lp)));
  if (msg == WM_CLOSE) g_log.push_back("close");
  if (msg == WM_USER) g_log.push_back("user " + std::to_string(wp));
  return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

// Only the commands, without the focus notes.
std::vector<std::string> Commands() {
  std::vector<std::string> out;
  for (const std::string& e : g_log)
    if (e.find(":256") == std::string::npos && e.find(":512") == std::string::npos) out.push_back(e);
  return out;
}

TEST_F(QtInput, EnterPressesTheDefaultButtonTheProgramChoseAndAClickStaysItsOwn) {
  Window w = ShowActive(kListenDialog, LogProc);
  SetFocusControl(w, 235);
  QLineEdit* field = Widget<QLineEdit>(w, 235);
  QTest::keyClicks(field, "12");
  SetDefaultButton(w, 245);
  EXPECT_TRUE(Widget<QPushButton>(w, 245)->isDefault());
  EXPECT_FALSE(Widget<QPushButton>(w, IDOK)->isDefault());
  g_log.clear();
  QTest::keyClick(field, Qt::Key_Return);
  SetDefaultButton(w, IDOK);
  EXPECT_TRUE(Widget<QPushButton>(w, IDOK)->isDefault());
  QTest::keyClick(field, Qt::Key_Enter);
  SetDefaultButton(w, 245);
  QTest::mouseClick(Widget<QPushButton>(w, IDOK), Qt::LeftButton);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"245:0", "1:0", "1:0"}));
  DestroyWindow(w);
}

// Regression: the first arrow key in a list with no row chosen moved on from a current row nobody
// had chosen, so a one-row list could not be chosen from the keyboard at all.
TEST_F(QtInput, TheFirstArrowKeyInAListChoosesTheRowTheCursorIsOn) {
  struct Case {
    const char* name;
    int rows;
    Qt::Key key;
    int chosen;
  } cases[] = {{"one row, Down", 1, Qt::Key_Down, 0}, {"three rows, Down", 3, Qt::Key_Down, 0},
               {"three rows, End", 3, Qt::Key_End, 0}, {"then Down moves on", 3, Qt::Key_Down, 1}};
  for (const Case& c : cases) {
    Window w = ShowActive(kDialog, LogProc);
    for (int i = 0; i < c.rows; ++i) ListAddString(w, 103, "row " + std::to_string(i));
    SetFocusControl(w, 103);
    QWidget* list = QtClientWidget(GetControl(w, 103));
    if (std::string(c.name) == "then Down moves on") QTest::keyClick(list, Qt::Key_Down);
    g_log.clear();
    QTest::keyClick(list, c.key);
    EXPECT_EQ(ListGetSelection(w, 103), c.chosen) << c.name;
    EXPECT_EQ(Commands(), (std::vector<std::string>{"103:" + std::to_string(LBN_SELCHANGE)})) << c.name;
    DestroyWindow(w);
  }
}

// Regression: a field reached by Tab kept its cursor where it was, so typing was added to the old
// text (a 10-character name took one more letter) instead of replacing it.
TEST_F(QtInput, AFieldReachedByTabHasItsTextSelectedSoTypingReplacesIt) {
  Window w = ShowActive(kDialog, LogProc);
  SetControlText(w, 101, "Brass A12");
  SetFocusControl(w, IDCANCEL);
  QTest::keyClick(QtClientWidget(GetControl(w, IDCANCEL)), Qt::Key_Tab);  // wraps to the field
  ASSERT_EQ(GetFocusControl(w), 101);
  QTest::keyClicks(QtClientWidget(GetControl(w, 101)), "Horn");
  EXPECT_EQ(GetControlText(w, 101), "Horn");
  DestroyWindow(w);
}

struct QtWayOut {
  const char* name;
  std::function<void(Window)> act;
  const char* ending;  // what the dialog hears right after the field's focus-loss note
};

// Regression: an edit field heard of the focus leaving only within its own dialog; a dialog ended by
// Enter, Escape or its close box never told it, so the last thing typed was not taken.
TEST_F(QtInput, AnEditFieldHearsOfEveryWayOutBeforeTheDialogHandlesIt) {
  const QtWayOut ways[] = {
      {"Enter", [](Window w) { QTest::keyClick(QtClientWidget(GetControl(w, 101)), Qt::Key_Return); }, "1:0"},
      {"Escape", [](Window w) { QTest::keyClick(QtClientWidget(GetControl(w, 101)), Qt::Key_Escape); }, "2:0"},
      {"close box", [](Window w) { QtTopWidget(w)->close(); }, "close"},
      {"a button", [](Window w) { QTest::mouseClick(QtClientWidget(GetControl(w, IDCANCEL)), Qt::LeftButton); }, "2:0"},
  };
  for (const QtWayOut& way : ways) {
    static const QtWayOut* current;
    static std::vector<std::string> heard;
    current = &way;
    heard.clear();
    WhenModal([](QWidget* m) {
      QApplication::setActiveWindow(m);
      Window w = QtDialogOf(m);
      SetFocusControl(w, 101);
      QTest::keyClicks(QtClientWidget(GetControl(w, 101)), "ab");
      g_log.clear();
      current->act(w);
      heard = g_log;
      if (IsWindow(w)) EndDialog(w, 1);
    });
    RunModalDialog(kDialog, 0, LogProc);
    ASSERT_GE(heard.size(), 2u) << way.name;
    EXPECT_EQ(heard[0], "101:512") << way.name;
    EXPECT_EQ(heard[1], way.ending) << way.name;
  }
}

TEST_F(QtInput, AnEditFieldHearsWhenAnotherWindowOrABoxTakesTheFocus) {
  Window other = ShowActive(kListenDialog, [](Window, unsigned msg, uintptr_t, intptr_t) { return int(msg == WM_INITDIALOG); });
  Window w = ShowActive(kDialog, LogProc);
  SetFocusControl(w, 101);
  g_log.clear();
  QApplication::setActiveWindow(QtTopWidget(other));
  EXPECT_EQ(g_log, (std::vector<std::string>{"101:512"}));
  QApplication::setActiveWindow(QtTopWidget(w));
  EXPECT_EQ(g_log, (std::vector<std::string>{"101:512", "101:256"}));
  g_log.clear();
  static std::vector<std::string> during;
  WhenModal([](QWidget* box) {
    during = g_log;
    ButtonNamed(box, "OK")->click();
  });
  ShowMessageBox(w, "Saved.", "Quavelle", MB_OK);
  EXPECT_EQ(during, (std::vector<std::string>{"101:512"}));
  EXPECT_EQ(g_log, (std::vector<std::string>{"101:512", "101:256"}));
  DestroyWindow(w);
  DestroyWindow(other);
}

TEST_F(QtInput, WaitCursorGivesWayToTheArrowWhileABoxIsUp) {
  SetCursor(kWaitCursor);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  static bool arrow;
  WhenModal([](QWidget* box) {
    arrow = QGuiApplication::overrideCursor() == nullptr;
    ButtonNamed(box, "OK")->click();
  });
  ShowMessageBox(0, "Fetching failed.", "Quavelle", MB_OK);
  EXPECT_TRUE(arrow);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  SetCursor(kArrowCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

int g_paints = 0;

intptr_t CountPaints(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_PAINT) ++g_paints;
  return DefWindowProc(w, msg, wp, lp);
}

// A click the user makes while the program is busy, queued as Qt queues input.
void PostClick(QWidget* button) {
  QPoint at = button->rect().center();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(button, new QMouseEvent(t, at, button->mapToGlobal(at), Qt::LeftButton,
                                                        t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                        Qt::NoModifier));
}

// Regression: a long command either showed nothing until it ended, or, processing events to paint,
// ran whatever the user clicked meanwhile.
TEST_F(QtInput, LongCommandRepaintsWithoutTakingInputAndDropsItAfterwards) {
  Window w = ShowActive(kDialog, LogProc);
  Window graph = CreateCustomWindow({"Progress", "", kWinChild | kWinVisible, 4, 80, 40, 8, w, 0, CountPaints,
                                     {Rgb(255, 255, 255), nullptr}});
  QWidget* cancel = QtClientWidget(GetControl(w, IDCANCEL));
  PostClick(cancel);  // the control: a queued click does click
  QApplication::processEvents();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"2:0"}));
  g_log.clear();
  PostMessage(w, WM_USER, 7, 0);
  QApplication::processEvents();
  g_log.clear();
  PostMessage(w, WM_USER, 8, 0);
  for (int i = 1; i <= 20; ++i) {
    SetWindowText(w, "Fetching " + std::to_string(i) + " of 20");
    InvalidateWindow(graph);
    if (i == 5) PostClick(cancel);
    int before = g_paints;
    RepaintWindows();
    EXPECT_GT(g_paints, before) << i;
  }
  EXPECT_EQ(QtTopWidget(w)->windowTitle(), "Fetching 20 of 20");
  PostClick(cancel);
  EXPECT_GT(DiscardPendingInput(), 0);
  EXPECT_TRUE(g_log.empty()) << g_log.front();  // neither click nor posted message ran meanwhile
  ProcessPendingMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"user 8"}));  // the posted message waited, the clicks are gone
  DestroyWindow(w);
}

// ---- A box inside a drag, the capture's loss, cursor moves ----------------------------------------

bool g_dragging = false;
int g_qtCancels = 0;

intptr_t PopupProc(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_CANCELMODE) ++g_qtCancels;
  if (msg == WM_LBUTTONUP) g_dragging = false;
  return DefWindowProc(w, msg, wp, lp);
}

// Regression: a box opened inside the fader's loop (one window served, the mouse captured, the
// cursor hidden) got none of the user's keys or clicks, so the program hung.
TEST_F(QtInput, ABoxInsideADragLoopIsAnsweredByTheKeyboard) {
  Window popup = CreateCustomWindow({"Fader", "", kWinPopup | kWinVisible | kWinDlgFrame, 5, 5, 140, 220, 0, 0,
                                     PopupProc, {Rgb(128, 128, 128), nullptr}});
  QApplication::processEvents();
  g_dragging = true;
  g_qtCancels = 0;
  SetCapture(popup);
  SetCursor(kNoCursor);
  static int answer, cancelsBefore;
  static bool arrow, grabbed;
  answer = 0;
  QTimer::singleShot(0, [] {
    WhenModal([](QWidget* box) {
      cancelsBefore = g_qtCancels;
      arrow = QGuiApplication::overrideCursor() == nullptr;
      grabbed = QWidget::mouseGrabber() != nullptr;
      QTest::keyClick(box, Qt::Key_Return);  // a real key, through the loop's input filter
    });
    answer = ShowMessageBox(0, "The synthesizer does not answer.", "Quavelle", MB_OK | MB_ICONEXCLAMATION);
    QTimer::singleShot(0, [] { g_dragging = false; });
  });
  RunMessageLoop(g_dragging, popup);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(cancelsBefore, 1);  // the fader heard of the box before it came up
  EXPECT_TRUE(arrow);
  EXPECT_FALSE(grabbed);
  EXPECT_EQ(GetCapture(), popup);  // and had its capture back after it
  EXPECT_EQ(QWidget::mouseGrabber(), QtClientWidget(popup));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  ReleaseCapture();
  SetCursor(kArrowCursor);
  DestroyWindow(popup);
}

Window MakeGraph(Window w) {
  return CreateCustomWindow({"Envelope", "", kWinChild | kWinVisible | kWinBorder, 4, 40, 60, 30, w, 0, PopupProc,
                             {Rgb(255, 255, 255), nullptr}});
}

TEST_F(QtInput, TheCaptureIsLostWhenTheUserBringsUpAnotherWindow) {
  Window other = ShowActive(kListenDialog, LogProc);
  Window w = ShowActive(kDialog, LogProc);
  Window graph = MakeGraph(w);
  QApplication::processEvents();
  g_qtCancels = 0;
  SetCapture(graph);
  QApplication::setActiveWindow(QtTopWidget(other));
  EXPECT_EQ(g_qtCancels, 1);
  EXPECT_EQ(GetCapture(), 0);
  DestroyWindow(w);
  DestroyWindow(other);
}

TEST_F(QtInput, TheCaptureIsLostWhenSomeoneElseTakesTheGrab) {
  Window w = ShowActive(kDialog, LogProc);
  Window graph = MakeGraph(w);
  QTest::qWait(20);
  g_qtCancels = 0;
  SetCapture(graph);
  QWidget* elsewhere = QtClientWidget(GetControl(w, IDOK));
  elsewhere->grabMouse();
  QTest::mouseMove(elsewhere, QPoint(5, 5));
  EXPECT_EQ(g_qtCancels, 1);
  EXPECT_EQ(GetCapture(), 0);
  elsewhere->releaseMouse();
  DestroyWindow(w);
}

TEST_F(QtInput, MovingTheCursorSaysWhetherItMoved) {
  EXPECT_EQ(SetCursorPos(120, 90), 0);
  EXPECT_EQ(QCursor::pos(), QPoint(120, 90));
  int x, y;
  GetCursorPos(x, y);
  EXPECT_EQ(x * 1000 + y, 120090);
}

}  // namespace
