// "Editor": the menu bar of the four editor windows. Its title has no mnemonic: every letter of
// "Edit" already leads to a field of some editor window, and Ctrl+Z and Ctrl+Y work without it.
#include <iterator>

#include "resources/resources.h"

namespace {
// Columns: id (0 for separators), text, flags, children and their count (popups only), shortcut.
constexpr MenuItem kEditItems[] = {
    {kIdEditUndo, "&Undo", kMenuGrayed, nullptr, 0, "Ctrl+Z"},
    {kIdEditRedo, "&Redo", kMenuGrayed, nullptr, 0, "Ctrl+Y"},
    {0, nullptr, kMenuSeparator, nullptr, 0, nullptr},
    {kIdEditCompare, "&Compare with original", 0, nullptr, 0, nullptr},
};
constexpr MenuItem kEditorBar[] = {
    {0, "Edit", 0, kEditItems, int(std::size(kEditItems)), nullptr},
};
}  // namespace

const MenuTemplate kEditorMenu = {"Editor", kEditorBar, int(std::size(kEditorBar))};
