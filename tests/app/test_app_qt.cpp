// The shell's dialogs in the Qt backend (offscreen): every text shows whole in the dialog font, no
// group box crosses a control, a picture of each dialog goes to the build tree, and the keyboard
// and the close box work on the real dialogs.
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/qt_check.h"
#include "platform/qt_view.h"
#include "library/namedump.h"
#include "library/synth_hooks.h"
#include "link/transfer.h"
#include "resources/resources.h"
#include "qt_shell_fixture.h"
#include "tests/support/msgbox_script.h"
#include "tests/support/qt_modal.h"
#include "tests/support/wire_log.h"
#include "tools/emulator/emulator.h"

namespace {

void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, mods);
}

TEST_F(QtShellTest, EveryTemplateTextFits) {
  for (int i = 0; i < DialogTemplateCount(); ++i) {
    const DialogTemplate* tpl = DialogTemplateAt(i);
    EXPECT_EQ(CheckTemplateTextFits(*tpl), std::vector<std::string>{}) << tpl->name;
  }
}

// Regression: Escape or the close box on the close box's save question answered No and the
// changed library was thrown away.
TEST_F(QtShellTest, ExitQuestionIsAnsweredOnlyByYesOrNo) {
  StartAgainstEmulator();
  Library.isChanged = true;
  static bool stayed;
  stayed = false;
  WhenModal([](QWidget* box) {
    QTest::keyClick(box, Qt::Key_Escape);
    box->close();
    stayed = box->isVisible() && qobject_cast<QMessageBox*>(box) != nullptr;
    ButtonNamed(box, "No")->click();
  });
  QtTopWidget(MainWindow)->close();  // the main window's close box
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(LoopRunning);  // "No" was the answer, and only then did the program end
  StopShell();
}

// The port group of the real Options dialog by keyboard: Tab enters at the checked port, the
// arrows walk COM 1 to COM 4 and the MIDI driver, Enter accepts.
TEST_F(QtShellTest, OptionsPortsAreChosenByKeyboard) {
  StartAgainstEmulator();
  static std::vector<int> focus;
  focus.clear();
  WhenModal([](QWidget* m) {
    QApplication::setActiveWindow(m);
    Window w = CurrentDialogWindow;
    SetFocusControl(w, IDCANCEL);
    Press(Qt::Key_Tab);
    focus.push_back(GetFocusControl(w));  // COM 3, the checked one
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
      Press(k);
      focus.push_back(GetFocusControl(w));
    }
    Press(Qt::Key_Return);
  });
  MessageBoxScript boxes;  // COM 2 has no device here: the open failure is reported
  EXPECT_EQ(ChoosePort(), 0);
  EXPECT_EQ(focus, (std::vector<int>{kIdCom3, kIdCom4, kIdMidiDriver, kIdCom1, kIdCom2}));
  EXPECT_EQ(SynthPort, 2);
  EXPECT_EQ(boxes.calls.size(), 1u);
  StopShell();
}

// Fills the manual viewer with the English manual, as ShowManual does.
int FillManualViewer(Window w, unsigned msg, uintptr_t, intptr_t) {
  if (msg != WM_INITDIALOG) return 0;
  std::string text;
  EXPECT_EQ(ReadWholeFile(ManualPath(0), text), 0);
  for (const std::string& row : ManualRows(text)) ListInsertString(w, kIdManualText, -1, row);
  return 1;
}

TEST_F(QtShellTest, ManualRowsShowWholeInTheViewer) {
  Window w = CreateModelessDialog(kManualDialog, 0, FillManualViewer);
  ASSERT_NE(w, 0);
  EXPECT_GT(ListCount(w, kIdManualText), 50);
  EXPECT_EQ(CheckWindowTextFits(w), std::vector<std::string>{});
  EXPECT_EQ(SaveWindowScreenshot(w, Shot("screenshot-manual.png")), 0);
  DestroyWindow(w);
}

// Starts against the emulator, so the main window and the About box show real content.
TEST_F(QtShellTest, ScreenshotsOfTheShellsDialogs) {
  ASSERT_EQ(StartSynthEmulator(), 0);
  setenv("QUAVELLE_COM3", SynthEmulatorDevice(), 1);
  WriteSettingsFile("3");
  MessageBoxScript boxes;
  ASSERT_EQ(StartShell(), 0);
  ProgramParams params{};
  StoreProgram("Pads", "Warm", params.data(), "");
  CurrentPatch.present = true;
  CurrentPatch.fromSynth = false;
  CurrentPatch.name = "Warm";
  CurrentPatch.group = "Pads";
  CurrentPatch.comment = "A slow, soft string pad";
  RefreshMainWindow();
  EXPECT_EQ(CheckWindowTextFits(MainWindow), std::vector<std::string>{});
  EXPECT_EQ(SaveWindowScreenshot(MainWindow, Shot("screenshot-main.png")), 0);

  // The About box, built modeless for the picture and filled by its own initialisation. (The
  // Options dialog's picture, with its MIDI lists filled, comes from test_options_midi_qt.cpp.)
  CurrentDialog = kDlgAbout;
  EXPECT_EQ(SaveDialogScreenshot(kAboutDialog, Shot("screenshot-about.png"), DLGBOXPROC), 0);
  CurrentDialog = kDlgMain;
  EXPECT_TRUE(boxes.calls.empty());
  for (const char* f : {"screenshot-main.png", "screenshot-about.png"})
    EXPECT_GT(std::filesystem::file_size(Shot(f)), 1000u) << f;
}

// --- The transfer dialogs in Qt, where Enter's button and the default button are Qt's own

template <class T>
T* Control(Window w, int id) {
  return qobject_cast<T*>(QtClientWidget(GetControl(w, id)));
}

// What the module heard since the last call, once it has taken it all.
WireBytes HeardSince() {
  WireBytes heard = HeardByEmulator();
  ClearEmulatorReceived();
  return heard;
}

TEST_F(QtShellTest, EnterAfterTypingListensAndASecondEnterAccepts) {
  StartAgainstEmulator();
  MessageBoxScript boxes;
  static bool openAfterFirstEnter;
  static std::vector<int> listened;
  openAfterFirstEnter = false;
  listened.clear();
  WhenModal([](QWidget* m) {
    QApplication::setActiveWindow(m);
    Window w = CurrentDialogWindow;
    QLineEdit* field = Control<QLineEdit>(w, kIdGetNumber);
    ASSERT_NE(field, nullptr);
    HeardSince();
    field->selectAll();
    QTest::keyClicks(field, "37");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    openAfterFirstEnter = m->isVisible();
    listened = ProgramChanges(HeardSince());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  GetPatchCommand(MainWindow);
  EXPECT_TRUE(openAfterFirstEnter) << "the first Enter listens";
  EXPECT_EQ(listened, std::vector<int>{37});
  WireBytes a37(164);
  EmulatorBankProgram(0, 37, a37.data());
  EXPECT_TRUE(std::equal(CurrentPatch.params.begin(), CurrentPatch.params.end(), a37.begin() + 10));
  EXPECT_EQ(RememberedProgram, 37);
  StopShell();
}

TEST_F(QtShellTest, ClickOnOkAfterTypingAccepts) {
  StartAgainstEmulator();
  MessageBoxScript boxes;
  WhenModal([](QWidget* m) {
    QApplication::setActiveWindow(m);
    Window w = CurrentDialogWindow;
    QLineEdit* field = Control<QLineEdit>(w, kIdGetNumber);
    field->selectAll();
    QTest::keyClicks(field, "12");
    QTest::mouseClick(Control<QPushButton>(w, IDOK), Qt::LeftButton);
  });
  GetPatchCommand(MainWindow);
  WireBytes a12(164);
  EmulatorBankProgram(0, 12, a12.data());
  EXPECT_TRUE(std::equal(CurrentPatch.params.begin(), CurrentPatch.params.end(), a12.begin() + 10));
  StopShell();
}

// Regression: Qt hands every click of a burst on » to the dialog in turn, and each listened on its
// own, so the module went through every program passed on the way.
TEST_F(QtShellTest, ABurstOfStepsListensOnlyToWhereItEnds) {
  StartAgainstEmulator();
  MessageBoxScript boxes;
  static std::string shown;
  static std::vector<int> listened, later;
  WhenModal([](QWidget* m) {
    QApplication::setActiveWindow(m);
    Window w = CurrentDialogWindow;
    HeardSince();
    for (int i = 0; i < 6; ++i) QTest::mouseClick(Control<QPushButton>(w, kIdGetHigher), Qt::LeftButton);
    shown = GetControlText(w, kIdGetNumber);
    QApplication::processEvents();
    listened = ProgramChanges(HeardSince());
    QApplication::processEvents();
    later = ProgramChanges(HeardSince());
    QTest::mouseClick(Control<QPushButton>(w, IDCANCEL), Qt::LeftButton);
  });
  RememberedProgram = 10;
  GetPatchCommand(MainWindow);
  EXPECT_EQ(shown, "16");
  EXPECT_EQ(listened, std::vector<int>{16});
  EXPECT_TRUE(later.empty());
  StopShell();
}

TEST_F(QtShellTest, ScreenshotsOfTheTransferDialogs) {
  StartAgainstEmulator();
  MessageBoxScript boxes;
  CurrentPatch.present = true;
  CurrentPatch.name = "Warm Pad 1";
  struct Case {
    int16_t number;
    bool gm;
    int remembered;
    const char* file;
  } cases[] = {{kDlgPatchGet, true, 128, "screenshot-patchget.png"}, {kDlgPatchSend, false, 99, "screenshot-patchsend.png"}};
  for (const Case& c : cases) {
    RememberedBankGM = c.gm;
    RememberedProgram = static_cast<int16_t>(c.remembered);
    CurrentDialog = c.number;
    const DialogTemplate& tpl = *FindDialogTemplate(DialogTable[c.number].resource);
    Window w = CreateModelessDialog(tpl, 0, DLGBOXPROC);
    ASSERT_NE(w, 0) << c.file;
    EXPECT_EQ(GetControlText(w, c.number == kDlgPatchGet ? kIdGetNumber : kIdSendNumber), std::to_string(c.remembered));
    EXPECT_EQ(CheckWindowTextFits(w), std::vector<std::string>{}) << c.file;
    DestroyWindow(w);
    EXPECT_EQ(SaveDialogScreenshot(tpl, Shot(c.file), DLGBOXPROC), 0) << c.file;
    EXPECT_GT(std::filesystem::file_size(Shot(c.file)), 1000u) << c.file;
  }
  CurrentDialog = kDlgMain;
  EXPECT_TRUE(boxes.calls.empty());
  StopShell();
}


// The dump's progress in Qt: the title changes as it goes, the wait cursor shows, and a click on
// Exit during the dump never runs, neither meanwhile nor afterwards (one comes as the current
// patch goes back, after the last repaint).
TEST_F(QtShellTest, NameDumpShowsItsProgressAndDropsClicksGivenMeanwhile) {
  StartAgainstEmulator();
  MessageBoxScript boxes;
  static std::string titleAt37;
  static bool waitCursorAt37;
  titleAt37.clear();
  waitCursorAt37 = false;
  LibrarySynthHooks real = LibrarySynth;
  CurrentPatch.present = true;
  LibrarySynth.sendPatch = [](std::string_view, const std::uint8_t*) {
    QueueClick(QtClientWidget(GetControl(MainWindow, kIdExit)));
    return 0;
  };
  LibrarySynth.selectBankA = [] { return 0; };
  LibrarySynth.sendProgramChange = [](int n) {
    if (n == 36) {
      titleAt37 = QtTopWidget(MainWindow)->windowTitle().toStdString();
      waitCursorAt37 = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
    if (n == 50) QueueClick(QtClientWidget(GetControl(MainWindow, kIdExit)));
    return 0;
  };
  LibrarySynth.fetchProgram = [](unsigned char* buffer, int) {
    std::memcpy(buffer, "Piano     ", 10);
    return 164;
  };
  WhenModal([this](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    files->selectFile(QString::fromStdString(root + "/names.txt"));
    QTest::keyClick(files->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
  });
  EXPECT_EQ(DumpProgramNames(MainWindow), 0);
  LibrarySynth = real;
  QApplication::processEvents();
  ASSERT_TRUE(LoopRunning) << "the click on Exit ran";
  ASSERT_TRUE(IsWindow(MainWindow));
  EXPECT_EQ(titleAt37, "Quavelle - Reading program 37 of 100");
  EXPECT_TRUE(waitCursorAt37);
  EXPECT_EQ(QtTopWidget(MainWindow)->windowTitle().toStdString(), "Quavelle");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(ReadFile(root + "/names.txt").substr(0, 39), "List of programs in 05R/W synthesizer\r\n");
  StopShell();
}
}  // namespace
