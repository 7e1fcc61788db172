// "PatchLoad" (262 x 132 dialog units): a program of the library into the current patch.
#include <iterator>

#include "resources/library_styles.h"
#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order,
// so the program list comes before the group list, as its label does.
constexpr ControlTemplate kPatchLoadControls[] = {
    {ControlKind::TextLeft, -1, "&Name:", 115, 5, 22, 8, 0},
    {ControlKind::ListBox, kIdLoadProgramList, "", 113, 17, 82, 80, kLibraryList},
    {ControlKind::TextLeft, -1, "&Group:", 7, 5, 23, 8, 0},
    {ControlKind::ListBox, kIdLoadGroupList, "", 5, 17, 98, 80, kLibraryList},
    {ControlKind::TextLeft, -1, "Comment:", 7, 104, 34, 8, 0},
    // Shows the picked program's comment; nobody types into it.
    {ControlKind::Edit, kIdLoadComment, "", 5, 114, 252, 12, kLibraryEdit | kReadOnly | kDisabled},
    {ControlKind::DefPushButton, IDOK, "OK", 203, 15, 52, 12, kLibraryButton | kGroup},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 203, 31, 52, 12, kLibraryButton},
};
}  // namespace

const DialogTemplate kPatchLoadDialog = {
    "PatchLoad", "Load patch", 50, 58, 262, 132, kLibraryDialog,
    nullptr, 0, nullptr, kPatchLoadControls, int(std::size(kPatchLoadControls))};
