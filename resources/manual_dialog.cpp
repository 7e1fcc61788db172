// "Manual": a read-only view of one of the manual files, one line of text per row, in a fixed-width
// font so that the manuals' columns line up; a button closes it.
#include <iterator>

#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// The list is 344 units wide: 80 characters of 4 units, its frame and its scroll bar.
constexpr ControlTemplate kManualControls[] = {
    {ControlKind::ListBox, kIdManualText, "", 4, 4, 344, 200, kBorder | kVScroll | kTabStop},
    {ControlKind::DefPushButton, IDOK, "Close", 296, 208, 52, 14, kTabStop},
};
}  // namespace

const DialogTemplate kManualDialog = {
    "Manual", "Quavelle - Manual", 20, 10, 352, 226, kDlgCaption | kDlgSysMenu | kDlgModalFrame,
    "Liberation Mono", 9, nullptr, kManualControls, int(std::size(kManualControls))};
