// The Qt backend on the offscreen platform: dialog units, text fit, user-only notifications,
// nested modal loops, posted messages, timers, pictures, custom painting and the session end.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt_check.h"
#include "platform/qt_view.h"
#include "platform/terminate.h"

namespace {

std::vector<std::string> g_log;

const ControlTemplate kControls[] = {
    {ControlKind::TextLeft, -1, "&Name:", 4, 4, 30, 8, 0},
    {ControlKind::Edit, 101, "", 40, 4, 60, 12, kTabStop | kBorder | kAutoHScroll},
    {ControlKind::ComboDropDownList, 102, "", 4, 20, 60, 50, kTabStop},
    {ControlKind::ListBox, 103, "", 70, 20, 60, 40, kTabStop | kNotify | kSorted | kBorder},
    {ControlKind::CheckBox, 104, "&Loud", 4, 64, 40, 10, kTabStop},
    {ControlKind::DefPushButton, IDOK, "OK", 110, 4, 40, 12, kTabStop},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 110, 70, 40, 12, kTabStop},
};
const DialogTemplate kDialog = {"QtSample", "Qt sample", 10, 10, 160, 90, kDlgCaption | kDlgSysMenu | kDlgModalFrame,
                                "Arial", 8, nullptr, kControls, 7};

int Proc(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_COMMAND) {
    g_log.push_back(std::to_string(wp) + ":" + std::to_string(CommandCode(lp)));
    if (wp == IDOK || wp == IDCANCEL) EndDialog(w, wp == IDOK ? 0 : 1);
    return 1;
  }
  return msg == WM_INITDIALOG;
}

class QtBackend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_platform_qt";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(InitPlatform(argc, argv), 0);
  }
  void SetUp() override { g_log.clear(); }
};

template <class T>
T* Widget(Window w, int id) {
  return qobject_cast<T*>(QtClientWidget(GetControl(w, id)));
}

TEST_F(QtBackend, DialogFontsAreLiberationSans) {
  for (const char* face : {"Arial", "Helv", "MS Sans Serif", static_cast<const char*>(nullptr)})
    EXPECT_EQ(DialogFontFamily(face, 8), "Liberation Sans") << (face ? face : "default");
}

TEST_F(QtBackend, DialogUnitsComeFromTheAverageLetterWidthAndHeight) {
  QFont f("Liberation Sans");
  f.setPointSize(8);
  QFontMetrics fm(f);
  int letters = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  int bx = (letters + 26) / 52, by = fm.height();
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  Rect c = GetClientRect(w);
  EXPECT_EQ(c.right, (160 * bx + 2) / 4);
  EXPECT_EQ(c.bottom, (90 * by + 4) / 8);
  Rect ok = MapDialogRect(w, {110, 4, 150, 16});
  EXPECT_EQ(QtClientWidget(GetControl(w, IDOK))->geometry(), QRect(ok.left, ok.top, ok.right - ok.left, ok.bottom - ok.top));
  DestroyWindow(w);
}

TEST_F(QtBackend, TextFitCheckFindsWhatDoesNotShowWhole) {
  std::vector<std::string> none = CheckTemplateTextFits(kDialog);
  EXPECT_TRUE(none.empty()) << none.front();
  const ControlTemplate cramped[] = {
      {ControlKind::PushButton, 7, "A caption far too long", 4, 4, 20, 12, 0},
      {ControlKind::TextLeft, -1, "Two words", 4, 20, 20, 8, 0},  // would need a second line
      {ControlKind::TextLeft, -1, "Two words", 4, 30, 20, 18, 0},  // has room for it
  };
  const DialogTemplate tpl = {"Cramped", "", 0, 0, 60, 50, kDlgCaption, "Arial", 8, nullptr, cramped, 3};
  std::vector<std::string> problems = CheckTemplateTextFits(tpl);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].rfind("Cramped 7 \"A caption far too long\"", 0), 0u) << problems[0];
  EXPECT_NE(problems[1].find("Two words"), std::string::npos);
}

TEST_F(QtBackend, OnlyTheUserCausesNotifications) {
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  ShowWindow(w, true);
  QApplication::processEvents();
  g_log.clear();
  SetControlText(w, 101, "set by program");
  ListAddString(w, 102, "Piano");
  ListAddString(w, 102, "Organ");
  ListSetSelection(w, 102, 1);
  ListAddString(w, 103, "b");
  ListAddString(w, 103, "a");
  ListSetSelection(w, 103, 0);
  CheckButton(w, 104, 1);
  QApplication::processEvents();
  EXPECT_TRUE(g_log.empty()) << g_log.front();
  EXPECT_EQ(Widget<QLineEdit>(w, 101)->text(), "set by program");
  EXPECT_EQ(Widget<QComboBox>(w, 102)->currentText(), "Organ");
  EXPECT_EQ(Widget<QListWidget>(w, 103)->item(0)->text(), "a");

  QLineEdit* edit = Widget<QLineEdit>(w, 101);
  edit->clear();
  QTest::keyClicks(edit, "ab");
  EXPECT_EQ(GetControlText(w, 101), "ab");
  Q_EMIT Widget<QComboBox>(w, 102)->activated(0);
  EXPECT_EQ(ListGetSelection(w, 102), 0);
  Widget<QListWidget>(w, 103)->setCurrentRow(1);  // as a click on the row does
  EXPECT_EQ(ListGetSelection(w, 103), 1);
  QTest::mouseClick(QtClientWidget(GetControl(w, 104)), Qt::LeftButton);
  EXPECT_EQ(IsButtonChecked(w, 104), 0);
  std::vector<std::string> want = {"101:768", "101:768", "102:1", "103:1", "104:0"};
  std::vector<std::string> changes;
  for (const auto& e : g_log)
    if (e != "101:256" && e != "101:512") changes.push_back(e);  // focus notes may come in between
  EXPECT_EQ(changes, want);
  DestroyWindow(w);
}

// Clicks the button with this text in the innermost modal window once the loop runs.
void ClickLater(const char* text) {
  QTimer::singleShot(0, [text] {
    QWidget* m = QApplication::activeModalWidget();
    ASSERT_NE(m, nullptr);
    for (auto* b : m->findChildren<QAbstractButton*>())
      if (b->text().remove('&') == text) return b->click();
  });
}

TEST_F(QtBackend, ListWidgetsShowExactlyTheModelsRows) {
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  auto rows = [&](int id) {
    std::vector<std::string> out;
    if (auto* l = Widget<QListWidget>(w, id))
      for (int i = 0; i < l->count(); ++i) out.push_back(FromQt(l->item(i)->text()));
    if (auto* c = Widget<QComboBox>(w, id))
      for (int i = 0; i < c->count(); ++i) out.push_back(FromQt(c->itemText(i)));
    return out;
  };
  for (int id : {102, 103}) {
    for (const char* t : {"m", "c", "x", "a", "c"}) ListAddString(w, id, t);
    ListInsertString(w, id, 2, "Z");
    ListDeleteString(w, id, 0);
    ListDeleteString(w, id, ListCount(w, id) - 1);
    ListInsertString(w, id, -1, "\x80uro");  // Windows-1252 survives the round trip
    std::vector<std::string> model;
    for (int i = 0; i < ListCount(w, id); ++i) model.push_back(ListGetText(w, id, i));
    EXPECT_EQ(rows(id), model) << id;
    ListReset(w, id);
    EXPECT_TRUE(rows(id).empty());
  }
  DestroyWindow(w);
}

// Regression: tabbing into a list without a choice made its first row the choice and notified.
TEST_F(QtBackend, TabbingIntoAListChoosesNothing) {
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  ShowWindow(w, true);
  ListAddString(w, 103, "a");
  ListAddString(w, 103, "b");
  QWidget* top = QtTopWidget(w);
  QApplication::setActiveWindow(top);
  g_log.clear();
  QtClientWidget(GetControl(w, 103))->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(GetFocusControl(w), 103);
  EXPECT_EQ(ListGetSelection(w, 103), -1);
  for (const auto& e : g_log) EXPECT_NE(e, "103:1");
  DestroyWindow(w);
}

TEST_F(QtBackend, ModalDialogsNestAndMessageBoxesAnswer) {
  static int inner, box;
  inner = box = -1;
  int outer = RunModalDialog(kDialog, 0, [](Window w, unsigned msg, uintptr_t wp, intptr_t lp) -> int {
    if (msg == WM_INITDIALOG) {
      QTimer::singleShot(0, [w] {
        ClickLater("No");
        box = ShowMessageBox(0, "Save?", "Quavelle", MB_YESNO | MB_ICONQUESTION);
        ClickLater("OK");
        inner = RunModalDialog(kDialog, w, Proc);
        ClickLater("Cancel");  // back in the outer dialog
      });
    }
    return Proc(w, msg, wp, lp);
  });
  EXPECT_EQ(box, IDNO);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(outer, 1);
}

TEST_F(QtBackend, PostedMessagesAndTimersReachTheLoop) {
  static bool running;
  static std::vector<std::string> seen;
  running = true;
  seen.clear();
  Window w = CreateModelessDialog(kDialog, 0, [](Window w, unsigned msg, uintptr_t wp, intptr_t) -> int {
    if (msg == WM_USER) seen.push_back("user " + std::to_string(wp));
    if (msg == WM_USER && wp == 1) PostMessage(w, WM_USER, 3, 0);
    if (msg == WM_TIMER) {
      seen.push_back("timer");
      if (std::count(seen.begin(), seen.end(), "timer") == 3) {
        KillTimer(w, 9);
        running = false;
      }
    }
    return 1;
  });
  PostMessage(w, WM_USER, 1, 0);
  PostMessage(w, WM_USER, 2, 0);
  SetTimer(w, 9, 5);
  RunMessageLoop(running);
  std::vector<std::string> want = {"user 1", "user 2", "user 3", "timer", "timer", "timer"};
  EXPECT_EQ(seen, want);
  DestroyWindow(w);
}

TEST_F(QtBackend, ScreenshotIsTheDialogsPicture) {
  std::string path = std::filesystem::temp_directory_path() / ("quavelle-shot-" + std::to_string(getpid()) + ".png");
  ASSERT_EQ(SaveDialogScreenshot(kDialog, path, Proc), 0);
  QImage img(QString::fromStdString(path));
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  Rect c = GetClientRect(w);
  DestroyWindow(w);
  EXPECT_EQ(img.width(), c.right);
  EXPECT_EQ(img.height(), c.bottom);
  std::filesystem::remove(path);
}

TEST_F(QtBackend, PositionsOffEveryScreenAreCentred) {
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  ShowWindow(w, true);
  EXPECT_EQ(SetWindowPos(w, 20, 30), 0);
  EXPECT_EQ(GetWindowRect(w).left, 20);
  EXPECT_EQ(SetWindowPos(w, -500, 30), 1);
  EXPECT_GE(GetWindowRect(w).left, 0);
  DestroyWindow(w);
}

intptr_t Painter(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_PAINT) {
    Canvas c = BeginPaint(w);
    SelectBrush(c, {Rgb(255, 0, 0), nullptr});
    SelectPen(c, {0, PenStyle::None});
    DrawRectangle(c, 0, 0, 20, 20);
    EndPaint(w, c);
    return 1;
  }
  if (msg == WM_LBUTTONDOWN) g_log.push_back("down " + std::to_string(PointX(lp)) + "," + std::to_string(PointY(lp)));
  return DefWindowProc(w, msg, wp, lp);
}

TEST_F(QtBackend, CustomWindowsPaintAndHearTheMouse) {
  Window dlg = CreateModelessDialog(kDialog, 0, Proc);
  ShowWindow(dlg, true);
  Window g = CreateCustomWindow({"Graph", "", kWinChild | kWinVisible | kWinBorder, 5, 5, 40, 30, dlg, 0, Painter,
                                 {Rgb(255, 255, 255), nullptr}});
  QWidget* v = QtClientWidget(g);
  QImage img = v->grab().toImage();
  EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));  // the border
  EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(30, 20), QColor(Qt::white));
  g_log.clear();
  QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(11, 7));
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], "down 10,6");  // client pixels, inside the border
  DestroyWindow(dlg);
}

const MenuItem kHelpRows[] = {{101, "&About...", 0, nullptr, 0}};
const MenuItem kFileRows[] = {{103, "&New", 0, nullptr, 0}, {102, "E&xit", 0, nullptr, 0}};
const MenuItem kBar[] = {{0, "&File", 0, kFileRows, 2}, {0, "&Help", kMenuRight, kHelpRows, 1}};
const MenuTemplate kMenu = {"Main", kBar, 2};
const DialogTemplate kMenued = {"Menued", "Menued", 0, 0, 160, 90, kDlgCaption, nullptr, 0, &kMenu, kControls, 7};

TEST_F(QtBackend, MenusMirrorTheirStateAndReportChoices) {
  Window w = CreateModelessDialog(kMenued, 0, Proc);
  ShowWindow(w, true);
  auto* d = static_cast<QtDialog*>(QtTopWidget(w));
  EnableMenuItem(w, 102, false);
  CheckMenuItem(w, 103, true);
  EXPECT_FALSE(d->actions.at(102)->isEnabled());
  EXPECT_TRUE(d->actions.at(103)->isChecked());
  g_log.clear();
  d->actions.at(103)->trigger();
  EXPECT_EQ(g_log, (std::vector<std::string>{"103:0"}));
  EXPECT_TRUE(d->actions.at(103)->isChecked());  // the program, not the click, owns the mark
  d->actions.at(101)->trigger();  // the right-hand Help menu
  EXPECT_EQ(g_log.back(), "101:0");
  // The client area begins below the menu bar.
  EXPECT_EQ(d->client->y(), d->menu->height());
  DestroyWindow(w);
}

// A SIGTERM that came while a dialog was open was lost: it is answered from any loop, the one of a
// message box inside a modal dialog included, and no box is shown from then on.
TEST_F(QtBackend, TermSignalRunsTheTerminationHandlerFromInsideABoxInADialog) {
  static int handled;
  static int boxDuringTermination;
  static Window dialog;
  handled = 0;
  boxDuringTermination = -1;
  SetTerminationHandler([] {
    ++handled;
    boxDuringTermination = ShowMessageBox(0, "Save?", "Quavelle", MB_YESNOCANCEL | MB_ICONQUESTION);
    QWidget* box = QApplication::activeModalWidget();
    if (auto* mb = qobject_cast<QMessageBox*>(box)) mb->done(QMessageBox::Ok);
    EndDialog(dialog, 1);
  });
  QTimer::singleShot(50, [] { std::raise(SIGTERM); });
  RunModalDialog(kDialog, 0, [](Window w, unsigned msg, uintptr_t, intptr_t) -> int {
    if (msg != WM_INITDIALOG) return 0;
    dialog = w;
    QTimer::singleShot(0, [] { ShowMessageBox(dialog, "Open?", "Quavelle", MB_OK); });
    return 1;
  });
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(boxDuringTermination, IDYES);  // not shown: answered as nobody pressed anything
  ClearTerminationRequest();
  SetTerminationHandler(nullptr);
}

}  // namespace
