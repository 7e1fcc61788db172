// Compare: the lines for each kind of parameter, effect rows under each program's own layout,
// bytes no parameter shows, and that two blocks without a line are the same block.
#include "editor/compare.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "editor/codec.h"
#include "editor/effects.h"
#include "editor/program_table.h"

namespace {

using Block = std::array<std::uint8_t, kParamBytes>;

// A program as the editor leaves one: effect 1 Hall, effect 2 Stereo Delay, both with their
// defaults, placement Serial with its pans, both effects on, a few oscillator values.
Block BaseProgram() {
  Block p{};
  auto put = [&](int typeByte, int paramByte, int levelByte, int type) {
    p[typeByte] = static_cast<std::uint8_t>(type);
    const EffectBytes& d = EffectDefaults[type];
    std::memcpy(&p[paramByte], d.data(), kEffectParamBytes);
    std::memcpy(&p[levelByte], d.data() + kEffectParamBytes, 2);
  };
  put(kEffect1TypeByte, kEffect1ParamByte, kEffect1LevelByte, 1);
  put(kEffect2TypeByte, kEffect2ParamByte, kEffect2LevelByte, 13);
  p[kPanByte] = PlacementDefaults[0][0];
  p[kPanByte + 1] = PlacementDefaults[0][1];
  p[kPlacementByte] = 0x0F;  // Serial, both effects on
  p[47] = 12;                // OSC1 VDF attack time
  p[48] = 0xFB;              // OSC1 VDF attack level -5
  p[41] = 60;                // OSC1 VDF key track key C 4
  p[68] = 0x01;              // OSC1 VDF key track > attack time "+"
  return p;
}

struct Case {
  const char* what;
  std::function<void(Block& a, Block& b)> change;
  std::vector<std::string> lines;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class Compare : public ::testing::TestWithParam<Case> {};

TEST_P(Compare, OneLinePerParameterThatDiffers) {
  const Case& c = GetParam();
  Block a = BaseProgram(), b = BaseProgram();
  c.change(a, b);
  std::vector<std::string> lines;
  for (const ParameterDifference& d : ComparePrograms(a.data(), b.data())) lines.push_back(DifferenceLine(d));
  EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Compare,
    ::testing::Values(
        Case{"the same program", [](Block&, Block&) {}, {}},
        Case{"a number", [](Block&, Block& b) { b[47] = 30; }, {"OSC1 VDF: Attack time: 12 -> 30"}},
        Case{"a signed number", [](Block&, Block& b) { b[48] = 7; }, {"OSC1 VDF: Attack level: -5 -> +7"}},
        Case{"a key", [](Block&, Block& b) { b[41] = 61; }, {"OSC1 VDF: Ktrk Key: C 4 -> C# 4"}},
        Case{"a three-way field", [](Block&, Block& b) { b[68] = 0x11; }, {"OSC1 VDF: Ktrk>Att time: + -> -"}},
        Case{"a check box", [](Block&, Block& b) { b[1] = 0x01; }, {"Monophonic: off -> on"}},
        Case{"a list", [](Block&, Block& b) { b[2] = 21; }, {"OSC1: Sound: A. Piano 1 -> Organ 1"}},
        Case{"oscillator 2", [](Block&, Block& b) { b[102] = 99; }, {"OSC2: Level: 0 -> 99"}},
        Case{"drum kits in the second program only",
             [](Block& a, Block& b) {
               a[2] = b[2] = 8;
               b[0] = 2;
             },
             {"Single Mode: on -> off", "Drums Mode: off -> on", "OSC1: Sound: Soft EP LP -> ROM Drum Kit 1"}},
        Case{"an effect parameter", [](Block&, Block& b) { b[kEffect1ParamByte] = 38; },
             {"EFF1: Rev. time: 23 -> 40"}},
        Case{"a pan", [](Block&, Block& b) { b[kPanByte] = 51; }, {"EFF: Pan 3: R -> CNT"}},
        Case{"another effect type whose slot 2 is another parameter",
             [](Block&, Block& b) { b[kEffect1TypeByte] = 4; },
             {"EFF1: Type: Hall -> Room", "EFF1: Rev. time: 23 -> (not used)", "EFF1: Rev. time: (not used) -> 23"}},
        Case{"an effect switched to no effect", [](Block&, Block& b) { b[kEffect1TypeByte] = 0; },
             {"EFF1: Type: Hall -> No Effect", "EFF1: Level: 20 -> (not used)", "EFF1: Rev. time: 23 -> (not used)",
              "EFF1: High Damp: 31 -> (not used)", "EFF1: Pre Delay: 60 -> (not used)",
              "EFF1: E.R. Level: 62 -> (not used)", "EFF1: EQ Low: -3 -> (not used)",
              "EFF1: EQ High: -1 -> (not used)"}},
        Case{"the placement", [](Block&, Block& b) { b[kPlacementByte] = 0x3F; },
             {"EFF: Pan 3: R -> (not used)", "EFF: Eff1 L: (not used) -> 0", "EFF: Pan 4: L -> (not used)",
              "EFF: Eff1 R: (not used) -> 1", "EFF: Eff2 L: (not used) -> 6", "EFF: Eff2 R: (not used) -> 5",
              "EFF: Placement: Serial -> Parallel 3"}},
        Case{"effect types from a damaged file",
             [](Block& a, Block& b) {
               a[kEffect1TypeByte] = 60;
               b[kEffect1TypeByte] = 61;
             },
             {"EFF1: Type: 60 -> 61"}},
        Case{"a byte no parameter shows", [](Block&, Block& b) { b[kUntouchedParamByte] = 0x3F; },
             {"Parameter byte 124: 0x00 -> 0x3F"}},
        Case{"a bit no parameter shows beside one that a parameter shows",
             [](Block&, Block& b) { b[1] = 0x21; },
             {"Monophonic: off -> on", "Parameter byte 1: 0x00 -> 0x21"}},
        Case{"the right level where one level stands for both",
             [](Block&, Block& b) { b[kEffect1LevelByte + 1] = 30; }, {"Parameter byte 128: 0x14 -> 0x1E"}}));

TEST(CompareBlocks, NoLineMeansTheSameBlock) {
  // Any one bit of any byte, in programs of random bytes (any effect type and placement): a line.
  std::mt19937 random(5);
  for (int i = 0; i < 4000; ++i) {
    Block a;
    for (std::uint8_t& byte : a) byte = static_cast<std::uint8_t>(random());
    if (i % 2) a = BaseProgram();
    EXPECT_TRUE(ComparePrograms(a.data(), a.data()).empty());
    Block b = a;
    int at = static_cast<int>(random() % kParamBytes);
    b[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    EXPECT_FALSE(ComparePrograms(a.data(), b.data()).empty()) << "byte " << at;
  }
}

// A value the editor could give a row: inside its range, its list, or a button's 0 and 1.
int EditorValue(const ParamDef& def, int row, bool kits, std::mt19937& random) {
  int minimum = 0, maximum = 1;
  if (ParamKind(def.type) == PT_LIST) {
    ChoiceList list = row == kOsc1SoundRow && kits ? kDrumKitList : RowChoiceList(row);
    maximum = list.count - 1;
  } else {
    ParameterRange(def, &minimum, &maximum);
  }
  return minimum + static_cast<int>(random() % static_cast<unsigned>(maximum - minimum + 1));
}

TEST(CompareBlocks, EditsThroughTheCodecAreNamedByTheirRow) {
  // One parameter changed as the editor changes it: when its value changed, the lines name
  // parameters and never fall back to bytes; when only bits the editor tidies changed (a lone
  // negative bit of a three-way field in random bytes), the lines are those bytes.
  std::mt19937 random(11);
  int changed = 0;
  for (int i = 0; i < 4000; ++i) {
    Block a;
    for (std::uint8_t& byte : a) byte = static_cast<std::uint8_t>(random());
    if (i % 2) a = BaseProgram();
    int row = static_cast<int>(random() % kProgramTableRows);
    ParamDef def = ProgramRowFor(a.data(), row);
    bool layoutRow = row <= 2 || row == 158 || row == 172 || row == 190;  // mode, effect types, placement
    if (ParamKind(def.type) == PT_BLANK || layoutRow) continue;
    bool kits = a[0] == 2;
    Block b = a;
    StoreParameter(def, row, b.data(), EditorValue(def, row, kits, random), kits);
    std::string before, after;
    ParameterValueText(a.data(), row, &before);
    ParameterValueText(b.data(), row, &after);
    auto lines = ComparePrograms(a.data(), b.data());
    EXPECT_EQ(lines.empty(), a == b) << "row " << row;
    for (const ParameterDifference& d : lines)
      EXPECT_EQ(d.row == kUnshownByte, before == after) << "row " << row << ": " << DifferenceLine(d);
    changed += before != after;
  }
  EXPECT_GT(changed, 2000);
}

TEST(CompareBlocks, ValueTextsAndLabelsFollowTheProgramsLayout) {
  Block p = BaseProgram();
  std::string text;
  EXPECT_TRUE(ParameterValueText(p.data(), kEffect2FirstSlotRow + 2, &text));
  EXPECT_EQ(text, "185");  // Stereo Delay: Delay Time L
  EXPECT_EQ(ParameterLabel(p.data(), kEffect2FirstSlotRow + 2), "EFF2: Delay Time L");
  EXPECT_FALSE(ParameterValueText(p.data(), kEffect2FirstSlotRow + 1, &text));  // no right level there
  EXPECT_EQ(ParameterLabel(p.data(), kEffect2FirstSlotRow + 1), "");
  EXPECT_FALSE(ParameterValueText(p.data(), kProgramTableRows, &text));
  EXPECT_TRUE(ParameterValueText(p.data(), 0, &text));
  EXPECT_EQ(text, "on");
}

}  // namespace
