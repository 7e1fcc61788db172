// tests/link/banks_fixture.h - the shell on the headless platform against the emulated module,
// over a pseudo-terminal (Line::Serial) or over a JACK dummy server of the test program's own
// (Line::Jack), with the time stamps fixed at 2024-05-01 14:03. Every long run's dialog takes its
// steps as soon as it opens, unless a test queues a script of its own for it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include "link/engine.h"
#include "link/midi_driver.h"
#include "platform/headless.h"
#include "platform/midi.h"
#include "tests/app/shell_fixture.h"
#include "tests/link/banks_support.h"
#include "tests/support/jack_server.h"
#include "tests/support/msgbox_script.h"
#include "tools/emulator/emulator_jack.h"

enum class Line { Serial, Jack };

inline std::string LineName(const ::testing::TestParamInfo<Line>& info) {
  return info.param == Line::Serial ? "Serial" : "Jack";
}

// The JACK server of this test program, started when a test first needs it.
inline JackServer* TestJackServer() {
  static JackServer server;
  static bool started = server.Start();
  return started ? &server : nullptr;
}

class BanksTest : public HeadlessShellTest, public ::testing::WithParamInterface<Line> {
 protected:
  void SetUp() override {
    HeadlessShellTest::SetUp();
    // The link's pauses and time-outs pass quicker; over JACK a reply can take several periods of a
    // busy server, so its time-outs stay at half a second.
    SetTickRate(kTicksPerSecond * (GetParam() == Line::Serial ? 8 : 2));
    SetSynthEmulatorFaults({});
    SetStampTimeForTest(FixedStampTime());
    ForgetLastWrite();
    if (GetParam() == Line::Serial) {
      ASSERT_EQ(StartSynthEmulator(), 0);
      setenv("QUAVELLE_COM3", SynthEmulatorDevice(), 1);
      WriteSettingsFile("3");
    } else {
      JackServer* jack = TestJackServer();
      ASSERT_NE(jack, nullptr) << "no JACK server";
      jack->Use();
      SetMidiPortChoice("", "");
      MidiUseClientNameForTest(UniqueJackName("Quavelle"));
      unsetenv("QUAVELLE_MIDI_IN");
      unsetenv("QUAVELLE_MIDI_OUT");
      ASSERT_EQ(StartJackEmulator(UniqueJackName("05RW-emulator")), 0);
      WriteSettingsFile("5 0 0 0 0 0 0 0 0 0 0 0 0 40 40");
    }
    ASSERT_EQ(StartShell(), 0);
    HeadlessAlwaysOnDialog("BankRun", [](Window) { HeadlessPump(); });
    MarkEmulator();
  }
  void TearDown() override {
    DestroyAllWindows();
    CloseSynthPort();
    StopSynthEmulator();
    StopJackEmulator();
    MidiUseClientNameForTest("");
    SetTickRate(kTicksPerSecond);
    SetStampTimeForTest(0);
    SetSynthEmulatorFaults({});
    ForgetLastWrite();
    HeadlessShellTest::TearDown();
  }
  bool Serial() const { return GetParam() == Line::Serial; }
};
