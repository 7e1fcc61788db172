// "SyxReport" (262 x 96 dialog units): what an import of a SysEx file brought in and left out.
#include <iterator>

#include "resources/library_styles.h"
#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
// One line of the report per row, in the order the import gives them.
constexpr ControlTemplate kSyxReportControls[] = {
    {ControlKind::ListBox, kIdReportList, "", 5, 5, 190, 86, kBorder | kVScroll | kNoScrollHide | kTabStop | kGroup},
    {ControlKind::DefPushButton, IDOK, "OK", 203, 5, 52, 12, kLibraryButton | kGroup},
};
}  // namespace

const DialogTemplate kSyxReportDialog = {
    "SyxReport", "Import SysEx file", 50, 58, 262, 96, kLibraryDialog,
    nullptr, 0, nullptr, kSyxReportControls, int(std::size(kSyxReportControls))};
