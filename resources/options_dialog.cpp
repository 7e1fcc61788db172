// "Options": the choice of the port that reaches the synthesizer, and whether every slot is backed
// up before it is written (146 x 60 dialog units).
#include <iterator>

#include "resources/resources.h"

namespace {
// The MIDI driver button, its two labels and its two device lists lie outside the visible area and
// are hidden, so neither the mouse nor Tab nor the arrow keys reach them: the MIDI driver is chosen
// only through the settings file. The dialog still checks the button and fills the lists.
constexpr unsigned kOffArea = kHidden;

// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
constexpr ControlTemplate kOptionsControls[] = {
    {ControlKind::GroupBox, kIdPortBox, "&Port", 3, 5, 78, 36, 0},
    {ControlKind::RadioButton, kIdCom1, "COM &1", 9, 13, 36, 12, kGroup | kTabStop},
    {ControlKind::RadioButton, kIdCom2, "COM &2", 9, 24, 34, 12, 0},
    {ControlKind::RadioButton, kIdCom3, "COM &3", 45, 13, 35, 12, 0},
    {ControlKind::RadioButton, kIdCom4, "COM &4", 45, 24, 34, 12, 0},
    {ControlKind::RadioButton, kIdMidiDriver, "&Windows MIDI driver", -25, 94, 120, 12, kOffArea},
    {ControlKind::TextLeft, -1, "&Input:", -25, 109, 20, 8, kGroup | kOffArea},
    {ControlKind::ComboDropDownList, kIdMidiInList, "", 2, 108, 96, 57, kVScroll | kOffArea},
    {ControlKind::TextLeft, -1, "&Output:", -25, 126, 25, 8, kOffArea},
    {ControlKind::ComboDropDownList, kIdMidiOutList, "", 2, 125, 96, 57, kVScroll | kOffArea},
    {ControlKind::CheckBox, kIdBackupBeforeWrite, "&Back up each slot before writing", 5, 44, 136, 12, kGroup | kTabStop},
    {ControlKind::DefPushButton, IDOK, "OK", 88, 5, 52, 12, kGroup | kTabStop},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 88, 21, 52, 12, kTabStop},
};
}  // namespace

const DialogTemplate kOptionsDialog = {
    "Options", "Options", 40, 30, 146, 60, kDlgCaption | kDlgSysMenu | kDlgModalFrame,
    nullptr, 0, nullptr, kOptionsControls, int(std::size(kOptionsControls))};
