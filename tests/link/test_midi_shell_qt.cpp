// The MIDI driver transport under the Qt backend (offscreen): the start-up query, and input that
// Qt's own event loop delivers to the transport's relay window while nothing else waits for it.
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

bool g_loopRunning = false;

// Ends the message loop at its first timer tick.
intptr_t StopLoop(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  if (msg == WM_TIMER) g_loopRunning = false;
  return DefWindowProc(w, msg, wparam, lparam);
}

class QtMidiShell : public ShellTest {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "test_link_midi_qt";
    static char* argv[] = {name, nullptr};
    static int platform = InitPlatform(argc, argv);  // once per process
    ASSERT_EQ(platform, 0);
    ShellTest::SetUp();
    SetMidiPortChoice("", "");
    MidiUseClientNameForTest(UniqueJackName("Quavelle"));
    ASSERT_EQ(StartJackEmulator(UniqueJackName("05RW-emulator")), 0);
    WriteSettingsFile("5 0 0 0 0 0 0 0 0 0 0 0 0 40 40");
  }
  void TearDown() override {
    ShellTest::TearDown();
    StopJackEmulator();
    MidiUseClientNameForTest("");
  }
};

TEST_F(QtMidiShell, StartUpQueryAndInputThroughQtsLoop) {
  MessageBoxScript boxes;
  ASSERT_EQ(StartShell(), 0);
  EXPECT_EQ(SynthRomVersion, 1);
  EXPECT_EQ(SynthSoftwareVersion, 2);
  FlushInput();
  unsigned before = MidiDriverCountsNow().received;
  JackEmulatorSend({{0xC0, 0x05}});
  ASSERT_TRUE(WaitUntil([&] { return MidiDriverCountsNow().received > before; }));
  Window stopper = CreateCustomWindow({"Stopper", "", 0, 0, 0, 0, 0, 0, 0, StopLoop, kNullBrush});
  SetTimer(stopper, 1, 200);
  g_loopRunning = true;
  RunMessageLoop(g_loopRunning);  // Qt's loop hands the notification to the relay window
  DestroyWindow(stopper);
  EXPECT_EQ(DeliverPostedMessagesInRange(kMidiFirstNotification, kMidiLastNotification), 0);
  EXPECT_EQ(SynthReadByte(), 0xC0);
  EXPECT_EQ(SynthReadByte(), 0x05);
  EXPECT_TRUE(boxes.calls.empty());
  DestroyAllWindows();
}

}  // namespace
