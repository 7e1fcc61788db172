// Parameter changes stored into the emulator's edit buffer, byte for byte, and over the line.
#include <climits>
#include <cstring>

#include "editor/codec.h"
#include "editor/effects.h"
#include "tests/tools/emulator_fixture.h"
#include "tools/emulator/module.h"

namespace {

// A parameter change and the program bytes it finds and leaves. Offsets are ProgramData bytes:
// parameter byte k is byte k + 10. Columns: what, number, value, the bytes set before (byte,
// value), the bytes expected after, whether the change was stored.
using Setting = std::vector<std::pair<int, int>>;

// One row of the table test. The before bytes are laid over the pattern from Program, and the
// after bytes over a copy of the result, so a byte named only in before must keep that value and a
// byte named in neither must keep the pattern.
struct StoreCase {
  const char* what;
  int paramNo;
  int value;
  Setting before;
  Setting after;
  // Compared with the return value of ApplyParameterChange. A row with 0 has its bytes compared
  // too, so a refused change must leave the program as it was.
  int applied;
};

// Two settings can share a byte, so many rows fill the neighbouring bits first: Send C is the high
// nibble of byte 82 and Send D the low one, and 9 for Send C turns 0x37 into 0x97. A three-way
// setting has an on bit in the low nibble and a negative bit four places higher: -1 for number 53
// gives 0x11. Where a number depends on another byte, before sets that too: 10 for the mode, 135
// or 136 for the effect type, the high nibble of 143 for the placement.
const StoreCase kStoreCases[] = {
    {"Send D keeps Send C", 30, 7, {{82, 0x35}}, {{82, 0x37}}, 1},
    {"Send C keeps Send D", 29, 9, {{82, 0x37}}, {{82, 0x97}}, 1},
    {"oscillator 2 Send C", 96, 5, {{129, 0x0A}}, {{129, 0x5A}}, 1},
    {"three-way -1 sets on and negative bit", 53, -1, {{78, 0x00}}, {{78, 0x11}}, 1},
    {"three-way +1 clears the negative bit", 53, 1, {{78, 0xFF}}, {{78, 0xEF}}, 1},
    {"three-way 0 clears both", 53, 0, {{78, 0xFF}}, {{78, 0xEE}}, 1},
    {"last three-way of the byte", 56, -1, {{78, 0x0F}}, {{78, 0x8F}}, 1},
    {"oscillator 2 VDA velocity three-way", 133, 1, {{128, 0xF0}}, {{128, 0xE1}}, 1},
    {"16-bit sound number, low byte first", 24, 337, {{12, 0}, {13, 0}}, {{12, 0x51}, {13, 0x01}}, 1},
    {"oscillator 2 sound number", 91, 300, {{15, 0xFF}, {16, 0xFF}}, {{15, 0x2C}, {16, 0x01}}, 1},
    {"drum kit position while in Drums", 24, 5, {{10, 2}, {12, 0x12}, {13, 0}}, {{12, 11}, {13, 0}}, 1},
    {"a position beyond the kits while in Drums", 24, 12, {{10, 2}, {12, 0x12}}, {{12, 0x12}}, 0},
    {"negative number", 3, -99, {{21, 0x00}}, {{21, 0x9D}}, 1},
    {"octave 32' is stored -2", 26, -2, {{14, 0x00}}, {{14, 0xFE}}, 1},
    {"pan Off is stored -1", 28, -1, {{86, 0x0F}}, {{86, 0xFF}}, 1},
    {"dynamic modulation amount", 167, -15, {{153, 0x00}}, {{153, 0xF1}}, 1},
    {"key", 49, 127, {{51, 0x3C}}, {{51, 0x7F}}, 1},
    {"MG waveform keeps the high nibble", 11, 5, {{29, 0xE0}}, {{29, 0xE5}}, 1},
    {"VDA key-track mode, high nibble", 71, 3, {{85, 0x21}}, {{85, 0x31}}, 1},
    {"placement keeps the effect switches", 165, 3, {{143, 0x0F}}, {{143, 0x3F}}, 1},
    {"effect 1 on", 157, 1, {{143, 0xF0}}, {{143, 0xF3}}, 1},
    {"effect 1 off", 157, 0, {{143, 0xFF}}, {{143, 0xFC}}, 1},
    {"effect 2 on", 158, 1, {{143, 0x00}}, {{143, 0x0C}}, 1},
    {"effect 2 off", 158, 0, {{143, 0xFF}}, {{143, 0xF3}}, 1},
    {"effect type", 155, 47, {{135, 0x00}}, {{135, 0x2F}}, 1},
    {"Double mode", 0, 1, {{10, 0x00}}, {{10, 0x01}}, 1},
    {"Single mode", 0, 0, {{10, 0x02}}, {{10, 0x00}}, 1},
    {"no mode selects 3", 0, 3, {{10, 0x01}}, {{10, 0x01}}, 0},
    {"oscillator 1 on with oscillator 2 on", 15, 3, {{29, 0x40}}, {{29, 0x60}}, 1},
    {"only oscillator 2", 15, 2, {{29, 0x7F}}, {{29, 0x5F}}, 1},
    {"neither oscillator, key sync kept", 15, 0, {{29, 0xFF}}, {{29, 0x9F}}, 1},
    {"oscillator switches beyond both", 15, 4, {{29, 0x25}}, {{29, 0x25}}, 0},
    {"Hold on", 2, 1, {{11, 0x00}}, {{11, 0x02}}, 1},
    {"Monophonic off", 1, 0, {{11, 0xFF}}, {{11, 0xFE}}, 1},
    {"Pan 3 R with Serial", 159, 101, {{143, 0x00}, {141, 0x00}}, {{141, 1}}, 1},
    {"Pan 4 OFF with Parallel 2", 160, 0, {{143, 0x20}, {142, 0x33}}, {{142, 0}}, 1},
    {"Eff1 L with Parallel 3", 161, 7, {{143, 0x30}, {141, 0x55}}, {{141, 0x75}}, 1},
    {"Eff2 R with Parallel 3", 164, 2, {{143, 0x30}, {142, 0x55}}, {{142, 0x52}}, 1},
    {"a damaged placement lays out as Serial", 159, 51, {{143, 0xF0}, {141, 0}}, {{141, 51}}, 1},
    {"Hall rev. time, effect 1", 168, 38, {{135, 1}, {144, 0}}, {{144, 38}}, 1},
    {"Hall level into both bytes, effect 2", 186, 80, {{136, 1}, {139, 0}, {140, 0}},
     {{139, 80}, {140, 80}}, 1},
    {"Dual Mono Delay right level", 176, 65, {{135, 15}, {137, 1}, {138, 0}}, {{137, 1}, {138, 65}}, 1},
    {"E.R. time, effect 2", 179, 24, {{136, 10}, {154, 0}}, {{154, 24}}, 1},
    {"delay time in two bytes", 168, 370, {{135, 13}, {144, 0}, {145, 0}}, {{144, 0x72}, {145, 0x01}}, 1},
    {"delay time 2, effect 2", 183, 225, {{136, 38}, {158, 0}}, {{158, 225}}, 1},
    {"Mod Shape byte as sent", 172, -1, {{135, 21}, {148, 0x0A}}, {{148, 0xFF}}, 1},
    {"Sine checked clears the bit", 171, 0, {{135, 19}, {146, 0xFF}}, {{146, 0xFE}}, 1},
    {"Triangle checked sets the bit", 171, 1, {{135, 19}, {146, 0x00}}, {{146, 0x01}}, 1},
    {"a slot the type does not use", 176, 50, {{135, 44}, {138, 9}}, {{138, 9}}, 0},
    {"an effect type beyond the table", 168, 5, {{135, 60}, {144, 0x12}}, {{144, 0x12}}, 0},
    {"number beyond the table", 200, 5, {{10, 0x00}}, {{10, 0x00}}, 0},
};

// Parameter bytes that differ from each other, so a stray write shows.
void Program(unsigned char out[kProgramSize]) {
  for (int i = 0; i < kProgramSize; ++i) out[i] = static_cast<unsigned char>(i * 7 + 3);
  // The pattern would leave 73 here, and number 24 is stored differently in Drums (2), so the mode
  // is fixed and the Drums rows set it themselves.
  out[10] = 0;  // Single mode
}

TEST(EmulatorParameterStore, StoresIntoTheRowBitsAndNothingElse) {
  for (const StoreCase& c : kStoreCases) {
    unsigned char program[kProgramSize];
    Program(program);
    for (auto [at, v] : c.before) program[at] = static_cast<unsigned char>(v);
    unsigned char expected[kProgramSize];
    std::memcpy(expected, program, kProgramSize);
    for (auto [at, v] : c.after) expected[at] = static_cast<unsigned char>(v);
    EXPECT_EQ(ApplyParameterChange(program, c.paramNo, c.value), c.applied) << c.what;
    // All bytes are compared, not just those the row names, which is what catches a write to a
    // neighbouring byte.
    EXPECT_EQ(Bytes(program, program + kProgramSize), Bytes(expected, expected + kProgramSize)) << c.what;
  }
}

// A sent value as the module receives it: 14-bit two's complement.
int OverTheWire(int value) {
  // Bit 13 is the sign: -1 becomes 0x3FFF and comes back as 0x3FFF - 0x4000 = -1, while 370 passes
  // unchanged. The range is -8192 to 8191.
  int v = value & 0x3FFF;
  return v & 0x2000 ? v - 0x4000 : v;
}

// The editor stores every value of every row under every effect type and placement, in both
// sound modes; the module, given only what was sent, must end with the same bytes.
TEST(EmulatorParameterStore, KeepsWhatTheEditorKeepsForEveryRowAndValue) {
  std::vector<std::pair<int, int>> sent;
  EditorHooks hooks;
  // Each message the editor sends lands in sent, in order; the loop below replays that list into
  // the module's copy.
  hooks.sendParameter = [&](int p, int v) { sent.push_back({p, v}); return 0; };
  SetEditorHooks(hooks);
  std::array<ParamDef, kProgramTableRows> savedTable = ProgramTable;
  ProgramData editor{};
  SetEditorParams(editor.params);
  int compared = 0;
  for (int type = 0; type < kEffectTypeCount; ++type) {
    for (int mode : {0, 2}) {
      for (int row = 0; row < kProgramTableRows; ++row) {
        bool layoutRow = row >= 161 && row <= 189 && (row <= 171 || row >= 175);
        if (type > 0 && !layoutRow) continue;  // the fixed rows need one pass per mode
        // A program showing this type in both effects and placement type % 4.
        for (int i = 0; i < kParamBytes; ++i) editor.params[i] = static_cast<std::uint8_t>(i * 37 + type);
        editor.params[0] = static_cast<std::uint8_t>(mode);
        editor.params[kEffect1TypeByte] = editor.params[kEffect2TypeByte] = static_cast<std::uint8_t>(type);
        editor.params[kPlacementByte] = static_cast<std::uint8_t>((type % 4) << 4 | 0x05);
        // The mode byte was written directly, so the flag that selects the drum kit list for row
        // 27 is set to match by hand.
        DrumKitsShown = mode == 2;
        // Has to come after the type and placement bytes, from which the layouts are made, and
        // before the row's definition and range are read.
        ApplyEffectLayouts();
        const ParamDef& def = ProgramTable[row];
        int minimum = 0, maximum = 1;
        ChoiceList list = row == 27 && DrumKitsShown ? kDrumKitList : RowChoiceList(row);
        if (ParamKind(def.type) == PT_BLANK) continue;
        // A row with neither a range nor a list keeps 0 to 1; a list of 12 choices gives 0 to 11.
        if (!GetRowRange(row, &minimum, &maximum) && list.names) maximum = list.count - 1;
        ProgramData start = editor;
        for (int v = minimum; v <= maximum; ++v) {
          unsigned char module[kProgramSize];
          // Taken before the editor makes the change, so the module starts from the same bytes and
          // can reach the new ones only through the messages.
          std::memcpy(module, &editor, kProgramSize);
          sent.clear();
          SetParameterValue(row, v, true);
          // One value may be sent as several messages, and each is cut to 14 bits as the line
          // would do.
          for (auto [p, value] : sent) ApplyParameterChange(module, p, OverTheWire(value));
          ASSERT_EQ(Bytes(module, module + kProgramSize),
                    Bytes(reinterpret_cast<unsigned char*>(&editor),
                          reinterpret_cast<unsigned char*>(&editor) + kProgramSize))
              << "type " << type << " mode " << mode << " row " << row << " value " << v;
          ++compared;
        }
        editor = start;
      }
    }
  }
  // The table, the parameter pointer and the hooks are global, and the last two refer to locals of
  // this test, so they are put back before those locals go.
  ProgramTable = savedTable;
  SetEditorParams(nullptr);
  SetEditorHooks({});
  DrumKitsShown = false;
  // Guards against skips or empty ranges that would let the loops pass with little compared.
  EXPECT_GT(compared, 20000);
}

// Parameter change message for a number and a 14-bit two's-complement value.
Bytes ParameterChange(int number, int value) {
  // Numbers and values travel as two 7-bit halves, low half first, because data bytes inside a
  // SysEx message keep the top bit clear: -99 becomes 0x3F9D and is sent as 0x1D 0x7F, and number
  // 250 as 0x7A 0x01.
  int v = value & 0x3FFF;
  return {0xF0, 0x42, 0x30, 0x36, 0x41, static_cast<unsigned char>(number & 0x7F),
          static_cast<unsigned char>(number >> 7), static_cast<unsigned char>(v & 0x7F),
          static_cast<unsigned char>(v >> 7), 0xF7};
}

// The three changes travel in one transmission. The expected image is patched by hand: Send C
// keeps its 3, -99 is stored as 0x9D, and 337 = 0x151 is split over bytes 12 and 13.
TEST_F(EmulatorTest, ParameterChangesOverTheLineReachTheEditBuffer) {
  Bytes image = TestImage();
  image[10] = 1;     // Double mode
  image[82] = 0x35;  // Send C 3, Send D 5
  SetEmulatorEditBuffer(image.data());
  SendAndSettle(Cat(Cat(ParameterChange(30, 7), ParameterChange(3, -99)), ParameterChange(24, 337)));
  unsigned char got[kProgramSize];
  EmulatorEditBuffer(got);
  image[82] = 0x37;
  image[21] = 0x9D;
  image[12] = 0x51;
  image[13] = 0x01;
  EXPECT_EQ(Bytes(got, got + kProgramSize), image);
  EXPECT_EQ(EmulatorParameter(3), -99);
}

// Unlike a number that has a row, 250 must change no program byte, yet its value stays readable by
// number.
TEST_F(EmulatorTest, UnmappedParameterIsRecordedButLeavesTheEditBuffer) {
  Bytes image = TestImage();
  SetEmulatorEditBuffer(image.data());
  SendAndSettle(ParameterChange(250, 12));  // a number no row carries
  unsigned char got[kProgramSize];
  EmulatorEditBuffer(got);
  EXPECT_EQ(Bytes(got, got + kProgramSize), image);
  EXPECT_EQ(EmulatorParameter(250), 12);
}

}  // namespace
