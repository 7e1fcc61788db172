// Cursor "ModCursor": a four-way arrow on the hot spot, with MOD below and to the right of it in
// pixels that invert the screen; the keyboard window shows it while a note plays.
#include <strings.h>

#include <iterator>

#include "resources/resources.h"

namespace {
// One character per pixel: '#' black, 'W' white, 'x' inverts the screen, ' ' transparent.
constexpr const char* kModCursorRows[kCursorSize] = {
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "              WWW               ",
    "             WW#WW              ",
    "            WW###WW             ",
    "            W#####W             ",
    "            WWW#WWW             ",
    "              W#W               ",
    "        WWW   W#W   WWW         ",
    "       WW#W   W#W   W#WW        ",
    "      WW##WWWWW#WWWWW##WW       ",
    "      W#################W       ",
    "      WW##WWWWW#WWWWW##WW       ",
    "       WW#W   W#W   W#WW        ",
    "        WWW   W#W   WWW         ",
    "              W#W               ",
    "            WWW#WWW             ",
    "            W#####W             ",
    "            WW###WW             ",
    "             WW#WW              ",
    "              WWW               ",
    "                                ",
    "                 x   x  xx  xxx ",
    "                 xx xx x  x x  x",
    "                 x x x x  x x  x",
    "                 x   x x  x x  x",
    "                 x   x  xx  xxx ",
    "                                ",
    "                                ",
    "                                ",
};
static_assert(kModCursorRows[kModCursorHotY][kModCursorHotX] == '#', "the hot spot is the arrows' centre");

// The AND and XOR bits of each character (platform/ui.h, CreateMonoCursor).
struct CursorInk {
  char key;
  bool andBit, xorBit;
};
constexpr CursorInk kInks[] = {{'#', false, false}, {'W', false, true}, {'x', true, true}, {' ', true, false}};

// The program's cursors by resource name (looked up ignoring case): the rows and the hot spot.
struct CursorResource {
  const char* name;
  const char* const* rows;
  int hotX, hotY;
};
constexpr CursorResource kCursors[] = {{"ModCursor", kModCursorRows, kModCursorHotX, kModCursorHotY}};
}  // namespace

void CursorMasksFromRows(const char* const rows[kCursorSize], uint8_t andMask[kCursorBytes],
                         uint8_t xorMask[kCursorBytes]) {
  for (int i = 0; i < kCursorBytes; ++i) andMask[i] = xorMask[i] = 0;
  for (int y = 0; y < kCursorSize; ++y)
    for (int x = 0; x < kCursorSize; ++x) {
      CursorInk ink = kInks[3];  // anything unknown stays transparent
      for (const CursorInk& k : kInks)
        if (k.key == rows[y][x]) ink = k;
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      int at = y * (kCursorSize / 8) + x / 8;
      if (ink.andBit) andMask[at] |= bit;
      if (ink.xorBit) xorMask[at] |= bit;
    }
}

void ModCursorMasks(uint8_t andMask[kCursorBytes], uint8_t xorMask[kCursorBytes]) {
  CursorMasksFromRows(kModCursorRows, andMask, xorMask);
}

Cursor LoadCursorResource(const char* name) {
  for (const CursorResource& c : kCursors)
    if (strcasecmp(c.name, name) == 0) {
      uint8_t andMask[kCursorBytes], xorMask[kCursorBytes];
      CursorMasksFromRows(c.rows, andMask, xorMask);
      return CreateMonoCursor(kCursorSize, kCursorSize, c.hotX, c.hotY, andMask, xorMask);
    }
  return kArrowCursor;
}
