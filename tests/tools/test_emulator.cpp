// The emulated module over its pty: unframing, replies, memory and the channel messages.
#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "tests/tools/emulator_fixture.h"

namespace {

// Drives a running emulator over its pseudo-terminal as a client program would, and checks both
// the replies and the state behind them. Exchange and SendAndSettle put requests on the line,
// while the Emulator accessors read the module's memory directly, so a wrong reply can be told
// from wrong storage. Program images are 164 bytes each; they travel packed into seven-bit bytes
// and are compared unpacked. The last test starts and stops the emulator itself instead of using
// the fixture.
Bytes EditBuffer() {
  Bytes b(164);
  EmulatorEditBuffer(b.data());
  return b;
}

Bytes BankProgram(int bank, int number) {
  Bytes b(164);
  EmulatorBankProgram(bank, number, b.data());
  return b;
}

// A line as it arrives, written in two pieces at `split`, and the MIDI bytes it carries.
struct UnframeCase {
  const char* name;
  Bytes line;
  // Zero means that the line is written in one piece.
  size_t split;
  Bytes midi;
};

// Two bytes are special: F5 makes the next byte literal, and an FF without F5 before it is fill to
// drop. So F5 FF FF 12 gives FF 12: the first FF is escaped, the second is fill.
const UnframeCase kUnframeCases[] = {
    {"plain bytes pass", {0xB0, 0x00, 0x38}, 0, {0xB0, 0x00, 0x38}},
    {"escaped F5", {0xF5, 0xF5}, 0, {0xF5}},
    {"escaped FF", {0xF5, 0xFF}, 0, {0xFF}},
    {"fill bytes anywhere", {0xFF, 0xB0, 0xFF, 0x00, 0xFF, 0xFF, 0x38, 0xFF}, 0, {0xB0, 0x00, 0x38}},
    {"escaped FF then fill", {0xF5, 0xFF, 0xFF, 0x12}, 0, {0xFF, 0x12}},
    {"escape split across reads", {0x10, 0xF5, 0xFF, 0x11}, 2, {0x10, 0xFF, 0x11}},
    {"fill split from escape", {0xF5, 0xF5, 0xFF, 0xF5, 0xF5}, 3, {0xF5, 0xF5}},
    {"escape keeps a plain byte", {0xF5, 0x41}, 0, {0x41}},
};

TEST_F(EmulatorTest, UndoesSerialFraming) {
  for (const UnframeCase& c : kUnframeCases) {
    SCOPED_TRACE(c.name);
    ClearEmulatorReceived();
    if (c.split) {
      WriteLine(Bytes(c.line.begin(), c.line.begin() + c.split));
      // The first piece must be read before the rest is written, or both could arrive in one read
      // and the escape state kept between reads would go untested.
      WaitForLine(c.split);
      WriteLine(Bytes(c.line.begin() + c.split, c.line.end()));
    } else {
      WriteLine(c.line);
    }
    WaitForLine(c.line.size());
    EXPECT_EQ(EmulatorRawReceived(), c.line);
    EXPECT_EQ(EmulatorReceived(), c.midi);
  }
}

TEST_F(EmulatorTest, FramerFillBytesInsideMessagesAreDropped) {
  Bytes midi = Cat(Cat({0xF0, 0x42, 0x30, 0x36, 0x4E, 0x03, 0x00, 0xF7}, {0xB0, 0x00, 0x38}), {0xB0, 0x20, 0x00});
  SendAndSettle(midi);
  EXPECT_EQ(EmulatorReceived(), midi);
  // The message holds no F5 or FF, so escaping adds nothing and the surplus raw bytes can only be
  // fill.
  EXPECT_GT(EmulatorRawReceived().size(), midi.size());
  EXPECT_EQ(EmulatorMode(), 3);
  EXPECT_EQ(EmulatorBank(), 1);
}

TEST_F(EmulatorTest, AnswersIdentityRequestForBothDeviceBytes) {
  for (unsigned char device : {0x00, 0x7F}) {
    SCOPED_TRACE(device);
    EXPECT_EQ(Exchange({0xF0, 0x7E, device, 0x06, 0x01, 0xF7}, kIdentityReply.size()), kIdentityReply);
  }
}

TEST_F(EmulatorTest, IgnoresRequestsForOtherChannelsAndInstruments) {
  SendAndSettle({0xF0, 0x42, 0x31, 0x36, 0x10, 0xF7});  // channel 2
  SendAndSettle({0xF0, 0x42, 0x30, 0x35, 0x10, 0xF7});  // another Korg model
  SendAndSettle({0xF0, 0x7E, 0x05, 0x06, 0x01, 0xF7});  // another device
  EXPECT_EQ(Exchange(kIdentityRequest, kIdentityReply.size()), kIdentityReply);
}

TEST_F(EmulatorTest, DumpReplyIsThePackedEditBuffer) {
  SetEmulatorEditBuffer(TestImage().data());
  Bytes reply = Exchange(kDumpRequest, 194);
  // 194 is five head bytes, 188 packed bytes and F7: the 164 image bytes make 23 groups of seven
  // sent as eight, and a last group of three sent as four. The assertion stops the test on a short
  // reply, which the indexing and unpacking below would overrun.
  ASSERT_EQ(reply.size(), 194u);
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 5), Cat(kKorgHead, {0x40}));
  EXPECT_EQ(reply.back(), 0xF7);
  for (size_t i = 5; i < 193; ++i) EXPECT_LT(reply[i], 0x80) << "byte " << i;
  EXPECT_EQ(UnpackField(reply.data() + 5, 164), TestImage());
}

// The first byte of a group travels as its low seven bits with the top bit in the group's first byte.
TEST_F(EmulatorTest, DumpReplyCarriesTopBitsInTheHighBitsByte) {
  Bytes image(164, 0x00);
  image[0] = 0x92;
  SetEmulatorEditBuffer(image.data());
  Bytes reply = Exchange(kDumpRequest, 194);
  ASSERT_EQ(reply.size(), 194u);
  // 0x92 is 0x80 plus 0x12: the top bit becomes bit 0 of the group's leading byte, and 0x12
  // follows it.
  EXPECT_EQ(reply[5], 0x01);
  EXPECT_EQ(reply[6], 0x12);
}

TEST_F(EmulatorTest, ReceivedDumpLandsInEditBufferAndIsAcknowledged) {
  EXPECT_EQ(Exchange(DumpMessage(TestImage()), 6), Cat(kKorgHead, {0x23, 0xF7}));
  EXPECT_EQ(EditBuffer(), TestImage());
  Bytes reply = Exchange(kDumpRequest, 194);
  ASSERT_EQ(reply.size(), 194u);
  EXPECT_EQ(UnpackField(reply.data() + 5, 164), TestImage());
}

TEST_F(EmulatorTest, ShortDumpIsRefusedWithLoadError) {
  Bytes before = EditBuffer();
  Bytes shortDump = DumpMessage(TestImage());
  // Drops one byte past the head while F7 stays at the end, so the message is still complete SysEx
  // and only its length is wrong.
  shortDump.erase(shortDump.begin() + 10);
  EXPECT_EQ(Exchange(shortDump, 6), Cat(kKorgHead, {0x24, 0xF7}));
  EXPECT_EQ(EditBuffer(), before);
}

TEST_F(EmulatorTest, WriteStoresEditBufferIntoSlotAndAcknowledges) {
  Bytes neighbour = BankProgram(0, 43);
  ASSERT_EQ(Exchange(DumpMessage(TestImage()), 6), Cat(kKorgHead, {0x23, 0xF7}));
  EXPECT_EQ(Exchange({0xF0, 0x42, 0x30, 0x36, 0x11, 0x00, 42, 0xF7}, 6), Cat(kKorgHead, {0x21, 0xF7}));
  EXPECT_EQ(BankProgram(0, 42), TestImage());
  EXPECT_EQ(BankProgram(0, 43), neighbour);
}

TEST_F(EmulatorTest, ProgramChangeLoadsTheSelectedBankProgram) {
  // Controllers 0 and 32 select the bank and the program change then loads from it: values 38 and
  // 00 hex mean bank 1, 00 and 00 mean bank 0.
  SendAndSettle({0xB0, 0x00, 0x38, 0xB0, 0x20, 0x00, 0xC0, 0x05});
  EXPECT_EQ(EmulatorBank(), 1);
  EXPECT_EQ(EmulatorProgramNumber(), 5);
  EXPECT_EQ(EditBuffer(), BankProgram(1, 5));
  Bytes reply = Exchange(kDumpRequest, 194);
  ASSERT_EQ(reply.size(), 194u);
  EXPECT_EQ(UnpackField(reply.data() + 5, 164), BankProgram(1, 5));

  SendAndSettle({0xB0, 0x00, 0x00, 0xB0, 0x20, 0x00, 0xC0, 99});
  EXPECT_EQ(EmulatorBank(), 0);
  EXPECT_EQ(EmulatorProgramNumber(), 99);
  EXPECT_EQ(EditBuffer(), BankProgram(0, 99));

  SendAndSettle({0xC1, 0x07});  // channel 2 is not the module's
  EXPECT_EQ(EmulatorProgramNumber(), 99);
}

TEST_F(EmulatorTest, ModeChangeIsRemembered) {
  EXPECT_EQ(EmulatorMode(), 0);
  for (unsigned char mode : {0x03, 0x02}) {
    SendAndSettle({0xF0, 0x42, 0x30, 0x36, 0x4E, mode, 0x00, 0xF7});
    EXPECT_EQ(EmulatorMode(), mode);
  }
}

// Parameter number and value as sent, and the value the module decodes.
struct ParameterCase {
  Bytes message;
  int number;
  int value;
};

// Number and value each come as two seven-bit halves, low half first. The number 02 01 is 2 + 128
// = 130; the value 7E 7F is 126 + 16256 = 16382, which as a signed 14-bit number is 16382 - 16384
// = -2.
const ParameterCase kParameterCases[] = {
    {{0xF0, 0x42, 0x30, 0x36, 0x41, 0x02, 0x01, 0x7E, 0x7F, 0xF7}, 130, -2},
    {{0xF0, 0x42, 0x30, 0x36, 0x41, 0x05, 0x00, 0x1D, 0x7F, 0xF7}, 5, -99},
    {{0xF0, 0x42, 0x30, 0x36, 0x41, 0x7F, 0x01, 0x63, 0x00, 0xF7}, 255, 99},
    {{0xF0, 0x42, 0x30, 0x36, 0x41, 0x00, 0x00, 0x7F, 0x01, 0xF7}, 0, 255},
};

TEST_F(EmulatorTest, ParameterChangeRecordsDecodedValue) {
  // INT_MIN marks a parameter not yet received; no 14-bit value can collide with it.
  EXPECT_EQ(EmulatorParameter(130), INT_MIN);
  for (const ParameterCase& c : kParameterCases) {
    SendAndSettle(c.message);
    EXPECT_EQ(EmulatorParameter(c.number), c.value) << "parameter " << c.number;
  }
  EXPECT_EQ(EmulatorParameter(7), INT_MIN);
}

TEST_F(EmulatorTest, FactoryBanksHoldDistinctNamedProgramsUsingEveryByteValue) {
  std::set<std::string> names;
  std::set<unsigned char> values;
  for (int bank = 0; bank < 2; ++bank)
    for (int n = 0; n < (bank ? 128 : 100); ++n) {
      Bytes p = BankProgram(bank, n);
      std::string name(p.begin(), p.begin() + 10);
      for (char ch : name) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << name;
      names.insert(name);
      values.insert(p.begin() + 10, p.end());
    }
  // Bank 0 has 100 programs and bank 1 has 128, so a repeated name would leave fewer than 228 in
  // the set.
  EXPECT_EQ(names.size(), 228u);
  EXPECT_EQ(values.size(), 256u);
  EXPECT_EQ(EditBuffer(), BankProgram(0, 0));
}

// Closing and reopening the port on the program's side must not cut the emulator off its line.
TEST_F(EmulatorTest, AnswersAfterThePortIsClosedAndReopened) {
  close(fd_);
  fd_ = -1;
  OpenPort();
  EXPECT_EQ(Exchange(kIdentityRequest, kIdentityReply.size()), kIdentityReply);
}

TEST(EmulatorLifeCycle, RestartsWithFreshMemory) {
  ASSERT_EQ(StartSynthEmulator(), 0);
  // Copied into a string because the path is still needed after the stop, when SynthEmulatorDevice
  // gives an empty one.
  std::string first = SynthEmulatorDevice();
  int fd = open(first.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  EXPECT_TRUE(fd >= 0 && isatty(fd)) << first;
  close(fd);
  EXPECT_EQ(StartSynthEmulator(), -1);
  Bytes image = TestImage();
  SetEmulatorEditBuffer(image.data());
  StopSynthEmulator();
  EXPECT_STREQ(SynthEmulatorDevice(), "");
  EXPECT_NE(access(first.c_str(), F_OK), 0) << "the device path goes with the emulator";
  ASSERT_EQ(StartSynthEmulator(), 0);
  Bytes now(164);
  EmulatorEditBuffer(now.data());
  EXPECT_NE(now, image);
  StopSynthEmulator();
}

}  // namespace
