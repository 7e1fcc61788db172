// editor/effect_tables.cpp - the effect type and placement tables and their defaults, as data.
#include <iterator>

#include "editor/effects.h"

namespace {

struct SlotRow {
  int firstType, lastType;
  int slot;
  ParamDef def;
};

// The used slots of every effect type; slots a type does not list are blank. Columns:
//   firstType, lastType  the run of effect types (list order) that share the row
//   slot                 0 and 1 the level fields, 2-8 the parameter fields, 9 and 10 the
//                        "Sine" and "Triangle" radio buttons
//   name                 the label shown in front of the slot's control
//   type                 as in the ProgramTable (kind bits and format byte)
//   offset               relative byte: slots 0-1 from 125 (effect 1) or 127 (effect 2), so 2
//                        and 3 are the two level bytes; slots 2-10 from 134 or 144
//   paramNo              relative parameter number: slots 0-1 175/176, plus 11 for effect 2;
//                        slots 2-10 plus 168 (effect 1) or 179 (effect 2)
constexpr SlotRow kSlotRows[] = {
    // Hall, Ensemble Hall, Concert Hall
    {1, 3, 0, {"Level", PT_LEVEL, 2, 175}},
    {1, 3, 2, {"Rev. time", PT_REVTIME, 0, 0}},
    {1, 3, 3, {"High Damp", 0x0409, 2, 3}},
    {1, 3, 4, {"Pre Delay", 0x0403, 3, 1}},
    {1, 3, 5, {"E.R. Level", 0x0409, 4, 2}},
    {1, 3, 6, {"EQ Low", 0x0482, 7, 4}},
    {1, 3, 7, {"EQ High", 0x0482, 6, 5}},
    // Room, Large Room, Live Stage
    {4, 6, 0, {"Level", PT_LEVEL, 2, 175}},
    {4, 6, 2, {"Rev. time", PT_REVTIME_ROOM, 0, 0}},
    {4, 6, 3, {"High Damp", 0x0409, 2, 3}},
    {4, 6, 4, {"Pre Delay", 0x0403, 3, 1}},
    {4, 6, 5, {"E.R. Level", 0x0409, 4, 2}},
    {4, 6, 6, {"EQ Low", 0x0482, 7, 4}},
    {4, 6, 7, {"EQ High", 0x0482, 6, 5}},
    // Wet Plate, Dry Plate, Spring Reverb
    {7, 9, 0, {"Level", PT_LEVEL, 2, 175}},
    {7, 9, 2, {"Rev. time", 0x0409, 3, 0}},
    {7, 9, 3, {"High Damp", 0x0409, 4, 3}},
    {7, 9, 4, {"Pre Delay", 0x0403, 0, 1}},
    {7, 9, 5, {"E.R. Level", 0x041D, 2, 2}},
    {7, 9, 6, {"EQ Low", 0x0482, 6, 4}},
    {7, 9, 7, {"EQ High", 0x0482, 7, 5}},
    // Early Reflection 1-3
    {10, 12, 0, {"Level", PT_LEVEL, 2, 175}},
    {10, 12, 2, {"E.R. Time", PT_ERTIME, 0, 0}},
    {10, 12, 3, {"Pre Delay", 0x0403, 1, 1}},
    {10, 12, 6, {"EQ Low", 0x0482, 7, 2}},
    {10, 12, 7, {"EQ High", 0x0482, 6, 3}},
    // Stereo Delay, Cross Delay
    {13, 14, 0, {"Level", PT_LEVEL, 2, 175}},
    {13, 14, 2, {"Delay Time L", PT_DELAYTIME, 0, 0}},
    {13, 14, 3, {"Delay Time R", PT_DELAYTIME, 4, 1}},
    {13, 14, 4, {"Feed Back", 0x0499, 2, 2}},
    {13, 14, 5, {"High Damp", 0x0409, 3, 3}},
    {13, 14, 6, {"EQ Low", 0x0482, 7, 4}},
    {13, 14, 7, {"EQ High", 0x0482, 6, 5}},
    // Dual Mono Delay
    {15, 15, 0, {"Level-L", 0x0401, 2, 175}},
    {15, 15, 1, {"Level-R", 0x0401, 3, 176}},
    {15, 15, 2, {"Delay Time L", PT_DELAYTIME, 0, 0}},
    {15, 15, 3, {"Feed Back L", 0x0499, 2, 1}},
    {15, 15, 4, {"High Damp L", 0x0409, 3, 2}},
    {15, 15, 6, {"Delay Time R", PT_DELAYTIME, 4, 3}},
    {15, 15, 7, {"Feed Back R", 0x0499, 6, 4}},
    {15, 15, 8, {"High Damp R", 0x0409, 7, 5}},
    // Multi Tap Delay 1-3
    {16, 18, 0, {"Level", PT_LEVEL, 2, 175}},
    {16, 18, 2, {"Delay Time 1", PT_DELAYTIME, 0, 0}},
    {16, 18, 3, {"Delay Time 2", PT_DELAYTIME, 2, 1}},
    {16, 18, 4, {"Feed Back", 0x0499, 4, 2}},
    {16, 18, 6, {"EQ Low", 0x0482, 6, 3}},
    {16, 18, 7, {"EQ High", 0x0482, 7, 4}},
    // Stereo Chorus 1-2
    {19, 20, 0, {"Level", PT_LEVEL, 2, 175}},
    {19, 20, 2, {"Delay Time", 0x0403, 4, 0}},
    {19, 20, 3, {"Mod Depth", 0x0409, 0, 2}},
    {19, 20, 4, {"Mod Speed", PT_MODSPEED, 1, 1}},
    {19, 20, 6, {"EQ Low", 0x0482, 7, 4}},
    {19, 20, 7, {"EQ High", 0x0482, 6, 5}},
    {19, 20, 9, {"Sine", 0x8001, 2, 3}},
    {19, 20, 10, {"Triangle", 0x0201, 2, 3}},
    // Quad Chorus, Crossover Chorus
    {21, 22, 0, {"Level", PT_LEVEL, 2, 175}},
    {21, 22, 2, {"Delay Time L", 0x0404, 0, 0}},
    {21, 22, 3, {"Mod Depth", 0x0409, 3, 3}},
    {21, 22, 4, {"EQ Low", 0x0482, 6, 5}},
    {21, 22, 5, {"EQ High", 0x0482, 7, 6}},
    {21, 22, 6, {"Delay Time R", 0x0404, 1, 1}},
    {21, 22, 7, {"Mod Speed", 0x0419, 2, 2}},
    {21, 22, 8, {"Mod Shape", PT_MODSHAPE, 4, 4}},
    {21, 22, 9, {"Sine", PT_SINE, 4, 4}},
    {21, 22, 10, {"Triangle", PT_TRIANGLE, 4, 4}},
    // Harmonic Chorus
    {23, 23, 0, {"Level", PT_LEVEL, 2, 175}},
    {23, 23, 2, {"Delay Time L", PT_DELAYTIME, 0, 0}},
    {23, 23, 3, {"Delay Time R", PT_DELAYTIME, 2, 1}},
    {23, 23, 4, {"Mod Depth", 0x0409, 5, 3}},
    {23, 23, 5, {"Mod Speed", 0x0419, 4, 2}},
    {23, 23, 6, {"Split Point", 0x0407, 6, 4}},
    // Symphonic Ens.
    {24, 24, 0, {"Level", PT_LEVEL, 2, 175}},
    {24, 24, 2, {"Mod Depth", 0x0409, 0, 0}},
    {24, 24, 6, {"EQ Low", 0x0482, 7, 1}},
    {24, 24, 7, {"EQ High", 0x0482, 6, 2}},
    // Flanger 1-2, Crossover Flanger
    {25, 27, 0, {"Level", PT_LEVEL, 2, 175}},
    {25, 27, 2, {"Delay Time", 0x0403, 0, 0}},
    {25, 27, 3, {"Mod Depth", 0x0409, 1, 1}},
    {25, 27, 4, {"Mod Speed", 0x0419, 2, 2}},
    {25, 27, 5, {"Resonance", 0x0499, 3, 3}},
    {25, 27, 6, {"EQ Low", 0x0482, 6, 4}},
    {25, 27, 7, {"EQ High", 0x0482, 7, 5}},
    // Exciter
    {28, 28, 0, {"Level", PT_LEVEL, 2, 175}},
    {28, 28, 2, {"Blend", 0x0499, 0, 0}},
    {28, 28, 3, {"Emph. Point", 0x041D, 1, 1}},
    {28, 28, 6, {"EQ Low", 0x0482, 7, 2}},
    {28, 28, 7, {"EQ High", 0x0482, 6, 3}},
    // Enhancer
    {29, 29, 0, {"Level", PT_LEVEL, 2, 175}},
    {29, 29, 2, {"Harm. Dens.", 0x0419, 0, 0}},
    {29, 29, 3, {"Hot Spot", 0x0418, 1, 1}},
    {29, 29, 4, {"Stereo Width", 0x0409, 2, 2}},
    {29, 29, 5, {"Delay", 0x0419, 3, 3}},
    {29, 29, 6, {"EQ Low", 0x0482, 6, 4}},
    {29, 29, 7, {"EQ High", 0x0482, 7, 5}},
    // Distortion, Over Drive
    {30, 31, 0, {"Level", PT_LEVEL, 2, 175}},
    {30, 31, 2, {"Drive", 0x041E, 0, 0}},
    {30, 31, 3, {"Hot Spot", 0x0409, 1, 1}},
    {30, 31, 4, {"Resonance", 0x0409, 2, 2}},
    {30, 31, 5, {"Output Level", 0x0409, 3, 5}},
    {30, 31, 6, {"EQ Low", 0x0482, 6, 3}},
    {30, 31, 7, {"EQ High", 0x0482, 7, 4}},
    // Stereo Phaser 1-2
    {32, 33, 0, {"Level", PT_LEVEL, 2, 175}},
    {32, 33, 2, {"Mod Depth", 0x0409, 0, 2}},
    {32, 33, 3, {"Mod Speed", PT_MODSPEED, 1, 1}},
    {32, 33, 6, {"Feed Back", 0x0499, 3, 3}},
    {32, 33, 7, {"Manual", 0x0409, 4, 0}},
    {32, 33, 9, {"Sine", 0x8001, 2, 4}},
    {32, 33, 10, {"Triangle", 0x0201, 2, 4}},
    // Rotary Speaker
    {34, 34, 0, {"Level", PT_LEVEL, 2, 175}},
    {34, 34, 2, {"Vib. Depth", 0x040F, 0, 0}},
    {34, 34, 3, {"Acceleration", 0x041F, 1, 1}},
    {34, 34, 6, {"Slow Speed", 0x0419, 2, 2}},
    {34, 34, 7, {"Fast Speed", 0x0419, 3, 3}},
    // Auto Pan, Tremolo
    {35, 36, 0, {"Level", PT_LEVEL, 2, 175}},
    {35, 36, 2, {"Mod Depth", 0x0409, 0, 3}},
    {35, 36, 3, {"Mod Speed", PT_MODSPEED, 1, 2}},
    {35, 36, 4, {"Shape", 0x0499, 3, 1}},
    {35, 36, 6, {"EQ Low", 0x0482, 7, 4}},
    {35, 36, 7, {"EQ High", 0x0482, 6, 5}},
    {35, 36, 9, {"Sine", 0x8001, 2, 0}},
    {35, 36, 10, {"Triangle", 0x0201, 2, 0}},
    // Parametric EQ
    {37, 37, 0, {"Level", PT_LEVEL, 2, 175}},
    {37, 37, 2, {"Low Freq", 0x0400, 0, 0}},
    {37, 37, 3, {"Mid Freq", 0x0409, 2, 2}},
    {37, 37, 4, {"High Freq", 0x0400, 5, 5}},
    {37, 37, 5, {"Mid Width", 0x0409, 4, 4}},
    {37, 37, 6, {"Low Gain", 0x0482, 1, 1}},
    {37, 37, 7, {"Mid Gain", 0x0482, 3, 3}},
    {37, 37, 8, {"High Gain", 0x0482, 6, 6}},
    // Chorus-Delay, Flanger-Delay
    {38, 39, 0, {"Level", PT_LEVEL, 2, 175}},
    {38, 39, 2, {"Delay Time", 0x0405, 0, 0}},
    {38, 39, 3, {"Mod Depth", 0x0409, 2, 3}},
    {38, 39, 4, {"Mod Speed", 0x0419, 1, 2}},
    {38, 39, 5, {"Feed Back", 0x0499, 3, 1}},
    {38, 39, 6, {"Delay Time", PT_DELAYTIME2, 4, 4}},
    {38, 39, 7, {"Feed Back", 0x0499, 5, 5}},
    // Delay/Hall
    {40, 40, 0, {"Level-L", 0x0401, 2, 175}},
    {40, 40, 1, {"Level-R", 0x0401, 3, 176}},
    {40, 40, 2, {"Delay Time", PT_DELAYTIME, 0, 0}},
    {40, 40, 3, {"Feed Back", 0x0499, 2, 1}},
    {40, 40, 4, {"High Damp", 0x0409, 3, 2}},
    {40, 40, 6, {"Rev. Time", PT_REVTIME, 4, 3}},
    {40, 40, 7, {"Pre Delay", 0x0406, 7, 4}},
    {40, 40, 8, {"High Damp", 0x0409, 6, 5}},
    // Delay/Room
    {41, 41, 0, {"Level-L", 0x0401, 2, 175}},
    {41, 41, 1, {"Level-R", 0x0401, 3, 176}},
    {41, 41, 2, {"Delay Time", PT_DELAYTIME, 0, 0}},
    {41, 41, 3, {"Feed Back", 0x0499, 2, 1}},
    {41, 41, 4, {"High Damp", 0x0409, 3, 2}},
    {41, 41, 6, {"Rev. Time", PT_REVTIME_ROOM, 4, 3}},
    {41, 41, 7, {"Pre Delay", 0x0406, 7, 4}},
    {41, 41, 8, {"High Damp", 0x0409, 6, 5}},
    // Delay/Chorus
    {42, 42, 0, {"Level-L", 0x0401, 2, 175}},
    {42, 42, 1, {"Level-R", 0x0401, 3, 176}},
    {42, 42, 2, {"Delay Time", PT_DELAYTIME, 0, 0}},
    {42, 42, 3, {"Feed Back", 0x0499, 2, 1}},
    {42, 42, 4, {"High Damp", 0x0409, 3, 2}},
    {42, 42, 6, {"Depth", 0x0409, 4, 4}},
    {42, 42, 7, {"Speed", PT_MODSPEED, 5, 3}},
    {42, 42, 9, {"Sine", 0x8001, 6, 5}},
    {42, 42, 10, {"Triangle", 0x0201, 6, 5}},
    // Delay/Flanger
    {43, 43, 0, {"Level-L", 0x0401, 2, 175}},
    {43, 43, 1, {"Level-R", 0x0401, 3, 176}},
    {43, 43, 2, {"Delay Time", PT_DELAYTIME, 0, 0}},
    {43, 43, 3, {"Feed Back", 0x0499, 2, 1}},
    {43, 43, 4, {"High Damp", 0x0409, 3, 2}},
    {43, 43, 6, {"Depth", 0x0409, 4, 4}},
    {43, 43, 7, {"Speed", PT_MODSPEED, 5, 3}},
    {43, 43, 8, {"Feed Back", 0x0499, 7, 5}},
    // Delay/Distortion, Delay/Over Drive: one level field only
    {44, 45, 0, {"Level-L", 0x0401, 2, 175}},
    {44, 45, 2, {"Drive", 0x041E, 3, 2}},
    {44, 45, 3, {"Hot Spot", 0x0419, 4, 3}},
    {44, 45, 4, {"Resonance", 0x0409, 5, 4}},
    {44, 45, 5, {"Out Level", 0x0419, 6, 5}},
    {44, 45, 6, {"Delay Time", PT_DELAYTIME, 0, 0}},
    {44, 45, 7, {"Feed Back", 0x0499, 2, 1}},
    // Delay/Phaser
    {46, 46, 0, {"Level-L", 0x0401, 2, 175}},
    {46, 46, 1, {"Level-R", 0x0401, 3, 176}},
    {46, 46, 2, {"Delay Time", PT_DELAYTIME, 0, 0}},
    {46, 46, 3, {"Feed Back", 0x0499, 2, 1}},
    {46, 46, 4, {"High Damp", 0x0409, 3, 2}},
    {46, 46, 6, {"Depth", 0x0409, 4, 4}},
    {46, 46, 7, {"Speed", PT_MODSPEED, 5, 3}},
    {46, 46, 8, {"Feed Back", 0x0499, 6, 5}},
    // Delay/Rotary Sp.
    {47, 47, 0, {"Level-L", 0x0401, 2, 175}},
    {47, 47, 1, {"Level-R", 0x0401, 3, 176}},
    {47, 47, 2, {"Delay Time", PT_DELAYTIME, 0, 0}},
    {47, 47, 3, {"Feed Back", 0x0499, 2, 1}},
    {47, 47, 6, {"Acceleration", 0x041F, 3, 2}},
    {47, 47, 7, {"Slow Speed", 0x0419, 4, 3}},
    {47, 47, 8, {"Fast Speed", 0x0419, 5, 4}},
};
static_assert(std::size(kSlotRows) == 191);

// Runs of types ascend, every slot lies inside the block and no slot of a type is listed twice.
constexpr bool SlotRowsFit() {
  int previousFirst = 1;
  for (const SlotRow& r : kSlotRows) {
    if (r.firstType < previousFirst || r.lastType < r.firstType) return false;
    if (r.lastType >= kEffectTypeCount || r.slot < 0 || r.slot >= kEffectSlotCount) return false;
    previousFirst = r.firstType;
  }
  for (const SlotRow& a : kSlotRows)
    for (const SlotRow& b : kSlotRows)
      if (&a != &b && a.firstType == b.firstType && a.slot == b.slot) return false;
  return true;
}
static_assert(SlotRowsFit());

// Unused slots: the radio buttons (9, 10) keep their captions and are unchecked.
constexpr ParamDef kBlankSlot = {"", PT_BLANK, 0, 0};
constexpr ParamDef kBlankButton = {"", PT_BLANK | PF_BLANK_KEEP_CAPTION | PF_BLANK_UNCHECK, 0, 0};
constexpr int kFirstButtonSlot = 9;

constexpr std::array<EffectBlock, kEffectTypeCount> BuildEffectTable() {
  std::array<EffectBlock, kEffectTypeCount> table{};
  for (EffectBlock& block : table)
    for (int slot = 0; slot < kEffectSlotCount; ++slot)
      block[slot] = slot < kFirstButtonSlot ? kBlankSlot : kBlankButton;
  for (const SlotRow& r : kSlotRows)
    for (int type = r.firstType; type <= r.lastType; ++type) table[type][r.slot] = r.def;
  return table;
}

// The stored bytes each type starts with. Columns: parameter bytes 0 to 7 (negative numbers are
// two's-complement bytes, two-byte values low byte first: 114, 1 is 370), then level L and R.
constexpr int kDefaults[kEffectTypeCount][kEffectStoredBytes] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},            // No Effect
    {21, 0, 31, 60, 62, 0, -1, -3, 20, 20},     // Hall
    {29, 0, 32, 15, 23, 0, -3, -1, 20, 20},     // Ensemble Hall
    {31, 0, 41, 80, 46, 0, -4, -2, 20, 20},     // Concert Hall
    {11, 0, 36, 8, 68, 0, 2, 1, 22, 22},        // Room
    {22, 0, 32, 25, 51, 0, 2, -1, 22, 22},      // Large Room
    {20, 0, 36, 12, 81, 0, -4, -5, 25, 25},     // Live Stage
    {29, 0, 7, 59, 51, 0, 0, -4, 20, 20},       // Wet Plate
    {26, 0, 5, 30, 47, 0, 2, 2, 20, 20},        // Dry Plate
    {0, 0, 9, 25, 30, 0, 2, -4, 22, 22},        // Spring Reverb
    {12, 10, 0, 0, 0, 0, -4, -4, 32, 32},       // Early Reflection 1
    {8, 30, 0, 0, 0, 0, 0, 1, 35, 35},          // Early Reflection 2
    {20, 90, 0, 0, 0, 0, 0, 0, 25, 25},         // Early Reflection 3
    {185, 0, -40, 10, 114, 1, 0, 0, 20, 20},    // Stereo Delay
    {190, 0, 40, 10, 124, 1, 0, 0, 20, 20},     // Cross Delay
    {20, 0, 0, 0, 40, 0, 0, 10, 50, 65},        // Dual Mono Delay
    {175, 0, 94, 1, 30, 0, 0, 0, 20, 20},       // Multi Tap Delay 1
    {200, 0, 144, 1, 0, 0, 0, 0, 30, 30},       // Multi Tap Delay 2
    {250, 0, 244, 1, 20, 0, 0, 0, 25, 25},      // Multi Tap Delay 3
    {99, 10, 3, 0, 3, 0, 4, 4, 50, 50},         // Stereo Chorus 1
    {84, 13, 0, 0, 2, 0, 4, 3, 40, 40},         // Stereo Chorus 2
    {24, 12, 30, 50, 245, 0, 0, 0, 50, 50},     // Quad Chorus
    {2, 24, 16, 99, 245, 0, 0, 0, 50, 50},      // Crossover Chorus
    {4, 0, 12, 0, 36, 99, 3, 0, 75, 75},        // Harmonic Chorus
    {92, 0, 0, 0, 0, 0, 0, 0, 33, 33},          // Symphonic Ens.
    {5, 50, 20, 80, 0, 0, 0, 0, 50, 50},        // Flanger 1
    {24, 99, 42, 36, 0, 0, 0, 0, 50, 50},       // Flanger 2
    {1, 60, 22, 80, 0, 0, 0, 0, 50, 50},        // Crossover Flanger
    {60, 1, 0, 0, 0, 0, 3, 3, 50, 50},          // Exciter
    {28, 3, 85, 25, 0, 0, 0, 0, 50, 50},        // Enhancer
    {107, 99, 7, 6, 0, 0, 0, 0, 50, 50},        // Distortion
    {85, 70, 63, 8, 0, 0, 0, 0, 50, 50},        // Over Drive
    {90, 7, 3, 96, 98, 0, 0, 0, 50, 50},        // Stereo Phaser 1
    {90, 7, 0, 90, 96, 0, 0, 0, 50, 50},        // Stereo Phaser 2
    {2, 12, 25, 69, 0, 0, 0, 0, 66, 66},        // Rotary Speaker
    {96, 6, 3, 96, 0, 0, 0, 0, 80, 80},         // Auto Pan
    {99, 108, 1, -99, 0, 0, 0, 0, 50, 50},      // Tremolo
    {15, 6, 50, 6, 50, 12, 6, 0, 50, 50},       // Parametric EQ
    {24, 12, 75, 24, 60, 16, 0, 0, 40, 40},     // Chorus-Delay
    {1, 4, 99, 80, 150, 30, 0, 0, 50, 50},      // Flanger-Delay
    {30, 0, 0, 0, 28, 0, 34, 68, 100, 30},      // Delay/Hall
    {20, 0, 0, 0, 9, 0, 28, 0, 100, 35},        // Delay/Room
    {220, 0, 15, 50, 99, 12, 1, 0, 30, 50},     // Delay/Chorus
    {144, 1, 20, 60, 96, 6, 4, -75, 30, 50},    // Delay/Flanger
    {250, 0, 40, 105, 99, 7, 10, 0, 21, 100},   // Delay/Distortion
    {94, 1, 50, 65, 90, 63, 20, 0, 25, 100},    // Delay/Over Drive
    {44, 1, 15, 60, 90, 22, 99, 0, 40, 75},     // Delay/Phaser
    {24, 1, 15, 10, 25, 69, 0, 0, 30, 70},      // Delay/Rotary Sp.
};
static_assert(std::size(kDefaults) == kEffectTypeCount);

constexpr std::array<EffectBytes, kEffectTypeCount> BuildDefaults() {
  std::array<EffectBytes, kEffectTypeCount> bytes{};
  for (int type = 0; type < kEffectTypeCount; ++type)
    for (int i = 0; i < kEffectStoredBytes; ++i)
      bytes[type][i] = static_cast<std::uint8_t>(kDefaults[type][i]);
  return bytes;
}

}  // namespace

constexpr std::array<EffectBlock, kEffectTypeCount> EffectTable = BuildEffectTable();

constexpr std::array<std::array<ParamDef, kPlacementRowCount>, kPlacementSets> PlacementTable = {{
    {{{"Pan 3", PT_PAN, 131, 159}, {"Pan 4", PT_PAN, 132, 160}, kBlankSlot, kBlankSlot}},
    {{{"Eff1 L", PT_HIGH_NIBBLE, 131, 161},
      {"Eff1 R", PT_LOW_NIBBLE, 131, 162},
      {"Eff2 L", PT_HIGH_NIBBLE, 132, 163},
      {"Eff2 R", PT_LOW_NIBBLE, 132, 164}}},
}};

constexpr std::array<EffectBytes, kEffectTypeCount> EffectDefaults = BuildDefaults();

// Pan 3 "R" and Pan 4 "L" for the first three placements; every nibble 5 for Parallel 3.
constexpr std::array<PlacementBytes, kPlacementCount> PlacementDefaults = {{
    {1, 101}, {1, 101}, {1, 101}, {0x55, 0x55},
}};
