// "About": the program's title and version and the versions the synthesizer reported (142 x 151).
#include <iterator>

#include "resources/resources.h"

namespace {
// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
constexpr ControlTemplate kAboutControls[] = {
    {ControlKind::TextCenter, -1, "Quavelle", 32, 10, 84, 12, 0},
    {ControlKind::TextLeft, -1, "Version 1.02", 35, 24, 76, 9, 0},
    {ControlKind::TextCenter, -1, "Librarian and editor for the 05R/W", 0, 39, 143, 8, 0},
    {ControlKind::TextLeft, -1, "Keeps and edits the programs of your module.", 13, 57, 113, 18, 0},
    {ControlKind::TextLeft, -1, "The manual is in the Help menu.", 13, 76, 118, 9, 0},
    {ControlKind::TextCenter, kIdVersionLine1, "", 1, 103, 142, 8, 0},
    {ControlKind::TextCenter, kIdVersionLine2, "", 0, 113, 142, 8, 0},
    {ControlKind::Icon, -1, "Main", 7, 16, 16, 16, kHidden},
    {ControlKind::DefPushButton, IDOK, "Okay !", 11, 128, 122, 15, kTabStop},
};
}  // namespace

const DialogTemplate kAboutDialog = {
    "About", "About", 40, 20, 142, 151, kDlgCaption | kDlgModalFrame,
    nullptr, 0, nullptr, kAboutControls, int(std::size(kAboutControls))};
