// "DBMisc" (264 x 151 dialog units), the Database dialog: browse the library, listen, edit
// comments, rename, move and delete programs and groups, make groups, merge a library file.
#include <iterator>

#include "resources/library_styles.h"
#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// Group buttons (610, 609, 608) stand under the group list, program buttons (605 to 607) under
// the program list.
constexpr ControlTemplate kDatabaseControls[] = {
    {ControlKind::TextLeft, -1, "&Name:", 116, 6, 22, 8, 0},
    {ControlKind::ListBox, kIdDbProgramList, "", 114, 18, 82, 48, kLibraryList},
    {ControlKind::TextLeft, -1, "&Group:", 10, 6, 23, 8, 0},
    {ControlKind::ListBox, kIdDbGroupList, "", 8, 18, 98, 48, kLibraryList},
    {ControlKind::TextLeft, -1, "&Comment:", 10, 124, 34, 8, 0},
    {ControlKind::Edit, kIdDbComment, "", 8, 134, 248, 12, kLibraryEdit},
    {ControlKind::PushButton, kIdDbRenameGroup, "&Rename/move", 8, 74, 98, 12, kLibraryButton | kGroup},
    {ControlKind::PushButton, kIdDbNewGroup, "Ne&w", 8, 90, 98, 12, kLibraryButton},
    {ControlKind::PushButton, kIdDbDeleteGroup, "&Delete", 8, 106, 98, 12, kLibraryButton},
    {ControlKind::PushButton, kIdDbRenameProgram, "Ren&ame", 114, 74, 82, 12, kLibraryButton},
    {ControlKind::PushButton, kIdDbMoveProgram, "M&ove", 114, 90, 82, 12, kLibraryButton},
    {ControlKind::PushButton, kIdDbDeleteProgram, "De&lete", 114, 106, 82, 12, kLibraryButton},
    {ControlKind::PushButton, kIdDbMerge, "&Merge File", 204, 74, 52, 12, kLibraryButton},
    {ControlKind::DefPushButton, IDOK, "E&xit", 204, 17, 52, 12, kLibraryButton},
};
}  // namespace

const DialogTemplate kDatabaseDialog = {
    "DBMisc", "Database", 10, 36, 264, 151, kLibraryDialog,
    nullptr, 0, nullptr, kDatabaseControls, int(std::size(kDatabaseControls))};
