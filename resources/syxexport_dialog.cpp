// "SyxExport" (262 x 104 dialog units): the group to write as a SysEx file and its first slot.
#include <iterator>

#include "resources/library_styles.h"
#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
constexpr ControlTemplate kSyxExportControls[] = {
    {ControlKind::TextLeft, -1, "&Group:", 7, 5, 23, 8, 0},
    {ControlKind::ListBox, kIdExportGroupList, "", 5, 17, 98, 80, kLibraryList},
    {ControlKind::TextLeft, -1, "&First slot:  A", 110, 19, 46, 8, 0},
    {ControlKind::Edit, kIdExportSlot, "", 158, 17, 22, 12, kLibraryEdit},
    {ControlKind::TextLeft, -1,
     "Each program is written with the request that stores it in its preset slot, counted up "
     "from the first slot.",
     110, 36, 88, 48, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 203, 15, 52, 12, kLibraryButton | kGroup},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 203, 31, 52, 12, kLibraryButton},
};
}  // namespace

const DialogTemplate kSyxExportDialog = {
    "SyxExport", "Export group to SysEx file", 50, 58, 262, 104, kLibraryDialog,
    nullptr, 0, nullptr, kSyxExportControls, int(std::size(kSyxExportControls))};
