// The keyboard window in the Qt backend (offscreen), where Qt's mouse grab, its override cursor
// and its window frame do the work: a whole gesture from real mouse events with the bytes heard by
// the emulated module, the arrow back after a release over another window, the grab taken away,
// the smallest size and the close box, and a picture of the window for the manuals.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "keyboard_fixture.h"
#include "platform/qt_check.h"
#include "platform/qt_view.h"

namespace {

class QtKeyboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_keyboard_qt";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(InitPlatform(argc, argv), 0);
    std::filesystem::create_directories(QUAVELLE_SCREENSHOT_DIR);
  }
  void SetUp() override {
    ASSERT_EQ(StartSynthEmulator(), 0);
    setenv("QUAVELLE_COM1", SynthEmulatorDevice(), 1);
    ASSERT_EQ(OpenSynthPort(kPortCom1, 0, 0), 0);
    place = {20, 300, 640, 87};
    shown = false;
    InstallKeyboardServices({Toggle, &place[0], &place[1], &place[2], &place[3]});
    Toggle();
    QTest::qWait(20);
    MarkEmulator();
  }
  void TearDown() override {
    DestroyKeyboardWindow();
    InstallKeyboardServices({});
    QApplication::processEvents();
    CloseSynthPort();
    StopSynthEmulator();
  }
  static void Toggle() {
    shown = !shown;
    T_Activate(0, shown);
  }
  static QWidget* Keys() { return QtClientWidget(KeyboardWindow); }
  // A button event as the window system delivers it to the widget holding the grab.
  static void Button(QEvent::Type type, QPoint at) {
    QWidget* w = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : Keys();
    Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
  }
  // The user moves the mouse by (dx, dy) screen pixels; Qt delivers it to the grab.
  static void MoveBy(int dx, int dy) {
    QCursor::setPos(QCursor::pos() + QPoint(dx, dy));
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // The mouse on client point at of the keys, before the press.
  static void PointAt(QPoint at) {
    QCursor::setPos(Keys()->mapToGlobal(at));
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // The note and velocity of a press there, in the client area Qt gave the window (its frame,
  // the kept size, is the desktop's frame around it).
  static WireBytes NoteOnAt(QPoint at, int* note = nullptr) {
    int n = 0, v = 0;
    EXPECT_TRUE(PressToNote(KeyAreaFor(GetClientRect(KeyboardWindow)), at.x(), at.y(), n, v));
    if (note) *note = n;
    return NoteOn(n, v);
  }
  static WireBytes Heard() {
    WireBytes heard = HeardByEmulator();
    ClearEmulatorReceived();
    return heard;
  }
  static std::string Shot(const char* name) { return std::string(QUAVELLE_SCREENSHOT_DIR) + "/" + name; }

  std::array<std::int16_t, 4> place{};
  static inline bool shown = false;
};

// The offscreen desktop moves the mouse only over windows, so the gesture stays on the keys.
TEST_F(QtKeyboardTest, AGestureUnderQtsGrabPlaysAndEndsTheNote) {
  QPoint low(320, 75);
  int note = 0;
  WireBytes on = NoteOnAt(low, &note);
  PointAt(low);
  Button(QEvent::MouseButtonPress, low);
  ASSERT_TRUE(NotePlaying);
  EXPECT_EQ(QWidget::mouseGrabber(), Keys());
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);  // the mod cursor
  EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(15, 13));
  MoveBy(0, -30);
  MoveBy(50, -30);
  Button(QEvent::MouseButtonRelease, Keys()->mapFromGlobal(QCursor::pos()));
  EXPECT_EQ(Heard(), Cat({on, Controllers(0, 20, 0), Controllers(0, 50, 3200), NoteOffAndRest(note)}));
  EXPECT_FALSE(NotePlaying);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Regression: released over another window, the mod cursor stayed on over every window.
TEST_F(QtKeyboardTest, AReleaseOverAnotherWindowBringsTheArrowBack) {
  QWidget other;
  other.setGeometry(20, 100, 300, 150);
  other.show();
  QTest::qWait(20);
  QPoint middle(320, 40);
  PointAt(middle);
  Button(QEvent::MouseButtonPress, middle);
  QCursor::setPos(other.mapToGlobal(QPoint(150, 75)));  // over the other window
  QApplication::processEvents();
  Button(QEvent::MouseButtonRelease, Keys()->mapFromGlobal(QCursor::pos()));
  EXPECT_FALSE(NotePlaying);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QTest::mouseMove(&other, QPoint(100, 50));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtKeyboardTest, TheGrabTakenAwayEndsTheNote) {
  QPoint middle(320, 40);
  int note = 0;
  NoteOnAt(middle, &note);
  PointAt(middle);
  Button(QEvent::MouseButtonPress, middle);
  ASSERT_TRUE(NotePlaying);
  QWidget thief;
  thief.show();
  thief.grabMouse();  // another window takes the mouse
  MoveBy(0, 20);
  thief.releaseMouse();
  EXPECT_FALSE(NotePlaying);
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  WireBytes heard = Heard();
  ASSERT_GE(heard.size(), 14u);
  EXPECT_EQ(WireBytes(heard.end() - 11, heard.end()), NoteOffAndRest(note));
}

TEST_F(QtKeyboardTest, TheWindowSizesDownToItsSmallestAndTheCloseBoxHidesIt) {
  QWidget* top = QtTopWidget(KeyboardWindow);
  EXPECT_EQ(top->windowTitle().toStdString(), "MIDI Keyboard");
  EXPECT_EQ(top->minimumSize(), QSize(100, 40));
  EXPECT_TRUE(top->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(top->windowFlags() & Qt::WindowMinimizeButtonHint);
  top->resize(50, 10);  // the desktop's sizing stops at the smallest size
  QApplication::processEvents();
  EXPECT_GE(top->width(), 100);
  EXPECT_GE(top->height(), 40);
  top->close();
  QApplication::processEvents();
  EXPECT_FALSE(shown) << "closed through the toggle";
  EXPECT_FALSE(top->isVisible());
  EXPECT_TRUE(IsWindow(KeyboardWindow));
}

TEST_F(QtKeyboardTest, PictureOfTheKeyboard) {
  QApplication::processEvents();
  ASSERT_EQ(SaveWindowScreenshot(KeyboardWindow, Shot("screenshot-keyboard.png")), 0);
  QImage shot(QString::fromStdString(Shot("screenshot-keyboard.png")));
  ASSERT_FALSE(shot.isNull());
  // The keys as painted: A0 (white) at the left, A#0 grey, the double frame black.
  EXPECT_EQ(shot.pixelColor(9, 40), QColor(255, 255, 255));
  EXPECT_EQ(shot.pixelColor(17, 40), QColor(128, 128, 128));
  EXPECT_EQ(shot.pixelColor(4, 40), QColor(0, 0, 0));
  EXPECT_EQ(shot.pixelColor(5, 40), QColor(0, 0, 0));
  EXPECT_EQ(shot.pixelColor(2, 40), QColor(255, 255, 255));
}

}  // namespace
