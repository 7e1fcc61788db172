// editor/program_table.cpp - the program parameter table and the row <-> control rule.
#include "editor/program_table.h"

#include <cstddef>
#include <iterator>
#include <string_view>

namespace {

struct FixedRow {
  int row;
  ParamDef def;
};

// The rows whose meaning never changes, in row order. Columns:
//   row      row number; it fixes the editor window and control id
//   name     the parameter's name, at most 24 characters
//   type     kind bits (high byte) and format byte (low byte), read per kind:
//            PT_CHOICE    the stored byte that the radio button selects
//            PT_BIT       the check box's mask
//            PT_NUMBER    range code, high nibble minimum, low nibble maximum, bit 7 signed;
//                         0x043A low nibble only, 0x044A high nibble only, 0x040C a key (note name)
//            PT_LIST      bits 4-7 the stored field (0x10 byte, 0x20 two bytes, 0x40 low nibble,
//                         0x80 high nibble), bits 0-3 the bias from stored value to list position
//            PT_TRISTATE  on bit in the low nibble, negative bit in the high nibble
//            PT_SPECIAL   the whole word names the codec; 0x200A/0x200B effect switch bits 0-1/2-3
//   offset   byte in the parameter block
//   paramNo  synthesizer parameter number of a single parameter change
// The trailing comment says what the codec reads. Oscillator 2 (rows 91-154) is derived from
// rows 27-90 below; rows 161-171, 175-185 and 186-189 belong to the effect layout code.
constexpr FixedRow kFixedRows[] = {
    {  0, {"Single Mode",              0x0100,   0,   0}},  // radio, selects stored 0
    {  1, {"Double Mode",              0x0101,   0,   0}},  // radio, selects stored 1
    {  2, {"Drums Mode",               0x0102,   0,   0}},  // radio, selects stored 2
    {  3, {"VDF MG: Waveform",         0x0840,  19,  11}},  // low nibble; MG waveforms
    {  4, {"VDF MG: Osc 1 enable",     0x0220,  19,  15}},  // check box, mask 0x20
    {  5, {"VDF MG: Osc 2 enable",     0x0240,  19,  15}},  // check box, mask 0x40
    {  6, {"VDF MG: Key sync",         0x0280,  19,  16}},  // check box, mask 0x80
    {  7, {"VDF MG: Frequency",        0x0409,  20,  12}},  // 0..99
    {  8, {"VDF MG: Delay",            0x0409,  21,  14}},  // 0..99
    {  9, {"VDF MG: Intensity",        0x0409,  22,  13}},  // 0..99
    { 10, {"AFT > Pitch bend",         0x0482,  23,  17}},  // -12..+12, signed
    { 11, {"AFT > VDF Cutoff",         0x0499,  24,  18}},  // -99..+99, signed
    { 12, {"AFT > VDF MG Int",         0x0409,  25,  19}},  // 0..99
    { 13, {"AFT > VDA Level",          0x0499,  26,  20}},  // -99..+99, signed
    { 14, {"Pitch EG: Start level",    0x0499,  11,   3}},  // -99..+99, signed
    { 15, {"Pitch EG: Attack time",    0x0409,  12,   4}},  // 0..99
    { 16, {"Pitch EG: Attack level",   0x0499,  13,   5}},  // -99..+99, signed
    { 17, {"Pitch EG: Decay time",     0x0409,  14,   6}},  // 0..99
    { 18, {"Pitch EG: Release time",   0x0409,  15,   7}},  // 0..99
    { 19, {"Pitch EG: Release level",  0x0499,  16,   8}},  // -99..+99, signed
    { 20, {"Pitch EG: Vel > time",     0x0499,  17,  10}},  // -99..+99, signed
    { 21, {"Pitch EG: Vel > Int",      0x0499,  18,   9}},  // -99..+99, signed
    { 22, {"Pitch Bend Range",         0x0482,  27,  22}},  // -12..+12, signed
    { 23, {"Pitch Bend > VDF Sweep",   0x0499,  28,  23}},  // -99..+99, signed
    { 24, {"Stick Down > VDF MG Int",  0x0409,  29,  21}},  // 0..99
    { 25, {"Hold",                     0x0202,   1,   2}},  // check box, mask 0x02
    { 26, {"Monophonic",               0x0201,   1,   1}},  // check box, mask 0x01
    { 27, {"OSC1: Sound",              0x0820,   2,  24}},  // two bytes; ROM sounds or drum kits
    { 28, {"OSC1: Octave",             0x0812,   4,  26}},  // octaves; position = stored + 2
    { 29, {"OSC1: Level",              0x0409,  55,  25}},  // 0..99
    { 30, {"OSC1: Pan",                0x0811,  76,  28}},  // pan; position = stored + 1
    { 31, {"OSC1: Send C",             0x044A,  72,  29}},  // high nibble, 0..9
    { 32, {"OSC1: Send D",             0x043A,  72,  30}},  // low nibble, 0..9
    { 33, {"OSC1 MG: Waveform",        0x0840,  31,  78}},  // low nibble; MG waveforms
    { 34, {"OSC1 MG: Frequency",       0x0409,  32,  79}},  // 0..99
    { 35, {"OSC1 MG: Ktrk > Freq",     0x0499,  36,  84}},  // -99..+99, signed
    { 36, {"OSC1 MG: AT+JS > Freq",    0x043A,  39,  85}},  // low nibble, 0..9
    { 37, {"OSC1 MG: Intensity",       0x0409,  35,  80}},  // 0..99
    { 38, {"OSC1 MG: AT > Int",        0x0409,  37,  86}},  // 0..99
    { 39, {"OSC1 MG: JS > Int",        0x0409,  38,  87}},  // 0..99
    { 40, {"OSC1 MG: Delay",           0x0409,  33,  81}},  // 0..99
    { 41, {"OSC1 MG: Fade In",         0x0409,  34,  82}},  // 0..99
    { 42, {"OSC1 MG: Key Sync",        0x0280,  31,  83}},  // check box, mask 0x80
    { 43, {"OSC1: Pitch EG Int",       0x0499,  30,  27}},  // -99..+99, signed
    { 44, {"OSC1 VDF: Attack time",    0x0409,  47,  35}},  // 0..99
    { 45, {"OSC1 VDF: Attack level",   0x0499,  48,  36}},  // -99..+99, signed
    { 46, {"OSC1 VDF: Decay time",     0x0409,  49,  37}},  // 0..99
    { 47, {"OSC1 VDF: Break point",    0x0499,  50,  38}},  // -99..+99, signed
    { 48, {"OSC1 VDF: Slope time",     0x0409,  51,  39}},  // 0..99
    { 49, {"OSC1 VDF: Sustain level",  0x0499,  52,  40}},  // -99..+99, signed
    { 50, {"OSC1 VDF: Release time",   0x0409,  53,  41}},  // 0..99
    { 51, {"OSC1 VDF: Release level",  0x0499,  54,  42}},  // -99..+99, signed
    { 52, {"OSC1 VDF: EG Intensity",   0x0409,  43,  32}},  // 0..99
    { 53, {"OSC1 VDF: Cutoff",         0x0409,  40,  31}},  // 0..99
    { 54, {"OSC1 VDF: Color",          0x0409,  73,  33}},  // 0..99
    { 55, {"OSC1 VDF: Ktrk > time",    0x0409,  44,  52}},  // 0..99
    { 56, {"OSC1 VDF: Ktrk > Cutoff",  0x0499,  42,  51}},  // -99..+99, signed
    { 57, {"OSC1 VDF: Ktrk Key",       0x040C,  41,  49}},  // key 0..127, note name
    { 58, {"OSC1 VDF: Ktrk Mode",      0x0840,  75,  50}},  // low nibble; key-track modes
    { 59, {"OSC1 VDF: Ktrk>Att time",  0x1011,  68,  53}},  // three-way, on bit 0, negative bit 4
    { 60, {"OSC1 VDF: Ktrk>Dec time",  0x1022,  68,  54}},  // three-way, on bit 1, negative bit 5
    { 61, {"OSC1 VDF: Ktrk>Slp time",  0x1044,  68,  55}},  // three-way, on bit 2, negative bit 6
    { 62, {"OSC1 VDF: Ktrk>Rel time",  0x1088,  68,  56}},  // three-way, on bit 3, negative bit 7
    { 63, {"OSC1 VDF: Vel > time",     0x0409,  45,  44}},  // 0..99
    { 64, {"OSC1 VDF: Vel > EG Int",   0x0499,  46,  43}},  // -99..+99, signed
    { 65, {"OSC1 VDF: Vel > Color",    0x0499,  74,  34}},  // -99..+99, signed
    { 66, {"OSC1 VDF: Vel > Att time", 0x1011,  69,  45}},  // three-way, on bit 0, negative bit 4
    { 67, {"OSC1 VDF: Vel > Dec time", 0x1022,  69,  46}},  // three-way, on bit 1, negative bit 5
    { 68, {"OSC1 VDF: Vel > Slp time", 0x1044,  69,  47}},  // three-way, on bit 2, negative bit 6
    { 69, {"OSC1 VDF: Vel > Rel time", 0x1088,  69,  48}},  // three-way, on bit 3, negative bit 7
    { 70, {"OSC1 VDA: Attack time",    0x0409,  61,  57}},  // 0..99
    { 71, {"OSC1 VDA: Attack level",   0x0409,  62,  58}},  // 0..99
    { 72, {"OSC1 VDA: Decay time",     0x0409,  63,  59}},  // 0..99
    { 73, {"OSC1 VDA: Break point",    0x0409,  64,  60}},  // 0..99
    { 74, {"OSC1 VDA: Slope time",     0x0409,  65,  61}},  // 0..99
    { 75, {"OSC1 VDA: Sustain level",  0x0409,  66,  62}},  // 0..99
    { 76, {"OSC1 VDA: Release time",   0x0409,  67,  63}},  // 0..99
    { 77, {"OSC1 VDA: Ktrk > time",    0x0409,  59,  73}},  // 0..99
    { 78, {"OSC1 VDA: Ktrk > Level",   0x0499,  57,  72}},  // -99..+99, signed
    { 79, {"OSC1 VDA: Ktrk Key",       0x040C,  56,  70}},  // key 0..127, note name
    { 80, {"OSC1 VDA: Ktrk Mode",      0x0880,  75,  71}},  // high nibble; key-track modes
    { 81, {"OSC1 VDA: Ktrk>Att time",  0x1011,  70,  74}},  // three-way, on bit 0, negative bit 4
    { 82, {"OSC1 VDA: Ktrk>Dec time",  0x1022,  70,  75}},  // three-way, on bit 1, negative bit 5
    { 83, {"OSC1 VDA: Ktrk>Slp time",  0x1044,  70,  76}},  // three-way, on bit 2, negative bit 6
    { 84, {"OSC1 VDA: Ktrk>Rel time",  0x1088,  70,  77}},  // three-way, on bit 3, negative bit 7
    { 85, {"OSC1 VDA: Vel > time",     0x0409,  60,  65}},  // 0..99
    { 86, {"OSC1 VDA: Vel > Level",    0x0499,  58,  64}},  // -99..+99, signed
    { 87, {"OSC1 VDA: Vel > Att time", 0x1011,  71,  66}},  // three-way, on bit 0, negative bit 4
    { 88, {"OSC1 VDA: Vel > Dec time", 0x1022,  71,  67}},  // three-way, on bit 1, negative bit 5
    { 89, {"OSC1 VDA: Vel > Slp time", 0x1044,  71,  68}},  // three-way, on bit 2, negative bit 6
    { 90, {"OSC1 VDA: Vel > Rel time", 0x1088,  71,  69}},  // three-way, on bit 3, negative bit 7
    {155, {"OSC1,2: Interval",         0x0482,   8,  88}},  // -12..+12, signed
    {156, {"OSC1,2: Detune",           0x04A5,   9,  89}},  // -50..+50, signed
    {157, {"OSC1,2: Delay",            0x0409,  10,  90}},  // 0..99
    {158, {"EFF1: Type",               0x0810, 125, 155}},  // effect types
    {159, {"EFF1: DynaMod Source",     0x0810, 142, 166}},  // mod sources
    {160, {"EFF1: DynaMod Amount",     0x04FF, 143, 167}},  // -15..+15, signed
    {172, {"EFF2: Type",               0x0810, 126, 156}},  // effect types
    {173, {"EFF2: DynaMod Source",     0x0810, 152, 177}},  // mod sources
    {174, {"EFF2: DynaMod Amount",     0x04FF, 153, 178}},  // -15..+15, signed
    {190, {"EFF: Placement",           0x0880, 133, 165}},  // high nibble; placements
    {191, {"EFF1: enable",             0x200A, 133, 157}},  // check box, bits 0-1
    {192, {"EFF2: enable",             0x200B, 133, 158}},  // check box, bits 2-3
};
static_assert(std::size(kFixedRows) == 103);

// Until the effect layout code fills them, its rows are blank: nothing reads them before that.
constexpr ParamDef kUnfilledRow = {"", PT_BLANK, 0, 0};

// The oscillator 2 row repeating an oscillator 1 row: "OSC1" becomes "OSC2", the offset moves
// into oscillator 2's bytes, the parameter number by 67.
constexpr ParamDef Osc2Row(int osc1Row, ParamDef def) {
  std::string_view name(def.name);
  for (std::size_t at = name.find("OSC1"); at != name.npos; at = name.find("OSC1", at + 4))
    def.name[at + 3] = '2';
  bool soundOrOctave = osc1Row == kOsc1SoundRow || osc1Row == kOsc1SoundRow + 1;
  def.offset += soundOrOctave ? kOsc2SoundOffsetShift : kOsc2OffsetShift;
  def.paramNo += kOsc2ParamNoShift;
  return def;
}

// Fixed rows ascend, stay inside the table and leave oscillator 2's rows to the derivation.
constexpr bool FixedRowsFit() {
  int previous = -1;
  for (const FixedRow& f : kFixedRows) {
    if (f.row <= previous || f.row >= kProgramTableRows) return false;
    bool osc2 = f.row >= kOsc1FirstRow + kOsc2RowShift && f.row <= kOsc1LastRow + kOsc2RowShift;
    if (osc2) return false;
    previous = f.row;
  }
  return true;
}
static_assert(FixedRowsFit());

constexpr std::array<ParamDef, kProgramTableRows> BuildProgramTable() {
  std::array<ParamDef, kProgramTableRows> table{};
  for (ParamDef& def : table) def = kUnfilledRow;
  for (const FixedRow& f : kFixedRows) table[f.row] = f.def;
  for (int row = kOsc1FirstRow; row <= kOsc1LastRow; ++row)
    table[row + kOsc2RowShift] = Osc2Row(row, table[row]);
  return table;
}

// First and last row of each window, by window kind.
constexpr int kWindowRows[kEditorWindowCount][2] = {{0, 26}, {27, 90}, {91, 157}, {158, 192}};

}  // namespace

constinit std::array<ParamDef, kProgramTableRows> ProgramTable = BuildProgramTable();
static_assert(sizeof(ProgramTable) == kProgramTableRows * sizeof(ParamDef));

int WindowFirstRow(int window) {
  if (window < 0 || window >= kEditorWindowCount) return -1;
  return kWindowRows[window][0];
}

int WindowLastRow(int window) {
  if (window < 0 || window >= kEditorWindowCount) return -1;
  return kWindowRows[window][1];
}

int RowWindow(int row) {
  for (int window = 0; window < kEditorWindowCount; ++window) {
    if (row >= kWindowRows[window][0] && row <= kWindowRows[window][1]) return window;
  }
  return -1;
}

int RowControlId(int row) {
  int window = RowWindow(row);
  if (window < 0) return -1;
  return kFirstParamControlId + row - kWindowRows[window][0];
}

int RowLabelId(int row) {
  int id = RowControlId(row);
  return id < 0 ? -1 : id - kLabelIdOffset;
}

int ControlRow(int window, int controlId) {
  if (window < 0 || window >= kEditorWindowCount) return -1;
  int row = kWindowRows[window][0] + controlId - kFirstParamControlId;
  if (controlId < kFirstParamControlId || row > kWindowRows[window][1]) return -1;
  return row;
}

// Drum kits 2-9 are stored 6 higher than their position (stored 8-15).
constexpr int kDrumKitStoredShift = 6;

int DrumKitStoredValue(int position) {
  return position > 1 ? position + kDrumKitStoredShift : position;
}

int DrumKitPosition(int stored) {
  if (stored == 0 || stored == 1) return stored;
  if (stored >= 2 + kDrumKitStoredShift && stored < kDrumKitCount + kDrumKitStoredShift)
    return stored - kDrumKitStoredShift;
  return kNoDrumKit;
}

namespace {

struct RowList {
  int row;
  ChoiceList list;
};

// The list each drop-down list row shows. Columns: the row, then its list and the list's size.
// Oscillator 2's rows repeat oscillator 1's 64 rows later.
const RowList kRowLists[] = {
    {3, {MgWaveformNames, kMgWaveformCount}},      {27, {RomSoundNames, kRomSoundCount}},
    {28, {OctaveNames, kOctaveCount}},             {30, {PanNames, kPanCount}},
    {33, {MgWaveformNames, kMgWaveformCount}},     {58, {KeyTrackModeNames, kKeyTrackModeCount}},
    {80, {KeyTrackModeNames, kKeyTrackModeCount}}, {91, {RomSoundNames, kRomSoundCount}},
    {92, {OctaveNames, kOctaveCount}},             {94, {PanNames, kPanCount}},
    {97, {MgWaveformNames, kMgWaveformCount}},     {122, {KeyTrackModeNames, kKeyTrackModeCount}},
    {144, {KeyTrackModeNames, kKeyTrackModeCount}}, {158, {EffectTypeNames, kEffectTypeCount}},
    {159, {ModSourceNames, kModSourceCount}},      {172, {EffectTypeNames, kEffectTypeCount}},
    {173, {ModSourceNames, kModSourceCount}},      {190, {PlacementNames, kPlacementCount}},
};
static_assert(std::size(kRowLists) == 18);

}  // namespace

ChoiceList RowChoiceList(int row) {
  for (const RowList& r : kRowLists)
    if (r.row == row) return r.list;
  return {nullptr, 0};
}
