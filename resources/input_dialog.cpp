// "Input" (281 x 46 dialog units): one line of text after a prompt.
#include <iterator>

#include "resources/library_styles.h"
#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// The prompt is set by the operation that opens the dialog.
constexpr ControlTemplate kInputControls[] = {
    {ControlKind::TextCenter, kIdInputPrompt, "", 8, 6, 204, 16, 0},
    {ControlKind::Edit, kIdInputText, "", 8, 26, 204, 12, kLibraryEdit},
    {ControlKind::DefPushButton, IDOK, "OK", 220, 8, 52, 12, kLibraryButton | kGroup},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 220, 26, 52, 12, kLibraryButton},
};
}  // namespace

const DialogTemplate kInputDialog = {
    "Input", "Input", 24, 86, 281, 46, kLibraryDialog,
    nullptr, 0, nullptr, kInputControls, int(std::size(kInputControls))};
