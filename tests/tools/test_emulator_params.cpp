// Parameter changes stored into the emulator's edit buffer, byte for byte, and over the line.
#include <climits>
#include <cstring>

#include "tests/tools/emulator_fixture.h"
#include "tools/emulator/module.h"

namespace {

// A parameter change, the program bytes from `at` before it and after it. Offsets are
// ProgramData bytes: parameter byte k is byte k + 10.
struct StoreCase {
  const char* what;
  int paramNo;
  int value;
  int at;
  Bytes before;
  Bytes after;
  int applied;
};

const StoreCase kStoreCases[] = {
    {"Send D keeps Send C", 30, 7, 82, {0x35}, {0x37}, 1},
    {"Send C keeps Send D", 29, 9, 82, {0x37}, {0x97}, 1},
    {"oscillator 2 Send C", 96, 5, 129, {0x0A}, {0x5A}, 1},
    {"three-way -1 sets on and negative bit", 53, -1, 78, {0x00}, {0x11}, 1},
    {"three-way +1 clears the negative bit", 53, 1, 78, {0xFF}, {0xEF}, 1},
    {"three-way 0 clears both", 53, 0, 78, {0xFF}, {0xEE}, 1},
    {"last three-way of the byte", 56, -1, 78, {0x0F}, {0x8F}, 1},
    {"oscillator 2 VDA velocity three-way", 133, 1, 128, {0xF0}, {0xE1}, 1},
    {"16-bit sound number, low byte first", 24, 337, 12, {0x00, 0x00}, {0x51, 0x01}, 1},
    {"oscillator 2 sound number", 91, 300, 15, {0xFF, 0xFF}, {0x2C, 0x01}, 1},
    {"drum kit position while in Drums", 24, 5, 10, {0x02, 0x00, 0x12, 0x00}, {0x02, 0x00, 0x12, 0x00}, 0},
    {"negative number", 3, -99, 21, {0x00}, {0x9D}, 1},
    {"octave 32' is stored -2", 26, -2, 14, {0x00}, {0xFE}, 1},
    {"pan Off is stored -1", 28, -1, 86, {0x0F}, {0xFF}, 1},
    {"dynamic modulation amount", 167, -15, 153, {0x00}, {0xF1}, 1},
    {"key", 49, 127, 51, {0x3C}, {0x7F}, 1},
    {"MG waveform keeps the high nibble", 11, 5, 29, {0xE0}, {0xE5}, 1},
    {"VDA key-track mode, high nibble", 71, 3, 85, {0x21}, {0x31}, 1},
    {"placement keeps the effect switches", 165, 3, 143, {0x0F}, {0x3F}, 1},
    {"effect 1 on", 157, 1, 143, {0xF0}, {0xF3}, 1},
    {"effect 1 off", 157, 0, 143, {0xFF}, {0xFC}, 1},
    {"effect 2 on", 158, 1, 143, {0x00}, {0x0C}, 1},
    {"effect 2 off", 158, 0, 143, {0xFF}, {0xF3}, 1},
    {"effect type", 155, 47, 135, {0x00}, {0x2F}, 1},
    {"Double mode", 0, 1, 10, {0x00}, {0x01}, 1},
    {"Single mode", 0, 0, 10, {0x02}, {0x00}, 1},
    {"no mode selects 3", 0, 3, 10, {0x01}, {0x01}, 0},
    {"oscillator 1 on with oscillator 2 on", 15, 3, 29, {0x40}, {0x60}, 1},
    {"only oscillator 2", 15, 2, 29, {0x7F}, {0x5F}, 1},
    {"neither oscillator, key sync kept", 15, 0, 29, {0xFF}, {0x9F}, 1},
    {"oscillator switches beyond both", 15, 4, 29, {0x25}, {0x25}, 0},
    {"Hold on", 2, 1, 11, {0x00}, {0x02}, 1},
    {"Monophonic off", 1, 0, 11, {0xFF}, {0xFE}, 1},
    {"number of no fixed parameter", 159, 5, 144, {0x12}, {0x12}, 0},
    {"number beyond the table", 200, 5, 10, {0x00}, {0x00}, 0},
};

// Parameter bytes that differ from each other, so a stray write shows.
void Program(unsigned char out[kProgramSize]) {
  for (int i = 0; i < kProgramSize; ++i) out[i] = static_cast<unsigned char>(i * 7 + 3);
  out[10] = 0;  // Single mode
}

TEST(EmulatorParameterStore, StoresIntoTheRowBitsAndNothingElse) {
  for (const StoreCase& c : kStoreCases) {
    unsigned char program[kProgramSize];
    Program(program);
    std::memcpy(program + c.at, c.before.data(), c.before.size());
    unsigned char expected[kProgramSize];
    std::memcpy(expected, program, kProgramSize);
    std::memcpy(expected + c.at, c.after.data(), c.after.size());
    EXPECT_EQ(ApplyParameterChange(program, c.paramNo, c.value), c.applied) << c.what;
    EXPECT_EQ(Bytes(program, program + kProgramSize), Bytes(expected, expected + kProgramSize)) << c.what;
  }
}

// Parameter change message for a number and a 14-bit two's-complement value.
Bytes ParameterChange(int number, int value) {
  int v = value & 0x3FFF;
  return {0xF0, 0x42, 0x30, 0x36, 0x41, static_cast<unsigned char>(number & 0x7F),
          static_cast<unsigned char>(number >> 7), static_cast<unsigned char>(v & 0x7F),
          static_cast<unsigned char>(v >> 7), 0xF7};
}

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

TEST_F(EmulatorTest, UnmappedParameterIsRecordedButLeavesTheEditBuffer) {
  Bytes image = TestImage();
  SetEmulatorEditBuffer(image.data());
  SendAndSettle(ParameterChange(170, 12));
  unsigned char got[kProgramSize];
  EmulatorEditBuffer(got);
  EXPECT_EQ(Bytes(got, got + kProgramSize), image);
  EXPECT_EQ(EmulatorParameter(170), 12);
}

}  // namespace
