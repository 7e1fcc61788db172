// "GetGroup" (170 x 115 dialog units), Select Group: a group name, of a group that exists or not.
#include <iterator>

#include "resources/library_styles.h"
#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
constexpr ControlTemplate kGetGroupControls[] = {
    {ControlKind::TextLeft, -1, "&Group:", 10, 4, 23, 8, 0},
    {ControlKind::ComboSimple, kIdGroupCombo, "", 8, 14, 96, 94, kLibraryCombo | kAutoHScroll},
    {ControlKind::DefPushButton, IDOK, "OK", 111, 14, 52, 12, kLibraryButton | kGroup},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 111, 32, 52, 12, kLibraryButton},
};
}  // namespace

const DialogTemplate kGetGroupDialog = {
    "GetGroup", "Select Group", 86, 82, 170, 115, kLibraryDialog,
    nullptr, 0, nullptr, kGetGroupControls, int(std::size(kGetGroupControls))};
