// The Options dialog with its MIDI port lists in the Qt backend (offscreen), over a JACK dummy
// server of the program's own: every label and port name shows whole with no frame across a
// control, the lists are reached and chosen by keyboard, and a picture of the dialog.
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "jack_device.h"
#include "link/engine.h"
#include "link/midi_driver.h"
#include "platform/midi.h"
#include "platform/qt_check.h"
#include "platform/qt_view.h"
#include "qt_shell_fixture.h"
#include "resources/resources.h"
#include "tests/support/jack_environment.h"
#include "tests/support/msgbox_script.h"
#include "tests/support/qt_modal.h"
#include "tools/emulator/emulator_jack.h"

namespace {

JackServer& Jack = *JackEnvironment::Install();

void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, mods);
}

class QtOptionsMidiTest : public QtShellTest {
 protected:
  void SetUp() override {
    QtShellTest::SetUp();
    stage.Start();
    ASSERT_FALSE(HasFatalFailure());
    silent = stage.silent.get();
    // The MIDI driver on the emulator's ports, chosen in an earlier run.
    std::filesystem::create_directories(root + "/config/quavelle");
    std::ofstream(root + "/config/quavelle/quavelle.conf")
        << "midi-in=" << JackEmulatorOutputPort() << "\nmidi-out=" << JackEmulatorInputPort() << "\n";
    WriteSettingsFile("5");
    ASSERT_EQ(StartShell(), 0);
    QApplication::setActiveWindow(QtTopWidget(MainWindow));
    QApplication::processEvents();
  }
  void TearDown() override {
    if (MainWindow) DestroyAllWindows();
    StopShell();
    stage.Stop();
    QtShellTest::TearDown();
  }
  JackStage stage;
  SilentJackDevice* silent = nullptr;
};

TEST_F(QtOptionsMidiTest, EveryLabelAndPortNameShowsWholeAndThePictureIsTaken) {
  ASSERT_EQ(SynthSoftwareVersion, 2);
  CurrentDialog = kDlgOptions;
  Window w = CreateModelessDialog(kOptionsDialog, 0, DLGBOXPROC);
  ASSERT_NE(w, 0);
  EXPECT_EQ(ListCount(w, kIdMidiInList), 2);
  EXPECT_EQ(ListGetText(w, kIdMidiInList, ListGetSelection(w, kIdMidiInList)), JackEmulatorOutputPort());
  EXPECT_EQ(CheckWindowTextFits(w), std::vector<std::string>{});
  DestroyWindow(w);
  EXPECT_EQ(SaveDialogScreenshot(kOptionsDialog, Shot("screenshot-options.png"), DLGBOXPROC), 0);
  CurrentDialog = kDlgMain;
  EXPECT_GT(std::filesystem::file_size(Shot("screenshot-options.png")), 1000u);
}

// Tab goes from the port group to the input list, the output list, then OK; Alt with a label's
// letter goes to its list, and the arrow keys there pick its ports.
TEST_F(QtOptionsMidiTest, TheListsAreReachedAndChosenByKeyboard) {
  static std::vector<int> focus;
  static std::string input, output;
  focus.clear();
  WhenModal([](QWidget* m) {
    QApplication::setActiveWindow(m);
    Window w = CurrentDialogWindow;
    SetFocusControl(w, IDCANCEL);
    for (int i = 0; i < 5; ++i) {
      Press(Qt::Key_Tab);
      focus.push_back(GetFocusControl(w));
    }
    Press(Qt::Key_I, Qt::AltModifier);
    focus.push_back(GetFocusControl(w));
    Press(Qt::Key_Up);  // from the emulator's port to the silent device's, listed first
    Press(Qt::Key_O, Qt::AltModifier);
    focus.push_back(GetFocusControl(w));
    Press(Qt::Key_Up);
    input = GetControlText(w, kIdMidiInList);
    output = GetControlText(w, kIdMidiOutList);
    Press(Qt::Key_C, Qt::AltModifier);  // no such mnemonic: nothing happens
    Press(Qt::Key_Return);
  });
  MessageBoxScript boxes;
  boxes.Answer(IDCANCEL);  // the silent device sends no versions
  EXPECT_EQ(ChoosePort(), 0);
  EXPECT_EQ(focus, (std::vector<int>{kIdMidiDriver, kIdMidiInList, kIdMidiOutList, kIdBackupBeforeWrite, IDOK,
                                     kIdMidiInList, kIdMidiOutList}));
  EXPECT_EQ(input, silent->OutputPort());
  EXPECT_EQ(output, silent->InputPort());
  EXPECT_EQ(SynthPort, kPortMidiDriver);
  EXPECT_EQ(MidiInputPortName, silent->OutputPort());
  EXPECT_EQ(MidiOutputPortName, silent->InputPort());
  EXPECT_EQ(MidiDriverPort(kMidiOutput), silent->InputPort());
  EXPECT_EQ(boxes.calls.size(), 1u);
}

}  // namespace
