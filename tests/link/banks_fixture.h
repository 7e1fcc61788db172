// tests/link/banks_fixture.h - the shell on the headless platform against the emulated module,
// over a pseudo-terminal (Line::Serial) or over a JACK dummy server of the test program's own
// (Line::Jack), with the time stamps fixed at 2024-05-01 14:03. Every long run's dialog takes its
// steps as soon as it opens, unless a test queues a script of its own for it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "library/model.h"
#include "link/bankrun.h"
#include "link/engine.h"
#include "link/midi_driver.h"
#include "platform/headless.h"
#include "platform/midi.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/jack_server.h"
#include "tests/support/msgbox_script.h"
#include "tests/support/wire_log.h"
#include "tools/emulator/emulator.h"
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

inline std::time_t FixedStampTime() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 4;
  t.tm_mday = 1;
  t.tm_hour = 14;
  t.tm_min = 3;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

inline constexpr const char* kStampDate = "2024-05-01";
inline std::string Comment(int slot) { return "A" + std::to_string(slot) + " 2024-05-01 14:03"; }

// --- What the module holds and heard

inline WireBytes SlotImage(int slot) {
  WireBytes b(164);
  EmulatorBankProgram(0, slot, b.data());
  return b;
}

inline std::string SlotProgramName(int slot) {
  WireBytes b = SlotImage(slot);
  std::string name(b.begin(), b.begin() + 10);
  TrimTrailingSpaces(name);
  return name;
}

// A program image: ten name bytes (blank padded), then the parameter bytes.
inline WireBytes ImageOf(const std::string& name, const std::uint8_t* params) {
  auto bytes = NameForSynth(name);
  WireBytes image(bytes.begin(), bytes.end());
  image.insert(image.end(), params, params + kParamBytes);
  return image;
}

// The image a program of the library is written as.
inline WireBytes LibraryImage(const std::string& group, const std::string& name) {
  const std::uint8_t* params = GetProgramParams(group, name);
  return params ? ImageOf(name, params) : WireBytes();
}

// The slots of the program write requests heard (F0 42 30 36 11 00 slot F7), in order.
inline std::vector<int> WriteRequests(const WireBytes& heard) {
  std::vector<int> slots;
  for (std::size_t i = 0; i + 7 < heard.size(); ++i)
    if (heard[i] == 0xF0 && heard[i + 1] == 0x42 && heard[i + 2] == 0x30 && heard[i + 3] == 0x36 &&
        heard[i + 4] == 0x11 && heard[i + 5] == 0x00 && heard[i + 7] == 0xF7)
      slots.push_back(heard[i + 6]);
  return slots;
}

// The dumps named "----------" with the current patch's bytes: the current patch sent back.
inline int ResendsOfCurrentPatch(const WireBytes& heard) {
  int n = 0;
  for (const WireBytes& field : DumpFields(heard)) {
    WireBytes image = UnpackDumpField(field);
    n += image.size() == 164 && std::string(image.begin(), image.begin() + 10) == "----------" &&
         std::equal(CurrentPatch.params.begin(), CurrentPatch.params.end(), image.begin() + 10);
  }
  return n;
}

// --- The library

// A current patch whose parameter bytes use bit 7.
inline void MakeCurrentPatch(const char* name) {
  CurrentPatch.present = true;
  CurrentPatch.fromSynth = false;
  CurrentPatch.name = name;
  CurrentPatch.group = "Pads";
  for (int i = 0; i < kParamBytes; ++i) CurrentPatch.params[i] = static_cast<std::uint8_t>(255 - i * 7);
  RefreshMainWindow();  // Send patch is enabled from now on
}

// A group of count programs "Str 1", "Str 2", ..., each with parameter bytes of its own.
inline void MakeGroup(const std::string& group, int count) {
  for (int k = 0; k < count; ++k) {
    ProgramParams params;
    for (int i = 0; i < kParamBytes; ++i) params[i] = static_cast<std::uint8_t>(i * 31 + k * 17 + 128);
    StoreProgram(group, "Str " + std::to_string(k + 1), params.data(), "");
  }
}

// The names of a group's programs, in its order.
inline std::vector<std::string> GroupNames(const std::string& group) {
  std::vector<std::string> names;
  if (FirstProgram(group) == 0)
    while (const LibraryEntry* e = NextProgram()) names.push_back(e->name);
  return names;
}

class BanksTest : public HeadlessShellTest, public ::testing::WithParamInterface<Line> {
 protected:
  void SetUp() override {
    HeadlessShellTest::SetUp();
    SetTickRate(kTicksPerSecond * 8);  // the link's pauses and time-outs pass quicker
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
