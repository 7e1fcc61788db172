// "PatchSend": the preset slot A0 to A99 to write the current patch into, and the name it is written
// under (186 x 36 dialog units).
#include <iterator>

#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// « and » are the characters 0xAB and 0xBB of the program's 8-bit text.
constexpr ControlTemplate kPatchSendControls[] = {
    {ControlKind::TextLeft, -1, "&Program:", 6, 6, 33, 8, 0},
    {ControlKind::PushButton, kIdSendLower, "\xAB", 52, 4, 8, 12, kTabStop},
    {ControlKind::Edit, kIdSendNumber, "", 60, 4, 12, 12, kBorder | kAutoHScroll | kTabStop},
    {ControlKind::PushButton, kIdSendHigher, "\xBB", 72, 4, 8, 12, kTabStop},
    {ControlKind::PushButton, kIdSendListen, "&Listen", 86, 4, 40, 12, kTabStop},
    {ControlKind::TextLeft, -1, "Patch &name:", 6, 22, 41, 8, 0},
    {ControlKind::Edit, kIdSendName, "", 52, 20, 74, 12, kBorder | kAutoHScroll | kTabStop},
    {ControlKind::DefPushButton, IDOK, "OK", 128, 4, 52, 12, kTabStop},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 128, 20, 52, 12, kTabStop},
};
}  // namespace

const DialogTemplate kPatchSendDialog = {
    "PatchSend", "Send patch to synthesizer", 86, 106, 186, 36, kDlgCaption | kDlgSysMenu | kDlgModalFrame,
    nullptr, 0, nullptr, kPatchSendControls, int(std::size(kPatchSendControls))};
