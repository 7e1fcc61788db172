// "SendGroup" (204 x 40 dialog units): a group of the library and the first preset slot it goes to.
#include <iterator>

#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// The range label shows the slots the group would fill, as the user picks and types.
constexpr ControlTemplate kSendGroupControls[] = {
    {ControlKind::TextLeft, -1, "&Group:", 6, 7, 36, 8, 0},
    {ControlKind::ComboDropDownList, kIdSendGroupList, "", 46, 5, 96, 80, kSorted | kVScroll | kTabStop | kGroup},
    {ControlKind::TextLeft, -1, "&First slot:", 6, 23, 38, 8, 0},
    {ControlKind::Edit, kIdSendGroupFirst, "", 46, 21, 16, 12, kBorder | kAutoHScroll | kTabStop | kGroup},
    {ControlKind::TextLeft, kIdSendGroupRange, "", 66, 23, 78, 8, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 148, 5, 50, 12, kTabStop | kGroup},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 148, 21, 50, 12, kTabStop},
};
}  // namespace

const DialogTemplate kSendGroupDialog = {
    "SendGroup", "Send group to synthesizer", 70, 90, 204, 40, kDlgCaption | kDlgSysMenu | kDlgModalFrame,
    nullptr, 0, nullptr, kSendGroupControls, int(std::size(kSendGroupControls))};
