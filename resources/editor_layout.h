// resources/editor_layout.h - the pieces the four editor window templates are written with.
//
// All four windows use Arial 8. Sizes are dialog units: an edit field is 10 high, a closed drop-down
// list 14 (its template height also holds the open list), a label 8, set one unit lower than its
// field so the texts line up. Only the editor's template files include this.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "resources/resources.h"

namespace editor_layout {

inline constexpr const char* kFont = "Arial";
inline constexpr int kPointSize = 8;
// Popup windows with a caption, a system menu and a minimize box, placed by the editor when it
// creates them and shown by the Editor toggle.
inline constexpr unsigned kWindowStyle = kDlgCaption | kDlgSysMenu | kDlgMinimizeBox | kDlgAbsAlign;

inline constexpr int kNumber = 17;    // "+99", "-99", "800"
inline constexpr int kKey = 23;       // "C# -1"
inline constexpr int kPan = 20;       // "R 98", "CNT", "OFF"
inline constexpr int kDigit = 10;     // 0 to 9, and the three-way "-", "0", "+"
inline constexpr int kFieldHeight = 10;
inline constexpr int kListHeight = 14;  // closed
inline constexpr int kButtonHeight = 11;

inline constexpr unsigned kField = kTabStop | kBorder | kAutoHScroll;
inline constexpr unsigned kInput = kTabStop;

// The label of a parameter control, in front of a field (or list) whose row starts at y.
constexpr ControlTemplate Label(int control, const char* text, int x, int y, int width) {
  return {ControlKind::TextLeft, LabelOf(control), text, x, y + 1, width, 8, 0};
}
// The label of a drop-down list whose row starts at y.
constexpr ControlTemplate ListLabel(int control, const char* text, int x, int y, int width) {
  return {ControlKind::TextLeft, LabelOf(control), text, x, y + 3, width, 8, 0};
}
constexpr ControlTemplate Number(int id, int x, int y, int width = kNumber) {
  return {ControlKind::Edit, id, "", x, y, width, kFieldHeight, kField};
}
// A drop-down list showing up to rows rows when open.
constexpr ControlTemplate List(int id, int x, int y, int width, int rows) {
  return {ControlKind::ComboDropDownList, id, "", x, y, width, kListHeight + rows * 10, kInput | kVScroll};
}
constexpr ControlTemplate Check(int id, const char* text, int x, int y, int width, unsigned style = kInput) {
  return {ControlKind::CheckBox, id, text, x, y, width, kFieldHeight, style};
}
constexpr ControlTemplate Radio(int id, const char* text, int x, int y, int width, unsigned style = 0) {
  return {ControlKind::RadioButton, id, text, x, y, width, kFieldHeight, style};
}
constexpr ControlTemplate Box(const char* text, int x, int y, int width, int height) {
  return {ControlKind::GroupBox, -1, text, x, y, width, height, 0};
}
constexpr ControlTemplate Button(int id, const char* text, int x, int y, int width, unsigned style = kInput) {
  return {ControlKind::PushButton, id, text, x, y, width, kButtonHeight, style};
}

// One array of the parts in order (template order is tab order).
template <std::size_t... N>
constexpr auto Join(const std::array<ControlTemplate, N>&... parts) {
  std::array<ControlTemplate, (N + ...)> all{};
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + at), at += N), ...);
  return all;
}

}  // namespace editor_layout
