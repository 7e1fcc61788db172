// Each fault mode of the emulator shows on the line.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "tests/tools/emulator_fixture.h"

namespace {

Bytes Interleaved(const Bytes& reply, unsigned char between) {
  Bytes out;
  for (size_t i = 0; i < reply.size(); ++i) {
    if (i) out.push_back(between);
    out.push_back(reply[i]);
  }
  return out;
}

Bytes WithTail(Bytes reply, unsigned char tail) {
  reply.back() = tail;
  return reply;
}

EmulatorFaults Stray() { EmulatorFaults f; f.strayByte = true; return f; }
EmulatorFaults Sensing() { EmulatorFaults f; f.activeSensing = true; return f; }
EmulatorFaults BadTail() { EmulatorFaults f; f.badTail = true; return f; }
EmulatorFaults StrayAndSensing() { EmulatorFaults f; f.strayByte = f.activeSensing = true; return f; }

// A fault mode and the identity reply it turns out.
struct ReplyFaultCase {
  const char* name;
  EmulatorFaults faults;
  Bytes reply;
};

TEST_F(EmulatorTest, FaultModesReshapeTheReply) {
  const ReplyFaultCase cases[] = {
      {"none", EmulatorFaults{}, kIdentityReply},
      {"stray byte", Stray(), Cat({0x55}, kIdentityReply)},
      {"active sensing", Sensing(), Interleaved(kIdentityReply, 0xFE)},
      {"bad tail", BadTail(), WithTail(kIdentityReply, 0x77)},
      {"stray byte and active sensing", StrayAndSensing(), Interleaved(Cat({0x55}, kIdentityReply), 0xFE)},
  };
  for (const ReplyFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetSynthEmulatorFaults(c.faults);
    EXPECT_EQ(Exchange(kIdentityRequest, c.reply.size()), c.reply);
  }
}

TEST_F(EmulatorTest, BadTailAlsoSpoilsDumpAndAcknowledgements) {
  SetSynthEmulatorFaults(BadTail());
  Bytes dump = Exchange(kDumpRequest, 194);
  ASSERT_EQ(dump.size(), 194u);
  EXPECT_NE(dump.back(), 0xF7);
  EXPECT_EQ(Exchange(DumpMessage(TestImage()), 6), Cat(kKorgHead, {0x23, 0x77}));
}

// The first reply read after a silent request must be the answer to the next request.
TEST_F(EmulatorTest, SilentModeAnswersNothing) {
  EmulatorFaults silent;
  silent.silent = true;
  SetSynthEmulatorFaults(silent);
  SendAndSettle(kIdentityRequest);
  SendAndSettle(DumpMessage(TestImage()));
  SendAndSettle({0xF0, 0x42, 0x30, 0x36, 0x11, 0x00, 0x03, 0xF7});
  SetSynthEmulatorFaults(EmulatorFaults{});
  Bytes reply = Exchange(kDumpRequest, 194);
  ASSERT_EQ(reply.size(), 194u);
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 5), Cat(kKorgHead, {0x40}));
}

// A name dump's fetches against a module told to fall silent after two: two whole dumps, then
// nothing at all, also for requests that are not fetches; setting the faults again starts anew.
TEST_F(EmulatorTest, FallsSilentAfterItsAllowanceOfFetches) {
  EmulatorFaults f;
  f.silentAfterFetches = 2;
  SetSynthEmulatorFaults(f);
  EXPECT_EQ(Exchange(kDumpRequest, 194).size(), 194u);
  EXPECT_EQ(Exchange(kDumpRequest, 194).size(), 194u);
  EXPECT_EQ(EmulatorFetches(), 2);
  SendAndSettle(kDumpRequest);
  SendAndSettle(kIdentityRequest);
  EXPECT_TRUE(Read(1, 200).empty());
  EXPECT_EQ(EmulatorFetches(), 2);
  SetSynthEmulatorFaults(f);
  EXPECT_EQ(Exchange(kIdentityRequest, kIdentityReply.size()), kIdentityReply);
  f.silentAfterFetches = 0;
  SetSynthEmulatorFaults(f);
  SendAndSettle(kDumpRequest);
  EXPECT_TRUE(Read(1, 200).empty());
}

Bytes EditBufferNow() {
  Bytes b(164);
  EmulatorEditBuffer(b.data());
  return b;
}

Bytes SlotA7() {
  Bytes b(164);
  EmulatorBankProgram(0, 7, b.data());
  return b;
}

// A program write (into A7) or a program dump, the code the module is told to answer it with,
// and whether the module then takes the data (slot A7 or the edit buffer holds it).
struct AckCase {
  const char* name;
  bool write;
  int code;
  bool taken;
};

TEST_F(EmulatorTest, AcknowledgementCodesAndWhetherTheDataIsTaken) {
  const AckCase cases[] = {
      {"write ok", true, 0x21, true},           {"write protected", true, 0x22, false},
      {"write unexpected code", true, 0x30, true}, {"load ok", false, 0x23, true},
      {"load error", false, 0x24, false},       {"load unexpected code", false, 0x31, true},
  };
  for (const AckCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image = TestImage();
    image[20] = static_cast<unsigned char>(c.code);
    EmulatorFaults f;
    (c.write ? f.writeReply : f.loadReply) = c.code;
    SetSynthEmulatorFaults(f);
    Bytes before = c.write ? SlotA7() : EditBufferNow();
    if (c.write) SetEmulatorEditBuffer(image.data());
    Bytes message = c.write ? Bytes{0xF0, 0x42, 0x30, 0x36, 0x11, 0x00, 0x07, 0xF7} : DumpMessage(image);
    EXPECT_EQ(Exchange(message, 6), Cat(kKorgHead, {static_cast<unsigned char>(c.code), 0xF7}));
    EXPECT_EQ(c.write ? SlotA7() : EditBufferNow(), c.taken ? image : before);
  }
}

// Write protection and a changed byte, each for slots of their own; the other slots write as ever.
TEST_F(EmulatorTest, SlotsOfTheirOwnRefuseOrSpoilAWrite) {
  struct Case {
    const char* name;
    int slot;
    int code;
    bool stored;
    bool spoiled;
  } cases[] = {{"protected slot", 7, 0x22, false, false},
               {"flaky slot", 8, 0x21, true, true},
               {"any other slot", 9, 0x21, true, false}};
  EmulatorFaults f;
  f.protectedSlots.set(7);
  f.flakySlots.set(8);
  SetSynthEmulatorFaults(f);
  Bytes image = TestImage();
  SetEmulatorEditBuffer(image.data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes before(164);
    EmulatorBankProgram(0, c.slot, before.data());
    Bytes write = {0xF0, 0x42, 0x30, 0x36, 0x11, 0x00, static_cast<unsigned char>(c.slot), 0xF7};
    EXPECT_EQ(Exchange(write, 6), Cat(kKorgHead, {static_cast<unsigned char>(c.code), 0xF7}));
    Bytes after(164);
    EmulatorBankProgram(0, c.slot, after.data());
    Bytes expected = c.stored ? image : before;
    if (c.spoiled) expected.back() ^= 0x01;
    EXPECT_EQ(after, expected);
  }
}

// Garbled replies: every byte changed, none a status byte, so no reply head can ever match.
TEST_F(EmulatorTest, GarbleChangesEveryByteOfEveryReply) {
  EmulatorFaults f;
  f.garble = true;
  SetSynthEmulatorFaults(f);
  Bytes got = Exchange(kIdentityRequest, kIdentityReply.size());
  ASSERT_EQ(got.size(), kIdentityReply.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NE(got[i], kIdentityReply[i]) << i;
    EXPECT_LT(got[i], 0x80) << i;
    EXPECT_EQ(got[i], (kIdentityReply[i] * 5 + 3) & 0x7F) << i;
  }
}

// Without the load acknowledgement the next reply on the line is the next request's.
TEST_F(EmulatorTest, NoLoadAcknowledgementWhenTurnedOff) {
  EmulatorFaults f;
  f.ackLoad = false;
  SetSynthEmulatorFaults(f);
  SendAndSettle(DumpMessage(TestImage()));
  EXPECT_EQ(EditBufferNow(), TestImage());
  EXPECT_EQ(Exchange(kIdentityRequest, kIdentityReply.size()), kIdentityReply);
}

TEST_F(EmulatorTest, RealPaceDeliversTheSameBytes) {
  EmulatorFaults f;
  f.realPace = true;
  f.activeSensing = true;
  SetSynthEmulatorFaults(f);
  EXPECT_EQ(Exchange(kIdentityRequest, 2 * kIdentityReply.size() - 1), Interleaved(kIdentityReply, 0xFE));
  SetEmulatorEditBuffer(TestImage().data());
  f.activeSensing = false;
  SetSynthEmulatorFaults(f);
  Bytes reply = Exchange(kDumpRequest, 194);
  ASSERT_EQ(reply.size(), 194u);
  EXPECT_EQ(UnpackField(reply.data() + 5, 164), TestImage());
}

// A chattering line, silent module or not: the chatter byte keeps coming, never faster than its
// period, and a reply still arrives whole between or around it.
struct ChatterCase {
  const char* name;
  bool silent;
  int byte;
};

TEST_F(EmulatorTest, ChatterKeepsComingAtItsPeriod) {
  const ChatterCase cases[] = {{"clock from a silent module", true, 0xF8}, {"wrong device on the line", false, 0x3C}};
  constexpr int kPeriodMs = 40;
  constexpr size_t kCount = 6;
  for (const ChatterCase& c : cases) {
    SCOPED_TRACE(c.name);
    EmulatorFaults f;
    f.silent = c.silent;
    f.chatterMs = kPeriodMs;
    f.chatterByte = c.byte;
    SetSynthEmulatorFaults(f);
    Read(1);  // in step with the chatter
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read(kCount), Bytes(kCount, static_cast<unsigned char>(c.byte)));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(kPeriodMs * static_cast<int>(kCount - 1)));
    Send(kIdentityRequest);
    Bytes got = Read(c.silent ? 3 : kIdentityReply.size() + 2);
    got.erase(std::remove(got.begin(), got.end(), static_cast<unsigned char>(c.byte)), got.end());
    EXPECT_EQ(got, c.silent ? Bytes{} : kIdentityReply);
    SetSynthEmulatorFaults(EmulatorFaults{});
    Read(64, 100);  // what was still on its way
  }
}

TEST_F(EmulatorTest, QuietLineSendsNothingUnasked) {
  EXPECT_EQ(Read(1, 200), Bytes{});
}

// A dropped line hangs up on the program's side and takes the device path with it; restored, the
// same path leads to the same module with its memory.
TEST_F(EmulatorTest, DroppedLineHangsUpAndComesBackAtTheSamePath) {
  std::string device = SynthEmulatorDevice();
  SetEmulatorEditBuffer(TestImage().data());
  ASSERT_EQ(DropSynthEmulatorLine(), 0);
  pollfd p = {fd_, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, kGiveUpMs), 1);
  EXPECT_TRUE(p.revents & POLLHUP);
  EXPECT_LT(open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(DropSynthEmulatorLine(), -1);
  close(fd_);

  ASSERT_EQ(RestoreSynthEmulatorLine(), 0);
  EXPECT_EQ(RestoreSynthEmulatorLine(), -1);
  EXPECT_STREQ(SynthEmulatorDevice(), device.c_str());
  OpenPort();
  Bytes reply = Exchange(kDumpRequest, 194);
  ASSERT_EQ(reply.size(), 194u);
  EXPECT_EQ(UnpackField(reply.data() + 5, 164), TestImage());
}

}  // namespace
