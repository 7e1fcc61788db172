// The keyboard's arithmetic as tables: where the keys lie, which note and velocity a press plays,
// which controllers a drag sends, and the bytes of each message.
#include <gtest/gtest.h>

#include <vector>

#include "keyboard/keys.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The default window's client area, 640 x 87: keys from x 6 to 634, y 6 to 81.
constexpr Rect kClient = {0, 0, 640, 87};

TEST(KeyboardKeys, TheAreaLeavesTheMarginOnEverySide) {
  KeyArea a = KeyAreaFor(kClient);
  EXPECT_EQ(a.left, 6);
  EXPECT_EQ(a.right, 634);
  EXPECT_EQ(a.top, 6);
  EXPECT_EQ(a.bottom, 81);
}

TEST(KeyboardKeys, BlackKeysAreTheSharpsOfEveryOctave) {
  // C C# D D# E F F# G G# A A# B, from note 60 (C4)
  const bool sharp[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
  for (int octave = 0; octave < 11; ++octave)
    for (int s = 0; s < 12; ++s) EXPECT_EQ(IsBlackKey(octave * 12 + s), sharp[s]) << octave * 12 + s;
  int black = 0;
  for (int note = kLowestNote; note <= kHighestNote; ++note) black += IsBlackKey(note);
  EXPECT_EQ(black, 36);  // and 52 white keys, as on a piano
}

TEST(KeyboardKeys, KeysShareTheWidthAndTheLastEndsAtTheRightEdge) {
  KeyArea a = KeyAreaFor(kClient);
  EXPECT_EQ(KeyRightEdge(a, kLowestNote - 1), a.left);
  EXPECT_EQ(KeyRightEdge(a, kLowestNote), 13);          // 6 + 629 * 1 / 88
  EXPECT_EQ(KeyRightEdge(a, 64), 320);                  // 6 + 629 * 44 / 88
  EXPECT_EQ(KeyRightEdge(a, kHighestNote), a.right + 1);
  for (int note = kLowestNote; note <= kHighestNote; ++note) {
    int width = KeyRightEdge(a, note) - KeyRightEdge(a, note - 1);
    EXPECT_TRUE(width == 7 || width == 8) << note;  // 629 pixels for 88 keys
  }
}

TEST(KeyboardKeys, APressPlaysTheKeyUnderItLouderHigherUp) {
  struct Case {
    const char* name;
    Rect client;
    int x, y;
    bool plays;
    int note, velocity;
  } cases[] = {
      {"top left corner", kClient, 6, 6, true, 21, 127},
      {"bottom right corner", kClient, 634, 81, true, 108, 1},
      {"middle of a 640-pixel window", kClient, 320, 43, true, 64, 64},
      {"second key's first pixel", kClient, 14, 81, true, 22, 1},
      {"first key's last pixel", kClient, 13, 80, true, 21, 2},
      {"left margin", kClient, 5, 40, false, 0, 0},
      {"right margin", kClient, 635, 40, false, 0, 0},
      {"top margin", kClient, 320, 5, false, 0, 0},
      {"bottom margin", kClient, 320, 82, false, 0, 0},
      {"far outside", kClient, -300, 2000, false, 0, 0},
      // Regression: a key area one pixel high divided the velocity by zero and ended the program.
      {"keys one pixel high", {0, 0, 640, 12}, 100, 6, true, 34, 127},
      {"no room for keys", {0, 0, 640, 11}, 100, 6, false, 0, 0},
      {"keys one pixel wide", {0, 0, 12, 87}, 6, 43, true, 21, 64},
      {"no width for keys", {0, 0, 11, 87}, 6, 43, false, 0, 0},
      {"the smallest window", {0, 0, 100, 40}, 94, 7, true, 108, 122},
  };
  for (const Case& c : cases) {
    int note = 0, velocity = 0;
    EXPECT_EQ(PressToNote(KeyAreaFor(c.client), c.x, c.y, note, velocity), c.plays) << c.name;
    EXPECT_EQ(note, c.note) << c.name;
    EXPECT_EQ(velocity, c.velocity) << c.name;
  }
}

TEST(KeyboardKeys, TravelTurnsIntoControllersPastTheDeadZone) {
  struct Case {
    const char* name;
    int dx, dy;  // screen pixels, right and down
    int aftertouch, modulation, bend;
  } cases[] = {
      {"no travel", 0, 0, 0, 0, 0},
      {"10 up", 0, -10, 0, 0, 0},
      {"10 down", 0, 10, 0, 0, 0},
      {"10 right", 10, 0, 0, 0, 0},
      {"10 left", -10, 0, 0, 0, 0},
      {"11 up", 0, -11, 0, 1, 0},
      {"11 down", 0, 11, 1, 0, 0},
      {"11 right", 11, 0, 0, 0, 80},
      {"11 left", -11, 0, 0, 0, -80},
      {"137 up: full modulation", 0, -137, 0, 127, 0},
      {"136 down", 0, 136, 126, 0, 0},
      {"far up", 0, -5000, 0, 127, 0},
      {"far down", 0, 5000, 127, 0, 0},
      {"112 right", 112, 0, 0, 0, 8160},
      {"113 right: full bend", 113, 0, 0, 0, 8191},
      {"113 left: full bend", -113, 0, 0, 0, -8192},
      {"200 right", 200, 0, 0, 0, 8191},
      {"200 left", -200, 0, 0, 0, -8192},
      // Regression: the bend was worked out in 16 bits, so a long drag wrapped round to the far end.
      {"420 right", 420, 0, 0, 0, 8191},
      {"420 left", -420, 0, 0, 0, -8192},
      {"across two screens", 32767, 0, 0, 0, 8191},
      {"up and to the left", -30, -40, 0, 30, -1600},
      {"down and to the right", 50, 20, 10, 0, 3200},
  };
  for (const Case& c : cases) {
    KeyboardControllers k = TravelToControllers(c.dx, c.dy);
    EXPECT_EQ(k.aftertouch, c.aftertouch) << c.name;
    EXPECT_EQ(k.modulation, c.modulation) << c.name;
    EXPECT_EQ(k.bend, c.bend) << c.name;
  }
}

TEST(KeyboardKeys, MessagesGoToChannelOneLowBendBitsFirst) {
  struct Case {
    const char* name;
    KeyboardControllers c;
    Bytes bytes;
  } cases[] = {
      {"at rest: bend centre", {0, 0, 0}, {0xD0, 0x00, 0xB0, 0x01, 0x00, 0xE0, 0x00, 0x40}},
      {"full bend up", {0, 0, 8191}, {0xD0, 0x00, 0xB0, 0x01, 0x00, 0xE0, 0x7F, 0x7F}},
      {"full bend down", {0, 0, -8192}, {0xD0, 0x00, 0xB0, 0x01, 0x00, 0xE0, 0x00, 0x00}},
      {"a little bend up", {0, 0, 800}, {0xD0, 0x00, 0xB0, 0x01, 0x00, 0xE0, 0x20, 0x46}},
      {"aftertouch and modulation", {127, 5, 0}, {0xD0, 0x7F, 0xB0, 0x01, 0x05, 0xE0, 0x00, 0x40}},
  };
  for (const Case& c : cases) {
    std::uint8_t out[8];
    ASSERT_EQ(ControllerBytes(c.c, out), 8) << c.name;
    EXPECT_EQ(Bytes(out, out + 8), c.bytes) << c.name;
  }
  std::uint8_t three[3];
  ASSERT_EQ(NoteOnBytes(64, 100, three), 3);
  EXPECT_EQ(Bytes(three, three + 3), (Bytes{0x90, 64, 100}));
  ASSERT_EQ(NoteOffBytes(108, three), 3);
  EXPECT_EQ(Bytes(three, three + 3), (Bytes{0x80, 108, 0}));
}

}  // namespace
