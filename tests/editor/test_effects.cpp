// The effect tables against their second transcription, and the layouts and memory of the
// Effects window.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the effect code in two ways. The EffectTables tests compare the static tables, entry by
// entry, with text files read through ReadTableFile. The EffectsTest tests change a program block
// the way a user would, by storing a value and then applying the type or placement, and read the
// outcome from the block and from the log of layouts, shown values and sends. The remembered
// values and the previous type and placement are shared state that outlives a single call, so most
// of these tests begin with Refresh.
constexpr std::uint16_t kBlankField = 0x4000;
constexpr std::uint16_t kBlankButton = 0x40C0;  // keeps its caption, unchecked

// byte and paramNo are relative, as in EffectTable; the test adds the base of effect 1 or 2. range
// is text such as "0..99", ready to compare with RangeOf.
struct SlotLine {
  std::string name;
  int type, byte, paramNo;
  std::string range;
};

// The transcription: per effect type, its listed slots.
std::map<int, std::map<int, SlotLine>> TranscribedTypes() {
  std::map<int, std::map<int, SlotLine>> types;
  for (const TableLine& f : ReadTableFile("effect_types.txt")) {
    int type = std::stoi(f[0]);
    types[type];  // a type with all slots blank still has an entry
    if (f[1] == "all") continue;
    // ASSERT cannot be used in a function that returns a value, so a malformed line is reported
    // here and skipped below, before f[6] is read.
    EXPECT_EQ(f.size(), 7u);
    if (f.size() != 7) continue;
    // The type column is hexadecimal, the other numbers decimal. A slot listed twice keeps its
    // last line.
    types[type][std::stoi(f[1])] = {f[2], std::stoi(f[3], nullptr, 16), std::stoi(f[4]),
                                    std::stoi(f[5]), f[6]};
  }
  return types;
}

std::string RangeOf(const ParamDef& def) {
  int minimum, maximum;
  if (!ParameterRange(def, &minimum, &maximum)) return "0..1";  // the two radio buttons
  return std::to_string(minimum) + ".." + std::to_string(maximum);
}

TEST(EffectTables, All48TypesMatchTheSecondTranscription) {
  auto types = TranscribedTypes();
  // Checked first because types[type] below would add an absent type as an empty map, which reads
  // as a type with all slots blank.
  ASSERT_EQ(types.size(), std::size_t(kEffectTypeCount));
  for (int type = 0; type < kEffectTypeCount; ++type) {
    for (int effect = 1; effect <= 2; ++effect) {
      for (int slot = 0; slot < kEffectSlotCount; ++slot) {
        SCOPED_TRACE("type " + std::to_string(type) + " effect " + std::to_string(effect) +
                     " slot " + std::to_string(slot));
        ParamDef def = EffectSlotRow(effect, type, slot);
        auto line = types[type].find(slot);
        if (line == types[type].end()) {
          EXPECT_EQ(def.type, slot < 9 ? kBlankField : kBlankButton);
          EXPECT_STREQ(def.name, "");
          continue;
        }
        const SlotLine& s = line->second;
        // Slots 0 and 1 are the level fields, which have other bases than the remaining slots. A
        // relative level byte 2 becomes 127 for effect 1 and 129 for effect 2; a relative
        // parameter byte 0 becomes 134 or 144.
        bool level = slot < 2;
        int byte = s.byte + (level ? (effect == 1 ? 125 : 127) : (effect == 1 ? 134 : 144));
        // Effect 2's numbers lie 11 above effect 1's in both groups: relative level number 175
        // stays 175 for effect 1 and becomes 186 for effect 2.
        int paramNo = s.paramNo + (level ? (effect == 1 ? 0 : 11) : (effect == 1 ? 168 : 179));
        EXPECT_EQ(std::string(def.name), s.name);
        EXPECT_EQ(def.type, s.type);
        EXPECT_EQ(def.offset, byte);
        EXPECT_EQ(def.paramNo, paramNo);
        EXPECT_EQ(RangeOf(def), s.range);
        // def is a copy with the bases added. The table serves both effects, so its own entries
        // have to stay relative.
        EXPECT_EQ(EffectTable[type][slot].offset, s.byte) << "relative in the table";
        EXPECT_EQ(EffectTable[type][slot].paramNo, s.paramNo) << "relative in the table";
      }
    }
  }
}

TEST(EffectTables, SlotsAddressTheirEffectsBytesAndSharedNumbersShareAByte) {
  for (int type = 1; type < kEffectTypeCount; ++type) {
    for (int effect = 1; effect <= 2; ++effect) {
      std::map<int, int> byteOfNumber;
      for (int slot = 0; slot < kEffectSlotCount; ++slot) {
        ParamDef def = EffectSlotRow(effect, type, slot);
        if (ParamKind(def.type) == PT_BLANK) continue;
        // These two types occupy two bytes, so the byte after the offset must fit as well. A
        // PT_LEVEL of effect 2 can therefore only start at 129, ending on 130.
        bool wide = def.type == PT_DELAYTIME || def.type == PT_LEVEL;
        int first = slot < 2 ? (effect == 1 ? 127 : 129) : (effect == 1 ? 134 : 144);
        int count = slot < 2 ? 2 : kEffectParamBytes;
        EXPECT_GE(def.offset, first) << type << "/" << slot;
        EXPECT_LE(def.offset + (wide ? 1 : 0), first + count - 1) << type << "/" << slot;
        // insert keeps an existing entry, so a later slot with the same number is compared with
        // the byte of the first slot that used it.
        auto [at, fresh] = byteOfNumber.insert({def.paramNo, def.offset});
        if (!fresh) {
          EXPECT_EQ(at->second, def.offset) << "type " << type << " slot " << slot;
        }
      }
    }
  }
}

TEST(EffectTables, PlacementsMatchTheSecondTranscription) {
  // Counted because the loop checks only lines that exist; a short or empty file would otherwise
  // pass.
  int rows = 0, defaults = 0;
  for (const TableLine& f : ReadTableFile("effect_placements.txt")) {
    int placement = std::stoi(f[0]);
    SCOPED_TRACE(f[0] + " " + f[1]);
    if (f[1] == "defaults") {
      std::stringstream bytes(f[2]);
      int b131, b132;
      bytes >> b131 >> b132;
      EXPECT_EQ(PlacementDefaults[placement][0], b131);
      EXPECT_EQ(PlacementDefaults[placement][1], b132);
      ++defaults;
      continue;
    }
    int row = std::stoi(f[1]);
    // Placements share row layouts: PlacementSet maps a placement to its set, for example 3 to set
    // 1 and 0 to set 0.
    const ParamDef& def = PlacementTable[PlacementSet(placement)][row - kPlacementFirstRow];
    EXPECT_EQ(std::string(def.name), f[2]);
    EXPECT_EQ(def.type, std::stoi(f[3], nullptr, 16));
    // A dash marks a row without a byte, for which only name and type are compared.
    if (f[4] != "-") {
      EXPECT_EQ(def.offset, std::stoi(f[4]));
      EXPECT_EQ(def.paramNo, std::stoi(f[6]));
      EXPECT_EQ(RangeOf(def), f[7]);
    }
    ++rows;
  }
  EXPECT_EQ(rows, kPlacementCount * kPlacementRowCount);
  EXPECT_EQ(defaults, kPlacementCount);
  EXPECT_EQ(PlacementSet(9), 0) << "a placement from a damaged file lays out as Serial";
}

TEST(EffectTables, DefaultsMatchTheSecondTranscription) {
  std::vector<TableLine> lines = ReadTableFile("effect_defaults.txt");
  ASSERT_EQ(lines.size(), std::size_t(kEffectTypeCount));
  for (const TableLine& f : lines) {
    int type = std::stoi(f[0]);
    std::stringstream values(f[1]);
    for (int i = 0; i < kEffectStoredBytes; ++i) {
      // When the line runs out of numbers, v stays 1000, which casts to 232 (1000 - 3 * 256), so a
      // missing number does not pass for a 0.
      int v = 1000;
      values >> v;
      EXPECT_EQ(EffectDefaults[type][i], static_cast<std::uint8_t>(v)) << type << " byte " << i;
    }
  }
}

class EffectsTest : public EditorTest {
 protected:
  // A fresh program on the screen: nothing remembered, the layouts of its own bytes.
  void Refresh() {
    ForgetEffectTypes();
    ResetEffectMemory();
    ApplyEffectLayouts();
    // Cleared last because laying out writes to the log, and tests count or index its entries from
    // here on.
    log.Clear();
  }
  // The user picks a type from effect 1's or 2's list.
  void PickType(int effect, int type) {
    // Rows 158 and 172 hold the two effect types. The block already has the new type when
    // ApplyEffectType runs, so the type being left is known from PreviousEffectType. The last
    // argument there asks for the remembered values to be restored; false only lays out.
    SetParameterValue(effect == 1 ? 158 : 172, type, true);
    ApplyEffectType(effect, type, true);
  }
  void PickPlacement(int placement) {
    SetParameterValue(190, placement, true);
    ApplyPlacement(placement, true);
  }
  // Returns a copy, so later changes to the block do not reach it.
  Bytes Range(int first, int count) const {
    return Bytes(block.begin() + first, block.begin() + first + count);
  }
};

TEST_F(EffectsTest, NoEffectBlanksAllElevenSlots) {
  Refresh();
  ApplyEffectType(1, 0, false);
  ASSERT_EQ(log.laidOut.size(), 11u);
  for (int slot = 0; slot < kEffectSlotCount; ++slot) {
    const LaidOut& l = log.laidOut[slot];
    SCOPED_TRACE(slot);
    EXPECT_EQ(l.window, kEffectsWindow);
    // Control ids run in step with rows: 3000 belongs to row 158, so slot 0 (row 161) is 3003 and
    // row 186 is 3028. Label ids lie 1000 lower.
    EXPECT_EQ(l.controlId, 3003 + slot);
    EXPECT_EQ(l.labelId, 2003 + slot);
    EXPECT_FALSE(l.enabled);
    EXPECT_EQ(l.label, "");
    EXPECT_EQ(l.clearText, slot < 9) << "the radio buttons keep their captions";
    EXPECT_EQ(l.uncheck, slot >= 9);
  }
}

TEST_F(EffectsTest, HallOnAFreshProgram) {
  Refresh();
  PickType(1, 1);
  EXPECT_EQ(Range(134, 8), (Bytes{21, 0, 31, 60, 62, 0, 255, 253}));
  EXPECT_EQ(Range(127, 2), (Bytes{20, 20}));
  // Only the type goes out as a single change; the restored bytes go out together as one whole
  // program.
  EXPECT_EQ(log.sent, (Sends{{155, 1}}));
  EXPECT_EQ(log.programs, 1);
  const ControlView* revTime = log.Shown(kEffectsWindow, 3005);
  ASSERT_TRUE(revTime);
  // The field shows the stored byte plus 2: byte 134 holds 21, so the text is 23.
  EXPECT_EQ(revTime->text, "23");
  ASSERT_GE(log.laidOut.size(), 11u);
  EXPECT_EQ(log.laidOut[2].label, "Rev. time");
  EXPECT_TRUE(log.laidOut[2].enabled);
  EXPECT_FALSE(log.laidOut[1].enabled) << "Hall has no right level field";
}

TEST_F(EffectsTest, ValuesLeftInATypeComeBackForEitherEffect) {
  Refresh();
  PickType(1, 1);
  SetParameterValue(163, 40, true);  // effect 1 Rev. time
  PickType(1, 4);                    // Room
  EXPECT_EQ(GetParameterValue(163), 11 + 2) << "Room's defaults";
  PickType(1, 1);
  EXPECT_EQ(GetParameterValue(163), 40);
  // The memory is indexed by type and shared by both effects, so Hall's 40, saved when effect 1
  // went to Room, is also what effect 2 receives.
  PickType(2, 1);
  EXPECT_EQ(GetParameterValue(177), 40) << "effect 2 takes what effect 1 left in Hall";
}

TEST_F(EffectsTest, Effect2LevelWritesBothItsLevelBytes) {
  Refresh();
  PickType(2, 1);
  log.Clear();
  SetParameterValue(175, 80, true);
  EXPECT_EQ(Range(129, 2), (Bytes{80, 80}));
  // 186 is a parameter number here, not a table row; row 186 is the first pan field.
  EXPECT_EQ(log.sent, (Sends{{186, 80}}));
}

TEST_F(EffectsTest, Parallel3ShowsFourNibbleFieldsAndSerialGetsItsPansBack) {
  Refresh();
  SetParameterValue(186, 30, true);  // Pan 3
  SetParameterValue(187, 70, true);  // Pan 4
  PickPlacement(3);
  const char* labels[] = {"Eff1 L", "Eff1 R", "Eff2 L", "Eff2 R"};
  for (int i = 0; i < 4; ++i) {
    const ControlView* v = log.Shown(kEffectsWindow, 3028 + i);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text, "5");
    // The log still holds the layouts since Refresh, so the four placement rows are its last four
    // entries.
    EXPECT_EQ(log.laidOut[log.laidOut.size() - 4 + i].label, labels[i]);
  }
  PickPlacement(0);
  EXPECT_EQ(Range(131, 2), (Bytes{30, 70}));
  EXPECT_EQ(log.Shown(kEffectsWindow, 3028)->text, PanText(30));
  EXPECT_FALSE(log.laidOut.back().enabled) << "Serial has two pans only";
}

TEST_F(EffectsTest, QuadChorusDefaultsShowTriangle) {
  Refresh();
  PickType(1, 21);
  EXPECT_EQ(block[138], 245);
  EXPECT_EQ(log.Shown(kEffectsWindow, 3011)->text, "0");  // Mod Shape
  // Ids 3012 and 3013 are slots 9 and 10, the wave button pair, so one must be set and the other
  // clear.
  EXPECT_EQ(log.Shown(kEffectsWindow, 3013)->value, 1);   // Triangle
  EXPECT_EQ(log.Shown(kEffectsWindow, 3012)->value, 0);   // Sine
}

TEST_F(EffectsTest, DelayDistortionsRightLevelChangesOnlyWithARestore) {
  Refresh();  // effect 1 shows No Effect
  // Written straight into the block, so the 100 expected below can only come from the restore.
  block[128] = 7;
  PickType(1, 44);  // Delay/Distortion's remembered values: its defaults
  EXPECT_EQ(block[128], 100);
  SetParameterValue(161, 50, true);  // its only level field
  // Unlike Hall's level, this field writes a single byte, so 128 keeps its 100.
  EXPECT_EQ(block[127], 50);
  EXPECT_EQ(block[128], 100);
  block[128] = 7;
  ApplyEffectType(1, 44, false);  // laid out without restoring
  EXPECT_EQ(block[128], 7);
}

TEST_F(EffectsTest, SwitchingBackToAPlacementSavesWhatWasLeft) {
  Refresh();
  PickPlacement(3);
  SetParameterValue(186, 9, true);
  PickPlacement(1);
  // The block now holds placement 1's defaults and no trace of the 9, so the value read at the end
  // must come from the placement memory.
  EXPECT_EQ(Range(131, 2), (Bytes{1, 101}));
  PickPlacement(3);
  EXPECT_EQ(GetParameterValue(186), 9);
}

// Effect bytes from a file used to index the 48-entry type table and the 4-entry placement memory
// unchecked; now a type above 47 lays out blank and a placement above 3 as placement 0, the bytes
// stay and nothing is remembered for them.
TEST_F(EffectsTest, TypesAndPlacementsBeyondTheTablesLayOutSafely) {
  // 48 is the first value past the type table, whose indexes run 0 to 47; 255 is the largest a
  // byte can hold.
  for (int bad : {48, 60, 255}) {
    SCOPED_TRACE(bad);
    block.fill(0x33);
    block[kEffect1TypeByte] = static_cast<std::uint8_t>(bad);
    block[kEffect2TypeByte] = static_cast<std::uint8_t>(bad);
    // The placement is the high nibble, so 0xF5 means placement 15, beyond the last one, 3.
    block[kPlacementByte] = 0xF5;
    Refresh();
    ProgramParams before = block;
    ApplyEffectLayouts();
    EXPECT_EQ(block, before);
    // With no previous type recorded, the picks below have nothing to save, so the memories still
    // equal their defaults afterwards.
    EXPECT_EQ(PreviousEffectType[0], kNoPrevious);
    EXPECT_EQ(PreviousEffectType[1], kNoPrevious);
    EXPECT_EQ(PreviousPlacement, kNoPrevious);
    for (int row = 161; row <= 171; ++row) EXPECT_EQ(ParamKind(ProgramTable[row].type), PT_BLANK);
    EXPECT_STREQ(ProgramTable[186].name, "Pan 3");
    PickType(1, 2);
    PickPlacement(1);
    EXPECT_EQ(EffectMemory, EffectDefaults) << "nothing saved under any type";
    EXPECT_EQ(PlacementMemory, PlacementDefaults) << "nothing saved under any placement";
    // An unknown type or placement returns 0, whereas an effect number other than 1 or 2 returns
    // kEffectBadNumber.
    EXPECT_EQ(ApplyEffectType(1, bad, true), 0);
    EXPECT_EQ(ApplyPlacement(bad, true), 0);
  }
}

// Pasting used to write the bytes first and then save them under the types shown before, so the
// values the user had left in those types were lost.
TEST_F(EffectsTest, PasteKeepsTheValuesLeftInTheTypesShownBefore) {
  Refresh();
  PickType(1, 1);
  SetParameterValue(163, 40, true);  // Hall rev. time
  PickPlacement(3);
  SetParameterValue(186, 9, true);
  std::uint8_t clip[kEffectsBytes];
  CopyEffectBytes(clip);
  // The clip starts at kEffectsFirstByte, so block positions are reduced by it. The parameter byte
  // 8 written next shows as 10.
  clip[kEffect1TypeByte - kEffectsFirstByte] = 4;  // Room, rev. time 10
  clip[kEffect1ParamByte - kEffectsFirstByte] = 8;
  clip[kPlacementByte - kEffectsFirstByte] = 0x00;  // Serial
  clip[kPanByte - kEffectsFirstByte] = 20;
  log.Clear();
  PasteEffectBytes(clip);
  EXPECT_EQ(log.programs, 1);
  // The paste goes out as one program, without single parameter changes.
  EXPECT_TRUE(log.sent.empty());
  EXPECT_EQ(GetParameterValue(163), 10);
  EXPECT_EQ(log.Shown(kEffectsWindow, 3000)->value, 4);
  EXPECT_EQ(log.Shown(kEffectsWindow, 3005)->text, "10");
  // Leaving Room here saves its pasted 10, which is checked when Room is picked again.
  PickType(1, 1);
  EXPECT_EQ(GetParameterValue(163), 40) << "Hall keeps what the user left in it";
  PickType(1, 4);
  EXPECT_EQ(GetParameterValue(163), 10) << "Room gets the pasted values";
  PickPlacement(3);
  EXPECT_EQ(GetParameterValue(186), 9);
  PickPlacement(0);
  EXPECT_EQ(block[kPanByte], 20);
}

// Pasted effects are written byte by byte, not through the codec, and used to leave the patch
// marked unchanged: leaving the program then lost them without the question to save.
TEST_F(EffectsTest, PastingEffectsMarksThePatchChanged) {
  Refresh();
  std::uint8_t clip[kEffectsBytes];
  CopyEffectBytes(clip);
  // Index 0 of the clip is effect 1's type byte, as the last check shows.
  clip[0] = 1;
  // Reset directly before the paste, so the flag can only have been set by it.
  CurrentPatch.changed = false;
  PasteEffectBytes(clip);
  EXPECT_TRUE(CurrentPatch.changed);
  EXPECT_EQ(block[kEffect1TypeByte], 1);
}

TEST_F(EffectsTest, OnlyEffects1And2) {
  EXPECT_EQ(ApplyEffectType(0, 1, true), kEffectBadNumber);
  EXPECT_EQ(ApplyEffectType(3, 1, true), kEffectBadNumber);
  EXPECT_TRUE(log.laidOut.empty());
}

// ProgramRowFor takes the effect bytes from the params it is given, not from the block on screen.
// Rows outside the slot and placement ranges must equal ProgramTable; those inside follow types 13
// and 37 and placement 3, whose high nibble in 0x30 selects set 1.
TEST_F(EffectsTest, AProgramsRowsFollowItsOwnEffectBytes) {
  std::uint8_t params[kParamBytes] = {};
  params[kEffect1TypeByte] = 13;
  params[kEffect2TypeByte] = 37;
  params[kPlacementByte] = 0x30;
  for (int row = 0; row < kProgramTableRows; ++row) {
    ParamDef def = ProgramRowFor(params, row);
    ParamDef expected = ProgramTable[row];
    if (row >= 161 && row <= 171) expected = EffectSlotRow(1, 13, row - 161);
    if (row >= 175 && row <= 185) expected = EffectSlotRow(2, 37, row - 175);
    if (row >= 186 && row <= 189) expected = PlacementTable[1][row - 186];
    EXPECT_TRUE(SameDef(def, expected)) << row;
  }
  params[kEffect1TypeByte] = 200;
  EXPECT_EQ(ParamKind(ProgramRowFor(params, 163).type), PT_BLANK);
}

}  // namespace
