// "PatchSave" (264 x 143 dialog units): the current patch into the library, under a group and a
// name typed or picked.
#include <iterator>

#include "resources/library_styles.h"
#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// The group combo scrolls its edit field sideways; the name combo, ten characters at most, does not.
constexpr ControlTemplate kPatchSaveControls[] = {
    {ControlKind::TextLeft, -1, "&Group:", 8, 6, 23, 8, 0},
    {ControlKind::ComboSimple, kIdSaveGroupCombo, "", 6, 16, 96, 94, kLibraryCombo | kAutoHScroll},
    {ControlKind::TextLeft, -1, "&Comment:", 8, 114, 34, 8, 0},
    {ControlKind::Edit, kIdSaveComment, "", 6, 124, 252, 12, kLibraryEdit},
    {ControlKind::TextLeft, -1, "&Name:", 112, 6, 22, 8, 0},
    {ControlKind::ComboSimple, kIdSaveProgramCombo, "", 110, 16, 88, 94, kLibraryCombo},
    {ControlKind::DefPushButton, IDOK, "OK", 206, 16, 52, 12, kLibraryButton | kGroup},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 206, 32, 52, 12, kLibraryButton},
};
}  // namespace

const DialogTemplate kPatchSaveDialog = {
    "PatchSave", "Save patch", 8, 29, 264, 143, kLibraryDialog,
    nullptr, 0, nullptr, kPatchSaveControls, int(std::size(kPatchSaveControls))};
