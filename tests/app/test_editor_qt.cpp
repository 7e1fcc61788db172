// The editor windows in the Qt backend (offscreen), opened from the shell's main window against the
// emulator: every label and value shows whole (for every effect type and placement, and with the
// drum kits), pictures of the four windows, fields black on yellow, keys, mouse and the close box
// on the real widgets, and a failing change answered in a real message box.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <cstring>
#include <filesystem>

#include "editor/windows.h"
#include "platform/qt_check.h"
#include "qt_shell_fixture.h"
#include "tests/support/msgbox_script.h"
#include "tests/support/qt_modal.h"

namespace {

// Effect 1 or 2 of p set to a type with the values it starts with.
void PutEffect(ProgramParams& p, int effect, int type) {
  p[effect == 1 ? kEffect1TypeByte : kEffect2TypeByte] = static_cast<std::uint8_t>(type);
  std::memcpy(p.data() + (effect == 1 ? kEffect1ParamByte : kEffect2ParamByte), EffectDefaults[type].data(),
              kEffectParamBytes);
  std::memcpy(p.data() + (effect == 1 ? kEffect1LevelByte : kEffect2LevelByte),
              EffectDefaults[type].data() + kEffectParamBytes, 2);
}

// The placement of p, with the routing values it starts with; both effects on.
void PutPlacement(ProgramParams& p, int placement) {
  std::memcpy(p.data() + kPanByte, PlacementDefaults[placement].data(), kPlacementStoredBytes);
  p[kPlacementByte] = static_cast<std::uint8_t>(placement << 4 | 0x0F);
}

// A plausible sound for the pictures: a string pad over a voice, a hall and a chorus.
ProgramParams PictureProgram() {
  ProgramParams p{};
  PutEffect(p, 1, 1);   // Hall
  PutEffect(p, 2, 19);  // Stereo Chorus 1
  PutPlacement(p, 0);
  // Columns: row, editor value (oscillator 1's rows; oscillator 2 takes each one 64 rows on).
  struct Value {
    int row, value;
  } global[] = {{1, 1}, {3, 2}, {4, 1}, {7, 30}, {9, 10}, {11, 20}, {15, 10}, {16, 5}, {17, 30},
                {18, 20}, {22, 2}, {155, 7}, {156, 5}},
    osc[] = {{27, 166}, {28, 2}, {29, 85}, {30, 16}, {31, 3}, {33, 1}, {34, 45}, {37, 12}, {40, 30},
             {43, 5}, {44, 10}, {45, 50}, {46, 40}, {47, 20}, {48, 50}, {49, 10}, {50, 30}, {52, 40},
             {53, 60}, {54, 20}, {57, 60}, {58, 1}, {59, 1}, {63, 10}, {64, 30}, {70, 5}, {71, 99},
             {72, 40}, {73, 90}, {74, 60}, {75, 70}, {76, 35}, {79, 60}, {86, 20}};
  auto store = [&p](int row, int value) { StoreParameter(ProgramRowFor(p.data(), row), row, p.data(), value, false); };
  for (const Value& v : global) store(v.row, v.value);
  for (const Value& v : osc) store(v.row, v.value);
  for (const Value& v : osc) store(v.row + kOsc2RowShift, v.row == 27 ? 172 : v.value);
  return p;
}

class QtEditorTest : public QtShellTest {
 protected:
  void SetUp() override {
    QtShellTest::SetUp();
    StartShellOnEmulator();
  }
  void TearDown() override {
    StopShellOnEmulator();
    QtShellTest::TearDown();
  }
  // The current patch shown in the editor from the main window.
  void OpenEditor(const ProgramParams& params = PictureProgram()) {
    CurrentPatch.present = true;
    CurrentPatch.name = "Warm";
    CurrentPatch.params = params;
    RefreshMainWindow();
    ASSERT_EQ(HeadlessLikeClick(MainWindow, kIdEditor), 0);
    ASSERT_TRUE(EditorShown);
    QApplication::processEvents();
  }
  // Clicks a push button's widget as the user would.
  static int HeadlessLikeClick(Window w, int id) {
    auto* b = qobject_cast<QAbstractButton*>(QtClientWidget(GetControl(w, id)));
    if (!b || !b->isEnabled()) return -1;
    QTest::mouseClick(b, Qt::LeftButton);
    return 0;
  }
  static QLineEdit* Field(Window w, int id) { return qobject_cast<QLineEdit*>(QtClientWidget(GetControl(w, id))); }
  // Puts the keyboard focus into a field of an editor window as a click would.
  static void ClickInto(Window w, int id) {
    QWidget* top = QtTopWidget(w);
    top->activateWindow();
    QApplication::setActiveWindow(top);
    QTest::mouseClick(Field(w, id), Qt::LeftButton);
    QApplication::processEvents();
  }
};

TEST_F(QtEditorTest, PicturesOfTheFourWindowsWithEveryLabelWhole) {
  OpenEditor();
  struct Picture {
    int kind;
    const char* file;
  } pictures[] = {{kGlobalWindow, "screenshot-global.png"}, {kOsc1Window, "screenshot-oscillator1.png"},
               {kOsc2Window, "screenshot-oscillator2.png"}, {kEffectsWindow, "screenshot-effects.png"}};
  for (const Picture& s : pictures) {
    Window w = EditorWindow(s.kind);
    EXPECT_EQ(CheckWindowTextFits(w), std::vector<std::string>{}) << s.file;
    ASSERT_EQ(SaveWindowScreenshot(w, Shot(s.file)), 0) << s.file;
    EXPECT_GT(std::filesystem::file_size(Shot(s.file)), 1000u) << s.file;
  }
}

// The labels the effect types and the placement write fit their places, for every type in both
// effects; so do the drum kits' names and oscillator 2's caption in every mode.
TEST_F(QtEditorTest, EveryEffectTypePlacementAndModeShowsWhole) {
  OpenEditor();
  Window effects = EditorWindow(kEffectsWindow);
  for (int type = 0; type < kEffectTypeCount; ++type) {
    PutEffect(CurrentPatch.params, 1, type);
    PutEffect(CurrentPatch.params, 2, type);
    PutPlacement(CurrentPatch.params, type % kPlacementCount);
    RefreshEditorWindows();
    EXPECT_EQ(CheckWindowTextFits(effects), std::vector<std::string>{}) << EffectTypeNames[type];
  }
  Window global = EditorWindow(kGlobalWindow);
  for (int id : {kIdDrums, kIdSingle, kIdDouble}) {
    HeadlessLikeClick(global, id);
    EXPECT_EQ(CheckWindowTextFits(EditorWindow(kOsc1Window)), std::vector<std::string>{}) << id;
    QWidget* osc2 = QtTopWidget(EditorWindow(kOsc2Window));
    EXPECT_EQ(osc2->windowTitle().toStdString(), GetWindowText(EditorWindow(kOsc2Window)));
  }
}

TEST_F(QtEditorTest, FieldsAndListsAreBlackOnYellow) {
  OpenEditor();
  QWidget* field = Field(EditorWindow(kOsc1Window), kIdOscLevel);
  QWidget* list = QtClientWidget(GetControl(EditorWindow(kEffectsWindow), kIdPlacement));
  for (QWidget* w : {field, list}) {
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(w->palette().color(QPalette::Text), QColor(0, 0, 0));
  }
  QWidget* label = QtClientWidget(GetControl(EditorWindow(kOsc1Window), LabelOf(kIdOscLevel)));
  EXPECT_NE(label->palette().color(QPalette::Window), QColor(255, 255, 0));
}

// Regression: a typed value that was out of range stayed in the field when the user clicked into
// another editor window.
TEST_F(QtEditorTest, ClickingIntoAnotherWindowShowsTheStoredValueAgain) {
  OpenEditor();
  Window osc1 = EditorWindow(kOsc1Window);
  ClickInto(osc1, kIdOscLevel);
  QLineEdit* level = Field(osc1, kIdOscLevel);
  level->selectAll();
  QTest::keyClicks(level, "150");
  EXPECT_EQ(level->text(), "150");
  EXPECT_EQ(CurrentPatch.params[55], 15);
  ClickInto(EditorWindow(kGlobalWindow), kIdVdfMgFreq);
  EXPECT_EQ(level->text(), "15");
}

// A field that Tab brings the focus to has its whole text selected, so what is typed replaces it.
// (A click places the cursor where it lands, as clicks into fields do.)
TEST_F(QtEditorTest, AFieldTabbedIntoSelectsItsText) {
  OpenEditor();
  Window global = EditorWindow(kGlobalWindow);
  ClickInto(global, kIdVdfMgFreq);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QApplication::processEvents();
  QLineEdit* delay = Field(global, kIdVdfMgDelay);
  ASSERT_EQ(QApplication::focusWidget(), delay);
  EXPECT_EQ(delay->selectedText(), delay->text());
  QTest::keyClicks(delay, "7");
  EXPECT_EQ(CurrentPatch.params[21], 7);
}

TEST_F(QtEditorTest, EscapeKeepsTheWindowAndTheCloseBoxHidesAllFour) {
  OpenEditor();
  Window global = EditorWindow(kGlobalWindow);
  ClickInto(global, kIdVdfMgFreq);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(QtTopWidget(global)->isVisible());
  EXPECT_TRUE(IsMenuItemChecked(MainWindow, kMenuEditor));
  QtTopWidget(EditorWindow(kOsc2Window))->close();
  QApplication::processEvents();
  for (int kind = 0; kind < kEditorWindowCount; ++kind)
    EXPECT_FALSE(QtTopWidget(EditorWindow(kind))->isVisible()) << kind;
  EXPECT_FALSE(IsMenuItemChecked(MainWindow, kMenuEditor));
}

// A click on a label comes through the label to its window: the fader runs and the label's field
// takes the focus. A right click does not.
TEST_F(QtEditorTest, AClickOnALabelReachesItsWindow) {
  OpenEditor();
  Window osc1 = EditorWindow(kOsc1Window);
  ClickInto(osc1, kIdOscPitchEg);
  QWidget* label = QtClientWidget(GetControl(osc1, LabelOf(kIdMgFadeIn)));
  QTest::mouseClick(label, Qt::RightButton);
  EXPECT_EQ(GetFocusControl(osc1), kIdOscPitchEg);
  // The press runs the fader's drag until the button comes up: release it from inside that loop.
  QTimer::singleShot(50, [] {
    if (QWidget* grabber = QWidget::mouseGrabber()) QTest::mouseRelease(grabber, Qt::LeftButton);
  });
  QTest::mousePress(label, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(GetFocusControl(osc1), kIdMgFadeIn);
  EXPECT_EQ(QApplication::focusWidget(), Field(osc1, kIdMgFadeIn));
}

// A change on a pulled cable: the box comes up over the editor, is answered, and typing goes on.
TEST_F(QtEditorTest, APulledCablesBoxIsAnsweredAndTypingGoesOn) {
  OpenEditor();
  Window global = EditorWindow(kGlobalWindow);
  ClickInto(global, kIdVdfMgDelay);
  ASSERT_EQ(DropSynthEmulatorLine(), 0);
  SetMessageBoxHandler(QtShowMessageBox);  // real boxes, also after a test that scripted them
  int boxes = 0;
  QTimer answer;  // answers every box that comes up, so none can hang the test
  QObject::connect(&answer, &QTimer::timeout, [&boxes] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    ++boxes;
    ButtonNamed(box, "Cancel")->click();
  });
  answer.start(20);
  QLineEdit* delay = Field(global, kIdVdfMgDelay);
  delay->selectAll();
  QTest::keyClick(delay, Qt::Key_4);
  QApplication::processEvents();
  EXPECT_EQ(boxes, 1);
  ClickInto(global, kIdVdfMgDelay);
  delay->selectAll();
  QTest::keyClicks(delay, "42");
  EXPECT_EQ(boxes, 1) << "one box for the pulled cable";
  EXPECT_EQ(CurrentPatch.params[21], 42);
  EXPECT_EQ(delay->text(), "42");
}

// Regression: Ctrl+Z and Ctrl+Y in a field were the field's own text undo, which typed the old
// text back keystroke by keystroke, so the editor's Undo never ran from a field.
TEST_F(QtEditorTest, CtrlZAndCtrlYInAFieldAreTheEditorsUndoAndRedo) {
  OpenEditor();
  Window global = EditorWindow(kGlobalWindow);
  ClickInto(global, kIdVdfMgDelay);
  QLineEdit* delay = Field(global, kIdVdfMgDelay);
  std::uint8_t before = CurrentPatch.params[21];
  delay->selectAll();
  QTest::keyClicks(delay, "42");
  ASSERT_EQ(CurrentPatch.params[21], 42);
  QTest::keyClick(delay, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(CurrentPatch.params[21], before) << "both keystrokes were one step";
  EXPECT_EQ(delay->text(), QString::number(before));
  QTest::keyClick(delay, Qt::Key_Y, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(CurrentPatch.params[21], 42);
  EXPECT_EQ(delay->text(), "42");
}

}  // namespace
