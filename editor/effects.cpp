// editor/effects.cpp - loading effect types and placements, their layouts and memory (see effects.h).
#include "editor/effects.h"

#include <cstring>
#include <iterator>

#include "editor/codec.h"
#include "library/model.h"

namespace {

// Where a slot's relative offset and parameter number start, per effect (index effect - 1).
struct SlotBase {
  // Added to a row's relative values by EffectSlotRow; firstRow is the ProgramTable row that slot
  // 0 of the effect lands in.
  int levelOffset, levelParamNo, paramOffset, paramParamNo, firstRow;
};
// Level rows hold offset 2 or 3, hence the + 1 for effect 2: 125 + 2 = 127 and 126 + 1 + 2 = 129,
// each effect's left level byte.
constexpr SlotBase kSlotBases[2] = {
    {kEffect1TypeByte, 0, kEffect1ParamByte, 168, kEffect1FirstSlotRow},
    {kEffect2TypeByte + 1, 11, kEffect2ParamByte, 179, kEffect2FirstSlotRow},
};
constexpr int kLevelSlots = 2;

bool ValidEffect(int effect) { return effect == 1 || effect == 2; }
bool ValidType(int type) { return type >= 0 && type < kEffectTypeCount; }
bool ValidPlacement(int placement) { return placement >= 0 && placement < kPlacementCount; }

// A type's bytes as EffectBytes: the eight parameter bytes, then the two level bytes.
void ReadEffectBytes(int effect, EffectBytes& out) {
  const std::uint8_t* params = EditorParams();
  int param = effect == 1 ? kEffect1ParamByte : kEffect2ParamByte;
  int level = effect == 1 ? kEffect1LevelByte : kEffect2LevelByte;
  std::memcpy(out.data(), params + param, kEffectParamBytes);
  std::memcpy(out.data() + kEffectParamBytes, params + level, 2);
}

// Leaves the type byte alone; only the eight parameter bytes and two level bytes change.
void WriteEffectBytes(int effect, const EffectBytes& in) {
  std::uint8_t* params = EditorParams();
  int param = effect == 1 ? kEffect1ParamByte : kEffect2ParamByte;
  int level = effect == 1 ? kEffect1LevelByte : kEffect2LevelByte;
  std::memcpy(params + param, in.data(), kEffectParamBytes);
  std::memcpy(params + level, in.data() + kEffectParamBytes, 2);
}

// Saves what an effect shows under the type it shows (when it shows one) and forgets the type.
void RememberEffect(int effect) {
  // A reference, so the reset below clears the shared entry and a second call saves nothing.
  int& previous = PreviousEffectType[effect - 1];
  if (previous >= 0) ReadEffectBytes(effect, EffectMemory[previous]);
  previous = kNoPrevious;
}

void RememberPlacement() {
  if (PreviousPlacement >= 0)
    std::memcpy(PlacementMemory[PreviousPlacement].data(), EditorParams() + kPanByte,
                kPlacementStoredBytes);
  PreviousPlacement = kNoPrevious;
}

void ShowRows(int first, int last) {
  for (int row = first; row <= last; ++row) ShowParameterValue(row);
}

}  // namespace

// EffectDefaults is constexpr, so it is filled before this copy runs, whatever order the files
// initialise in.
std::array<EffectBytes, kEffectTypeCount> EffectMemory = EffectDefaults;
std::array<PlacementBytes, kPlacementCount> PlacementMemory = PlacementDefaults;
int PreviousEffectType[2] = {kNoPrevious, kNoPrevious};
int PreviousPlacement = kNoPrevious;

// --- Layouts as data

ParamDef EffectSlotRow(int effect, int type, int slot) {
  // Works on a copy, so EffectTable stays relative. The slot is not checked and must be 0-10.
  ParamDef def = EffectTable[ValidType(type) ? type : 0][slot];
  if (!ValidEffect(effect) || ParamKind(def.type) == PT_BLANK) return def;
  const SlotBase& base = kSlotBases[effect - 1];
  bool level = slot < kLevelSlots;
  // High Damp of Hall (offset 2, number 3) becomes byte 136, number 171 for effect 1 and byte 146,
  // number 182 for effect 2.
  def.offset += level ? base.levelOffset : base.paramOffset;
  def.paramNo += level ? base.levelParamNo : base.paramParamNo;
  return def;
}

int PlacementSet(int placement) { return placement == kPlacementCount - 1 ? 1 : 0; }

// Derives the layout from params alone, because ProgramTable's effect rows follow whatever was
// last loaded into the editor.
ParamDef ProgramRowFor(const std::uint8_t* params, int row) {
  for (int effect = 1; effect <= 2; ++effect) {
    int first = kSlotBases[effect - 1].firstRow;
    int typeByte = effect == 1 ? kEffect1TypeByte : kEffect2TypeByte;
    if (row >= first && row < first + kEffectSlotCount)
      return EffectSlotRow(effect, params[typeByte], row - first);
  }
  if (row >= kPlacementFirstRow && row < kPlacementFirstRow + kPlacementRowCount)
    return PlacementTable[PlacementSet(params[kPlacementByte] >> 4)][row - kPlacementFirstRow];
  return ProgramTable[row];
}

// --- Operations

int ApplyEffectType(int effect, int type, bool restore) {
  if (!ValidEffect(effect)) return kEffectBadNumber;
  int first = kSlotBases[effect - 1].firstRow;
  // The rows must be in ProgramTable before ApplyRowLayout, which reads them from there.
  for (int slot = 0; slot < kEffectSlotCount; ++slot)
    ProgramTable[first + slot] = EffectSlotRow(effect, type, slot);
  ApplyRowLayout(first, first + kEffectSlotCount - 1);
  // Has to run while the block still holds the old type's values and PreviousEffectType still
  // names that type. Choosing the same type again therefore saves and restores identical bytes.
  RememberEffect(effect);
  // A type beyond the table (a damaged file) is shown blank and never remembered.
  if (!ValidType(type)) return 0;
  // Set even without restore, so later edits are saved when this type is left.
  PreviousEffectType[effect - 1] = type;
  if (restore) {
    // The memory is shared: if effect 1 leaves Hall and effect 2 then picks it, effect 2 gets
    // effect 1's values.
    WriteEffectBytes(effect, EffectMemory[type]);
    ShowRows(first, first + kEffectSlotCount - 1);
    SendEditedProgram();
  }
  return 0;
}

int ApplyPlacement(int placement, bool restore) {
  const auto& rows = PlacementTable[PlacementSet(placement)];
  // Placement rows are already absolute, so they are copied without adding a base.
  for (int i = 0; i < kPlacementRowCount; ++i) ProgramTable[kPlacementFirstRow + i] = rows[i];
  int last = kPlacementFirstRow + kPlacementRowCount - 1;
  ApplyRowLayout(kPlacementFirstRow, last);
  RememberPlacement();
  if (!ValidPlacement(placement)) return 0;
  PreviousPlacement = placement;
  if (restore) {
    std::memcpy(EditorParams() + kPanByte, PlacementMemory[placement].data(),
                kPlacementStoredBytes);
    ShowRows(kPlacementFirstRow, last);
    SendEditedProgram();
  }
  return 0;
}

void ApplyRowLayout(int first, int last) {
  const EditorHooks& hooks = ActiveEditorHooks();
  for (int row = first; row <= last; ++row) {
    // Declared inside the loop so that no row inherits settings from the one before.
    ControlLayout layout;
    if (!FindParameterControl(row, &layout.window, &layout.controlId)) continue;
    layout.labelId = layout.controlId - kLabelIdOffset;
    const ParamDef& def = ProgramTable[row];
    if (ParamKind(def.type) == PT_BLANK) {
      layout.enabled = false;
      layout.clearText = !(ParamFormat(def.type) & PF_BLANK_KEEP_CAPTION);
      layout.uncheck = (ParamFormat(def.type) & PF_BLANK_UNCHECK) != 0;
    } else {
      layout.label = def.name;
    }
    if (hooks.layoutControl) hooks.layoutControl(layout);
  }
}

// The calls below first save the block's current bytes under any type still remembered as loaded.
// After replacing the block, call ForgetEffectTypes first; to keep the old values, call
// RememberEffectValues before replacing it.
void ApplyEffectLayouts() {
  const std::uint8_t* params = EditorParams();
  ApplyEffectType(1, params[kEffect1TypeByte], false);
  ApplyEffectType(2, params[kEffect2TypeByte], false);
  ApplyPlacement(params[kPlacementByte] >> 4, false);
}

void ResetEffectMemory() {
  EffectMemory = EffectDefaults;
  PlacementMemory = PlacementDefaults;
}

// Drops the numbers without saving, unlike RememberEffectValues.
void ForgetEffectTypes() {
  PreviousEffectType[0] = PreviousEffectType[1] = kNoPrevious;
  PreviousPlacement = kNoPrevious;
}

// If both effects show the same type, effect 2 is saved last and its values are the ones kept.
void RememberEffectValues() {
  RememberEffect(1);
  RememberEffect(2);
  RememberPlacement();
}

void CopyEffectBytes(std::uint8_t out[kEffectsBytes]) {
  std::memcpy(out, EditorParams() + kEffectsFirstByte, kEffectsBytes);
}

// Saving comes before the copy, while the old values are still there. It also clears the loaded
// types, so ApplyEffectLayouts cannot store pasted bytes under them.
void PasteEffectBytes(const std::uint8_t in[kEffectsBytes]) {
  RememberEffectValues();
  std::memcpy(EditorParams() + kEffectsFirstByte, in, kEffectsBytes);
  CurrentPatch.changed = true;  // the bytes are written directly, not through SetParameterValue
  ApplyEffectLayouts();
  SendEditedProgram();
  ShowRows(kEffectsFirstRow, kEffectsLastRow);
}
