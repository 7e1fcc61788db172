// editor/codec.cpp - reading, storing, sending and showing parameter values (see codec.h).
#include "editor/codec.h"

#include <cstdio>
#include <iterator>

#include "library/model.h"
#include "platform/msgbox.h"

// Converts between the packed bytes of a program and the numbers the editor shows, driven by each
// row's ParamDef. The pure functions work on the block they are handed; the editor functions take
// theirs from Block(), pass DrumKitsShown along and report through g_hooks. An edit in
// SetParameterValue encodes against the current byte, stores, marks the patch changed, calls the
// stored hook, sends if asked and redraws an envelope. Storing has to precede sending, because
// some sent values are read back from the block. Display goes from GetParameterValue through
// ViewParameterValue to the showControl hook.
bool DrumKitsShown = false;
// ShowParameterValue raises this around the showControl hook, so code reached from there can tell
// a refresh from an edit by the user.
bool Refreshing = false;

namespace {

// Borrowed, not owned: nothing here copies or frees the block, so it has to stay alive until
// SetEditorParams replaces it.
std::uint8_t* g_params = nullptr;  // nullptr: the current patch's block
// Any hook may be empty; each is tested before its call, so the codec also runs with no editor
// attached.
EditorHooks g_hooks;

// In the byte shared by PT_SINE, PT_TRIANGLE and PT_MODSHAPE this bit picks the waveform: set for
// triangle, clear for sine.
constexpr std::uint8_t kSignBit = 0x80;

// Minimum and maximum of a number row, by the high and the low nibble of its format byte.
constexpr int kRangeMinimum[16] = {0, 1, 2, 0, 0, 0, 0, 0, -12, -99, -50, 0, 0, 0, 0, -15};
constexpr int kRangeMaximum[16] = {29, 100, 12, 200, 250, 50, 150, 18,
                                   20, 99,  9,  49,  127, 10, 111, 15};
static_assert(std::size(kRangeMinimum) == 16 && std::size(kRangeMaximum) == 16);

// Bounds are in shown units, not stored ones: 100-800 for PT_ERTIME corresponds to the bytes 0-70.
struct SpecialRange {
  std::uint16_t type;
  int minimum, maximum;
};
// Ranges of the special kinds that take typed and dragged values; the others are click-only.
constexpr SpecialRange kSpecialRanges[] = {
    {PT_ERTIME, 100, 800}, {PT_DELAYTIME, 0, 500}, {PT_MODSPEED, 0, 216}, {PT_DELAYTIME2, 0, 450},
    {PT_PAN, 0, 101},      {PT_LEVEL, 0, 100},     {PT_MODSHAPE, -10, 10},
};
static_assert(std::size(kSpecialRanges) == 7);

// Both ends are included, and the ranges do not overlap, so a row belongs to one graph at most.
struct EnvelopeRows {
  int first, last, graph;
};
// The rows each envelope graph draws: pitch EG, then VDF and VDA EG of each oscillator.
constexpr EnvelopeRows kEnvelopeRows[] = {
    {14, 19, 0}, {44, 51, 1}, {70, 76, 2}, {108, 115, 3}, {134, 140, 4},
};
static_assert(std::size(kEnvelopeRows) == 5);

// Kinds are tested as bits, so a caller can pass several joined with | and get true if one of them
// matches.
bool Has(const ParamDef& def, std::uint16_t kind) { return (def.type & kind) != 0; }

// The inner cast keeps the low eight bits and the outer one reads them as signed: 0xF6 becomes
// -10.
int Signed8(int v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v)); }
int Signed16(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

int ListField(const ParamDef& def) { return ParamFormat(def.type) & PF_LIST_FIELD_MASK; }

// Whether the row reads and writes the byte after its offset too.
bool Wide(const ParamDef& def) {
  // These two kinds use their pair of bytes differently: PT_DELAYTIME spreads one number over
  // both, PT_LEVEL keeps the same level in each.
  if (def.type == PT_DELAYTIME || def.type == PT_LEVEL) return true;
  return ParamKind(def.type) == PT_LIST && ListField(def) == PF_LIST_WORD;
}

// The row's bytes lie inside the block; a row outside it is a table fault.
bool Fits(const ParamDef& def) { return def.offset + (Wide(def) ? 2 : 1) <= kParamBytes; }

bool SoundWithKits(int row, bool drumKits) { return row == kOsc1SoundRow && drumKits; }

// Looked up on every call rather than cached, so a change through SetEditorParams counts from the
// next access on.
std::uint8_t* Block() { return g_params ? g_params : CurrentPatch.params.data(); }

bool InTable(int row) { return row >= 0 && row < kProgramTableRows; }

// b is the byte at the row's offset; n is the one after it, or 0 when the row is not wide.
int ReadSpecial(std::uint16_t type, int b, int n, int* value) {
  switch (type) {
    case PT_ERTIME: *value = b * 10 + 100; return 0;
    case PT_DELAYTIME: *value = Signed16(b | n << 8); return 0;
    case PT_MODSPEED: case PT_PAN: case PT_LEVEL: *value = b; return 0;
    case PT_DELAYTIME2: *value = b * 2; return 0;
    // Triangle and sine are two buttons on one bit, so exactly one of them reads as 1.
    case PT_TRIANGLE: *value = (b & kSignBit) ? 1 : 0; return 0;
    case PT_SINE: *value = (b & kSignBit) ? 0 : 1; return 0;
    case PT_MODSHAPE: *value = (b & kSignBit) ? 245 - b : b - 10; return 0;
    case PT_EFFECT1_ON: *value = b & 0x01; return 0;
    case PT_EFFECT2_ON: *value = (b >> 2) & 0x01; return 0;
    default: *value = 0; return kCodecUnknownType;
  }
}

int ReadList(const ParamDef& def, int row, int b, int n, bool drumKits, int* value) {
  // Only 0, 1 and 8-15 are kits; anything else reads as no kit chosen, not as a negative position.
  if (SoundWithKits(row, drumKits)) {
    *value = DrumKitPosition(b | n << 8);
    return 0;
  }
  int bias = ParamFormat(def.type) & PF_LIST_BIAS_MASK;
  // A biased field is read as signed: with a bias of 1, the byte 0xFF is -1 and gives position 0.
  // Without a bias the byte stays unsigned, so 200 is not taken for -56.
  int v = bias ? Signed8(b) : b;
  switch (ListField(def)) {
    case PF_LIST_BYTE: break;
    case PF_LIST_WORD: v |= n << 8; break;
    case PF_LIST_LOW_NIBBLE: v &= 0x0F; break;
    case PF_LIST_HIGH_NIBBLE: v >>= 4; break;
    default: return kCodecUnknownType;
  }
  *value = Signed16(v + bias);
  return 0;
}

// Two nibble fields share a byte: the value goes into one, the other stays.
int LowNibble(int b, int value) { return (b & 0xF0) | (value & 0x0F); }
// With b = 0x35 and a value of 9 this gives 0x95: the low nibble 5 belongs to another row and
// survives.
int HighNibble(int b, int value) { return (b & 0x0F) | ((value << 4) & 0xF0); }

int EncodeSpecial(std::uint16_t type, int b, int value, NewParameterValue* out) {
  switch (type) {
    // Division drops what the byte can't hold: 257 is stored as 15 and reads back as 250.
    case PT_ERTIME: out->value = (value - 100) / 10; return 0;
    case PT_DELAYTIME: out->value = value; out->wide = true; return 0;
    case PT_MODSPEED: case PT_PAN: out->value = value; return 0;
    case PT_DELAYTIME2: out->value = value / 2; return 0;
    case PT_SINE: case PT_TRIANGLE: {
      // Choosing the other shape inverts the whole byte, so the magnitude that PT_MODSHAPE
      // reads from the same byte stays as it was.
      bool wantClear = type == PT_SINE ? value != 0 : value == 0;
      // For example, b = 13 is a sine with shape 3. Choosing triangle stores 242, which
      // PT_MODSHAPE reads as 245 - 242 = 3 again. Choosing the shape already in place returns b
      // unchanged.
      bool isSet = (b & kSignBit) != 0;
      out->value = wantClear == isSet ? (~b & 0xFF) : b;
      return 0;
    }
    // The level goes into both bytes, 100 becoming 0x6464; reading takes the first one.
    case PT_LEVEL: out->value = value | value << 8; out->wide = true; return 0;
    // The waveform bit already in b decides the form, so editing the shape does not switch the
    // waveform. Values -10 to 10 become 0 to 20 for a sine and 255 down to 235 for a triangle.
    case PT_MODSHAPE: out->value = (b & kSignBit) ? 245 - value : value + 10; return 0;
    // Both bits of the effect's pair change together although ReadSpecial looks at the lower one;
    // the masks leave the other effect's pair alone.
    case PT_EFFECT1_ON: out->value = value ? (b | 0x03) : (b & 0xFC); return 0;
    case PT_EFFECT2_ON: out->value = value ? (b | 0x0C) : (b & 0xF3); return 0;
    default: out->value = 0; return kCodecUnknownType;
  }
}

int EncodeList(const ParamDef& def, int row, int b, int value, bool drumKits,
               NewParameterValue* out) {
  if (SoundWithKits(row, drumKits)) {
    // Without a kit chosen the stored number stays until the user picks one.
    if (value < 0 || value >= kDrumKitCount) return kCodecNotStored;
    value = DrumKitStoredValue(value);
  }
  // Undoes the bias added by ReadList: with a bias of 1, position 0 becomes -1 and is stored in a
  // byte field as 0xFF.
  value -= ParamFormat(def.type) & PF_LIST_BIAS_MASK;
  switch (ListField(def)) {
    case PF_LIST_BYTE: out->value = value & 0xFF; return 0;
    case PF_LIST_WORD: out->value = value; out->wide = true; return 0;
    case PF_LIST_LOW_NIBBLE: out->value = LowNibble(b, value); return 0;
    case PF_LIST_HIGH_NIBBLE: out->value = HighNibble(b, value); return 0;
    default: out->value = 0; return kCodecUnknownType;
  }
}

std::string Decimal(int v, bool sign) {
  char text[16];
  std::snprintf(text, sizeof text, sign ? "%+d" : "%d", v);
  return text;
}

}  // namespace

// --- State and hooks

void SetEditorParams(std::uint8_t* params) { g_params = params; }

// This is the live block: writing through it skips the changed mark and the hooks that
// SetParameterValue takes care of.
std::uint8_t* EditorParams() { return Block(); }

void SetEditorHooks(EditorHooks hooks) { g_hooks = std::move(hooks); }

const EditorHooks& ActiveEditorHooks() { return g_hooks; }

// --- Pure codec

int DecodeParameter(const ParamDef& def, int row, const std::uint8_t* params, bool drumKits,
                    int* value) {
  *value = 0;
  // Tested before Fits, since a blank row's offset may be arbitrary; such a row decodes as 0
  // without an error.
  if (Has(def, PT_BLANK)) return 0;
  if (!Fits(def)) return kCodecUnknownType;
  int b = params[def.offset];
  // The second byte is read for wide rows alone; for a one-byte row at the end of the block it
  // would lie outside.
  int n = Wide(def) ? params[def.offset + 1] : 0;
  int format = ParamFormat(def.type);
  if (Has(def, PT_CHOICE)) {
    *value = b == format;
  } else if (Has(def, PT_BIT)) {
    *value = (b & format) != 0;
  } else if (Has(def, PT_INVERTED)) {
    *value = (b & format) == 0;
  } else if (Has(def, PT_NUMBER)) {
    int v = def.type == PT_LOW_NIBBLE ? b & 0x0F : def.type == PT_HIGH_NIBBLE ? b >> 4 : b;
    // Reverb times are stored 2 below the shown number, so byte 0 reads as 2.
    if (def.type == PT_REVTIME || def.type == PT_REVTIME_ROOM) v += 2;
    *value = (format & PF_SIGNED) ? Signed8(v) : v;
  } else if (Has(def, PT_LIST)) {
    return ReadList(def, row, b, n, drumKits, value);
  } else if (Has(def, PT_TRISTATE)) {
    // The low nibble of the format marks the bit that switches the row on, the high nibble the one
    // that makes it negative. With format 0x11, 0x01 reads as 1, 0x11 as -1 and 0x10 as 0.
    int e = b & format;
    *value = (e & 0x0F) == 0 ? 0 : (e & 0xF0) ? -1 : 1;
  } else if (Has(def, PT_SPECIAL)) {
    return ReadSpecial(def.type, b, n, value);
  } else {
    return kCodecUnknownType;
  }
  return 0;
}

// Works out the new bytes without writing them. It merges the value into the current byte so that
// neighbouring fields survive, and it does no range check: limits come from ParameterRange.
// kCodecNotStored tells the caller to leave the block alone.
int EncodeParameter(const ParamDef& def, int row, const std::uint8_t* params, int value,
                    bool drumKits, NewParameterValue* out) {
  *out = {0, false, def.offset};
  if (Has(def, PT_BLANK)) return kCodecNotStored;  // a blank row's offset means nothing
  if (!Fits(def)) return kCodecUnknownType;
  int b = params[def.offset];
  int format = ParamFormat(def.type);
  if (Has(def, PT_CHOICE)) {
    // Releasing a choice button keeps the old byte, as there is no value that means "not this
    // one".
    out->value = value ? format : b;
  } else if (Has(def, PT_BIT)) {
    out->value = value ? (b | format) : (b & ~format & 0xFF);
  } else if (Has(def, PT_INVERTED)) {
    out->value = value == 0 ? (b | format) : (b & ~format & 0xFF);
  } else if (Has(def, PT_NUMBER)) {
    if (def.type == PT_LOW_NIBBLE) out->value = LowNibble(b, value);
    else if (def.type == PT_HIGH_NIBBLE) out->value = HighNibble(b, value);
    else if (def.type == PT_REVTIME || def.type == PT_REVTIME_ROOM) out->value = (value - 2) & 0xFF;
    else out->value = value & 0xFF;
  } else if (Has(def, PT_LIST)) {
    return EncodeList(def, row, b, value, drumKits, out);
  } else if (Has(def, PT_TRISTATE)) {
    if (value < 0) out->value = b | format;
    else if (value == 0) out->value = b & ~format & 0xFF;
    else out->value = (b | format) & ~(format & 0xF0) & 0xFF;
  } else if (Has(def, PT_SPECIAL)) {
    return EncodeSpecial(def.type, b, value, out);
  } else {
    return kCodecUnknownType;
  }
  return 0;
}

// Takes no part in the hooks or the changed mark, so it also suits blocks that are not being
// edited.
int StoreParameter(const ParamDef& def, int row, std::uint8_t* params, int value, bool drumKits) {
  NewParameterValue nv;
  int r = EncodeParameter(def, row, params, value, drumKits, &nv);
  if (r == kCodecNotStored || nv.offset >= kParamBytes) return r;
  params[nv.offset] = nv.value & 0xFF;
  // Low byte first, as decoding expects: a delay time of 300 is 0x012C and is stored as 0x2C,
  // 0x01.
  if (nv.wide) params[nv.offset + 1] = nv.value >> 8;
  return r;
}

// params must already hold the new value, because rows 4 and 5 and the shape rows are read from it
// and ignore value. False means there is nothing to send.
bool SentParameterValue(const ParamDef& def, int row, int value, const std::uint8_t* params,
                        bool drumKits, int* sent) {
  int v = 0;
  *sent = 0;
  if (row == 4 || row == 5) {
    // One synthesizer parameter for both switches: 0 none, 1 oscillator 1, 2 oscillator 2, 3 both.
    int osc1 = 0, osc2 = 0;
    // Both switches are decoded whichever one changed, so the message carries the other's state
    // too: oscillator 1 off and 2 on gives 2.
    DecodeParameter(ProgramTable[4], 4, params, drumKits, &osc1);
    DecodeParameter(ProgramTable[5], 5, params, drumKits, &osc2);
    *sent = osc1 + 2 * osc2;
    return true;
  }
  if (Has(def, PT_BLANK)) return false;
  if (Has(def, PT_CHOICE)) {
    // A released button has no value of its own to send.
    if (value == 0) return false;
    v = ParamFormat(def.type);  // the stored value the button selects
  } else if (Has(def, PT_INVERTED)) {
    v = value == 0 ? 1 : 0;  // the state of the stored bits
  } else if (Has(def, PT_BIT | PT_TRISTATE)) {
    v = value;
  } else if (Has(def, PT_NUMBER)) {
    v = def.type == PT_REVTIME || def.type == PT_REVTIME_ROOM ? value - 2 : value;
  } else if (Has(def, PT_LIST)) {
    // The sound row sends the list position also while it shows the kits; no kit, nothing sent.
    if (SoundWithKits(row, drumKits) && (value < 0 || value >= kDrumKitCount)) return false;
    v = value - (ParamFormat(def.type) & PF_LIST_BIAS_MASK);
  } else if (Has(def, PT_SPECIAL)) {
    switch (def.type) {
      case PT_ERTIME: v = value / 10 - 10; break;
      case PT_DELAYTIME: case PT_MODSPEED: case PT_LEVEL: v = value; break;
      case PT_EFFECT1_ON: case PT_EFFECT2_ON: v = value; break;
      case PT_DELAYTIME2: v = value / 2; break;
      case PT_TRIANGLE: case PT_SINE: case PT_MODSHAPE:
        if (!Fits(def)) return false;
        v = Signed8(params[def.offset]);  // the shared byte as stored
        break;
      // Sent pan runs against the shown one: 1 goes out as 101 and 101 as 1, while 0 stays 0.
      case PT_PAN: v = value == 0 ? 0 : 102 - value; break;
      default: return false;
    }
  } else {
    return false;
  }
  *sent = v;
  return true;
}

int StoreSentValue(const ParamDef& def, int row, std::uint8_t* params, int sent, bool drumKits) {
  if (row == 4 || row == 5) {
    // Bit 0 is oscillator 1 and bit 1 oscillator 2, so 2 switches the first off and the second on.
    // Anything outside 0-3 leaves both as they are.
    if (sent < 0 || sent > 3) return kCodecNotStored;
    StoreParameter(ProgramTable[4], 4, params, sent & 1, drumKits);
    return StoreParameter(ProgramTable[5], 5, params, sent >> 1 & 1, drumKits);
  }
  int value = sent;  // the inverse of SentParameterValue, kind by kind
  switch (ParamKind(def.type)) {
    case PT_CHOICE:
      // Another number is not this button's value, so the stored byte stays.
      if (sent != ParamFormat(def.type)) return kCodecNotStored;
      value = 1;
      break;
    case PT_INVERTED: value = sent ? 0 : 1; break;
    case PT_BIT: case PT_TRISTATE: break;
    case PT_NUMBER:
      if (def.type == PT_REVTIME || def.type == PT_REVTIME_ROOM) value = sent + 2;
      break;
    case PT_LIST: value = sent + (ParamFormat(def.type) & PF_LIST_BIAS_MASK); break;
    case PT_SPECIAL:
      switch (def.type) {
        case PT_ERTIME: value = (sent + 10) * 10; break;
        case PT_DELAYTIME2: value = sent * 2; break;
        // The formula is its own inverse: 102 - (102 - v) is v.
        case PT_PAN: value = sent == 0 ? 0 : 102 - sent; break;
        case PT_TRIANGLE: case PT_SINE: case PT_MODSHAPE:
          if (!Fits(def)) return kCodecUnknownType;
          // Restores waveform and magnitude in one step: -14 becomes 242, a triangle with shape 3.
          params[def.offset] = sent & 0xFF;  // sent as the whole byte
          return 0;
        default: break;
      }
      break;
    default: return kCodecNotStored;
  }
  return StoreParameter(def, row, params, value, drumKits);
}

// False means the row has no text because it shows as a button or a list; ViewParameterValue
// relies on this to go on to its list case.
bool FormatParameterValue(const ParamDef& def, int value, std::string* text) {
  if (Has(def, PT_BLANK | PT_CHOICE | PT_BIT | PT_INVERTED)) return false;
  if (Has(def, PT_NUMBER)) {
    // KeyName is called for 0-127 alone; a number beyond that is printed as it is.
    if (def.type == PT_KEY && value >= 0 && value <= 127) *text = KeyName(value);
    else if (def.type == PT_KEY) *text = Decimal(value, false);
    else *text = Decimal(value, ParamFormat(def.type) & PF_SIGNED);
    return true;
  }
  if (Has(def, PT_LIST)) return false;
  if (Has(def, PT_TRISTATE)) {
    text->assign(1, value < 0 ? '-' : value == 0 ? '0' : '+');
    return true;
  }
  if (!Has(def, PT_SPECIAL)) return false;
  switch (def.type) {
    case PT_TRIANGLE: case PT_SINE: case PT_EFFECT1_ON: case PT_EFFECT2_ON: return false;
    case PT_PAN:
      *text = value >= 0 && value <= 101 ? PanText(value) : Decimal(value, false);
      return true;
    default: {
      int minimum, maximum;
      // The range table also decides which of the remaining special kinds have text: those without
      // a range return false.
      if (!ParameterRange(def, &minimum, &maximum)) return false;
      *text = Decimal(value, false);
      return true;
    }
  }
}

// On false both bounds are 0, which callers should not take for a real range.
bool ParameterRange(const ParamDef& def, int* minimum, int* maximum) {
  *minimum = *maximum = 0;
  if (Has(def, PT_BLANK | PT_CHOICE | PT_BIT | PT_INVERTED)) return false;
  if (Has(def, PT_NUMBER)) {
    GetParameterRange(ParamFormat(def.type), minimum, maximum);
    return true;
  }
  if (Has(def, PT_LIST)) return false;
  if (Has(def, PT_TRISTATE)) {
    *minimum = -1;
    *maximum = 1;
    return true;
  }
  for (const SpecialRange& r : kSpecialRanges) {
    if (r.type != def.type) continue;
    *minimum = r.minimum;
    *maximum = r.maximum;
    return true;
  }
  return false;
}

// --- The editor's codec

int GetParameterValue(int row) {
  if (!InTable(row)) return 0;
  int value;
  if (DecodeParameter(ProgramTable[row], row, Block(), DrumKitsShown, &value) < 0) {
    ShowMessageBox(0, "BUG: Error in parameter table: unknown type!", "", MB_OK);
    return 0;
  }
  return value;
}

// Returns the packed bytes themselves or a negative code, so a caller has to test the sign before
// storing.
int GetNewParameterValue(int row, int value, bool* wide, int* offset) {
  *wide = false;
  *offset = 0;
  if (!InTable(row)) return kCodecNoRow;
  NewParameterValue nv;
  int r = EncodeParameter(ProgramTable[row], row, Block(), value, DrumKitsShown, &nv);
  *offset = nv.offset;
  if (r == kCodecNotStored) return r;
  if (r < 0) {
    ShowMessageBox(0, "Illegal Type in GetNewParameterValue!", "", MB_OK);
    return 0;
  }
  *wide = nv.wide;
  return nv.value;
}

int SetParameterValue(int row, int value, bool send) {
  bool wide;
  int offset;
  int stored = GetNewParameterValue(row, value, &wide, &offset);
  // Leaves before the changed mark and the hooks, so an edit that stores nothing has no side
  // effects.
  if (stored < 0) return stored;
  std::uint8_t* params = Block();
  if (offset < kParamBytes) params[offset] = stored & 0xFF;
  // wide is set after Fits has passed, so the second byte lies inside the block.
  if (wide) params[offset + 1] = stored >> 8;
  CurrentPatch.changed = true;
  // Called whether or not the value is to be sent; the flag tells the hook which.
  if (g_hooks.stored) g_hooks.stored(row, send);
  // The result is ignored: a failed send does not undo the stored edit.
  if (send) SendParameterValue(row, value);
  int graph = EnvelopeGraphOfRow(row);
  if (graph >= 0 && g_hooks.redrawEnvelope) g_hooks.redrawEnvelope(graph);
  return 0;
}

int SendParameterValue(int row, int value) {
  if (!InTable(row)) return kCodecNoRow;
  int sent;
  const ParamDef& def = ProgramTable[row];
  // 0 also comes back when there is nothing to send or no hook is set, so it does not prove that a
  // message went out.
  if (!SentParameterValue(def, row, value, Block(), DrumKitsShown, &sent)) return 0;
  return g_hooks.sendParameter ? g_hooks.sendParameter(def.paramNo, sent) : 0;
}

int SendEditedProgram() {
  // Runs before the transfer, and so regardless of whether it succeeds.
  if (g_hooks.programSent) g_hooks.programSent();
  return g_hooks.sendProgram ? g_hooks.sendProgram(Block()) : 0;
}

// Describes how a row should look without touching the control; ShowParameterValue hands the
// result to the hook.
bool ViewParameterValue(int row, ControlView* view) {
  if (!FindParameterControl(row, &view->window, &view->controlId)) return false;
  const ParamDef& def = ProgramTable[row];
  int value = GetParameterValue(row);
  view->value = value;
  view->numberId = 0;
  if (Has(def, PT_BLANK)) return false;
  // The on/off special kinds are named one by one, because PT_SPECIAL also covers kinds shown as
  // text.
  bool button = Has(def, PT_CHOICE | PT_BIT | PT_INVERTED) || def.type == PT_TRIANGLE ||
                def.type == PT_SINE || def.type == PT_EFFECT1_ON || def.type == PT_EFFECT2_ON;
  if (button) {
    view->how = ControlShow::Check;
    return true;
  }
  if (FormatParameterValue(def, value, &view->text)) {
    view->how = ControlShow::Text;
    return true;
  }
  if (!Has(def, PT_LIST)) return false;
  bool kits = SoundWithKits(row, DrumKitsShown);
  ChoiceList list = kits ? kDrumKitList : RowChoiceList(row);
  view->how = ControlShow::List;
  // A stored value beyond the list (a kit outside the numbering, a type from a damaged file)
  // shows as nothing chosen.
  if (list.names && (value < 0 || value >= list.count)) view->value = -1;
  if (row == kOsc1SoundRow || row == kOsc2SoundRow) {
    view->numberId = view->controlId + kLabelIdOffset;
    // The number keeps the decoded value even where view->value became -1, so a sound number
    // beyond the list can still be seen.
    view->numberText = kits && value == kNoDrumKit ? "" : Decimal(value, false);
  }
  return true;
}

bool ShowParameterValue(int row) {
  if (!InTable(row)) return false;
  // A blank row has nothing to draw and counts as shown.
  if (Has(ProgramTable[row], PT_BLANK)) return true;
  ControlView view;
  if (!ViewParameterValue(row, &view)) return false;
  Refreshing = true;
  if (g_hooks.showControl) g_hooks.showControl(view);
  Refreshing = false;
  return true;
}

// The two nibbles are independent indexes: 0x99 gives -99 to 99, 0x82 gives -12 to 12.
void GetParameterRange(int format, int* minimum, int* maximum) {
  *minimum = kRangeMinimum[(format >> 4) & 0x0F];
  *maximum = kRangeMaximum[format & 0x0F];
}

bool GetRowRange(int row, int* minimum, int* maximum) {
  *minimum = *maximum = 0;
  return InTable(row) && ParameterRange(ProgramTable[row], minimum, maximum);
}

// Both outputs are filled in even when it returns false; a negative window means the row has no
// control to show.
bool FindParameterControl(int row, int* window, int* controlId) {
  *window = RowWindow(row);
  *controlId = RowControlId(row);
  return *window >= 0;
}

// Row 47 falls in 44-51 and gives graph 1; row 52 lies between two envelopes and gives -1.
int EnvelopeGraphOfRow(int row) {
  for (const EnvelopeRows& e : kEnvelopeRows)
    if (row >= e.first && row <= e.last) return e.graph;
  return -1;
}
