// "BankRun" (200 x 44 dialog units): a long run over many programs, what it does now and its Cancel.
#include <iterator>

#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// The run sets the caption and the text. Cancel is the default button, so Enter, Escape and the
// close box all stop the run after the program in flight.
constexpr ControlTemplate kBankRunControls[] = {
    {ControlKind::TextLeft, kIdBankRunText, "", 8, 6, 184, 16, 0},
    {ControlKind::DefPushButton, IDCANCEL, "Cancel", 74, 26, 52, 12, kTabStop},
};
}  // namespace

const DialogTemplate kBankRunDialog = {
    "BankRun", "", 60, 60, 200, 44, kDlgCaption | kDlgSysMenu | kDlgModalFrame,
    nullptr, 0, nullptr, kBankRunControls, int(std::size(kBankRunControls))};
