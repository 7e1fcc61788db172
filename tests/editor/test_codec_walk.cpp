// Walks every row of the table, under every effect type and placement, through every value it
// takes: stored and read back, kept to its own bits, shown and parsed back, redrawing its graph.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"

namespace {

// The bits a row may change: mask[0] at its offset, mask[1] at the byte after.
struct Claim {
  std::uint8_t mask[2] = {0xFF, 0x00};
};

Claim ClaimOf(const ParamDef& def) {
  Claim c;
  std::uint8_t format = ParamFormat(def.type);
  switch (ParamKind(def.type)) {
    case PT_BIT: case PT_INVERTED: case PT_TRISTATE: c.mask[0] = format; break;
    case PT_NUMBER:
      if (def.type == PT_LOW_NIBBLE) c.mask[0] = 0x0F;
      if (def.type == PT_HIGH_NIBBLE) c.mask[0] = 0xF0;
      break;
    case PT_LIST:
      if ((format & PF_LIST_FIELD_MASK) == PF_LIST_WORD) c.mask[1] = 0xFF;
      if ((format & PF_LIST_FIELD_MASK) == PF_LIST_LOW_NIBBLE) c.mask[0] = 0x0F;
      if ((format & PF_LIST_FIELD_MASK) == PF_LIST_HIGH_NIBBLE) c.mask[0] = 0xF0;
      break;
    case PT_SPECIAL:
      if (def.type == PT_DELAYTIME || def.type == PT_LEVEL) c.mask[1] = 0xFF;
      if (def.type == PT_EFFECT1_ON) c.mask[0] = 0x03;
      if (def.type == PT_EFFECT2_ON) c.mask[0] = 0x0C;
      break;
    default: break;
  }
  return c;
}

// Every editor value a row takes: its range, its list's positions, or a button's states (a
// radio button only ever stores its checked state).
std::vector<int> Domain(int row) {
  const ParamDef& def = ProgramTable[row];
  int minimum = 0, maximum = 1;
  ChoiceList list = row == kOsc1SoundRow && DrumKitsShown ? kDrumKitList : RowChoiceList(row);
  if (ParamKind(def.type) == PT_BLANK) return {};
  if (ParamKind(def.type) == PT_CHOICE) return {1};
  if (!GetRowRange(row, &minimum, &maximum) && list.names) maximum = list.count - 1;
  std::vector<int> values;
  for (int v = minimum; v <= maximum; ++v) values.push_back(v);
  return values;
}

// What a value reads back as: the kinds with steps keep whole steps.
int Quantized(const ParamDef& def, int v) {
  if (def.type == PT_ERTIME) return v - v % 10;
  if (def.type == PT_DELAYTIME2) return v - v % 2;
  return v;
}

bool IsLayoutRow(int row) {
  return (row >= kEffect1FirstSlotRow && row < kEffect1FirstSlotRow + kEffectSlotCount) ||
         (row >= kEffect2FirstSlotRow && row < kEffect2FirstSlotRow + kEffectSlotCount) ||
         (row >= kPlacementFirstRow && row < kPlacementFirstRow + kPlacementRowCount);
}

class CodecWalk : public EditorTest {
 protected:
  // Calls check(row) for every row under every layout: all rows once, then the layout rows of
  // each effect type (placement type % 4), then the sound row with the drum kits shown.
  template <typename Check>
  void EveryRow(Check check) {
    for (int type = 0; type < kEffectTypeCount; ++type) {
      ApplyEffectType(1, type, false);
      ApplyEffectType(2, type, false);
      ApplyPlacement(type % kPlacementCount, false);
      for (int row = 0; row < kProgramTableRows; ++row) {
        if (type == 0 || IsLayoutRow(row)) check(row);
      }
    }
    DrumKitsShown = true;
    check(kOsc1SoundRow);
    DrumKitsShown = false;
  }
  void Scramble(int seed) {
    std::mt19937 random(seed);
    for (std::uint8_t& b : block) b = static_cast<std::uint8_t>(random());
  }
  int values = 0;  // how many values a walk went through
};

TEST_F(CodecWalk, EveryValueOfEveryRowIsStoredInItsBitsAndReadBack) {
  EveryRow([&](int row) {
    const ParamDef& def = ProgramTable[row];
    Claim claim = ClaimOf(def);
    for (int v : Domain(row)) {
      Scramble(row * 1000 + v);
      ProgramParams before = block;
      SetParameterValue(row, v, false);
      ASSERT_EQ(GetParameterValue(row), Quantized(def, v)) << "row " << row << " value " << v;
      for (int at = 0; at < kParamBytes; ++at) {
        int mask = at == def.offset ? claim.mask[0] : at == def.offset + 1 ? claim.mask[1] : 0;
        ASSERT_EQ(block[at] & ~mask, before[at] & ~mask)
            << "row " << row << " value " << v << " changed byte " << at;
      }
      ++values;
    }
  });
  EXPECT_GT(values, 20000);
}

TEST_F(CodecWalk, EveryShownValueParsesBack) {
  EveryRow([&](int row) {
    const ParamDef& def = ProgramTable[row];
    for (int v : Domain(row)) {
      Scramble(row + v);
      SetParameterValue(row, v, false);
      ControlView view;
      ASSERT_TRUE(ViewParameterValue(row, &view)) << row;
      if (view.how != ControlShow::Text) continue;
      int parsed = -12345;
      ASSERT_TRUE(ParseParameterText(def, view.text, &parsed)) << row << " \"" << view.text << '"';
      ASSERT_EQ(parsed, Quantized(def, v)) << row << " \"" << view.text << '"';
      ++values;
    }
  });
  EXPECT_GT(values, 10000);
}

TEST_F(CodecWalk, EveryRowShowsInItsControlByItsKind) {
  EveryRow([&](int row) {
    const ParamDef& def = ProgramTable[row];
    log.Clear();
    EXPECT_TRUE(ShowParameterValue(row)) << row;
    if (ParamKind(def.type) == PT_BLANK) {
      EXPECT_TRUE(log.shown.empty()) << row;
      return;
    }
    ASSERT_EQ(log.shown.size(), 1u) << row;
    const ControlView& v = log.shown[0];
    EXPECT_EQ(v.window, RowWindow(row));
    EXPECT_EQ(v.controlId, RowControlId(row));
    ControlShow expected = ControlShow::Text;
    if (ParamKind(def.type) == PT_LIST) expected = ControlShow::List;
    int minimum, maximum;
    if (ParamKind(def.type) != PT_LIST && !GetRowRange(row, &minimum, &maximum))
      expected = ControlShow::Check;
    EXPECT_EQ(v.how, expected) << row;
    EXPECT_EQ(v.numberId, row == 27 || row == 91 ? 4000 : 0) << row;
  });
  EXPECT_TRUE(log.refreshingWhileShown);
}

// Rows 0-26 Global (id 3000 + row), 27-90 Oscillator 1 (row + 2973), 91-157 Oscillator 2
// (row + 2909), 158-192 Effects (row + 2842).
TEST(CodecControls, EveryRowFindsItsWindowAndControl) {
  for (int row = 0; row < kProgramTableRows; ++row) {
    int window = -1, id = -1;
    ASSERT_TRUE(FindParameterControl(row, &window, &id));
    int expectedWindow = row <= 26 ? kGlobalWindow : row <= 90 ? kOsc1Window
                       : row <= 157 ? kOsc2Window : kEffectsWindow;
    int expectedId = row <= 26 ? row + 3000 : row <= 90 ? row + 2973
                   : row <= 157 ? row + 2909 : row + 2842;
    EXPECT_EQ(window, expectedWindow) << row;
    EXPECT_EQ(id, expectedId) << row;
  }
}

TEST_F(CodecWalk, StoringAnEnvelopeRowRedrawsItsGraphOnly) {
  struct Graph {
    int first, last, graph;
  };
  const Graph graphs[] = {{14, 19, 0}, {44, 51, 1}, {70, 76, 2}, {108, 115, 3}, {134, 140, 4}};
  for (int row = 0; row < kProgramTableRows; ++row) {
    if (ParamKind(ProgramTable[row].type) == PT_BLANK) continue;
    int expected = -1;
    for (const Graph& g : graphs)
      if (row >= g.first && row <= g.last) expected = g.graph;
    log.Clear();
    SetParameterValue(row, 1, false);
    EXPECT_EQ(log.redrawn, expected < 0 ? std::vector<int>{} : std::vector<int>{expected}) << row;
    EXPECT_EQ(EnvelopeGraphOfRow(row), expected) << row;
  }
}

}  // namespace
