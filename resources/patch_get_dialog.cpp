// "PatchGet": a program of bank A or the GM bank to fetch, chosen by number (165 x 58 dialog units).
#include <iterator>

#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// The two bank buttons are one group (one Tab stop, the arrows move between them); « and » are
// the characters 0xAB and 0xBB of the program's 8-bit text.
constexpr ControlTemplate kPatchGetControls[] = {
    {ControlKind::GroupBox, -1, "&Bank", 7, 3, 34, 35, 0},
    {ControlKind::RadioButton, kIdGetBankA, "&A", 14, 12, 16, 12, kGroup | kTabStop},
    {ControlKind::RadioButton, kIdGetBankGM, "&GM", 14, 23, 21, 12, 0},  // 20 units cut the M in the dialog font
    {ControlKind::GroupBox, kIdGetProgramBox, "&Program", 47, 3, 52, 35, kGroup},
    {ControlKind::PushButton, kIdGetLower, "\xAB", 57, 17, 8, 12, kTabStop},
    {ControlKind::Edit, kIdGetNumber, "", 65, 17, 17, 12, kBorder | kAutoHScroll | kTabStop},
    {ControlKind::PushButton, kIdGetHigher, "\xBB", 82, 17, 8, 12, kTabStop},
    {ControlKind::PushButton, kIdGetListen, "&Listen", 7, 42, 92, 12, kTabStop},
    {ControlKind::DefPushButton, IDOK, "OK", 105, 7, 53, 12, kTabStop},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 105, 23, 53, 12, kTabStop},
};
}  // namespace

const DialogTemplate kPatchGetDialog = {
    "PatchGet", "Get patch from synthesizer", 110, 100, 165, 58, kDlgCaption | kDlgSysMenu | kDlgModalFrame,
    nullptr, 0, nullptr, kPatchGetControls, int(std::size(kPatchGetControls))};
