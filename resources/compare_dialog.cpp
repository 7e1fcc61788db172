// "Compare" (330 x 192 dialog units): the differences between the current patch and a program.
#include <iterator>

#include "resources/library_styles.h"
#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// The differences keep the parameter table's order; nothing in their list can be changed.
constexpr ControlTemplate kCompareControls[] = {
    {ControlKind::TextLeft, -1, "&Group:", 7, 5, 23, 8, 0},
    {ControlKind::ListBox, kIdCompareGroupList, "", 5, 17, 98, 64, kLibraryList},
    {ControlKind::TextLeft, -1, "&Name:", 115, 5, 22, 8, 0},
    {ControlKind::ListBox, kIdCompareProgramList, "", 113, 17, 82, 64, kLibraryList},
    {ControlKind::TextLeft, kIdCompareHeading, "", 7, 86, 316, 8, 0},
    {ControlKind::ListBox, kIdCompareList, "", 5, 96, 320, 90, kBorder | kVScroll | kNoScrollHide | kTabStop | kGroup},
    {ControlKind::DefPushButton, IDOK, "Close", 273, 17, 52, 12, kLibraryButton | kGroup},
};
}  // namespace

const DialogTemplate kCompareDialog = {
    "Compare", "Compare with the current patch", 20, 30, 330, 192, kLibraryDialog,
    nullptr, 0, nullptr, kCompareControls, int(std::size(kCompareControls))};
