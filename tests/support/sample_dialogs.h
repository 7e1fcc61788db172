// tests/support/sample_dialogs.h - small dialogs that the tests of both backends share.
#pragma once

#include "platform/ui.h"

// A port group laid out as the Options dialog has it, for the keyboard tests: the tab stop on the
// first button, a hidden button inside the group, an edit field, then the push buttons.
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

// A number field with a Listen button beside OK, as the patch transfer dialogs have them.
inline constexpr ControlTemplate kListenControls[] = {
    {ControlKind::Edit, 235, "", 4, 4, 30, 12, kTabStop | kBorder},
    {ControlKind::PushButton, 245, "&Listen", 4, 20, 40, 12, kTabStop},
    {ControlKind::DefPushButton, IDOK, "OK", 60, 4, 40, 12, kTabStop},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 60, 20, 40, 12, kTabStop},
};
inline constexpr DialogTemplate kListenDialog = {"Listen", "Get patch", 0, 0, 110, 40, kDlgCaption | kDlgSysMenu,
                                                 nullptr, 0, nullptr, kListenControls, 4};
