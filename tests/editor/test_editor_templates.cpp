// The four editor templates as data: every parameter row has its control of the right kind with
// its label in front of it, nothing overlaps (the envelope graphs included), everything lies inside
// its window, and Tab reaches every input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/effects.h"
#include "editor/program_table.h"
#include "resources/resources.h"

namespace {

// Walks the four dialog templates without creating a window, each paired with the window kind that
// selects its table rows and its graphs. For every row of a window, Find looks up the control and
// the label by id, and ExpectedKind derives from the program table which kind the control must
// have. A second pass turns controls and graphs into boxes in dialog units and compares them
// pairwise. A third pins names, captions, sizes, font and style bits.
struct WindowCase {
  const DialogTemplate* tpl;
  int kind;
};
const WindowCase kWindows[] = {
    {&kGlobalEditDialog, kGlobalWindow},
    {&kOscillator1Dialog, kOsc1Window},
    {&kOscillator2Dialog, kOsc2Window},
    {&kEffectsEditDialog, kEffectsWindow},
};

// The envelope graphs the editor draws into the windows (dialog units).
struct Graph {
  int kind, x, y, width, height;
};
// These numbers are typed in, not read from the editor. A graph that moves there must move here
// too, or the overlap test checks its old place.
const Graph kGraphs[] = {
    {kGlobalWindow, 9, 74, 89, 38},  {kOsc1Window, 11, 80, 124, 44}, {kOsc1Window, 11, 167, 124, 38},
    {kOsc2Window, 11, 80, 124, 44},  {kOsc2Window, 11, 167, 124, 38},
};

// Writes index only on a hit, so callers preset it to -1. With a repeated id the first control
// wins.
const ControlTemplate* Find(const DialogTemplate& t, int id, int* index = nullptr) {
  for (int i = 0; i < t.count; ++i)
    if (t.controls[i].id == id) {
      if (index) *index = i;
      return &t.controls[i];
    }
  return nullptr;
}

// The kind of control a row's kind asks for. An effect's last two slots are its wave buttons,
// whatever the type makes of them.
ControlKind ExpectedKind(int row) {
  // Means something only when effectSlot is true; for other rows it can be negative or past the
  // last slot.
  int slot = row >= kEffect2FirstSlotRow ? row - kEffect2FirstSlotRow : row - kEffect1FirstSlotRow;
  bool effectSlot = (row >= kEffect1FirstSlotRow && row < kEffect1FirstSlotRow + kEffectSlotCount) ||
                    (row >= kEffect2FirstSlotRow && row < kEffect2FirstSlotRow + kEffectSlotCount);
  if (effectSlot) return slot >= 9 ? ControlKind::RadioButton : ControlKind::Edit;
  // Slot and placement rows are settled before ProgramTable is read, because their entries there
  // change with the effects last laid out.
  if (row >= kPlacementFirstRow && row < kPlacementFirstRow + kPlacementRowCount) return ControlKind::Edit;
  const ParamDef& d = ProgramTable[row];
  switch (ParamKind(d.type)) {
    case PT_LIST: return ControlKind::ComboDropDownList;
    case PT_CHOICE: return ControlKind::RadioButton;
    case PT_BIT: case PT_INVERTED: return ControlKind::CheckBox;
    // The two on/off types are matched by their whole type value, since ParamKind does not give
    // them a case of their own.
    default: return d.type == PT_EFFECT1_ON || d.type == PT_EFFECT2_ON ? ControlKind::CheckBox : ControlKind::Edit;
  }
}

TEST(EditorTemplates, EveryRowHasItsControlAndItsLabelInFront) {
  for (const WindowCase& w : kWindows) {
    for (int row = WindowFirstRow(w.kind); row <= WindowLastRow(w.kind); ++row) {
      SCOPED_TRACE(std::string(w.tpl->name) + " row " + std::to_string(row));
      int at = -1;
      const ControlTemplate* c = Find(*w.tpl, RowControlId(row), &at);
      // ASSERT leaves the test here, because the next lines dereference c.
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(static_cast<int>(c->kind), static_cast<int>(ExpectedKind(row)));
      // In a dialog, the arrow keys move between the radio buttons of a group, so a button needs
      // no tab stop of its own.
      EXPECT_TRUE((c->style & kTabStop) || c->kind == ControlKind::RadioButton) << "Tab reaches it";
      // Check boxes and radio buttons carry their own caption, so no separate label is looked up.
      if (c->kind == ControlKind::CheckBox || c->kind == ControlKind::RadioButton) continue;
      int labelAt = -1;
      ASSERT_NE(Find(*w.tpl, RowLabelId(row), &labelAt), nullptr) << "a label";
      EXPECT_LT(labelAt, at) << "the label's mnemonic leads to the control after it";
    }
  }
}

struct Box {
  int left, top, right, bottom;
  // The comparisons are strict, so touching boxes pass: 0..10 and 10..20 do not overlap, as 10 <
  // 10 is false.
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

// Where a control shows: a drop-down list only as its closed box.
Box Shows(const ControlTemplate& c) {
  bool list = c.kind == ControlKind::ComboDropDownList;
  // A drop-down's cy includes its opened list. With y 20 and cy 80 it counts as 20..34, not
  // 20..100, which would collide with the controls below it.
  return {c.x, c.y, c.x + c.cx, c.y + (list ? 14 : c.cy)};
}

TEST(EditorTemplates, NothingOverlapsAndEverythingLiesInsideItsWindow) {
  for (const WindowCase& w : kWindows) {
    const DialogTemplate& t = *w.tpl;
    std::vector<std::pair<std::string, Box>> shown;
    for (int i = 0; i < t.count; ++i) {
      const ControlTemplate& c = t.controls[i];
      Box b = Shows(c);
      std::string name = std::string(t.name) + " " + std::to_string(c.id) + " \"" + c.text + "\"";
      EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= t.cx && b.bottom <= t.cy) << name;
      // Group boxes frame other controls and would overlap them by design, so they get only the
      // bounds check above.
      if (c.kind != ControlKind::GroupBox) shown.push_back({name, b});
    }
    for (const Graph& g : kGraphs)
      if (g.kind == w.kind) shown.push_back({std::string(t.name) + " graph", {g.x, g.y, g.x + g.width, g.y + g.height}});
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i].second.Overlaps(shown[j].second)) << shown[i].first << " and " << shown[j].first;
  }
}

TEST(EditorTemplates, TheWindowsAreTheirSizeInArialEight) {
  struct Size {
    const DialogTemplate* tpl;
    const char* name;
    const char* caption;
    int cx, cy;
  } sizes[] = {
      {&kGlobalEditDialog, "Global_edit", "Global", 274, 155},
      {&kOscillator1Dialog, "Oscillator1", "Oscillator 1", 309, 241},
      {&kOscillator2Dialog, "Oscillator2", "Oscillator 2", 309, 241},
      {&kEffectsEditDialog, "Effects_edit", "Effects", 337, 142},
  };
  for (const Size& s : sizes) {
    // Compares pointers: the lookup must return the template object itself, not an equal copy.
    EXPECT_EQ(FindDialogTemplate(s.name), s.tpl);
    EXPECT_STREQ(s.tpl->caption, s.caption);
    EXPECT_EQ(s.tpl->cx, s.cx);
    EXPECT_EQ(s.tpl->cy, s.cy);
    EXPECT_STREQ(s.tpl->font, "Arial");
    EXPECT_EQ(s.tpl->pointSize, 8);
    // kDlgVisible is in the mask but not in the expected value, so that bit must be clear while
    // the other three must be set. Style bits outside the mask are ignored.
    EXPECT_EQ(s.tpl->style & (kDlgCaption | kDlgSysMenu | kDlgMinimizeBox | kDlgVisible),
              kDlgCaption | kDlgSysMenu | kDlgMinimizeBox) << "shown by the editor, not when made";
  }
}

}  // namespace
