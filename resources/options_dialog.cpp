// "Options": the choice of the port that reaches the synthesizer, a serial port or the MIDI driver
// with its input and output ports, and whether every slot is backed up before it is written
// (170 x 104 dialog units).
#include <iterator>

#include "resources/resources.h"

namespace {
// The MIDI driver's radio button closes the port group, so the arrow keys walk all five ports; the
// label "&Input:" starts the next group. Its two lists are filled with the MIDI ports by the
// dialog's initialisation.
constexpr unsigned kPortList = kVScroll | kTabStop;

// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
constexpr ControlTemplate kOptionsControls[] = {
    {ControlKind::GroupBox, kIdPortBox, "&Port", 3, 5, 102, 46, 0},
    {ControlKind::RadioButton, kIdCom1, "COM &1", 9, 13, 36, 12, kGroup | kTabStop},
    {ControlKind::RadioButton, kIdCom2, "COM &2", 9, 24, 34, 12, 0},
    {ControlKind::RadioButton, kIdCom3, "COM &3", 45, 13, 35, 12, 0},
    {ControlKind::RadioButton, kIdCom4, "COM &4", 45, 24, 34, 12, 0},
    {ControlKind::RadioButton, kIdMidiDriver, "&Windows MIDI driver", 9, 35, 92, 12, 0},
    {ControlKind::TextLeft, -1, "&Input:", 5, 59, 30, 8, kGroup},
    {ControlKind::ComboDropDownList, kIdMidiInList, "", 36, 57, 130, 57, kPortList},
    {ControlKind::TextLeft, -1, "&Output:", 5, 75, 30, 8, 0},
    {ControlKind::ComboDropDownList, kIdMidiOutList, "", 36, 73, 130, 57, kPortList},
    {ControlKind::CheckBox, kIdBackupBeforeWrite, "&Back up each slot before writing", 5, 89, 136, 12, kGroup | kTabStop},
    {ControlKind::DefPushButton, IDOK, "OK", 114, 6, 52, 12, kGroup | kTabStop},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 114, 22, 52, 12, kTabStop},
};
}  // namespace

const DialogTemplate kOptionsDialog = {
    "Options", "Options", 40, 30, 170, 104, kDlgCaption | kDlgSysMenu | kDlgModalFrame,
    nullptr, 0, nullptr, kOptionsControls, int(std::size(kOptionsControls))};
