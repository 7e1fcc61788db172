// "Find" (322 x 152 dialog units): every program whose name or comment holds a text.
#include <iterator>

#include "resources/library_styles.h"
#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// The list is not sorted by the control: the dialog orders its rows and keeps one program per row.
constexpr ControlTemplate kFindControls[] = {
    {ControlKind::TextLeft, -1, "&Find:", 7, 6, 22, 8, 0},
    {ControlKind::Edit, kIdFindText, "", 32, 4, 160, 12, kLibraryEdit},
    {ControlKind::ListBox, kIdFindList, "", 5, 20, 250, 112, kLibraryList & ~kSorted},
    {ControlKind::TextLeft, kIdFindCount, "", 7, 136, 200, 8, 0},
    {ControlKind::DefPushButton, IDOK, "&Load", 263, 4, 52, 12, kLibraryButton | kGroup},
    {ControlKind::PushButton, IDCANCEL, "Close", 263, 20, 52, 12, kLibraryButton},
};
}  // namespace

const DialogTemplate kFindDialog = {
    "Find", "Find", 40, 40, 322, 152, kLibraryDialog,
    nullptr, 0, nullptr, kFindControls, int(std::size(kFindControls))};
