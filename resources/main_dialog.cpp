// "Main": the main window (254 x 149 dialog units) and its menu bar.
#include <iterator>

#include "resources/resources.h"

namespace {
constexpr unsigned kButton = kTabStop;
// The six fields show the current patch and file; disabled so nobody types into them.
constexpr unsigned kField = kBorder | kAutoHScroll | kReadOnly | kDisabled;

// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
constexpr ControlTemplate kMainControls[] = {
    {ControlKind::TextCenter, -1, "Librarian and sound editor for the Korg 05R/W", 1, 2, 252, 8, 0},
    {ControlKind::PushButton, 401, "&Load patch", 209, 15, 40, 12, kButton},
    {ControlKind::PushButton, 402, "&Save patch", 209, 26, 40, 12, kButton},
    {ControlKind::PushButton, 403, "&Get patch", 209, 37, 40, 12, kButton},
    {ControlKind::PushButton, 404, "Sen&d patch", 209, 48, 40, 12, kButton},
    {ControlKind::PushButton, 410, "&Editor", 209, 65, 40, 12, kButton},
    {ControlKind::PushButton, 497, "&Keyboard", 209, 76, 40, 12, kButton},
    {ControlKind::PushButton, 431, "&Open file", 209, 93, 40, 12, kButton},
    {ControlKind::PushButton, 430, "Sa&ve file", 209, 104, 40, 12, kButton},
    {ControlKind::PushButton, 442, "&New file", 209, 115, 40, 12, kButton},
    {ControlKind::PushButton, 427, "E&xit", 209, 132, 40, 12, kButton},
    {ControlKind::GroupBox, 352, "Current patch", 5, 11, 197, 80, 0},
    {ControlKind::TextLeft, 351, "Name:", 11, 25, 23, 8, 0},
    {ControlKind::Edit, 301, "", 47, 23, 147, 12, kField},
    {ControlKind::TextLeft, 302, "Group:", 11, 43, 23, 8, 0},
    {ControlKind::Edit, 303, "", 47, 41, 147, 12, kField},
    {ControlKind::TextLeft, 320, "Comment:", 11, 61, 35, 8, 0},
    {ControlKind::Edit, 322, "", 47, 59, 147, 24, kField},
    {ControlKind::GroupBox, 308, "Current file", 5, 94, 197, 50, 0},
    {ControlKind::TextLeft, 309, "Name:", 14, 108, 21, 8, 0},
    {ControlKind::Edit, 305, "", 47, 107, 147, 12, kField},
    {ControlKind::TextLeft, 310, "Number of groups:", 14, 127, 61, 8, 0},
    {ControlKind::Edit, 306, "", 77, 125, 20, 12, kField},
    {ControlKind::TextLeft, 311, "Number of patches:", 109, 127, 64, 8, 0},
    {ControlKind::Edit, 307, "", 174, 125, 20, 12, kField},
};

// Columns: id (0 for popups and separators), text, flags, children, child count.
constexpr MenuItem kFileMenu[] = {
    {103, "&New", 0, nullptr, 0},
    {104, "&Open...", 0, nullptr, 0},
    {105, "&Save", 0, nullptr, 0},
    {106, "Save &as...", 0, nullptr, 0},
    {0, nullptr, kMenuSeparator, nullptr, 0},
    {102, "E&xit", 0, nullptr, 0},
};
constexpr MenuItem kDatabaseMenu[] = {
    {121, "&Load Patch...", 0, nullptr, 0},
    {122, "&Save Patch...", 0, nullptr, 0},
    {0, nullptr, kMenuSeparator, nullptr, 0},
    {150, "&Miscellanious...", 0, nullptr, 0},
};
constexpr MenuItem kSynthesizerMenu[] = {
    {131, "&Get Patch...", 0, nullptr, 0},
    {132, "&Send Patch...", 0, nullptr, 0},
};
constexpr MenuItem kWindowMenu[] = {
    {198, "&MIDI Keyboard", 0, nullptr, 0},
    {141, "&Editor", 0, nullptr, 0},
};
constexpr MenuItem kSpecialMenu[] = {
    {189, "&Port...", 0, nullptr, 0},
    {190, "&Import PCG file (Korg X3)...", 0, nullptr, 0},
    {191, "&Dump patchnames from synth to file...", 0, nullptr, 0},
};
constexpr MenuItem kHelpMenu[] = {
    {197, "&View manual", 0, nullptr, 0},
    {199, "&Handleiding (Dutch manual)", 0, nullptr, 0},
    {0, nullptr, kMenuSeparator, nullptr, 0},
    {101, "&About...", 0, nullptr, 0},
};

template <size_t N>
constexpr MenuItem Popup(const char* text, const MenuItem (&items)[N], unsigned flags = 0) {
  return {0, text, flags, items, int(N)};
}

constexpr MenuItem kMainBar[] = {
    Popup("&File", kFileMenu),           Popup("&Database", kDatabaseMenu),
    Popup("&Synthesizer", kSynthesizerMenu), Popup("&Window", kWindowMenu),
    Popup("S&pecial", kSpecialMenu),     Popup("&Help", kHelpMenu, kMenuRight),
};
}  // namespace

const MenuTemplate kMainMenu = {"Main", kMainBar, int(std::size(kMainBar))};

// Placed by the shell at the remembered position after creation, shown by the shell.
const DialogTemplate kMainDialog = {
    "Main", "Quavelle", 0, 0, 254, 149, kDlgCaption | kDlgSysMenu | kDlgMinimizeBox | kDlgAbsAlign,
    nullptr, 0, &kMainMenu, kMainControls, int(std::size(kMainControls))};
