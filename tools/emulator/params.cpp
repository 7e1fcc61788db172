// Parameter changes landing in the edit buffer. Each parameter number is traced back to the
// program table row that sends it, and the sent value is stored into that row's bits the way
// the editor stored the value it sent; other bits of a shared byte stay as they are.
#include <array>
#include <vector>

#include "editor/program_table.h"
#include "tools/emulator/module.h"

static_assert(sizeof(ProgramData) == kProgramSize);

namespace {

constexpr int kMaxSharedRows = 4;   // more rows on one number than this: not applied
constexpr int kModeByte = 0;        // parameter byte holding the mode
constexpr int kDrumsMode = 2;

// How the value of one parameter number is stored.
enum class Apply : unsigned char {
  None,     // recorded only, the buffer stays as it is
  Row,      // one row: number, list, three-way, check box or effect switch
  BitPair,  // two check boxes on one number, sent as first + 2 x second
  Choice,   // radio buttons on one number; the value sent is the stored byte they select
};

struct Target {
  Apply how = Apply::None;
  int count = 0;                          // rows carrying the number, in row order
  std::array<int, kMaxSharedRows> rows{};
};

// Rows the effect layout code rewrites at run time; their numbers are not known here.
bool RewrittenRow(int row) {
  bool effect1 = row >= kEffect1FirstSlotRow && row < kEffect1FirstSlotRow + kEffectSlotCount;
  bool effect2 = row >= kEffect2FirstSlotRow && row < kEffect2FirstSlotRow + kEffectSlotCount;
  bool placement = row >= kPlacementFirstRow && row < kPlacementFirstRow + kPlacementRowCount;
  return effect1 || effect2 || placement;
}

// Whether a single row's stored form follows from the sent value alone. Left out: blank and
// inverted rows, special codecs other than the effect switches, and list rows whose field bits
// name no field. Row 27 is refused later while the mode is Drums (see StoreRow).
bool RowApplies(const ParamDef& def) {
  int field = ParamFormat(def.type) & PF_LIST_FIELD_MASK;
  bool word = ParamKind(def.type) == PT_LIST && field == PF_LIST_WORD;
  if (def.offset + (word ? 2 : 1) > kParamBytes) return false;
  switch (ParamKind(def.type)) {
    case PT_CHOICE: case PT_BIT: case PT_NUMBER: case PT_TRISTATE: return true;
    case PT_LIST:
      return field == PF_LIST_BYTE || field == PF_LIST_WORD || field == PF_LIST_LOW_NIBBLE ||
             field == PF_LIST_HIGH_NIBBLE;
    default: return def.type == 0x200A || def.type == 0x200B;
  }
}

// A number carried by several rows is applied when they are all radio buttons of one choice,
// or exactly two check boxes (the VDF MG oscillator switches); any other sharing is ambiguous.
Apply Classify(const Target& t) {
  if (t.count == 0 || t.count > kMaxSharedRows) return Apply::None;
  bool allChoice = true, allBit = true;
  for (int i = 0; i < t.count; ++i) {
    const ParamDef& def = ProgramTable[t.rows[i]];
    if (!RowApplies(def)) return Apply::None;
    allChoice = allChoice && ParamKind(def.type) == PT_CHOICE;
    allBit = allBit && ParamKind(def.type) == PT_BIT;
  }
  if (allChoice) return Apply::Choice;
  if (t.count == 1) return Apply::Row;
  if (t.count == 2 && allBit) return Apply::BitPair;
  return Apply::None;
}

std::vector<Target> BuildTargets() {
  std::vector<Target> targets(kParamNumbers);
  for (int row = 0; row < kProgramTableRows; ++row) {
    if (RewrittenRow(row) || ProgramTable[row].paramNo >= kParamNumbers) continue;
    Target& t = targets[ProgramTable[row].paramNo];
    if (t.count < kMaxSharedRows) t.rows[t.count] = row;
    ++t.count;
  }
  for (Target& t : targets) t.how = Classify(t);
  return targets;
}

// Built once from the fixed rows, which never change while the program runs.
const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = BuildTargets();
  return targets;
}

unsigned char SetBits(unsigned char b, unsigned char mask, bool on) {
  return static_cast<unsigned char>(on ? (b | mask) : (b & ~mask));
}

unsigned char LowNibble(unsigned char b, int value) {
  return static_cast<unsigned char>((b & 0xF0) | (value & 0x0F));
}

unsigned char HighNibble(unsigned char b, int value) {
  return static_cast<unsigned char>((b & 0x0F) | ((value << 4) & 0xF0));
}

// One row's bits from its sent value: numbers and list fields are sent as stored (signed ones
// as two's complement), check boxes and effect switches as 0/1, three-way fields as -1/0/+1.
// The sound of oscillator 1 is sent as a drum-kit position while the editor shows the kits,
// stored as that position or six above; the module cannot tell when the editor does (it
// still sends the ROM sound while leaving Drums), so in Drums mode it is not applied.
bool StoreRow(int row, int value, unsigned char* params) {
  const ParamDef& def = ProgramTable[row];
  if (row == kOsc1SoundRow && params[kModeByte] == kDrumsMode) return false;
  unsigned char& b = params[def.offset];
  unsigned char format = ParamFormat(def.type);
  switch (ParamKind(def.type)) {
    case PT_BIT: b = SetBits(b, format, value != 0); break;
    case PT_TRISTATE:
      b = SetBits(b, format, value != 0);
      if (value > 0) b = SetBits(b, format & 0xF0, false);
      break;
    case PT_NUMBER:
      if (def.type == 0x043A) b = LowNibble(b, value);
      else if (def.type == 0x044A) b = HighNibble(b, value);
      else b = static_cast<unsigned char>(value);
      break;
    case PT_LIST:
      switch (format & PF_LIST_FIELD_MASK) {
        case PF_LIST_LOW_NIBBLE: b = LowNibble(b, value); break;
        case PF_LIST_HIGH_NIBBLE: b = HighNibble(b, value); break;
        case PF_LIST_WORD: params[def.offset + 1] = static_cast<unsigned char>(value >> 8); [[fallthrough]];
        default: b = static_cast<unsigned char>(value); break;
      }
      break;
    default:  // the effect switches: bits 0-1 or 2-3 together
      b = SetBits(b, def.type == 0x200A ? 0x03 : 0x0C, value != 0);
      break;
  }
  return true;
}

}  // namespace

int ApplyParameterChange(unsigned char program[kProgramSize], int paramNo, int value) {
  if (paramNo < 0 || paramNo >= kParamNumbers) return 0;
  const Target& t = Targets()[paramNo];
  unsigned char* params = program + kProgramNameLength;
  switch (t.how) {
    case Apply::Row: return StoreRow(t.rows[0], value, params) ? 1 : 0;
    case Apply::BitPair:
      // 0 none, 1 the first, 2 the second, 3 both; nothing else is ever sent
      if (value < 0 || value > 3) return 0;
      StoreRow(t.rows[0], value & 1, params);
      StoreRow(t.rows[1], value & 2, params);
      return 1;
    case Apply::Choice:
      // only a checked button sends, and it sends the byte it selects
      for (int i = 0; i < t.count; ++i) {
        const ParamDef& def = ProgramTable[t.rows[i]];
        if (ParamFormat(def.type) != value) continue;
        params[def.offset] = static_cast<unsigned char>(value);
        return 1;
      }
      return 0;
    case Apply::None: break;
  }
  return 0;
}
