// resources/library_styles.h - the control styles the library's dialogs share.
#pragma once

#include "platform/ui.h"

// List boxes: framed, sorted, reporting picks, the scroll bar always shown (greyed when not needed).
inline constexpr unsigned kLibraryList = kBorder | kSorted | kNotify | kVScroll | kNoScrollHide | kTabStop | kGroup;
// Simple combo boxes (list always open under the edit field), sorted, with a scroll bar.
inline constexpr unsigned kLibraryCombo = kSorted | kVScroll | kTabStop | kGroup;
// Edit fields: framed, scrolling sideways.
inline constexpr unsigned kLibraryEdit = kBorder | kAutoHScroll | kTabStop | kGroup;
// Push buttons.
inline constexpr unsigned kLibraryButton = kTabStop;
// The style of every library dialog: a caption, a close box, a fixed frame.
inline constexpr unsigned kLibraryDialog = kDlgCaption | kDlgSysMenu | kDlgModalFrame;
