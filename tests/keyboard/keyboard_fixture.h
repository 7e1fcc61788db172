// tests/keyboard/keyboard_fixture.h - the keyboard window on the headless platform, shown through
// a toggle of the test's own, its place kept in slots of the test's own, and its bytes going
// through the link to the emulated module on COM1 over a pseudo-terminal.
//
//   Press(320, 43, {{WM_MOUSEMOVE, 0, -30}, {WM_LBUTTONUP, 0, 0}});   // a press, then its drag
//   EXPECT_EQ(Heard(), Cat({NoteOn(64, 64), Controllers(0, 20, 0), NoteOffAndRest(64)}));
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "keyboard/keyboard.h"
#include "keyboard/keys.h"
#include "link/port.h"
#include "platform/headless.h"
#include "tests/support/wire_log.h"
#include "tools/emulator/emulator.h"

// What the module hears: a note on, a note off, the three controllers, the end of a gesture.
inline WireBytes NoteOn(int note, int velocity) { return {0x90, std::uint8_t(note), std::uint8_t(velocity)}; }
inline WireBytes Controllers(int aftertouch, int modulation, int bend) {
  int v = bend + 8192;
  return {0xD0, std::uint8_t(aftertouch), 0xB0, 0x01, std::uint8_t(modulation), 0xE0, std::uint8_t(v & 0x7F),
          std::uint8_t(v >> 7)};
}
inline WireBytes NoteOffAndRest(int note) {
  WireBytes b = {0x80, std::uint8_t(note), 0x00};
  WireBytes rest = Controllers(0, 0, 0);
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}
inline WireBytes Cat(std::initializer_list<WireBytes> parts) {
  WireBytes all;
  for (const WireBytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeadlessPlatform();
    ASSERT_EQ(StartSynthEmulator(), 0);
    setenv("QUAVELLE_COM1", SynthEmulatorDevice(), 1);
    ASSERT_EQ(OpenSynthPort(kPortCom1, 0, 0), 0);
    place = {0, 393, 640, 87};
    shown = false;
    toggles = 0;
    InstallKeyboardServices({Toggle, &place[0], &place[1], &place[2], &place[3]});
    Toggle();
    ASSERT_TRUE(IsWindowVisible(KeyboardWindow));
    MarkEmulator();
  }
  void TearDown() override {
    DestroyKeyboardWindow();
    InstallKeyboardServices({});
    DiscardPendingInput();
    CloseSynthPort();
    StopSynthEmulator();
  }

  // The toggle of the shell, as far as the keyboard knows it.
  static void Toggle() {
    ++toggles;
    shown = !shown;
    T_Activate(0, shown);
  }

  // A left press at client point (x, y), then the steps replayed as the user's input.
  static void Press(int x, int y, const std::vector<HeadlessMouseStep>& steps = {}) {
    HeadlessMouse(KeyboardWindow, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    HeadlessQueueMouse(steps);
    HeadlessPump();
  }

  // What the module heard since the last call, once it has taken it all.
  static WireBytes Heard() {
    WireBytes heard = HeardByEmulator();
    ClearEmulatorReceived();
    return heard;
  }

  std::array<std::int16_t, 4> place{};  // left, top, width, height
  static inline bool shown = false;
  static inline int toggles = 0;
};
