// editor/program_table.h - the editable parameters of a program: the unpacked program layout,
// the 193-row parameter table, the choice lists of the drop-down lists and the rule that ties a
// row to its editor window and control.
//
// The table is data: the value codec is the only code that interprets a row, the effect layout
// code is the only code that rewrites rows (161-171, 175-185, 186-189), everything else reads.
#pragma once

#include <array>
#include <cstdint>

#include "library/model.h"

// --- One program, unpacked ---

// 164 bytes as the synthesizer sends it (7-bit packed to 188 on the wire). Every parameter offset
// counts from params[0], which is byte 10 of the program. Multi-byte values are low byte first.
struct ProgramData {
  std::uint8_t name[kProgramNameLength];  // program name, blank padded
  std::uint8_t params[kParamBytes];       // the parameter block the editor works on
};
static_assert(sizeof(ProgramData) == 164);

// --- Table rows ---

constexpr int kParamNameSize = 25;  // name field: at most 24 visible characters and a zero

struct ParamDef {
  char name[kParamNameSize];  // parameter name, also a label text for rows the layout code fills
  std::uint16_t type;         // kind bits (high byte) and format byte (low byte)
  std::uint16_t offset;       // byte offset inside the parameter block
  std::uint16_t paramNo;      // synthesizer parameter number of a single parameter change
};

// Kind bits of type; every row has exactly one.
constexpr std::uint16_t PT_CHOICE = 0x0100;    // radio button; format = stored byte it selects
constexpr std::uint16_t PT_BIT = 0x0200;       // check box; format = mask, checked when any bit set
constexpr std::uint16_t PT_NUMBER = 0x0400;    // edit field; format = range code
constexpr std::uint16_t PT_LIST = 0x0800;      // drop-down list; format = field bits and bias
constexpr std::uint16_t PT_TRISTATE = 0x1000;  // three-way field; format = negative and on bit
constexpr std::uint16_t PT_SPECIAL = 0x2000;   // special codec named by the whole type word
constexpr std::uint16_t PT_BLANK = 0x4000;     // disabled control; format = blanking flags
constexpr std::uint16_t PT_INVERTED = 0x8000;  // check box or radio; checked when mask bits clear
constexpr std::uint16_t PT_KIND_MASK = 0xFF00;
constexpr std::uint16_t PT_FORMAT_MASK = 0x00FF;

// Format bits of PT_NUMBER: the high nibble codes the minimum, the low nibble the maximum.
constexpr std::uint8_t PF_SIGNED = 0x80;  // signed byte, shown with a sign
// Format bits of PT_LIST: which stored field (exactly one) and a bias added to give the position.
constexpr std::uint8_t PF_LIST_BYTE = 0x10;
constexpr std::uint8_t PF_LIST_WORD = 0x20;  // two bytes, low byte first
constexpr std::uint8_t PF_LIST_LOW_NIBBLE = 0x40;
constexpr std::uint8_t PF_LIST_HIGH_NIBBLE = 0x80;
constexpr std::uint8_t PF_LIST_FIELD_MASK = 0xF0;
constexpr std::uint8_t PF_LIST_BIAS_MASK = 0x0F;  // a non-zero bias makes the stored byte signed
// Format bits of PT_BLANK.
constexpr std::uint8_t PF_BLANK_KEEP_CAPTION = 0x80;
constexpr std::uint8_t PF_BLANK_UNCHECK = 0x40;

// Whole type words with rules of their own.
constexpr std::uint16_t PT_REVTIME = 0x0429;       // number 2..99, stored as value - 2
constexpr std::uint16_t PT_REVTIME_ROOM = 0x042B;  // number 2..49, stored as value - 2
constexpr std::uint16_t PT_LOW_NIBBLE = 0x043A;    // number 0..9 in bits 0-3
constexpr std::uint16_t PT_HIGH_NIBBLE = 0x044A;   // number 0..9 in bits 4-7
constexpr std::uint16_t PT_KEY = 0x040C;           // key 0..127, shown as a note name
constexpr std::uint16_t PT_ERTIME = 0x2001;        // 100..800: the byte x 10 + 100
constexpr std::uint16_t PT_DELAYTIME = 0x2002;     // 0..500 in two bytes
constexpr std::uint16_t PT_MODSPEED = 0x2003;      // 0..216, the byte
constexpr std::uint16_t PT_DELAYTIME2 = 0x2004;    // 0..450: the byte x 2
constexpr std::uint16_t PT_TRIANGLE = 0x2005;      // button, checked when bit 7 is set
constexpr std::uint16_t PT_SINE = 0x2006;          // button, checked when bit 7 is clear
constexpr std::uint16_t PT_PAN = 0x2007;           // 0 off, 1 R ... 51 centre ... 101 L
constexpr std::uint16_t PT_LEVEL = 0x2008;         // 0..100 in both level bytes
constexpr std::uint16_t PT_MODSHAPE = 0x2009;      // -10..+10 sharing its byte with the buttons
constexpr std::uint16_t PT_EFFECT1_ON = 0x200A;    // check box over bits 0-1
constexpr std::uint16_t PT_EFFECT2_ON = 0x200B;    // check box over bits 2-3

// The kind bits of a type word.
constexpr std::uint16_t ParamKind(std::uint16_t type) { return type & PT_KIND_MASK; }
// The format byte of a type word.
constexpr std::uint8_t ParamFormat(std::uint16_t type) { return type & PT_FORMAT_MASK; }

// --- The program table ---

constexpr int kProgramTableRows = 193;

// Oscillator 2 (rows 91-154) repeats oscillator 1 (rows 27-90) row for row.
constexpr int kOsc1FirstRow = 27;
constexpr int kOsc1LastRow = 90;
constexpr int kOsc1SoundRow = 27;
constexpr int kOsc2SoundRow = 91;
constexpr int kOsc2RowShift = 64;
constexpr int kOsc2OffsetShift = 47;    // oscillator block bytes 30-76 -> 77-123
constexpr int kOsc2SoundOffsetShift = 3;  // sound and octave: bytes 2-4 -> 5-7
constexpr int kOsc2ParamNoShift = 67;

// Rows that the effect layout code rewrites when an effect type or the placement changes.
constexpr int kEffect1FirstSlotRow = 161;
constexpr int kEffect2FirstSlotRow = 175;
constexpr int kEffectSlotCount = 11;
constexpr int kPlacementFirstRow = 186;
constexpr int kPlacementRowCount = 4;

// Parameter block byte that the editor never changes.
constexpr int kUntouchedParamByte = 124;

// Indexed by row number; writable because the effect layout code rewrites some rows.
extern std::array<ParamDef, kProgramTableRows> ProgramTable;

// --- Rows, windows and controls ---

// Editor windows, by window kind.
enum : int { kGlobalWindow = 0, kOsc1Window = 1, kOsc2Window = 2, kEffectsWindow = 3 };
constexpr int kEditorWindowCount = 4;

constexpr int kFirstParamControlId = 3000;  // a window's controls run from here in row order
constexpr int kLabelIdOffset = 1000;        // a control's label has the control id minus this

// First row shown by a window, or -1 for an unknown window.
int WindowFirstRow(int window);
// Last row shown by a window, or -1 for an unknown window.
int WindowLastRow(int window);
// The window showing a row, or -1 for a row outside the table.
int RowWindow(int row);
// The control id of a row inside its window, or -1 for a row outside the table.
int RowControlId(int row);
// The id of a row's label (control id minus 1000), or -1 for a row outside the table.
int RowLabelId(int row);
// The row behind a control id of a window, or -1 when the id is no parameter control there.
int ControlRow(int window, int controlId);

// --- Choice lists: names of at most 19 characters, each list closed by an empty entry ---

constexpr int kChoiceNameMax = 19;
constexpr int kRomSoundCount = 340;
constexpr int kDrumKitCount = 10;
constexpr int kMgWaveformCount = 6;
constexpr int kKeyTrackModeCount = 4;
constexpr int kPanCount = 32;
constexpr int kOctaveCount = 4;
constexpr int kEffectTypeCount = 48;
constexpr int kPlacementCount = 4;
constexpr int kModSourceCount = 7;

extern const char* const RomSoundNames[kRomSoundCount + 1];
extern const char* const DrumKitNames[kDrumKitCount + 1];
extern const char* const MgWaveformNames[kMgWaveformCount + 1];
extern const char* const KeyTrackModeNames[kKeyTrackModeCount + 1];
extern const char* const PanNames[kPanCount + 1];  // position 0 "Off" is the stored byte -1
extern const char* const OctaveNames[kOctaveCount + 1];  // positions 0-3 are stored -2..+1
extern const char* const EffectTypeNames[kEffectTypeCount + 1];
extern const char* const PlacementNames[kPlacementCount + 1];
extern const char* const ModSourceNames[kModSourceCount + 1];

// A list and its number of names.
struct ChoiceList {
  const char* const* names;
  int count;
};
// The list a drop-down list row shows ({nullptr, 0} for other rows). Row 27 gives the ROM
// sounds; while the mode is Drums its list shows kDrumKitList instead.
ChoiceList RowChoiceList(int row);
inline constexpr ChoiceList kDrumKitList = {DrumKitNames, kDrumKitCount};

// --- Drum kits in the oscillator 1 sound row ---

constexpr int kNoDrumKit = -1;  // a stored sound number that is no drum kit

// The stored sound number of drum-kit position p: 0 and 1 as they are, 2-9 as 8-15.
int DrumKitStoredValue(int position);
// The drum-kit position of a stored sound number (0, 1, 8-15), or kNoDrumKit for any other.
int DrumKitPosition(int stored);
