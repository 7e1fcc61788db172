// "Main": the main window (254 x 149 dialog units) and its menu bar.
#include <iterator>

#include "resources/resources.h"

namespace {
// Builds the main window and its menu bar entirely as constant data. Popup wraps each popup table
// into an entry of kMainBar, kMainMenu points to that bar, and kMainDialog joins the menu with the
// control table. No command is handled here; the tables only carry the ids that a handler can tell
// them apart by. The templates hold bare pointers and counts, so each table must keep static
// storage and be defined above whatever points to it.
constexpr unsigned kButton = kTabStop;
// The six fields show the current patch and file; disabled so nobody types into them.
constexpr unsigned kField = kBorder | kAutoHScroll | kReadOnly | kDisabled;

// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
constexpr ControlTemplate kMainControls[] = {
    {ControlKind::TextCenter, -1, "Librarian and sound editor for the Korg 05R/W", 1, 2, 252, 8, 0},
    {ControlKind::PushButton, kIdLoadPatch, "&Load patch", 209, 15, 40, 12, kButton},
    {ControlKind::PushButton, kIdSavePatch, "&Save patch", 209, 26, 40, 12, kButton},
    {ControlKind::PushButton, kIdGetPatch, "&Get patch", 209, 37, 40, 12, kButton},
    {ControlKind::PushButton, kIdSendPatch, "Sen&d patch", 209, 48, 40, 12, kButton},
    {ControlKind::PushButton, kIdEditor, "&Editor", 209, 65, 40, 12, kButton},
    {ControlKind::PushButton, kIdKeyboard, "&Keyboard", 209, 76, 40, 12, kButton},
    {ControlKind::PushButton, kIdOpenFile, "&Open file", 209, 93, 40, 12, kButton},
    {ControlKind::PushButton, kIdSaveFile, "Sa&ve file", 209, 104, 40, 12, kButton},
    {ControlKind::PushButton, kIdNewFile, "&New file", 209, 115, 40, 12, kButton},
    {ControlKind::PushButton, kIdExit, "E&xit", 209, 132, 40, 12, kButton},
    {ControlKind::GroupBox, kIdPatchBox, "Current patch", 5, 11, 197, 80, 0},
    {ControlKind::TextLeft, kIdPatchNameLabel, "Name:", 11, 25, 23, 8, 0},
    {ControlKind::Edit, kIdPatchName, "", 47, 23, 147, 12, kField},
    {ControlKind::TextLeft, kIdGroupLabel, "Group:", 11, 43, 23, 8, 0},
    {ControlKind::Edit, kIdPatchGroup, "", 47, 41, 147, 12, kField},
    {ControlKind::TextLeft, kIdCommentLabel, "Comment:", 11, 61, 35, 8, 0},
    {ControlKind::Edit, kIdPatchComment, "", 47, 59, 147, 24, kField},
    {ControlKind::GroupBox, kIdFileBox, "Current file", 5, 94, 197, 50, 0},
    {ControlKind::TextLeft, kIdFileNameLabel, "Name:", 14, 108, 21, 8, 0},
    {ControlKind::Edit, kIdFileName, "", 47, 107, 147, 12, kField},
    {ControlKind::TextLeft, kIdGroupCountLabel, "Number of groups:", 14, 127, 61, 8, 0},
    {ControlKind::Edit, kIdGroupCount, "", 77, 125, 20, 12, kField},
    {ControlKind::TextLeft, kIdProgramCountLabel, "Number of patches:", 109, 127, 64, 8, 0},
    {ControlKind::Edit, kIdProgramCount, "", 174, 125, 20, 12, kField},
};

// Columns: id (0 for separators), text, flags, children and their count (popups only), shortcut
// (null = none; greyed items ignore theirs).
constexpr MenuItem kFileMenu[] = {
    {kMenuNew, "&New", 0, nullptr, 0, nullptr},
    {kMenuOpen, "&Open...", 0, nullptr, 0, "Ctrl+O"},
    {kMenuSave, "&Save", 0, nullptr, 0, "Ctrl+S"},
    {kMenuSaveAs, "Save &as...", 0, nullptr, 0, nullptr},
    {0, nullptr, kMenuSeparator, nullptr, 0, nullptr},
    {kMenuExit, "E&xit", 0, nullptr, 0, "Ctrl+Q"},
};
constexpr MenuItem kDatabaseMenu[] = {
    {kMenuLoadPatch, "&Load Patch...", 0, nullptr, 0, nullptr},
    {kMenuSavePatch, "&Save Patch...", 0, nullptr, 0, nullptr},
    {0, nullptr, kMenuSeparator, nullptr, 0, nullptr},
    {kMenuFind, "&Find...", 0, nullptr, 0, "Ctrl+F"},
    {kMenuCompare, "&Compare with Patch...", 0, nullptr, 0, nullptr},
    {0, nullptr, kMenuSeparator, nullptr, 0, nullptr},
    {kMenuExportPatchSyx, "&Export Patch to SysEx File...", 0, nullptr, 0, nullptr},
    {kMenuExportGroupSyx, "Export &Group to SysEx File...", 0, nullptr, 0, nullptr},
    {kMenuImportSyx, "&Import SysEx File...", 0, nullptr, 0, nullptr},
    {0, nullptr, kMenuSeparator, nullptr, 0, nullptr},
    {kMenuDatabase, "&Miscellanious...", 0, nullptr, 0, nullptr},
};
// The undo entry starts out greyed, so it cannot be picked until something enables it at run time.
// Sending a group is marked on O because S already belongs to sending a patch.
constexpr MenuItem kSynthesizerMenu[] = {
    {kMenuGetPatch, "&Get Patch...", 0, nullptr, 0, nullptr},
    {kMenuSendPatch, "&Send Patch...", 0, nullptr, 0, nullptr},
    {0, nullptr, kMenuSeparator, nullptr, 0, nullptr},
    {kMenuReceiveAll, "&Receive all programs...", 0, nullptr, 0, nullptr},
    {kMenuSendGroup, "Send gr&oup to synthesizer...", 0, nullptr, 0, nullptr},
    {0, nullptr, kMenuSeparator, nullptr, 0, nullptr},
    {kMenuUndoWrite, "&Undo last write to synthesizer", kMenuGrayed, nullptr, 0, nullptr},
};
// Both windows also have push buttons in kMainControls, under the separate ids kIdKeyboard and
// kIdEditor, so a change to either command concerns two ids.
constexpr MenuItem kWindowMenu[] = {
    {kMenuKeyboard, "&MIDI Keyboard", 0, nullptr, 0, nullptr},
    {kMenuEditor, "&Editor", 0, nullptr, 0, nullptr},
};
// Three entries end in an ellipsis, the usual sign that more input is asked for before anything
// happens; the connection test has none.
constexpr MenuItem kSpecialMenu[] = {
    {kMenuPort, "&Port...", 0, nullptr, 0, nullptr},
    {kMenuImportPcg, "&Import PCG file (Korg X3)...", 0, nullptr, 0, nullptr},
    {kMenuDumpNames, "&Dump patchnames from synth to file...", 0, nullptr, 0, nullptr},
    {kMenuTestConnection, "&Test connection", 0, nullptr, 0, nullptr},
};
// Only the first manual has a shortcut. The mnemonics V, H and A stay distinct within the popup.
constexpr MenuItem kHelpMenu[] = {
    {kMenuManual, "&View manual", 0, nullptr, 0, "F1"},
    {kMenuDutchManual, "&Handleiding (Dutch manual)", 0, nullptr, 0, nullptr},
    {0, nullptr, kMenuSeparator, nullptr, 0, nullptr},
    {kMenuAbout, "&About...", 0, nullptr, 0, nullptr},
};

// Wraps an item table as one entry of a menu bar. Taking the array by reference lets the compiler
// deduce the count, so adding a line to a table needs no change elsewhere: kFileMenu has six
// items, separator included, and gives N = 6. A plain pointer would not compile here. The entry
// keeps the address of the items and does not copy them, so the array must outlive the menu.
template <size_t N>
constexpr MenuItem Popup(const char* text, const MenuItem (&items)[N], unsigned flags = 0) {
  // A popup has id 0, as separators do, so the id alone cannot tell them apart; the child pointer
  // and the separator flag do. The shortcut is null because a popup only opens its children.
  return {0, text, flags, items, int(N), nullptr};
}

// The bar follows this order. Special is marked on P because Synthesizer already uses S, and only
// Help passes a flag, leaving the others at the default 0.
constexpr MenuItem kMainBar[] = {
    Popup("&File", kFileMenu),           Popup("&Database", kDatabaseMenu),
    Popup("&Synthesizer", kSynthesizerMenu), Popup("&Window", kWindowMenu),
    Popup("S&pecial", kSpecialMenu),     Popup("&Help", kHelpMenu, kMenuRight),
};
}  // namespace

// The count covers the six popups of the bar, not the items inside them; those are reached through
// each popup's own pointer and count.
const MenuTemplate kMainMenu = {"Main", kMainBar, int(std::size(kMainBar))};

// Placed by the shell at the remembered position after creation, shown by the shell.
const DialogTemplate kMainDialog = {
    "Main", "Quavelle", 0, 0, 254, 149, kDlgCaption | kDlgSysMenu | kDlgMinimizeBox | kDlgAbsAlign,
    nullptr, 0, &kMainMenu, kMainControls, int(std::size(kMainControls))};
