// The fader and the envelope graphs in the Qt backend (offscreen), where Qt's mouse grab, cursor
// moves and override cursor do the work: whole drags driven by real cursor moves, a box answered
// from the keyboard in the middle of a drag, the grab taken away, the knob and labels on the slot
// as painted, every fader label whole, and pictures of both for the manuals.
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/envelope.h"
#include "editor/fader.h"
#include "editor_fixture.h"
#include "platform/qt_check.h"
#include "platform/qt_view.h"
#include "tests/support/qt_modal.h"

namespace {

// An oscillator window as the editor has it (size and font), at the screen's corner, so that the
// cursor's fixed points lie on one of the program's windows, as they do while the editor is up.
const DialogTemplate kOscHost = {"Oscillator1", "Oscillator 1", 0, 0, 309, 241,
                                 kDlgCaption | kDlgSysMenu | kDlgMinimizeBox | kDlgAbsAlign, "Arial", 8, nullptr,
                                 nullptr, 0};

class QtDragTest : public EditorTest {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_drag_qt";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(InitPlatform(argc, argv), 0);
    std::filesystem::create_directories(QUAVELLE_SCREENSHOT_DIR);
  }
  void SetUp() override {
    EditorTest::SetUp();
    host_ = CreateModelessDialog(kOscHost, 0, nullptr);
    ShowWindow(host_, true);
    QTest::qWait(20);
    QCursor::setPos(kPressX, kPressY);
    QApplication::processEvents();
  }
  void TearDown() override {
    DestroyFaderWindows();
    DestroyWindow(host_);
    ReleaseEnvelopeClass();
    QApplication::processEvents();
    EditorTest::TearDown();
  }
  static std::string Shot(const char* name) { return std::string(QUAVELLE_SCREENSHOT_DIR) + "/" + name; }

  // The user moves the mouse by (dx, dy) screen pixels; Qt delivers it (and the warp's echo).
  static void MoveBy(int dx, int dy) {
    QCursor::setPos(QCursor::pos() + QPoint(dx, dy));
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // Runs the fader with the gesture played inside its loop, as the user's hand would.
  static int RunFaderWith(int row, int minimum, int maximum, int value, std::function<void()> gesture) {
    QTimer::singleShot(0, [gesture] {
      gesture();
      if (FaderDragging) QTest::mouseRelease(QtClientWidget(FaderWindow), Qt::LeftButton);
    });
    return RunFader(row, 5, 5, minimum, maximum, value);
  }
  // The state of the desktop once a drag is over.
  static void ExpectDesktopBack() {
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the arrow, not the blank cursor
    EXPECT_EQ(QCursor::pos(), QPoint(kPressX, kPressY));
    EXPECT_EQ(GetCapture(), 0);
  }

  static constexpr int kPressX = 150, kPressY = 140;
  Window host_ = 0;
};

constexpr int kStartLevelRow = 14;  // Pitch EG: Start level, -99..99, parameter 3

TEST_F(QtDragTest, FaderDragFollowsTheMouseUnderQtsGrab) {
  std::vector<std::string> texts;
  int value = RunFaderWith(kStartLevelRow, -99, 99, 0, [&] {
    EXPECT_EQ(QWidget::mouseGrabber(), QtClientWidget(FaderWindow));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_EQ(QCursor::pos(), QPoint(kFaderCursorX, kFaderCursorY));
    for (int dy : {-5, -1, 7, 1}) {
      MoveBy(0, dy);
      texts.push_back(GetWindowText(FaderValueLabel));
      EXPECT_EQ(QCursor::pos(), QPoint(kFaderCursorX, kFaderCursorY));  // back on the fixed point
    }
  });
  EXPECT_EQ(value, -1);
  EXPECT_EQ(texts, (std::vector<std::string>{"+2", "+3", "+0", "-1"}));
  EXPECT_EQ(log.sent, (Sends{{3, 2}, {3, 3}, {3, 0}, {3, -1}}));
  EXPECT_FALSE(QtTopWidget(FaderWindow)->isVisible());
  ExpectDesktopBack();
}

// Regression: a box from a failing send inside the fader's loop got no key or click, and the
// program hung with the cursor hidden.
TEST_F(QtDragTest, ABoxInsideAFaderDragIsAnsweredAndTheDragEnds) {
  static bool grabbedDuring, blankDuring;
  static int answer;
  EditorHooks hooks = ActiveEditorHooks();
  hooks.sendParameter = [this](int p, int v) {
    log.sent.push_back({p, v});
    if (v != 3) return 0;
    WhenModal([](QWidget* box) {
      grabbedDuring = QWidget::mouseGrabber() != nullptr;
      blankDuring = QGuiApplication::overrideCursor() != nullptr;
      QTest::keyClick(box, Qt::Key_Return);
    });
    answer = ShowMessageBox(0, "The synthesizer does not answer.", "Quavelle - MIDI interface", MB_OK | MB_ICONEXCLAMATION);
    return -1;
  };
  SetEditorHooks(hooks);
  answer = 0;
  std::vector<int> afterBox;
  int value = RunFaderWith(kStartLevelRow, -99, 99, 0, [&] {
    MoveBy(0, -4);
    MoveBy(0, -2);  // 3: the box
    afterBox.push_back(FaderDragging);
    MoveBy(0, -20);  // no longer the fader's
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_FALSE(grabbedDuring);
  EXPECT_FALSE(blankDuring);
  EXPECT_EQ(afterBox, std::vector<int>{0});
  EXPECT_EQ(value, 3);
  EXPECT_EQ(log.sent, (Sends{{3, 2}, {3, 3}}));
  EXPECT_FALSE(QtTopWidget(FaderWindow)->isVisible());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(GetCapture(), 0);
}

TEST_F(QtDragTest, AFaderDragEndsWhenSomeoneElseTakesTheGrab) {
  QWidget* elsewhere = QtTopWidget(host_);
  int value = RunFaderWith(kStartLevelRow, -99, 99, 0, [&] {
    MoveBy(0, -4);
    elsewhere->grabMouse();
    MoveBy(0, -10);  // Qt sends it to the new grabber: the fader hears it has lost the mouse
    elsewhere->releaseMouse();
  });
  EXPECT_EQ(value, 2);
  EXPECT_EQ(log.sent, (Sends{{3, 2}}));
  EXPECT_FALSE(FaderDragging);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(GetCapture(), 0);
}

QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

// Regression: in the Qt backend the knob and the labels were placed from the popup's frame while
// the slot was painted in its client area, so they sat 3 pixels up and left of the slot.
TEST_F(QtDragTest, TheKnobAndTheLabelsSitOnTheSlotAsPainted) {
  QImage img;
  QRect knob, title, value;
  RunFaderWith(kStartLevelRow, -99, 99, -99, [&] {
    img = QtTopWidget(FaderWindow)->grab().toImage();
    QWidget* popup = QtTopWidget(FaderWindow);
    auto inPopup = [&](Window w) {
      QWidget* v = QtClientWidget(w);
      return QRect(v->mapTo(popup, QPoint(0, 0)), v->size());
    };
    knob = inPopup(FaderKnob), title = inPopup(FaderTitle), value = inPopup(FaderValueLabel);
  });
  ASSERT_EQ(img.size(), QSize(kFaderWidth, kFaderHeight));
  const int f = kFaderFrame;
  EXPECT_EQ(knob, QRect(f + 57, f + 193, 26, 16));
  EXPECT_EQ(title, QRect(f + 4, f + 4, 124, 52));
  EXPECT_EQ(value, QRect(f + 4, f + 60, 35, 16));
  const QRgb black = 0x000000, grey = 0x808080, light = 0xC0C0C0, white = 0xFFFFFF;
  struct Pixel {
    const char* what;
    int x, y;  // in the popup, frame included
    QRgb rgb;
  } pixels[] = {
      {"frame, top left", 0, 0, white},       {"frame, bottom right", 139, 219, black},
      {"frame inside", 1, 2, light},          {"client area", f, f, grey},
      {"slot, left outline", f + 63, f + 100, black}, {"slot inside", f + 64, f + 100, light},
      {"slot, right outline", f + 77, f + 100, black}, {"right of the slot", f + 78, f + 100, grey},
      {"slot, top outline", f + 70, f + 64, black},   {"above the slot", f + 70, f + 63, grey},
      {"knob, left border", f + 57, f + 200, black},  {"left of the knob", f + 56, f + 200, grey},
      {"knob, top border", f + 70, f + 193, black},   {"knob, first stripe", f + 70, f + 194, white},
      {"knob, second stripe", f + 70, f + 195, black}, {"knob, right border", f + 82, f + 200, black},
      {"right of the knob", f + 83, f + 200, grey},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(At(img, p.x, p.y), p.rgb) << p.what;
}

// Every row the fader can open shows its name and each of its values whole in the labels.
TEST_F(QtDragTest, EveryFaderLabelShowsWholeAndAPictureIsTaken) {
  std::vector<std::string> cut;
  block[kPlacementByte] = 0x00;  // Serial: the pan rows
  ApplyEffectLayouts();
  block[11] = 0x3F;              // +63, for the picture
  RunFaderWith(kStartLevelRow, -99, 99, 63, [&] {
    auto* title = qobject_cast<QLabel*>(QtClientWidget(FaderTitle));
    auto* label = qobject_cast<QLabel*>(QtClientWidget(FaderValueLabel));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(label, nullptr);
    QFontMetrics fm(label->font());
    auto fits = [&](QLabel* l, const std::string& text) {
      QRect need = fm.boundingRect(QRect(0, 0, l->width(), 10000), Qt::TextWordWrap, ToQt(text));
      if (need.width() > l->width() || need.height() > l->height()) cut.push_back(text);
    };
    for (int row = 0; row < kProgramTableRows; ++row) {
      int minimum, maximum;
      if (!GetRowRange(row, &minimum, &maximum)) continue;
      fits(title, ProgramTable[row].name);
      for (int v = minimum; v <= maximum; ++v) fits(label, FaderValueText(ProgramTable[row].type, minimum, v));
    }
    EXPECT_EQ(SaveWindowScreenshot(FaderWindow, Shot("screenshot-fader.png")), 0);
  });
  EXPECT_EQ(cut, std::vector<std::string>{});
  EXPECT_GT(std::filesystem::file_size(Shot("screenshot-fader.png")), 500u);
}

// ---- Envelope graphs ------------------------------------------------------------------------------

class QtEnvelopeTest : public QtDragTest {
 protected:
  // Graph 1 as the oscillator window has it, shown and painted.
  Window Graph() {
    for (int row = 44; row <= 51; ++row) SetParameterValue(row, 10, false);
    CreateEnvelopeGraph(host_, 11, 80, 124, 44, 1);
    QApplication::processEvents();
    RedrawEnvelope(1);  // painted now, so the points have their places
    return EnvelopeWindows[1];
  }
  // Presses on a painted point with the left button; the cursor is moved there first.
  static void PressOn(Window graph, int point) {
    GraphPoint p = EnvelopePaintedPoint(1, point);
    QWidget* v = QtClientWidget(graph);
    QPoint local(p.x + 1, p.y + 1);  // the widget's border
    QCursor::setPos(v->mapToGlobal(local));
    QApplication::processEvents();
    press_ = QCursor::pos();
    QTest::mousePress(v, Qt::LeftButton, {}, local);
    QApplication::processEvents();
  }
  static void Release(Window graph) {
    QTest::mouseRelease(QtClientWidget(graph), Qt::LeftButton);
    QApplication::processEvents();
  }
  static inline QPoint press_;
};

TEST_F(QtEnvelopeTest, APointFollowsTheMouseUnderQtsGrab) {
  Window w = Graph();
  ASSERT_NE(w, 0);
  PressOn(w, 1);
  EXPECT_EQ(DraggedPoint, 1);
  EXPECT_EQ(QWidget::mouseGrabber(), QtClientWidget(w));
  EXPECT_EQ(QCursor::pos(), QPoint(kEnvelopeCursorX, kEnvelopeCursorY));
  MoveBy(3, 0);
  MoveBy(0, -9);
  MoveBy(6, 3);
  Release(w);
  EXPECT_EQ(GetParameterValue(46), 13);
  EXPECT_EQ(GetParameterValue(47), 12);
  EXPECT_EQ(log.sent, (Sends{{37, 11}, {38, 13}, {37, 13}, {38, 12}}));
  EXPECT_EQ(DraggedPoint, -1);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QCursor::pos(), press_);
}

// Regression: after a box in the middle of a point's drag the cursor stayed hidden: the box gave
// back the blank cursor of a drag that had already ended.
TEST_F(QtEnvelopeTest, ABoxInsideAPointsDragIsAnsweredAndTheCursorComesBack) {
  Window w = Graph();
  static int answer;
  answer = 0;
  EditorHooks hooks = ActiveEditorHooks();
  hooks.sendParameter = [this](int p, int v) {
    log.sent.push_back({p, v});
    if (v != 12) return 0;
    WhenModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    answer = ShowMessageBox(0, "The synthesizer does not answer.", "Quavelle - MIDI interface", MB_OK | MB_ICONEXCLAMATION);
    return -1;
  };
  SetEditorHooks(hooks);
  PressOn(w, 1);
  MoveBy(3, 0);
  MoveBy(3, 0);  // 12: the box
  MoveBy(30, 0);
  Release(w);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(log.sent, (Sends{{37, 11}, {37, 12}}));
  EXPECT_EQ(GetParameterValue(46), 12);
  EXPECT_EQ(DraggedPoint, -1);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(GetCapture(), 0);
}

// A value changed anywhere (a number typed in its field) repaints the graph at once.
TEST_F(QtEnvelopeTest, ChangingAValueRepaintsTheGraphAtOnce) {
  Graph();
  EditorHooks hooks = ActiveEditorHooks();
  hooks.redrawEnvelope = [](int graph) { RedrawEnvelope(graph); };
  SetEditorHooks(hooks);
  GraphPoint before = EnvelopePaintedPoint(1, 0);
  SetParameterValue(44, 99, true);  // attack time
  GraphPoint after = EnvelopePaintedPoint(1, 0);
  EXPECT_GT(after.x, before.x);
  SetParameterValue(45, 99, true);  // attack level
  EXPECT_LT(EnvelopePaintedPoint(1, 0).y, after.y);
}

// The two graphs of an oscillator window, framed as in the window, for the manuals.
const ControlTemplate kPictureControls[] = {
    {ControlKind::GroupBox, 1, "VDF EG", 4, 2, 138, 58, 0},
    {ControlKind::GroupBox, 2, "VDA EG", 4, 62, 138, 52, 0},
};
const DialogTemplate kPictureHost = {"EnvelopePicture", "Oscillator 1", 0, 0, 146, 118, kDlgCaption | kDlgAbsAlign,
                                     "Arial", 8, nullptr, kPictureControls, 2};

TEST_F(QtEnvelopeTest, APictureOfTheGraphs) {
  const int vdf[] = {20, 99, 35, -40, 50, 45, 30, 0};  // AT AL DT BP ST SL RT RL
  for (int i = 0; i < 8; ++i) SetParameterValue(44 + i, vdf[i], false);
  const int vda[] = {5, 99, 40, 70, 60, 55, 25};
  for (int i = 0; i < 7; ++i) SetParameterValue(70 + i, vda[i], false);
  Window picture = CreateModelessDialog(kPictureHost, 0, nullptr);
  CreateEnvelopeGraph(picture, 11, 13, 124, 44, 1);
  CreateEnvelopeGraph(picture, 11, 73, 124, 38, 2);
  ShowWindow(picture, true);
  QApplication::processEvents();
  EXPECT_EQ(CheckWindowTextFits(picture), std::vector<std::string>{});
  EXPECT_EQ(SaveWindowScreenshot(picture, Shot("screenshot-envelope.png")), 0);
  EXPECT_GT(std::filesystem::file_size(Shot("screenshot-envelope.png")), 500u);
  DestroyWindow(picture);
}

}  // namespace
