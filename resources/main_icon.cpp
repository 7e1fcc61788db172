// Icon "Main": a synthesizer module above a stretch of keyboard, 32 x 32 pixels.
#include <cstdint>
#include <iterator>

#include "resources/resources.h"

namespace {
// One character per pixel; kPalette gives each character's colour (0xAARRGGBB).
constexpr const char* kMainIconRows[kMainIconSize] = {
    "                                ",
    "                                ",
    "  ############################  ",
    "  #gggggggggggggggggggggggggg#  ",
    "  #ggccccccccccgggooggooggoog#  ",
    "  #ggcWWWWWWWWcgggooggooggoog#  ",
    "  #ggcWWWWWWWWcgggggggggggggg#  ",
    "  #ggcWWWWWWWWcgggooggooggoog#  ",
    "  #ggccccccccccgggooggooggoog#  ",
    "  #gggggggggggggggggggggggggg#  ",
    "  ############################  ",
    "                                ",
    "                                ",
    "  ############################  ",
    "  #ww###w###ww#ww###w###w###w#  ",
    "  #ww###w###ww#ww###w###w###w#  ",
    "  #ww###w###ww#ww###w###w###w#  ",
    "  #ww###w###ww#ww###w###w###w#  ",
    "  #ww###w###ww#ww###w###w###w#  ",
    "  #ww###w###ww#ww###w###w###w#  ",
    "  #ww###w###ww#ww###w###w###w#  ",
    "  #www#www#www#www#www#www#ww#  ",
    "  #www#www#www#www#www#www#ww#  ",
    "  #www#www#www#www#www#www#ww#  ",
    "  #www#www#www#www#www#www#ww#  ",
    "  #www#www#www#www#www#www#ww#  ",
    "  #www#www#www#www#www#www#ww#  ",
    "  ############################  ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

struct PaletteEntry {
  char key;
  uint32_t argb;
};
constexpr PaletteEntry kPalette[] = {
    {' ', 0x00000000}, {'#', 0xFF101010}, {'g', 0xFF4A4E58}, {'c', 0xFF0A3A2A},
    {'W', 0xFF40F0A0}, {'o', 0xFFC8C8C8}, {'w', 0xFFFFFFFF},
};

uint32_t PixelColour(char key) {
  for (const PaletteEntry& p : kPalette)
    if (p.key == key) return p.argb;
  return 0;
}
}  // namespace

void MainIconPixels(uint32_t pixels[kMainIconSize * kMainIconSize]) {
  for (int y = 0; y < kMainIconSize; ++y)
    for (int x = 0; x < kMainIconSize; ++x) pixels[y * kMainIconSize + x] = PixelColour(kMainIconRows[y][x]);
}

void RegisterProgramIcons() {
  uint32_t pixels[kMainIconSize * kMainIconSize];
  MainIconPixels(pixels);
  RegisterIcon("Main", kMainIconSize, kMainIconSize, pixels);
  SetProgramIcon("Main");  // every window, box and file dialog without its own icon shows it
}
