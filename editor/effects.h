// editor/effects.h - the effect parameter tables and the layouts they give the Effects window.
//
// Each of the two effects runs one of 48 types; a type decides what the effect's eight parameter
// bytes and two level bytes mean, so its block of eleven rows (slots 0-10) is copied into the
// ProgramTable's rows 161-171 (effect 1) or 175-185 (effect 2) whenever the type changes. The
// placement (Serial, Parallel 1-3) decides what bytes 131 and 132 mean: two pans, or for
// Parallel 3 four nibble fields, loaded into rows 186-189. While one program is edited, the values
// the user leaves in a type (or placement) are remembered under its number and come back when it
// is chosen again; a new program starts from the defaults.
//
// Bytes from files are not trusted: a type above 47 lays out as type 0 (all blank) and a
// placement above 3 as placement 0, with the stored bytes left alone and nothing remembered.
#pragma once

#include <array>
#include <cstdint>

#include "editor/program_table.h"

// --- Where the effects live in the parameter block
constexpr int kEffect1TypeByte = 125;
constexpr int kEffect2TypeByte = 126;
constexpr int kEffect1LevelByte = 127;  // left, then right
constexpr int kEffect2LevelByte = 129;
constexpr int kPanByte = 131;           // Pan 3, then Pan 4 (nibble pairs with Parallel 3)
constexpr int kPlacementByte = 133;     // bits 4-7; bits 0-3 the two effect switches
constexpr int kEffect1ParamByte = 134;  // eight bytes each
constexpr int kEffect2ParamByte = 144;
constexpr int kEffectsFirstByte = 125;  // what Copy and Paste of the effects take: 125-153
constexpr int kEffectsBytes = 29;
constexpr int kEffectsFirstRow = 158;   // the Effects window's rows
constexpr int kEffectsLastRow = 192;

constexpr int kEffectParamBytes = 8;
constexpr int kEffectStoredBytes = 10;   // a remembered type: parameter bytes 0-7, level L, level R
constexpr int kPlacementStoredBytes = 2;  // a remembered placement: bytes 131 and 132
constexpr int kPlacementSets = 2;         // set 0 for placements 0-2, set 1 for Parallel 3
constexpr int kNoPrevious = -1;           // no type or placement loaded (nothing to remember)

// Results; 0 is success.
enum : int {
  kEffectBadNumber = -1,  // an effect other than 1 or 2
};

// --- Tables

using EffectBlock = std::array<ParamDef, kEffectSlotCount>;
using EffectBytes = std::array<std::uint8_t, kEffectStoredBytes>;
using PlacementBytes = std::array<std::uint8_t, kPlacementStoredBytes>;

// Per type its slots with relative offset and parameter number (EffectSlotRow makes them absolute).
extern const std::array<EffectBlock, kEffectTypeCount> EffectTable;
// The rows 186-189 of each placement set, absolute.
extern const std::array<std::array<ParamDef, kPlacementRowCount>, kPlacementSets> PlacementTable;
// Per type the stored bytes it starts with, laid out as EffectBytes.
extern const std::array<EffectBytes, kEffectTypeCount> EffectDefaults;
// Per placement the stored bytes 131 and 132 it starts with.
extern const std::array<PlacementBytes, kPlacementCount> PlacementDefaults;

// --- Memory of the program being edited

extern std::array<EffectBytes, kEffectTypeCount> EffectMemory;  // shared by both effects
extern std::array<PlacementBytes, kPlacementCount> PlacementMemory;
extern int PreviousEffectType[2];  // per effect (index effect - 1): the type loaded, or kNoPrevious
extern int PreviousPlacement;      // the placement loaded, or kNoPrevious

// --- Layouts as data

// Slot 0-10 of a type for effect 1 or 2, with absolute offset and parameter number; a type
// outside 0-47 gives type 0's blank slot.
ParamDef EffectSlotRow(int effect, int type, int slot);
// The placement set (0 or 1) that a placement lays out; set 0 for anything but 3.
int PlacementSet(int placement);
// What a row of the ProgramTable holds for a program whose parameter block is params: the
// fixed rows as they are, the effect and placement rows as that program's bytes lay them out.
ParamDef ProgramRowFor(const std::uint8_t* params, int row);

// --- Operations on the editor's block (codec.h: EditorParams) and the ProgramTable

// Loads a type into an effect's slots and lays them out, remembering the values of the type
// being left; with restore also brings back the new type's values, shows them and sends the
// program. kEffectBadNumber for an effect other than 1 or 2.
int ApplyEffectType(int effect, int type, bool restore);
// The same for the placement and rows 186-189.
int ApplyPlacement(int placement, bool restore);
// Enables, labels or blanks the controls of rows first to last (through the layout hook).
void ApplyRowLayout(int first, int last);
// Lays out both effects and the placement as the block's bytes say, restoring nothing.
void ApplyEffectLayouts();
// Every type and placement back to its defaults.
void ResetEffectMemory();
// No type and no placement loaded (a new program is shown).
void ForgetEffectTypes();
// Saves the shown effects' and placement's bytes under their numbers, then forgets them, so
// bytes written next (a paste) are not saved under the types shown before.
void RememberEffectValues();
// Bytes 125-153 as stored.
void CopyEffectBytes(std::uint8_t out[kEffectsBytes]);
// Writes bytes 125-153, lays out and shows the Effects window, sends the program and marks the
// patch changed; the values left in the types shown before stay remembered under them.
void PasteEffectBytes(const std::uint8_t in[kEffectsBytes]);
