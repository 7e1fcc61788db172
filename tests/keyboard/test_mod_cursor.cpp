// The mod cursor: a four-way arrow centred on the hot spot, MOD in inverting pixels below and to
// the right of it, and the same image where the platform shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/headless.h"
#include "resources/resources.h"

namespace {

// A pixel's ink from the two masks.
enum class Ink { Black, White, Clear, Inverted };
Ink InkAt(const uint8_t* andMask, const uint8_t* xorMask, int x, int y) {
  int at = y * (kCursorSize / 8) + x / 8;
  uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  bool a = andMask[at] & bit, o = xorMask[at] & bit;
  return a ? (o ? Ink::Inverted : Ink::Clear) : (o ? Ink::White : Ink::Black);
}

TEST(ModCursor, AFourWayArrowOnTheHotSpotAndMODBelowRight) {
  uint8_t andMask[kCursorBytes], xorMask[kCursorBytes];
  ModCursorMasks(andMask, xorMask);
  EXPECT_EQ(InkAt(andMask, xorMask, kModCursorHotX, kModCursorHotY), Ink::Black);
  int inverted = 0, arrow = 0;
  for (int y = 0; y < kCursorSize; ++y)
    for (int x = 0; x < kCursorSize; ++x) {
      Ink ink = InkAt(andMask, xorMask, x, y);
      if (ink == Ink::Inverted) {
        ++inverted;
        EXPECT_GT(x, kModCursorHotX) << x << "," << y;
        EXPECT_GT(y, kModCursorHotY) << x << "," << y;
      }
      if (ink != Ink::Black && ink != Ink::White) continue;
      ++arrow;
      // The arrow looks the same turned by a quarter about the hot spot: its four arms are alike.
      int rx = kModCursorHotX - (y - kModCursorHotY), ry = kModCursorHotY + (x - kModCursorHotX);
      ASSERT_TRUE(rx >= 0 && rx < kCursorSize && ry >= 0 && ry < kCursorSize) << x << "," << y;
      EXPECT_EQ(InkAt(andMask, xorMask, rx, ry), ink) << x << "," << y;
    }
  EXPECT_GT(inverted, 30);  // three letters
  EXPECT_GT(arrow, 100);
}

TEST(ModCursor, LoadedByNameIgnoringCaseAsTheMasksSay) {
  InitHeadlessPlatform();
  uint8_t andMask[kCursorBytes], xorMask[kCursorBytes];
  ModCursorMasks(andMask, xorMask);
  for (const char* name : {"ModCursor", "MODCURSOR"}) {
    Cursor c = LoadCursorResource(name);
    const UiCursorImage* image = UiFindCursor(c);
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(image->width, kCursorSize);
    EXPECT_EQ(image->height, kCursorSize);
    EXPECT_EQ(image->hotX, kModCursorHotX);
    EXPECT_EQ(image->hotY, kModCursorHotY);
    EXPECT_EQ(image->andMask, std::vector<uint8_t>(andMask, andMask + kCursorBytes));
    EXPECT_EQ(image->xorMask, std::vector<uint8_t>(xorMask, xorMask + kCursorBytes));
  }
  EXPECT_EQ(LoadCursorResource("NoSuchCursor"), kArrowCursor);
}

}  // namespace
