// Icon "Editor": a fader, an envelope curve and two knobs, 32 x 32 pixels; the editor windows show
// it in their title bars.
#include <cstdint>
#include <iterator>

#include "resources/resources.h"

namespace {
// One character per pixel; kPalette gives each character's colour.
constexpr const char* kEditorIconRows[kIconSize] = {
    "                                ",
    "                                ",
    "  ############################  ",
    "  #gggggggggggggggggggggggggg#  ",
    "  #gggggggggggggggggggggggggg#  ",
    "  #ggg#ggggggggyggggggggggggg#  ",
    "  #ggg#ggggggggyygggggggggggg#  ",
    "  #ggg#gggggggyggyggggggggggg#  ",
    "  #ggg#gggggggygggygggggggggg#  ",
    "  #ggg#gggggggyggggyyyyyygggg#  ",
    "  #gWWWWWggggyggggggggggygggg#  ",
    "  #gWWWWWggggygggggggggggyggg#  ",
    "  #gWWWWWgggyggggggggggggyggg#  ",
    "  #ggg#gggggygggggggggggggygg#  ",
    "  #ggg#gggggygggggggggggggygg#  ",
    "  #ggg#ggggygggggggggggggggyg#  ",
    "  #ggg#ggggygggggggggggggggyg#  ",
    "  #ggg#gggggggggggggggggggggg#  ",
    "  #ggg#ggggggoooggggggooogggg#  ",
    "  #ggg#gggggooWooggggooWooggg#  ",
    "  #ggg#ggggoooWoooggoooWooogg#  ",
    "  #ggg#ggggoooooooggooooooogg#  ",
    "  #ggg#ggggoooooooggooooooogg#  ",
    "  #ggg#gggggoooooggggoooooggg#  ",
    "  #ggg#ggggggoooggggggooogggg#  ",
    "  #gggggggggggggggggggggggggg#  ",
    "  #gggggggggggggggggggggggggg#  ",
    "  ############################  ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// Each character used in the rows above has its entry here, so a new character in the drawing
// needs a new entry too. The top byte is 0 only for the space, which fills the margin around the
// panel, and 0xFF for the five drawn colours; 'g', for example, stands for 0xFF4A4E58.
constexpr IconColour kPalette[] = {
    {' ', 0x00000000}, {'#', 0xFF101010}, {'g', 0xFF4A4E58}, {'y', 0xFFFFFF00},
    {'W', 0xFFFFFFFF}, {'o', 0xFFC8C8C8},
};
}  // namespace

// The array parameter is really a pointer, so the compiler does not check its size: the caller
// owns the buffer and must provide all 32 x 32 = 1024 values.
void EditorIconPixels(uint32_t pixels[kIconSize * kIconSize]) {
  // The palette's length is passed along because the array decays to a pointer; std::size keeps
  // the count right when entries are added.
  IconFromRows(kEditorIconRows, kPalette, int(std::size(kPalette)), pixels);
}
