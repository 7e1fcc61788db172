// Icon "Main": a synthesizer module above a stretch of keyboard, 32 x 32 pixels.
#include <cstdint>
#include <iterator>

#include "resources/resources.h"

namespace {
// One character per pixel; kPalette gives each character's colour (0xAARRGGBB).
constexpr const char* kMainIconRows[kIconSize] = {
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

// The top byte is the opacity: the space is fully transparent and the other six colours are fully
// opaque. A new character in the rows needs an entry here, or its pixels come out transparent.
constexpr IconColour kPalette[] = {
    {' ', 0x00000000}, {'#', 0xFF101010}, {'g', 0xFF4A4E58}, {'c', 0xFF0A3A2A},
    {'W', 0xFF40F0A0}, {'o', 0xFFC8C8C8}, {'w', 0xFFFFFFFF},
};
}  // namespace

// Turns character rows into pixels by searching the palette for each character. The array sizes in
// the signature are not enforced, so the caller must supply kIconSize rows of at least kIconSize
// characters and room for every pixel.
void IconFromRows(const char* const rows[kIconSize], const IconColour* palette, int colours,
                  uint32_t pixels[kIconSize * kIconSize]) {
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      uint32_t argb = 0;
      // The search does not stop at a match, so if a key appeared twice the later entry would win.
      for (int c = 0; c < colours; ++c)
        if (palette[c].key == rows[y][x]) argb = palette[c].argb;
      // Pixels are stored row by row from the top: the frame's first '#' at x = 2, y = 2 lands at
      // index 2 * 32 + 2 = 66 as 0xFF101010.
      pixels[y * kIconSize + x] = argb;
    }
}

void MainIconPixels(uint32_t pixels[kIconSize * kIconSize]) {
  IconFromRows(kMainIconRows, kPalette, int(std::size(kPalette)), pixels);
}

// Registers both icons through one local buffer. The editor's pixels overwrite the main icon's,
// and the buffer ends with the function, so RegisterIcon must be done with the pixels when it
// returns. "Main" is registered before SetProgramIcon refers to it by name.
void RegisterProgramIcons() {
  uint32_t pixels[kIconSize * kIconSize];
  MainIconPixels(pixels);
  RegisterIcon("Main", kIconSize, kIconSize, pixels);
  SetProgramIcon("Main");  // every window, box and file dialog without its own icon shows it
  EditorIconPixels(pixels);
  RegisterIcon("Editor", kIconSize, kIconSize, pixels);
}
