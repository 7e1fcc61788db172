// "Manual": a read-only view of one of the manual files, one line of text per row, in a fixed-width
// font so that the manuals' columns line up; a button closes it.
#include <iterator>

#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// The list is 336 units wide: 80 characters of 4 units and its scroll bar.
constexpr ControlTemplate kManualControls[] = {
    {ControlKind::ListBox, kIdManualText, "", 4, 4, 336, 200, kBorder | kVScroll | kTabStop},
    {ControlKind::DefPushButton, 1, "Close", 288, 208, 52, 14, kTabStop},
};
}  // namespace

const DialogTemplate kManualDialog = {
    "Manual", "Quavelle - Manual", 20, 10, 344, 226, kDlgCaption | kDlgSysMenu | kDlgModalFrame,
    "Liberation Mono", 9, nullptr, kManualControls, int(std::size(kManualControls))};
