// The MIDI driver transport inside the shell: the start-up identity query before the main window
// exists, and notifications that never disturb the shell's current dialog.
#include <gtest/gtest.h>

#include "link/midi_driver.h"
#include "platform/midi.h"
#include "tests/app/shell_fixture.h"
#include "tests/link/pty_peer.h"
#include "tests/support/jack_environment.h"
#include "tests/support/msgbox_script.h"
#include "tools/emulator/emulator.h"
#include "tools/emulator/emulator_jack.h"

namespace {

JackServer& Jack = *JackEnvironment::Install();

constexpr const char* kMidiDriverSettings = "5 0 0 0 0 0 0 0 0 0 0 0 0 40 40";

class MidiShell : public HeadlessShellTest {
 protected:
  void SetUp() override {
    HeadlessShellTest::SetUp();
    SetSynthEmulatorFaults({});
    SetMidiPortChoice("", "");
    MidiUseClientNameForTest(UniqueJackName("Quavelle"));
    unsetenv("QUAVELLE_MIDI_IN");
    unsetenv("QUAVELLE_MIDI_OUT");
    ASSERT_EQ(StartJackEmulator(UniqueJackName("05RW-emulator")), 0);
    WriteSettingsFile(kMidiDriverSettings);
  }
  void TearDown() override {
    HeadlessShellTest::TearDown();
    StopJackEmulator();
    MidiUseClientNameForTest("");
  }
};

// Regression: the transport opened before the main window existed and gave the callback library
// no window to post to, so the start-up query failed and every later notification was lost.
TEST_F(MidiShell, StartUpIdentityQueryAndLaterInputReachTheTransport) {
  MessageBoxScript boxes;
  ASSERT_EQ(StartShell(), 0);
  EXPECT_EQ(SynthRomVersion, 1);
  EXPECT_EQ(SynthSoftwareVersion, 2);
  EXPECT_TRUE(boxes.calls.empty());

  unsigned char buffer[kProgramBufferBytes];
  EXPECT_EQ(FetchCurrentProgram(buffer, sizeof buffer), kProgramBytes);

  // Input that comes while only the message loop runs is delivered by it.
  FlushInput();
  unsigned before = MidiDriverCountsNow().received;
  JackEmulatorSend({{0xC0, 0x05}});
  ASSERT_TRUE(WaitUntil([&] { return MidiDriverCountsNow().received > before; }));
  EXPECT_GE(HeadlessPump(), 1);
  EXPECT_EQ(SynthReadByte(), 0xC0);
  EXPECT_EQ(SynthReadByte(), 0x05);
  EXPECT_TRUE(boxes.calls.empty());
}

// Regression: notifications handled by the main window's procedure made the main window the
// current dialog window, so a modal dialog's later boxes went to the main window.
TEST_F(MidiShell, ReplyDuringAModalDialogsExchangeLeavesThatDialogCurrent) {
  MessageBoxScript boxes;
  ASSERT_EQ(StartShell(), 0);
  Window dialog = 0, afterExchange = 0, afterNotification = 0;
  unsigned stale = 0;
  HeadlessOnDialog("About", [&](Window w) {
    dialog = CurrentDialogWindow;
    QuerySynthVersions();  // its reply comes as notifications while the dialog is current
    afterExchange = CurrentDialogWindow;
    unsigned before = MidiDriverCountsNow().stale;
    PostMessage(MainWindow, MM_MIM_DATA, 0, 0x01000090);  // one that reaches the main window itself
    HeadlessPump();
    afterNotification = CurrentDialogWindow;
    stale = MidiDriverCountsNow().stale - before;
    HeadlessPress(w, IDOK);
  });
  ASSERT_EQ(RunDialog(0, kDlgAbout), 0);
  EXPECT_NE(dialog, MainWindow);
  EXPECT_EQ(afterExchange, dialog);
  EXPECT_EQ(afterNotification, dialog);
  EXPECT_EQ(stale, 1u);  // handed to the transport, which knew it for no device of its own
  EXPECT_EQ(SynthSoftwareVersion, 2);
  EXPECT_TRUE(boxes.calls.empty());
}

}  // namespace
