// The keyboard over the MIDI driver transport: its messages reach the emulator's JACK mode one
// event each, and a MIDI server that goes away in the middle of a gesture brings one box, ends
// the note and leaves the arrow, with nobody holding the mouse.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "keyboard/keyboard.h"
#include "link/port.h"
#include "platform/headless.h"
#include "platform/midi.h"
#include "tests/support/jack_environment.h"
#include "tests/support/msgbox_script.h"
#include "tools/emulator/emulator.h"
#include "tools/emulator/emulator_jack.h"

namespace {

JackServer& Jack = *JackEnvironment::Install();

bool WaitUntil(bool (*done)()) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The keyboard shown on the headless platform with the MIDI driver open to the emulator on a JACK
// server (the test program's, or one of the test's own).
class KeyboardMidiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeadlessPlatform();
    SetSynthEmulatorFaults({});
    unsetenv("QUAVELLE_MIDI_IN");
    unsetenv("QUAVELLE_MIDI_OUT");
    MidiUseClientNameForTest(UniqueJackName("Quavelle"));
  }
  void Open() {
    ASSERT_EQ(StartJackEmulator(UniqueJackName("05RW-emulator")), 0);
    ASSERT_EQ(OpenSynthPort(kPortMidiDriver, 0, 0), 0);
    T_Activate(0, true);
    ClearJackEmulatorReceived();
  }
  void TearDown() override {
    DestroyKeyboardWindow();
    DiscardPendingInput();
    CloseSynthPort();
    StopJackEmulator();
    MidiUseClientNameForTest("");
    Jack.Use();
  }
  static void Step(unsigned msg, int dx, int dy) {
    HeadlessQueueMouse({{msg, dx, dy, msg == WM_MOUSEMOVE ? MK_LBUTTON : 0u}});
    HeadlessPump();
  }
};

TEST_F(KeyboardMidiTest, EachMessageReachesTheModuleAsOneEvent) {
  Open();
  HeadlessMouse(KeyboardWindow, WM_LBUTTONDOWN, 320, 43, MK_LBUTTON);
  Step(WM_MOUSEMOVE, 30, -25);
  Step(WM_LBUTTONUP, 0, 0);
  const MidiEvents expected = {{0x90, 64, 64}, {0xD0, 0}, {0xB0, 1, 15},   {0xE0, 0x40, 0x4C},
                               {0x80, 64, 0},  {0xD0, 0}, {0xB0, 1, 0},    {0xE0, 0, 0x40}};
  ASSERT_TRUE(WaitUntil([] { return JackEmulatorReceivedEvents().size() >= 8; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // nothing more is on its way
  EXPECT_EQ(JackEmulatorReceivedEvents(), expected);
}

// Regression: the box of a send that failed mid-gesture gave back the mod cursor as it closed, and
// it stayed over every window with no note playing.
TEST_F(KeyboardMidiTest, AServerThatGoesAwayMidGestureEndsItWithOneBox) {
  JackServer own;
  ASSERT_TRUE(own.Start()) << own.Why();
  Open();
  MessageBoxScript boxes;
  HeadlessMouse(KeyboardWindow, WM_LBUTTONDOWN, 320, 43, MK_LBUTTON);
  ASSERT_TRUE(NotePlaying);
  own.Stop();
  ASSERT_TRUE(WaitUntil([] { return SynthWaitInput(10) < 0; }));
  Step(WM_MOUSEMOVE, 0, -30);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Error sending short message");
  EXPECT_FALSE(NotePlaying);
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_EQ(HeadlessCursor(), kArrowCursor);
  Step(WM_MOUSEMOVE, 0, -30);  // the hand goes on: nothing more is sent, nothing more is said
  Step(WM_LBUTTONUP, 0, 0);
  HeadlessMouse(KeyboardWindow, WM_LBUTTONDOWN, 320, 43, MK_LBUTTON);
  HeadlessMouse(KeyboardWindow, WM_LBUTTONUP, 320, 43);
  EXPECT_EQ(boxes.calls.size(), 1u);
}

}  // namespace
