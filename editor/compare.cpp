// editor/compare.cpp - parameter differences between two programs (see compare.h).
#include "editor/compare.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "editor/codec.h"
#include "editor/effects.h"
#include "editor/program_table.h"
#include "library/model.h"

namespace {

constexpr int kDrumsModeRow = 2;  // "Drums Mode": while it is chosen, oscillator 1 plays drum kits

// The rows whose names are the labels an effect layout gives them, and what Compare puts before
// those names so that a line says which effect it belongs to.
struct RowPrefix {
  int first, last;
  const char* prefix;
};
constexpr RowPrefix kPrefixes[] = {
    {kEffect1FirstSlotRow, kEffect1FirstSlotRow + kEffectSlotCount - 1, "EFF1: "},
    {kEffect2FirstSlotRow, kEffect2FirstSlotRow + kEffectSlotCount - 1, "EFF2: "},
    {kPlacementFirstRow, kPlacementFirstRow + kPlacementRowCount - 1, "EFF: "},
};
static_assert(std::size(kPrefixes) == 3);

bool Blank(const ParamDef& def) { return ParamKind(def.type) == PT_BLANK; }

bool DrumKits(const std::uint8_t* params) {
  int drums = 0;
  DecodeParameter(ProgramTable[kDrumsModeRow], kDrumsModeRow, params, false, &drums);
  return drums != 0;
}

std::string Label(const ParamDef& def, int row) {
  for (const RowPrefix& p : kPrefixes)
    if (row >= p.first && row <= p.last) return p.prefix + std::string(def.name);
  return def.name;
}

// The text the editor's control shows for value: a field's text, a list's name (the number when
// the value lies outside the list), or the state of a button.
std::string ValueText(const ParamDef& def, int row, int value, bool drumKits) {
  std::string text;
  if (FormatParameterValue(def, value, &text)) return text;
  if (ParamKind(def.type) == PT_LIST) {
    ChoiceList list = row == kOsc1SoundRow && drumKits ? kDrumKitList : RowChoiceList(row);
    if (list.names && value >= 0 && value < list.count) return list.names[value];
    return std::to_string(value);
  }
  return value ? "on" : "off";
}

std::string ByteText(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

}  // namespace

std::string ParameterLabel(const std::uint8_t* params, int row) {
  if (row < 0 || row >= kProgramTableRows) return "";
  ParamDef def = ProgramRowFor(params, row);
  return Blank(def) ? "" : Label(def, row);
}

bool ParameterValueText(const std::uint8_t* params, int row, std::string* text) {
  text->clear();
  if (row < 0 || row >= kProgramTableRows) return false;
  ParamDef def = ProgramRowFor(params, row);
  if (Blank(def)) return false;
  bool kits = DrumKits(params);
  int value = 0;
  DecodeParameter(def, row, params, kits, &value);
  *text = ValueText(def, row, value, kits);
  return true;
}

std::vector<ParameterDifference> ComparePrograms(const std::uint8_t* a, const std::uint8_t* b) {
  std::vector<ParameterDifference> out;
  bool kitsB = DrumKits(b);
  // The first block with the second's value of every line stored into it: what is still
  // different afterwards, no line shows. Rows without a line are not stored, because storing
  // also tidies bits that the editor does not show (a three-way field's lone negative bit).
  std::array<std::uint8_t, kParamBytes> shown;
  std::memcpy(shown.data(), a, kParamBytes);
  for (int row = 0; row < kProgramTableRows; ++row) {
    ParamDef defA = ProgramRowFor(a, row), defB = ProgramRowFor(b, row);
    std::string textA, textB;
    bool inA = ParameterValueText(a, row, &textA), inB = ParameterValueText(b, row, &textB);
    bool same = inA && inB && std::strcmp(defA.name, defB.name) == 0 && defA.type == defB.type;
    if (same && textA != textB) out.push_back({row, 0, Label(defA, row), textA, textB});
    if (!same && inA) out.push_back({row, 0, Label(defA, row), textA, kNotUsed});
    if (!same && inB) out.push_back({row, 0, Label(defB, row), kNotUsed, textB});
    if (inB && (!same || textA != textB)) {
      int value = 0;
      DecodeParameter(defB, row, b, kitsB, &value);
      StoreParameter(defB, row, shown.data(), value, kitsB);
    }
  }
  for (int i = 0; i < kParamBytes; ++i)
    if (shown[i] != b[i])
      out.push_back({kUnshownByte, i, "Parameter byte " + std::to_string(i), ByteText(a[i]), ByteText(b[i])});
  return out;
}

std::string DifferenceLine(const ParameterDifference& d) { return d.name + ": " + d.before + kCompareArrow + d.after; }
