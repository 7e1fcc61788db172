// tests/support/port_dialog.h - a port group laid out as the Options dialog has it, for the
// keyboard tests of both backends: the tab stop on the first button, a hidden button inside the
// group, an edit field, then the push buttons.
#pragma once

#include "platform/ui.h"

inline constexpr ControlTemplate kPortControls[] = {
    {ControlKind::GroupBox, 106, "&Port", 3, 5, 78, 36, 0},
    {ControlKind::RadioButton, 101, "COM &1", 9, 13, 36, 12, kGroup | kTabStop},
    {ControlKind::RadioButton, 102, "COM &2", 9, 24, 34, 12, 0},
    {ControlKind::RadioButton, 103, "COM &3", 45, 13, 35, 12, 0},
    {ControlKind::RadioButton, 104, "COM &4", 45, 24, 34, 12, 0},
    {ControlKind::RadioButton, 105, "&Windows MIDI driver", -25, 94, 120, 12, kHidden},
    {ControlKind::Edit, 107, "", 3, 48, 78, 12, kGroup | kTabStop | kBorder},
    {ControlKind::DefPushButton, IDOK, "OK", 88, 5, 52, 12, kGroup | kTabStop},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 88, 21, 52, 12, kTabStop},
};
inline constexpr DialogTemplate kPortDialog = {"Ports", "Options", 40, 30, 146, 64, kDlgCaption | kDlgSysMenu,
                                               nullptr, 0, nullptr, kPortControls, 9};
