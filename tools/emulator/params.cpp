// Parameter changes landing in the edit buffer. The rows that carry a parameter number are taken
// as the editor lays them out for this very program (its own effect types and placement), and
// the sent value is stored by the editor's codec, so the module keeps exactly what the editor
// keeps. Other bits of a shared byte stay as they are.
#include "editor/codec.h"
#include "editor/effects.h"
#include "tools/emulator/module.h"

static_assert(sizeof(ProgramData) == kProgramSize);

namespace {

constexpr int kModeByte = 0;  // parameter byte holding the mode
constexpr int kDrumsMode = 2;

}  // namespace

int ApplyParameterChange(unsigned char program[kProgramSize], int paramNo, int value) {
  if (paramNo < 0 || paramNo >= kParamNumbers) return 0;
  unsigned char* params = program + kProgramNameLength;
  // The editor shows oscillator 1's drum kits while the mode is Drums and sends kit positions.
  bool drumKits = params[kModeByte] == kDrumsMode;
  // Rows sharing a number either store the same bits (the Sine/Triangle pairs, the Mod Shape
  // byte), take the value together (the two VDF MG switches, stored by row 4) or are radio
  // buttons of which only the one selecting the sent value stores it.
  for (int row = 0; row < kProgramTableRows; ++row) {
    ParamDef def = ProgramRowFor(params, row);
    if (ParamKind(def.type) == PT_BLANK || def.paramNo != paramNo) continue;
    if (StoreSentValue(def, row, params, value, drumKits) >= 0) return 1;
  }
  return 0;
}
