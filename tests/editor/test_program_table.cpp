// Walks the program parameter table, the row <-> control rule and the choice lists.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "editor/codec.h"
#include "editor/program_table.h"
#include "tests/editor/editor_fixture.h"

namespace {

// Rows whose content is fixed; the others are filled by the effect layout code.
bool IsLayoutRow(int row) {
  // True for the rows of the second sort: the slots of both effects and the placement rows, each
  // range including its first row and stopping before first plus count. The tests below want these
  // rows blank in the table and leave them out of the parameter number check.
  return (row >= kEffect1FirstSlotRow && row < kEffect1FirstSlotRow + kEffectSlotCount) ||
         (row >= kEffect2FirstSlotRow && row < kEffect2FirstSlotRow + kEffectSlotCount) ||
         (row >= kPlacementFirstRow && row < kPlacementFirstRow + kPlacementRowCount);
}

// The bits a row reads and writes, derived from its type: mask[0] at offset, mask[1] at offset+1.
struct Claim {
  // A zero mask claims no bits. Only a word list fills mask[1], and it fills mask[0] with it.
  std::uint8_t mask[2] = {0, 0};
  // Turns false when the switch in RowClaim has no case for the type. The masks then stay zero, so
  // ClaimedBits would pass over the row in silence; FormatBytesAreWellFormed is what reports it.
  bool known = true;
};

// Works from the type alone and leaves the offset to the caller, so a claim says which bits are
// used but not where they lie.
Claim RowClaim(const ParamDef& def) {
  Claim c;
  std::uint8_t format = ParamFormat(def.type);
  switch (ParamKind(def.type)) {
    case PT_CHOICE: c.mask[0] = 0xFF; break;
    case PT_BIT:
    case PT_INVERTED: c.mask[0] = format; break;
    case PT_NUMBER:
      // The two special number types take opposite halves of a byte, so a 043A row and a 044A row
      // can share one offset without claiming a bit twice. Other numbers take the whole byte.
      c.mask[0] = def.type == 0x043A ? 0x0F : def.type == 0x044A ? 0xF0 : 0xFF;
      break;
    case PT_LIST:
      // The whole field is compared, so a value that is not exactly one of the four storage forms
      // ends in the default and makes the claim unknown.
      switch (format & PF_LIST_FIELD_MASK) {
        case PF_LIST_BYTE: c.mask[0] = 0xFF; break;
        case PF_LIST_WORD: c.mask[0] = c.mask[1] = 0xFF; break;
        case PF_LIST_LOW_NIBBLE: c.mask[0] = 0x0F; break;
        case PF_LIST_HIGH_NIBBLE: c.mask[0] = 0xF0; break;
        default: c.known = false;
      }
      break;
    // The format byte is itself the mask: an on bit in the lower half and a negative bit in the
    // upper half. A format of 0x21 would claim bits 0 and 5.
    case PT_TRISTATE: c.mask[0] = format; break;
    case PT_SPECIAL:
      // These two types claim bits 0-1 and bits 2-3, so they too can live in the same byte.
      if (def.type == 0x200A) c.mask[0] = 0x03;
      else if (def.type == 0x200B) c.mask[0] = 0x0C;
      else c.known = false;
      break;
    // A blank row is known but claims nothing, which ClaimText writes as "-" rather than "?".
    case PT_BLANK: break;
    default: c.known = false;
  }
  return c;
}

// The claim as the transcription writes it: the byte's mask, FFFF for two bytes, "-" for none.
std::string ClaimText(const ParamDef& def) {
  Claim c = RowClaim(def);
  if (!c.known) return "?";
  // Looking at mask[0] is enough, since no case of RowClaim sets mask[1] alone.
  if (c.mask[0] == 0) return "-";
  char text[8];
  // With one byte the shorter format ignores the extra argument: 0F gives "0F", a word list gives
  // "FFFF". Four digits and the terminator fit in text.
  std::snprintf(text, sizeof text, c.mask[1] ? "%02X%02X" : "%02X", c.mask[0], c.mask[1]);
  return text;
}

std::string RangeText(int minimum, int maximum) {
  return std::to_string(minimum) + ".." + std::to_string(maximum);
}

// The editor values a row takes, as the transcription writes them.
std::string RangeText(int row) {
  // Both stay unset until GetRowRange returns true, so they may be read only on that path. The
  // order of the questions matters: a numeric range first, then a choice list, then blank, and
  // what is left over has two states.
  int minimum, maximum;
  if (GetRowRange(row, &minimum, &maximum)) return RangeText(minimum, maximum);
  ChoiceList list = RowChoiceList(row);
  // Editor values of a list are positions counted from 0, so 32 names give "0..31".
  if (list.names) return RangeText(0, list.count - 1);
  if (ParamKind(ProgramTable[row].type) == PT_BLANK) return "-";
  return RangeText(0, 1);  // buttons and check boxes
}

TEST(ProgramTable, EveryRowMatchesTheSecondTranscription) {
  std::vector<TableLine> lines = ReadTableFile("program_table_rows.txt");
  // Must stop the test on a mismatch, because lines[row] below is indexed by the table's row
  // count.
  ASSERT_EQ(lines.size(), std::size_t(kProgramTableRows));
  for (int row = 0; row < kProgramTableRows; ++row) {
    const TableLine& f = lines[row];
    const ParamDef& def = ProgramTable[row];
    SCOPED_TRACE("row " + std::to_string(row));
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(std::stoi(f[0]), row);
    EXPECT_EQ(std::string(def.name), f[1]);
    EXPECT_EQ(def.type, std::stoi(f[2], nullptr, 16));
    // A "-" in the offset or parameter number field means the file makes no statement there, and
    // the table's value is not compared.
    if (f[3] != "-") {
      EXPECT_EQ(def.offset, std::stoi(f[3]));
    }
    EXPECT_EQ(ClaimText(def), f[4]);
    if (f[5] != "-") {
      EXPECT_EQ(def.paramNo, std::stoi(f[5]));
    }
    EXPECT_EQ(RowControlId(row), std::stoi(f[6]));
    EXPECT_EQ(RangeText(row), f[7]);
  }
}

TEST(ProgramTable, EveryRowHasExactlyOneKindBitAndAFittingName) {
  for (int row = 0; row < kProgramTableRows; ++row) {
    const ParamDef& def = ProgramTable[row];
    SCOPED_TRACE("row " + std::to_string(row));
    // Exactly one kind bit is what lets RowClaim and the other tests compare the kind with ==
    // instead of testing bits.
    EXPECT_EQ(std::popcount(unsigned(ParamKind(def.type))), 1);
    // strnlen stops at the field's size, so a name without a terminator yields kParamNameSize and
    // fails the next check instead of being read past its end.
    std::size_t length = strnlen(def.name, kParamNameSize);
    EXPECT_LE(length, std::size_t(kParamNameSize - 1));
    if (IsLayoutRow(row)) {
      EXPECT_EQ(ParamKind(def.type), PT_BLANK);
    } else {
      EXPECT_GT(length, 0u);
      EXPECT_NE(ParamKind(def.type), PT_BLANK);
    }
  }
}

TEST(ProgramTable, FormatBytesAreWellFormed) {
  for (int row = 0; row < kProgramTableRows; ++row) {
    const ParamDef& def = ProgramTable[row];
    SCOPED_TRACE("row " + std::to_string(row));
    std::uint8_t format = ParamFormat(def.type);
    EXPECT_TRUE(RowClaim(def).known);
    if (ParamKind(def.type) == PT_LIST) {
      EXPECT_EQ(std::popcount(unsigned(format & PF_LIST_FIELD_MASK)), 1);
    }
    if (ParamKind(def.type) == PT_TRISTATE) {
      EXPECT_EQ(std::popcount(unsigned(format & 0x0F)), 1) << "on bit";
      EXPECT_EQ(std::popcount(unsigned(format & 0xF0)), 1) << "negative bit";
    }
    // A zero format would be an empty mask, and ClaimedBits would skip the row as if it used no
    // bits.
    if (ParamKind(def.type) == PT_BIT || ParamKind(def.type) == PT_INVERTED) {
      EXPECT_NE(format, 0);
    }
  }
}

// Per byte of the parameter block, the bits that some fixed row claims.
std::array<std::uint8_t, kParamBytes> ClaimedBits() {
  // The checks sit inside this helper, so each test that calls it also reports overlaps and rows
  // outside the block.
  std::array<std::uint8_t, kParamBytes> used{};
  std::array<int, kParamBytes> choiceOwner;  // the radio group's byte is shared by its rows
  // Row 0 is a possible owner, so "no owner yet" has to be -1.
  choiceOwner.fill(-1);
  for (int row = 0; row < kProgramTableRows; ++row) {
    const ParamDef& def = ProgramTable[row];
    Claim c = RowClaim(def);
    for (int k = 0; k < 2; ++k) {
      if (c.mask[k] == 0) continue;
      int at = def.offset + k;
      SCOPED_TRACE("row " + std::to_string(row) + " byte " + std::to_string(at));
      // Comes before the indexing of used and choiceOwner, both of which have kParamBytes entries.
      if (at >= kParamBytes) {
        ADD_FAILURE() << "outside the parameter block";
        continue;
      }
      // Only a choice row meeting an earlier choice row on the same byte is excused. The first row
      // of a group is still checked against the bits claimed before it, and a row of another kind
      // landing on the group's byte fails.
      bool radioSibling = ParamKind(def.type) == PT_CHOICE && choiceOwner[at] >= 0;
      if (!radioSibling) {
        EXPECT_EQ(used[at] & c.mask[k], 0) << "bits claimed twice";
      }
      if (ParamKind(def.type) == PT_CHOICE) choiceOwner[at] = row;
      used[at] |= c.mask[k];
    }
  }
  return used;
}

// The overlap and range checks happen within ClaimedBits; the test itself adds that the reserved
// byte has no claim at all.
TEST(ProgramTable, RowsStayInsideTheBlockWithoutSharingBits) {
  std::array<std::uint8_t, kParamBytes> used = ClaimedBits();
  EXPECT_EQ(used[kUntouchedParamByte], 0);
}

// The byte map of the parameter block: which bits the fixed rows cover. Effect levels, pans and
// effect parameters (127-132, 134-141, 144-151) belong to the layout rows; byte 124 to nobody.
struct Coverage {
  // Both ends are included, and the mask must match exactly for every byte between them, so an
  // extra bit fails as much as an absent one.
  int first, last;
  std::uint8_t mask;
};
constexpr Coverage kByteMap[] = {
    {0, 0, 0xFF},     {1, 1, 0x03},     {2, 18, 0xFF},    {19, 19, 0xEF},   {20, 30, 0xFF},
    {31, 31, 0x8F},   {32, 38, 0xFF},   {39, 39, 0x0F},   {40, 77, 0xFF},   {78, 78, 0x8F},
    {79, 85, 0xFF},   {86, 86, 0x0F},   {87, 123, 0xFF},  {124, 124, 0x00}, {125, 126, 0xFF},
    {127, 132, 0x00}, {133, 133, 0xFF}, {134, 141, 0x00}, {142, 143, 0xFF}, {144, 151, 0x00},
    {152, 153, 0xFF},
};

TEST(ProgramTable, FixedRowsCoverTheByteMap) {
  std::array<std::uint8_t, kParamBytes> used = ClaimedBits();
  int next = 0;
  for (const Coverage& c : kByteMap) {
    // Entries must follow each other without gap or overlap; together with the final check against
    // kParamBytes this proves that the map speaks for every byte.
    ASSERT_EQ(c.first, next);
    for (int at = c.first; at <= c.last; ++at) {
      EXPECT_EQ(used[at], c.mask) << "byte " << at;
    }
    next = c.last + 1;
  }
  EXPECT_EQ(next, kParamBytes);
  // Byte 19: waveform in bits 0-3, the three switches in 5-7, bit 4 left alone.
  EXPECT_EQ(used[19] & 0x10, 0);
}

TEST(ProgramTable, ParameterNumbersAreUniqueExceptSharedSwitches) {
  // Rows 0-2 are one radio group (mode); rows 4 and 5 are one parameter (VDF MG oscillators).
  const std::set<int> sharers = {1, 2, 5};
  std::set<int> seen;
  for (int row = 0; row < kProgramTableRows; ++row) {
    // The sharers are skipped but rows 0 and 4 are not, so a shared number enters the set once.
    // The comparisons after the loop make sure the skipped rows really share it.
    if (IsLayoutRow(row) || sharers.count(row)) continue;
    EXPECT_TRUE(seen.insert(ProgramTable[row].paramNo).second) << "row " << row;
  }
  EXPECT_EQ(ProgramTable[1].paramNo, ProgramTable[0].paramNo);
  EXPECT_EQ(ProgramTable[2].paramNo, ProgramTable[0].paramNo);
  EXPECT_EQ(ProgramTable[5].paramNo, ProgramTable[4].paramNo);
}

TEST(ProgramTable, Oscillator2RepeatsOscillator1) {
  for (int row = kOsc1FirstRow; row <= kOsc1LastRow; ++row) {
    const ParamDef& osc1 = ProgramTable[row];
    // The oscillators' rows lie 64 apart: row 27 pairs with 91, row 90 with 154.
    const ParamDef& osc2 = ProgramTable[row + 64];
    SCOPED_TRACE("row " + std::to_string(row));
    std::string expected = osc1.name;
    // Guards the edit below, which turns the digit at index 3 into '2' to get the expected name.
    ASSERT_EQ(expected.compare(0, 4, "OSC1"), 0);
    expected[3] = '2';
    EXPECT_STREQ(osc2.name, expected.c_str());
    EXPECT_EQ(osc2.type, osc1.type);
    EXPECT_EQ(osc2.paramNo, osc1.paramNo + 67);
    // Rows 27 and 28 do not follow the distance of 47 bytes. Their pairs lie 3 bytes apart, 2 and
    // 5, 4 and 7, and are checked one by one after the loop.
    if (row > 28) {
      EXPECT_EQ(osc2.offset, osc1.offset + 47);
    }
  }
  EXPECT_EQ(ProgramTable[27].offset, 2);
  EXPECT_EQ(ProgramTable[91].offset, 5);
  EXPECT_EQ(ProgramTable[28].offset, 4);
  EXPECT_EQ(ProgramTable[92].offset, 7);
  EXPECT_STREQ(ProgramTable[155].name, "OSC1,2: Interval");
}

struct RowCase {
  int row, window, controlId;
};
// Control ids start again at 3000 in each window, so the cases take rows on both sides of each
// window change, and finally the numbers just before and just after the table.
constexpr RowCase kRowCases[] = {
    {0, kGlobalWindow, 3000},   {26, kGlobalWindow, 3026},  {27, kOsc1Window, 3000},
    {90, kOsc1Window, 3063},    {91, kOsc2Window, 3000},    {154, kOsc2Window, 3063},
    {155, kOsc2Window, 3064},   {157, kOsc2Window, 3066},   {158, kEffectsWindow, 3000},
    {161, kEffectsWindow, 3003}, {171, kEffectsWindow, 3013}, {172, kEffectsWindow, 3014},
    {175, kEffectsWindow, 3017}, {185, kEffectsWindow, 3027}, {186, kEffectsWindow, 3028},
    {189, kEffectsWindow, 3031}, {190, kEffectsWindow, 3032}, {192, kEffectsWindow, 3034},
    {-1, -1, -1},               {193, -1, -1},
};

TEST(RowControls, RowsMapToTheirWindowAndControl) {
  for (const RowCase& c : kRowCases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    EXPECT_EQ(RowWindow(c.row), c.window);
    EXPECT_EQ(RowControlId(c.row), c.controlId);
    // A label's id is its control's less 1000, 2026 for 3026, but a row outside the table gives -1
    // and not -1001.
    EXPECT_EQ(RowLabelId(c.row), c.controlId < 0 ? -1 : c.controlId - 1000);
  }
}

TEST(RowControls, ControlIdsAreUniqueAndLeadBackToTheirRow) {
  // Keyed by window and id together, since the same id occurs in several windows.
  std::set<std::pair<int, int>> ids;
  for (int row = 0; row < kProgramTableRows; ++row) {
    int window = RowWindow(row);
    int id = RowControlId(row);
    EXPECT_TRUE(ids.insert({window, id}).second) << "row " << row;
    EXPECT_EQ(ControlRow(window, id), row);
    EXPECT_EQ(ControlRow(window, RowLabelId(row)), -1) << "a label is no parameter control";
  }
  int rows = 0;
  for (int window = 0; window < kEditorWindowCount; ++window) {
    int first = WindowFirstRow(window), last = WindowLastRow(window);
    // Rows 27 to 90 make 64 ids, 3000 to 3063, so 2999 and 3064 must lead to no row there. The sum
    // over the windows must come to the whole table.
    rows += last - first + 1;
    EXPECT_EQ(ControlRow(window, 2999), -1);
    EXPECT_EQ(ControlRow(window, 3000 + last - first + 1), -1);
  }
  EXPECT_EQ(rows, kProgramTableRows);
  EXPECT_EQ(ControlRow(-1, 3000), -1);
  EXPECT_EQ(ControlRow(kEditorWindowCount, 3000), -1);
  EXPECT_EQ(WindowFirstRow(kEditorWindowCount), -1);
}

// Number of names before the closing empty entry.
int ListLength(const char* const* list) {
  // The list has to end with an empty string, not a null pointer, or the loop runs on beyond it.
  int n = 0;
  while (list[n][0] != '\0') ++n;
  return n;
}

struct ListCase {
  const char* what;
  const char* const* list;
  int count;
};
const ListCase kLists[] = {
    {"ROM sounds", RomSoundNames, 340},     {"drum kits", DrumKitNames, 10},
    {"MG waveforms", MgWaveformNames, 6},    {"key-track modes", KeyTrackModeNames, 4},
    {"pan", PanNames, 32},                  {"octaves", OctaveNames, 4},
    {"effect types", EffectTypeNames, 48},   {"placements", PlacementNames, 4},
    {"mod sources", ModSourceNames, 7},
};

TEST(ChoiceLists, SizesAndNameLengths) {
  for (const ListCase& c : kLists) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ListLength(c.list), c.count);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_LE(std::strlen(c.list[i]), std::size_t(kChoiceNameMax)) << i;
    }
  }
}

struct EntryCase {
  const char* const* list;
  int position;
  const char* name;
};
// Where a list's first or last entry is named, an entry inserted or dropped in between shows as a
// shift, even if the count still fits.
const EntryCase kEntries[] = {
    {RomSoundNames, 0, "A. Piano 1"},       {RomSoundNames, 235, "Crash Sym LP NT"},
    {RomSoundNames, 315, "Scratch Double NT"}, {RomSoundNames, 326, "13 - 35"},
    {RomSoundNames, 333, "Pulse 25%"},      {RomSoundNames, 339, "DJ Kit 2"},
    {DrumKitNames, 2, "ROM Drum Kit 1"},    {DrumKitNames, 9, "Rom Drum Kit 8"},
    {MgWaveformNames, 5, "Square 2"},       {KeyTrackModeNames, 3, "All"},
    {PanNames, 0, "Off"},                   {PanNames, 1, "A 15"},
    {PanNames, 16, "CNT"},                  {PanNames, 31, "B 15"},
    {OctaveNames, 0, "32'"},                {OctaveNames, 3, "4'"},
    {EffectTypeNames, 10, "Early Reflection 1"}, {EffectTypeNames, 47, "Delay/Rotary Sp."},
    {PlacementNames, 3, "Parallel 3"},      {ModSourceNames, 6, "VDA EG"},
};

TEST(ChoiceLists, SpotEntries) {
  for (const EntryCase& c : kEntries) EXPECT_STREQ(c.list[c.position], c.name) << c.position;
}

TEST(DrumKits, PositionsMapToStoredSoundNumbers) {
  // Positions 0 and 1 are stored as they are; from position 2 on the stored number is 6 higher, 2
  // as 8 and 9 as 15. Both directions are checked.
  constexpr int kStored[kDrumKitCount] = {0, 1, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int p = 0; p < kDrumKitCount; ++p) {
    EXPECT_EQ(DrumKitStoredValue(p), kStored[p]) << p;
    EXPECT_EQ(DrumKitPosition(kStored[p]), p) << p;
  }
}

// A stored sound number outside the kit numbering used to read as position -4 to 1 or 10 up.
TEST(DrumKits, NumbersOutsideTheKitNumberingAreNoKit) {
  // Covers the whole gap from 2 to 7 and the first number past the kits. 0x0108 has 8, a valid
  // kit, in its low byte, so it catches a lookup that drops the high byte.
  for (int stored : {2, 3, 4, 5, 6, 7, 16, 17, 255, 256, 0x0108, 0xFFFF, -1}) {
    EXPECT_EQ(DrumKitPosition(stored), kNoDrumKit) << stored;
  }
}

TEST(ProgramDataLayout, ParametersFollowTheName) {
  // Ten bytes of name and 164 in all leave 154 for the parameters, the same bytes 0 to 153 that
  // kByteMap describes. Padding or a resized field would break one of the two checks.
  EXPECT_EQ(offsetof(ProgramData, params), 10u);
  EXPECT_EQ(sizeof(ProgramData), 164u);
}

}  // namespace
