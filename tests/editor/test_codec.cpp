// The value codec case by case: reading, storing, sending, showing and parsing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"
#include "tests/support/msgbox_script.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Put() finds a row's bytes through ProgramTable as it stands, and LayOut() changes what the
// effect rows stand for. A test therefore lays out first and puts bytes afterwards; the other way
// round they could land at an old offset. The base fixture restores the table after the test.
class CodecTest : public EditorTest {
 protected:
  // Effect types and placement laid out as a case wants them (types < 0: left as they are).
  void LayOut(int type, int placement) {
    // With a type, both effects get it, in the block's type bytes as well as in the table, so data
    // and layout agree. The placement is applied in either case.
    if (type >= 0) {
      block[kEffect1TypeByte] = block[kEffect2TypeByte] = static_cast<std::uint8_t>(type);
      ApplyEffectType(1, type, false);
      ApplyEffectType(2, type, false);
    }
    ApplyPlacement(placement, false);
  }
  void Put(int row, const Bytes& bytes) {
    std::memcpy(block.data() + ProgramTable[row].offset, bytes.data(), bytes.size());
  }
  Bytes At(int row, std::size_t count) const {
    const std::uint8_t* at = block.data() + ProgramTable[row].offset;
    return Bytes(at, at + count);
  }
};

// A value stored into a row and read back. Columns: what the case shows, the effect type laid
// into both effects (-1 none), the placement, the row, its bytes before, the drum kits shown,
// the value, the bytes after and what the row reads afterwards.
struct StoreCase {
  const char* what;
  int type, placement, row;
  Bytes before;
  bool kits;
  int value;
  Bytes after;
  int read;
};

// How some of the bytes come about. Octave position 0 is stored as 0 - 2, which is 0xFE, and pan
// position 16 as 15. Drum kit positions 0 and 1 are stored as they are, 2 to 9 as 8 to 15. An E.R.
// time of 345 is (345 - 100) / 10, cut to 24, and reads as 340. A mod shape is stored as value +
// 10, so 3 gives 0x0D; with bit 7 set the byte is inverted, so -10 gives 0xFF.
const StoreCase kStoreCases[] = {
    {"octave 4' stores +1", -1, 0, 28, {0x00}, false, 3, {0x01}, 3},
    {"octave 32' stores -2", -1, 0, 28, {0x00}, false, 0, {0xFE}, 0},
    {"pan CNT stores 15", -1, 0, 30, {0x00}, false, 16, {0x0F}, 16},
    {"pan Off stores -1", -1, 0, 30, {0x00}, false, 0, {0xFF}, 0},
    {"Send D keeps Send C", -1, 0, 32, {0x35}, false, 7, {0x37}, 7},
    {"Send C keeps Send D", -1, 0, 31, {0x37}, false, 9, {0x97}, 9},
    {"three-way -1 sets both bits", -1, 0, 60, {0x00}, false, -1, {0x22}, -1},
    {"three-way +1 sets the on bit only", -1, 0, 60, {0xFF}, false, 1, {0xDF}, 1},
    {"three-way 0 clears both bits", -1, 0, 60, {0xFF}, false, 0, {0xDD}, 0},
    {"sound number in two bytes", -1, 0, 27, {0x00, 0x00}, false, 337, {0x51, 0x01}, 337},
    {"oscillator 2 sound ignores the kits", -1, 0, 91, {0x00, 0x00}, true, 9, {0x09, 0x00}, 9},
    {"kit position 2 stores 8", -1, 0, 27, {0x00, 0x00}, true, 2, {0x08, 0x00}, 2},
    {"kit position 9 stores 15", -1, 0, 27, {0x00, 0x00}, true, 9, {0x0F, 0x00}, 9},
    {"kit position 1 stores 1", -1, 0, 27, {0x05, 0x01}, true, 1, {0x01, 0x00}, 1},
    {"no kit chosen leaves the stored number", -1, 0, 27, {0x05, 0x00}, true, kNoDrumKit,
     {0x05, 0x00}, kNoDrumKit},
    {"a position beyond the kits leaves it", -1, 0, 27, {0x08, 0x00}, true, 10, {0x08, 0x00}, 2},
    {"Drums radio stores 2", -1, 0, 2, {0x00}, false, 1, {0x02}, 1},
    {"an unchecked radio leaves the mode", -1, 0, 2, {0x01}, false, 0, {0x01}, 0},
    {"check box on", -1, 0, 6, {0x00}, false, 1, {0x80}, 1},
    {"check box off keeps the other bits", -1, 0, 6, {0xFF}, false, 0, {0x7F}, 0},
    {"effect 1 on sets bits 0-1", -1, 0, 191, {0xF0}, false, 1, {0xF3}, 1},
    {"effect 1 off", -1, 0, 191, {0xFF}, false, 0, {0xFC}, 0},
    {"effect 2 on sets bits 2-3", -1, 0, 192, {0x00}, false, 1, {0x0C}, 1},
    {"effect 2 off", -1, 0, 192, {0xFF}, false, 0, {0xF3}, 0},
    {"placement keeps the switches", -1, 0, 190, {0x0F}, false, 3, {0x3F}, 3},
    {"signed number", -1, 0, 14, {0x00}, false, -99, {0x9D}, -99},
    {"detune", -1, 0, 156, {0x00}, false, -50, {0xCE}, -50},
    {"dynamic modulation amount", -1, 0, 160, {0x00}, false, -15, {0xF1}, -15},
    {"key", -1, 0, 57, {0x00}, false, 127, {0x7F}, 127},
    {"E.R. time 345 stores 24 and reads 340", 10, 0, 163, {0x00}, false, 345, {24}, 340},
    {"Hall rev. time is stored 2 below", 1, 0, 163, {0x00}, false, 40, {38}, 40},
    {"Room rev. time", 4, 0, 163, {0x00}, false, 49, {47}, 49},
    {"level in both level bytes", 1, 0, 161, {0x00, 0x00}, false, 80, {80, 80}, 80},
    {"effect 2 level in bytes 129 and 130", 1, 0, 175, {0x00, 0x00}, false, 80, {80, 80}, 80},
    {"delay time in two bytes", 13, 0, 163, {0x00, 0x00}, false, 370, {0x72, 0x01}, 370},
    {"delay time 2 is halved", 38, 0, 167, {0x00}, false, 451, {225}, 450},
    {"mod speed", 19, 0, 165, {0x00}, false, 216, {216}, 216},
    {"Sine clears the bit", 19, 0, 170, {0xFF}, false, 1, {0xFE}, 1},
    {"Triangle sets the bit", 19, 0, 171, {0x00}, false, 1, {0x01}, 1},
    {"Sine on a triangle byte inverts it", 21, 0, 170, {0xF5}, false, 1, {0x0A}, 1},
    {"Sine on a sine byte leaves it", 21, 0, 170, {0x0A}, false, 1, {0x0A}, 1},
    {"Triangle on a sine byte inverts it", 21, 0, 171, {0x0A}, false, 1, {0xF5}, 1},
    {"mod shape -10 with bit 7 set", 21, 0, 169, {0xF5}, false, -10, {0xFF}, -10},
    {"mod shape +3 with bit 7 clear", 21, 0, 169, {0x0A}, false, 3, {0x0D}, 3},
    {"Pan 3 with Serial", -1, 0, 186, {0x00}, false, 2, {0x02}, 2},
    {"Parallel 3: Eff1 L in the high nibble", -1, 3, 186, {0x55}, false, 9, {0x95}, 9},
    {"Parallel 3: Eff1 R in the low nibble", -1, 3, 187, {0x95}, false, 7, {0x97}, 7},
};

TEST_F(CodecTest, StoresIntoTheRowsBitsAndReadsBack) {
  for (const StoreCase& c : kStoreCases) {
    SCOPED_TRACE(c.what);
    // A pattern other than 0 shows a store that reaches a neighbouring byte or drops bits it
    // should keep.
    block.fill(0x5A);
    LayOut(c.type, c.placement);
    DrumKitsShown = c.kits;
    Put(c.row, c.before);
    // The copy is taken after Put() and only the row's own bytes are replaced in it, so comparing
    // the whole block shows that nothing else moved.
    ProgramParams expected = block;
    std::memcpy(expected.data() + ProgramTable[c.row].offset, c.after.data(), c.after.size());
    SetParameterValue(c.row, c.value, false);
    EXPECT_EQ(block, expected);
    EXPECT_EQ(GetParameterValue(c.row), c.read);
  }
}

// Bytes read as values. Columns: what, the effect type laid in (-1 none), the row, its bytes,
// drum kits shown, the value read.
struct ReadCase {
  const char* what;
  int type, row;
  Bytes stored;
  bool kits;
  int value;
};

// Reading does not clamp: 0xFF in row 7 comes back as 255. With the kits shown, a stored 8 is
// position 2, while 2, 7 and 16 are no kit; both bytes count, so 0x0108 is not taken for 8. The
// waveform byte 0xF5 is 0x0A inverted and reads as Triangle with mod shape 10 - 10 = 0.
const ReadCase kReadCases[] = {
    {"octave 0xFE is 32'", -1, 28, {0xFE}, false, 0},
    {"pan 0xFF is Off", -1, 30, {0xFF}, false, 0},
    {"mode radio", -1, 1, {0x01}, false, 1},
    {"other mode radio", -1, 1, {0x02}, false, 0},
    {"check box sees only its mask", -1, 4, {0xDF}, false, 0},
    {"three-way -1", -1, 59, {0x11}, false, -1},
    {"three-way other bits", -1, 59, {0xEE}, false, 0},
    {"MG waveform, low nibble", -1, 3, {0xE5}, false, 5},
    {"key-track mode, high nibble", -1, 80, {0x21}, false, 2},
    {"an unsigned number beyond its range reads as stored", -1, 7, {0xFF}, false, 255},
    {"ROM sound 8 is not a kit", -1, 27, {0x08, 0x00}, false, 8},
    {"stored 8 is ROM Drum Kit 1", -1, 27, {0x08, 0x00}, true, 2},
    {"stored 15 is the last kit", -1, 27, {0x0F, 0x00}, true, 9},
    {"stored 0 is Drum Kit A1", -1, 27, {0x00, 0x00}, true, 0},
    {"stored 2 is no kit", -1, 27, {0x02, 0x00}, true, kNoDrumKit},
    {"stored 7 is no kit", -1, 27, {0x07, 0x00}, true, kNoDrumKit},
    {"stored 16 is no kit", -1, 27, {0x10, 0x00}, true, kNoDrumKit},
    {"stored 0x0108 is no kit", -1, 27, {0x08, 0x01}, true, kNoDrumKit},
    {"effect 1 switch is bit 0", -1, 191, {0x02}, false, 0},
    {"effect 2 switch is bit 2", -1, 192, {0x04}, false, 1},
    {"mod shape of 0xF5 is 0", 21, 169, {0xF5}, false, 0},
    {"Triangle of 0xF5", 21, 171, {0xF5}, false, 1},
    {"Sine of 0xF5", 21, 170, {0xF5}, false, 0},
    {"Sine of a clear mask (inverted)", 19, 170, {0xFE}, false, 1},
    {"delay time 2", 38, 167, {0xE1}, false, 450},
    {"level reads the left byte", 1, 161, {0x20, 0x50}, false, 32},
    {"blank slot reads 0", 0, 163, {0x33}, false, 0},
};

TEST_F(CodecTest, ReadsStoredBytes) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.what);
    block.fill(0);
    LayOut(c.type, 0);
    DrumKitsShown = c.kits;
    Put(c.row, c.stored);
    EXPECT_EQ(GetParameterValue(c.row), c.value);
  }
}

// What one change sends. Columns: what, effect type (-1 none), placement, row, its bytes
// before, drum kits shown, the value, the parameter changes sent.
struct SendCase {
  const char* what;
  int type, placement, row;
  Bytes before;
  bool kits;
  int value;
  Sends sent;
};

// The number sent can differ from the stored byte. A kit goes out as its list position, 2 and not
// 8. Pan 3 and Pan 4 send 0 for OFF and otherwise 102 - position, so 2 gives 100 and 51 stays 51.
// An oscillator switch sends the state of both: 1 for oscillator 1 plus 2 for oscillator 2 gives
// 3. Effect 2's rows lie 14 after effect 1's, their parameter numbers 11: level is 175 at row 161
// and 186 at row 175.
const SendCase kSendCases[] = {
    {"level sends the left level's number", 1, 0, 161, {}, false, 80, {{175, 80}}},
    {"effect 2 level is parameter 186", 1, 0, 175, {}, false, 80, {{186, 80}}},
    {"E.R. time 345 sends 24", 10, 0, 163, {}, false, 345, {{168, 24}}},
    {"Sine on 0xF5 sends the byte 10", 21, 0, 170, {0xF5}, false, 1, {{172, 10}}},
    {"mod shape -10 with bit 7 sends -1", 21, 0, 169, {0xF5}, false, -10, {{172, -1}}},
    {"Pan 3 OFF sends 0", -1, 0, 186, {}, false, 0, {{159, 0}}},
    {"Pan 3 CNT sends 51", -1, 0, 186, {}, false, 51, {{159, 51}}},
    {"Pan 3 R 98 sends 100", -1, 0, 186, {}, false, 2, {{159, 100}}},
    {"Pan 4 R sends 101", -1, 0, 187, {}, false, 1, {{160, 101}}},
    {"Pan 4 L sends 1", -1, 0, 187, {}, false, 101, {{160, 1}}},
    {"Parallel 3 nibble", -1, 3, 189, {}, false, 9, {{164, 9}}},
    {"oscillator 1 on with oscillator 2 on sends 3", -1, 0, 4, {0x40}, false, 1, {{15, 3}}},
    {"oscillator 2 off leaves oscillator 1", -1, 0, 5, {0x60}, false, 0, {{15, 1}}},
    {"kit position 2 sends 2", -1, 0, 27, {}, true, 2, {{24, 2}}},
    {"kit position 9 sends 9", -1, 0, 27, {}, true, 9, {{24, 9}}},
    {"kit position 1 sends 1", -1, 0, 27, {}, true, 1, {{24, 1}}},
    {"no kit sends nothing", -1, 0, 27, {}, true, kNoDrumKit, {}},
    {"ROM sound 339", -1, 0, 27, {}, false, 339, {{24, 339}}},
    {"Double sends 1", -1, 0, 1, {}, false, 1, {{0, 1}}},
    {"Single sends 0", -1, 0, 0, {0x02}, false, 1, {{0, 0}}},
    {"an unchecked mode sends nothing", -1, 0, 0, {}, false, 0, {}},
    {"Sine sends the state of the bit", 19, 0, 170, {}, false, 1, {{171, 0}}},
    {"Sine cleared sends 1", 19, 0, 170, {}, false, 0, {{171, 1}}},
    {"Triangle sends its value", 19, 0, 171, {}, false, 1, {{171, 1}}},
    {"rev. time sends the stored value", 1, 0, 163, {}, false, 40, {{168, 38}}},
    {"delay time 2 sends the half", 38, 0, 167, {}, false, 450, {{172, 225}}},
    {"effect 2 parameter numbers start at 179", 38, 0, 181, {}, false, 450, {{183, 225}}},
    {"octave sends the signed stored value", -1, 0, 28, {}, false, 0, {{26, -2}}},
    {"oscillator 2 octave", -1, 0, 92, {}, false, 3, {{93, 1}}},
    {"pan list Off sends -1", -1, 0, 30, {}, false, 0, {{28, -1}}},
    {"a blank slot sends nothing", 0, 0, 163, {}, false, 5, {}},
    {"three-way sends -1", -1, 0, 59, {}, false, -1, {{53, -1}}},
    {"effect switch", -1, 0, 191, {}, false, 1, {{157, 1}}},
    {"placement", -1, 0, 190, {}, false, 3, {{165, 3}}},
    {"E.R. Level of a plate", 7, 0, 166, {}, false, 10, {{170, 10}}},
};

TEST_F(CodecTest, SendsOneChangePerStoredValue) {
  for (const SendCase& c : kSendCases) {
    SCOPED_TRACE(c.what);
    block.fill(0);
    LayOut(c.type, c.placement);
    DrumKitsShown = c.kits;
    if (!c.before.empty()) Put(c.row, c.before);
    // Cleared after the layout, so only what the change itself sends is compared.
    log.Clear();
    SetParameterValue(c.row, c.value, true);
    EXPECT_EQ(log.sent, c.sent);
    EXPECT_EQ(log.programs, 0);
  }
}

TEST_F(CodecTest, NoSendWithoutTheSendFlag) {
  // Row 7 lives at byte 20 of the block. The flag holds back the send only; the value is stored
  // all the same.
  SetParameterValue(7, 50, false);
  EXPECT_TRUE(log.sent.empty());
  EXPECT_EQ(block[20], 50);
}

TEST_F(CodecTest, WholeProgramGoesToTheLinkWithTheEditorsBlock) {
  const std::uint8_t* seen = nullptr;
  // Starts from the active hooks and replaces one, so the recording ones stay in place. The new
  // hook refers to a local variable; TearDown() drops it before the next test.
  EditorHooks hooks = ActiveEditorHooks();
  hooks.sendProgram = [&](const std::uint8_t* params) { seen = params; return 7; };
  SetEditorHooks(hooks);
  EXPECT_EQ(SendEditedProgram(), 7);
  EXPECT_EQ(seen, block.data());
}

TEST_F(CodecTest, StoringMarksThePatchChangedButABlankRowIsNeverWritten) {
  block[0] = 1;  // a blank row's offset is 0: the mode byte
  // Offset 0 is a real byte, so the codec has to refuse the row before it writes; a 7 there would
  // replace the mode. The refusal also sends nothing and leaves the changed mark off, which an
  // ordinary store sets even without a send.
  EXPECT_EQ(SetParameterValue(kEffect1FirstSlotRow, 7, true), kCodecNotStored);
  EXPECT_EQ(block[0], 1);
  EXPECT_FALSE(CurrentPatch.changed);
  EXPECT_TRUE(log.sent.empty());
  EXPECT_EQ(SetParameterValue(7, 3, false), 0);
  EXPECT_TRUE(CurrentPatch.changed);
}

TEST_F(CodecTest, TheBlockDefaultsToTheCurrentPatch) {
  // With no block given, the codec works on the current patch in place, so a store shows up there
  // at once.
  SetEditorParams(nullptr);
  EXPECT_EQ(EditorParams(), CurrentPatch.params.data());
  CurrentPatch.params[20] = 0;
  SetParameterValue(7, 42, false);
  EXPECT_EQ(CurrentPatch.params[20], 42);
}

// A value's text in an edit field. Columns: the row's type word, the value, the text (nullptr:
// the row is shown by a button or a list).
struct FormatCase {
  std::uint16_t type;
  int value;
  const char* text;
};

// Pan positions run from right to left: 2 to 50 show as R with 102 - 2 * value, 51 is the centre,
// and 52 to 100 show as L with 2 * value - 102, so 100 gives L 98. A key is value % 12 as the note
// and value / 12 - 1 as the octave: 61 gives C# 4. Pan 150 and key 200 are out of range and fall
// back to plain digits.
const FormatCase kFormatCases[] = {
    {PT_PAN, 0, "OFF"},    {PT_PAN, 1, "R"},       {PT_PAN, 2, "R 98"},    {PT_PAN, 50, "R 2"},
    {PT_PAN, 51, "CNT"},   {PT_PAN, 52, "L 2"},    {PT_PAN, 100, "L 98"},  {PT_PAN, 101, "L"},
    {PT_PAN, 150, "150"},  {PT_KEY, 0, "C -1"},    {PT_KEY, 11, "B -1"},   {PT_KEY, 60, "C 4"},
    {PT_KEY, 61, "C# 4"},  {PT_KEY, 127, "G 9"},   {PT_KEY, 200, "200"},   {0x0482, 3, "+3"},
    {0x0482, 0, "+0"},     {0x0482, -3, "-3"},     {0x0409, 3, "3"},       {0x04FF, -15, "-15"},
    {PT_MODSHAPE, -10, "-10"}, {PT_MODSHAPE, 3, "3"}, {PT_ERTIME, 340, "340"},
    {PT_DELAYTIME, 370, "370"}, {PT_LEVEL, 80, "80"}, {PT_REVTIME, 23, "23"},
    {0x1011, -1, "-"},     {0x1011, 0, "0"},       {0x1011, 1, "+"},
    {0x0201, 1, nullptr},  {0x8001, 1, nullptr},   {0x0100, 1, nullptr},   {PT_SINE, 1, nullptr},
    {PT_TRIANGLE, 1, nullptr}, {PT_EFFECT1_ON, 1, nullptr}, {PT_EFFECT2_ON, 1, nullptr},
    {0x0810, 1, nullptr},  {0x4000, 1, nullptr},   {0x2000, 1, nullptr},   {0x200C, 1, nullptr},
};

TEST(CodecText, ValuesShowAsTheirTexts) {
  for (const FormatCase& c : kFormatCases) {
    ParamDef def = {"", c.type, 0, 0};
    std::string text;
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.value));
    // The result tells whether the kind has a text at all; on false the text is not looked at.
    EXPECT_EQ(FormatParameterValue(def, c.value, &text), c.text != nullptr);
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
  }
}

struct NumberCase {
  const char* text;
  int value;  // when error is false
  bool error;
};

// Blanks drop out wherever they stand. A plus and then a minus may come first, but not two
// minuses. Digits count up to the first other character, and at least one is needed. Large numbers
// stop at 32767 or -32767 without an error; the row's range check turns them down later.
const NumberCase kNumberCases[] = {
    {"", 0, true},          {"+", 0, true},         {"-", 0, true},
    {"x5", 0, true},        {"--5", 0, true},       {"+ ", 0, true},
    {"12ab", 12, false},    {"+-5", -5, false},     {" 1 2 ", 12, false},
    {"0", 0, false},        {"+7", 7, false},       {"-99", -99, false},
    {"\t-\t3", -3, false},  {"007", 7, false},
    // typed numbers beyond 16 bits used to wrap (65599 read as 63); now they stay out of range
    {"65599", 32767, false}, {"-65599", -32767, false}, {"99999999999", 32767, false},
    // only the first 19 characters count
    {"                   5", 0, true}, {"1234567890123456789", 32767, false},
};

TEST(CodecText, NumbersParse) {
  for (const NumberCase& c : kNumberCases) {
    // Starts as the opposite of what is expected, so the parser has to set the flag in both
    // directions.
    bool error = !c.error;
    EXPECT_EQ(ParseNumberText(c.text, &error), c.value) << '"' << c.text << '"';
    EXPECT_EQ(error, c.error) << '"' << c.text << '"';
  }
}

struct TextCase {
  const char* text;
  int value;
};

// The side numbers are halved, rounded down: R n is 51 - n / 2 and L n is 51 + n / 2, so R 50
// gives 26 and L 1 still falls on the centre. OFF and CNT may be cut short but not altered. A bare
// number is not a pan. The value -1 means the text was refused.
const TextCase kPanCases[] = {
    {"R 100", 1},  {"L 100", 101}, {"L 1", 51},  {"L 0", 51},   {"R 98", 2},   {"R 2", 50},
    {"L 2", 52},   {"R 101", -1},  {"OFX", -1},  {"O", 0},      {"OF", 0},     {"OFF", 0},
    {"off", 0},    {"OFFF", -1},   {"C", 51},    {"CN", 51},    {"CNT", 51},   {"cnt", 51},
    {"CNX", -1},   {"L", 101},     {"R", 1},     {"r 50", 26},  {"", -1},      {"Lx", -1},
    {"X", -1},     {"5", -1},      {"  L  98 ", 100},
    // numbers beyond 16 bits used to wrap into range (L 65636 read as L 100)
    {"L 65636", -1}, {"R 65636", -1},
};

TEST(CodecText, PansParse) {
  for (const TextCase& c : kPanCases) EXPECT_EQ(ParsePanText(c.text), c.value) << c.text;
}

// A note is 12 * (octave + 1) plus its place in the octave: E2 is 36 + 4 = 40. Notes above the top
// are held at 127, as B9 would be 131, but the plain number 128 is refused with -1. A note needs
// its octave, and letter case does not matter.
const TextCase kKeyCases[] = {
    {"c#-1", 1},  {"C", -1},    {"C# 4", 61}, {"C-1", 0},   {"C4", 60},   {"G9", 127},
    {"B9", 127},  {"a4", 69},   {"A-1", 9},   {"E2", 40},   {"F2", 41},   {"b#9", 127},
    {"60", 60},   {"127", 127}, {"128", -1},  {"0", 0},     {"C-2", -1},  {"Cx", -1},
    {"", -1},     {"#4", -1},   {"Z4", -1},   {"C#", -1},   {"g 9", 127},
    // only A to G are notes (H4 used to read as A4)
    {"H4", -1},   {"h4", -1},   {"I4", -1},   {"O4", -1},
    // numbers beyond 16 bits used to wrap (65600 read as 64)
    {"65600", -1},
};

TEST(CodecText, KeysParse) {
  for (const TextCase& c : kKeyCases) EXPECT_EQ(ParseKeyText(c.text), c.value) << c.text;
}

TEST(CodecText, StripBlanksRemovesSpacesAndTabsOnly) {
  std::string text = " a\tb c\n";
  StripBlanks(text);
  EXPECT_EQ(text, "abc\n");
}

// Typed text as a row would store it. Columns: type word, text, stored value or nothing (ok).
struct ParseCase {
  std::uint16_t type;
  const char* text;
  bool ok;
  int value;
};

// The type word's low byte gives the range of number rows: 0x0409 allows 0 to 99, 0x0419 starts at
// 1. Text out of range is refused, not clamped. An E.R. time of 345 passes unrounded, since the
// rounding happens on storing. A three-way row goes by the first character, so "+x" is 1.
const ParseCase kParseCases[] = {
    {0x0409, "15", true, 15},     {0x0409, "150", false, 0},   {0x0409, "-1", false, 0},
    {0x0409, "65599", false, 0},  {0x0482, "-", false, 0},     {0x0482, "-12", true, -12},
    {0x0482, "+13", false, 0},    {0x0419, "0", false, 0},     {PT_REVTIME, "1", false, 0},
    {PT_REVTIME, "2", true, 2},   {PT_ERTIME, "345", true, 345}, {PT_ERTIME, "90", false, 0},
    {PT_MODSHAPE, "-10", true, -10}, {PT_DELAYTIME2, "451", false, 0},
    {PT_PAN, "CNT", true, 51},    {PT_PAN, "51", false, 0},    {PT_PAN, "L 65636", false, 0},
    {PT_KEY, "C4", true, 60},     {PT_KEY, "H4", false, 0},    {PT_KEY, "99", true, 99},
    {0x1011, "-", true, -1},      {0x1011, "+x", true, 1},     {0x1011, "0", true, 0},
    {0x1011, "x", false, 0},      {0x1011, "", false, 0},      {PT_SINE, "1", false, 0},
    {PT_EFFECT1_ON, "1", false, 0}, {0x0201, "1", false, 0},   {0x0810, "1", false, 0},
    {0x4000, "1", false, 0},
};

TEST(CodecText, TypedTextBecomesAStorableValueOnlyInRange) {
  for (const ParseCase& c : kParseCases) {
    ParamDef def = {"", c.type, 0, 0};
    int value = -999;
    SCOPED_TRACE(std::to_string(c.type) + " \"" + c.text + "\"");
    EXPECT_EQ(ParseParameterText(def, c.text, &value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// The range code of number rows, high nibble the minimum, low nibble the maximum.
constexpr int kMinimumOfNibble[16] = {0, 1, 2, 0, 0, 0, 0, 0, -12, -99, -50, 0, 0, 0, 0, -15};
// The two nibbles pick independently: 0x82 takes entry 8 above for -12 and entry 2 here for 12.
constexpr int kMaximumOfNibble[16] = {29, 100, 12, 200, 250, 50, 150, 18,
                                      20, 99, 9, 49, 127, 10, 111, 15};

TEST(CodecRange, EveryFormatByteGivesItsNibblesRange) {
  for (int format = 0; format < 256; ++format) {
    // 1234 is in neither table, so an output that is not written shows up.
    int minimum = 1234, maximum = 1234;
    GetParameterRange(format, &minimum, &maximum);
    EXPECT_EQ(minimum, kMinimumOfNibble[format >> 4]) << format;
    EXPECT_EQ(maximum, kMaximumOfNibble[format & 15]) << format;
  }
}

struct KindRange {
  std::uint16_t type;
  bool ranged;
  int minimum, maximum;
};

// Kinds such as PT_ERTIME have a fixed range, while 0x04FF takes its own from the low byte, where
// both nibbles are 15 and give -15 to 15.
const KindRange kKindRanges[] = {
    {0x1011, true, -1, 1},     {PT_ERTIME, true, 100, 800},    {PT_DELAYTIME, true, 0, 500},
    {PT_MODSPEED, true, 0, 216}, {PT_DELAYTIME2, true, 0, 450}, {PT_PAN, true, 0, 101},
    {PT_LEVEL, true, 0, 100},  {PT_MODSHAPE, true, -10, 10},   {0x04FF, true, -15, 15},
    {PT_TRIANGLE, false, 0, 0}, {PT_SINE, false, 0, 0},        {PT_EFFECT1_ON, false, 0, 0},
    {PT_EFFECT2_ON, false, 0, 0}, {0x0100, false, 0, 0},       {0x0201, false, 0, 0},
    {0x8001, false, 0, 0},     {0x0820, false, 0, 0},          {0x4000, false, 0, 0},
    {0x2000, false, 0, 0},     {0x200C, false, 0, 0},
};

TEST(CodecRange, KindsWithAndWithoutARange) {
  for (const KindRange& k : kKindRanges) {
    ParamDef def = {"", k.type, 0, 0};
    int minimum, maximum;
    EXPECT_EQ(ParameterRange(def, &minimum, &maximum), k.ranged) << k.type;
    // Compared for the kinds without a range too, so ParameterRange() has to set both outputs to 0
    // there and not just return false.
    EXPECT_EQ(minimum, k.minimum) << k.type;
    EXPECT_EQ(maximum, k.maximum) << k.type;
  }
  int minimum, maximum;
  EXPECT_FALSE(GetRowRange(-1, &minimum, &maximum));
  EXPECT_FALSE(GetRowRange(kProgramTableRows, &minimum, &maximum));
}

TEST_F(CodecTest, ShowingPutsTheValueIntoTheRowsControl) {
  block[20] = 42;    // row 7, Global 3007
  block[1] = 0x02;   // row 25 Hold
  block[76] = 0xFF;  // row 30 pan Off
  block[2] = 0x51;   // row 27 sound 337
  block[3] = 0x01;
  ASSERT_TRUE(ShowParameterValue(7));
  ASSERT_TRUE(ShowParameterValue(25));
  ASSERT_TRUE(ShowParameterValue(30));
  ASSERT_TRUE(ShowParameterValue(27));
  // Shown() returns a pointer into the log's vector. All four rows are shown before the first
  // pointer is taken, because another show could move the entries.
  const ControlView* v = log.Shown(kGlobalWindow, 3007);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->how, ControlShow::Text);
  EXPECT_EQ(v->text, "42");
  v = log.Shown(kGlobalWindow, 3025);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->how, ControlShow::Check);
  EXPECT_EQ(v->value, 1);
  v = log.Shown(kOsc1Window, 3003);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->how, ControlShow::List);
  EXPECT_EQ(v->value, 0);
  // 0 means that no number field goes with this list. The sound list below has one, control 4000,
  // which gets the number along with the selection.
  EXPECT_EQ(v->numberId, 0);
  v = log.Shown(kOsc1Window, 3000);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->value, 337);
  EXPECT_EQ(v->numberId, 4000);
  EXPECT_EQ(v->numberText, "337");
  // Stays true only if Refreshing was set during every recorded call; the flag itself has to be
  // off again once the showing is done.
  EXPECT_TRUE(log.refreshingWhileShown);
  EXPECT_FALSE(Refreshing);
}

// Values beyond a list (a kit outside the numbering, a type from a damaged file) used to select
// a position that is not there; they show as nothing chosen.
TEST_F(CodecTest, ValuesBeyondTheListShowNothingChosen) {
  DrumKitsShown = true;
  // With the kits shown, 3 lies in the gap between the stored numbers 1 and 8, so it has no list
  // position.
  block[2] = 0x03;  // no kit
  block[125] = 60;  // no effect type
  block[3] = 0x00;
  ASSERT_TRUE(ShowParameterValue(27));
  ASSERT_TRUE(ShowParameterValue(158));
  const ControlView* sound = log.Shown(kOsc1Window, 3000);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->value, -1);
  EXPECT_EQ(sound->numberText, "");
  const ControlView* type = log.Shown(kEffectsWindow, 3000);
  ASSERT_TRUE(type);
  EXPECT_EQ(type->value, -1);
  block[2] = 0x0F;  // the last kit
  ASSERT_TRUE(ShowParameterValue(27));
  // Looked up again instead of read through sound, since the show above may have moved the vector.
  // The number field gives the position 9, not the stored 15.
  EXPECT_EQ(log.Shown(kOsc1Window, 3000)->value, 9);
  EXPECT_EQ(log.Shown(kOsc1Window, 3000)->numberText, "9");
}

TEST_F(CodecTest, BlankRowsShowNothingAndRowsOutsideTheTableFail) {
  // A blank row counts as done although nothing is shown; a row number outside the table is a
  // failure.
  EXPECT_TRUE(ShowParameterValue(kEffect1FirstSlotRow));
  EXPECT_FALSE(ShowParameterValue(-1));
  EXPECT_FALSE(ShowParameterValue(kProgramTableRows));
  EXPECT_TRUE(log.shown.empty());
  int window, id;
  EXPECT_FALSE(FindParameterControl(kProgramTableRows, &window, &id));
  EXPECT_EQ(SetParameterValue(-1, 0, true), kCodecNoRow);
  EXPECT_EQ(SendParameterValue(kProgramTableRows, 0), kCodecNoRow);
}

// Rows whose type names no kind the codec knows: a box with an empty caption, no owner, and the
// value 0 (read) or a 0 written at the row's offset (store).
TEST_F(CodecTest, UnknownTypesReportATableFault) {
  for (std::uint16_t type : {std::uint16_t(0x0000), std::uint16_t(0x2000), std::uint16_t(0x200C)}) {
    SCOPED_TRACE(type);
    MessageBoxScript boxes;
    ProgramTable[7] = {"scratch", type, 20, 12};
    // Not 0, so the 0 written by the store below can be told from a byte left alone.
    block[20] = 0x77;
    EXPECT_EQ(GetParameterValue(7), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "BUG: Error in parameter table: unknown type!");
    EXPECT_EQ(boxes.calls[0].title, "");
    EXPECT_EQ(boxes.calls[0].style, unsigned(MB_OK));
    EXPECT_EQ(boxes.calls[0].owner, 0);
    // The result is 0, as for an ordinary store, yet the byte becomes 0 instead of 5 and nothing
    // goes out in spite of the send flag.
    EXPECT_EQ(SetParameterValue(7, 5, true), 0);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, "Illegal Type in GetNewParameterValue!");
    EXPECT_EQ(boxes.calls[1].title, "");
    EXPECT_EQ(block[20], 0);
    EXPECT_TRUE(log.sent.empty());
  }
}

TEST_F(CodecTest, ARowReachingPastTheBlockIsATableFault) {
  MessageBoxScript boxes;
  // A delay time takes two bytes. At the last byte of the block the second would lie outside, so
  // reading and storing each show a box and return 0.
  ProgramTable[7] = {"scratch", PT_DELAYTIME, kParamBytes - 1, 12};
  EXPECT_EQ(GetParameterValue(7), 0);
  EXPECT_EQ(SetParameterValue(7, 300, false), 0);
  EXPECT_EQ(boxes.calls.size(), 2u);
}

TEST_F(CodecTest, NewStoredValueTellsWidthAndOffset) {
  bool wide = false;
  int offset = -1;
  // Works out what would be stored without storing it: the value, whether it takes two bytes, and
  // where it goes. Sound 337 needs two bytes at offset 2.
  EXPECT_EQ(GetNewParameterValue(27, 337, &wide, &offset), 337);
  EXPECT_TRUE(wide);
  EXPECT_EQ(offset, 2);
  // The result is the unsigned byte: 0 - 2 comes back as 0xFE, not as -2.
  EXPECT_EQ(GetNewParameterValue(28, 0, &wide, &offset), 0xFE);
  EXPECT_FALSE(wide);
  EXPECT_EQ(offset, 4);
  EXPECT_EQ(block[4], 0);  // nothing written
}

}  // namespace
