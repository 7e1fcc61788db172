// The exchange engine against a scripted far side of a pseudo-terminal.
#include "link/engine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "link/port.h"
#include "tests/link/pty_peer.h"
#include "tests/support/msgbox_script.h"

namespace {

constexpr std::uint8_t E = 0xFF;
// Request F0 42 30 36 10 F7, a three-byte field between head F0 42 30 36 40 and tail F7.
const SysexScript kThree[] = {0xF0, 0x42, 0x30, 0x36, 0x10, 0xF7, E, 0xF0, 0x42, 0x30, 0x36, 0x40, E, 3, 0, 0, 0xF7, E};
const SysexScript kSendOnly[] = {0xF0, 0x42, 0x30, 0x36, 0x4E, 0x02, 0x00, 0xF7, E, E, 0, 0, 0, E};
const SysexScript kAwaitOnly[] = {E, 0xF0, 0x42, 0x30, 0x36, E, 1, 0, 0, 0xF7, E};
const SysexScript kDump[] = {0xF0, 0x42, 0x30, 0x36, 0x10, 0xF7, E, 0xF0, 0x42, 0x30, 0x36, 0x40, E, 188, 0, 1, 0xF7, E};

const Bytes kGood = {0xF0, 0x42, 0x30, 0x36, 0x40, 0x01, 0x02, 0x03, 0xF7};
const Bytes kBadTail = {0xF0, 0x42, 0x30, 0x36, 0x40, 0x01, 0x02, 0x03, 0xF6};
const Bytes kDoubleStart = {0xF0, 0xF0, 0x42, 0x30, 0x36, 0x40, 0x01, 0x02, 0x03, 0xF7};
const Bytes kSilent = {};

constexpr const char* kNoData =
    "Don't receive any data from synthesizer.\nIs synth turned on and properly connected to the right "
    "COM-port?\nIs global channel set to 1?";
constexpr const char* kOverrunBox =
    "A hardware overrun error has occurred multiple times. Probably your computer is a bit too slow...";
constexpr const char* kDataError = "Error in received data!";

// Time-outs five times shorter than the real ones, so failing cases stay quick.
class Engine : public ::testing::Test {
 protected:
  void SetUp() override { SetTickRate(kTicksPerSecond * 5); }
  void TearDown() override {
    CloseSynthPort();
    SetTickRate(kTicksPerSecond);
  }
  // Starts the peer answering request i with replies[i] (the last one for all later requests).
  void Answer(std::vector<Bytes> replies) {
    peer.Start([replies](int i, const Bytes&) { return replies[std::min<size_t>(i, replies.size() - 1)]; });
    ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  }
  PtyPeer peer;
};

TEST_F(Engine, SendOnlyReturnsZeroWithoutReading) {
  Answer({{0x90, 0x3C}});
  unsigned char buffer[4];
  EXPECT_EQ(RunScriptOnce(kSendOnly, buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer[0], 0xFF);
  // The answer to the request is left for whoever reads next.
  ASSERT_TRUE(WaitUntil([] { return SynthWaitInput(0) == 1; }));
  EXPECT_EQ(SynthReadByte(), 0x90);
  EXPECT_EQ(peer.Received(), (Bytes{0xF0, 0x42, 0x30, 0x36, 0x4E, 0x02, 0x00, 0xF7}));
}

TEST_F(Engine, SingleAttemptResults) {
  struct Case {
    const char* name;
    Bytes reply;
    int result;
  } cases[] = {
      {"matched", kGood, 3},
      {"stray byte before the head", {0x55, 0xF0, 0x42, 0x30, 0x36, 0x40, 0x01, 0x02, 0x03, 0xF7}, 3},
      {"active sensing everywhere", {0xFE, 0xF0, 0xFE, 0x42, 0x30, 0x36, 0x40, 0xFE, 0x01, 0x02, 0x03, 0xFE, 0xF7}, 3},
      {"no reply", kSilent, kNoReply},
      {"head start repeated", kDoubleStart, kHeadMismatch},
      {"only stray bytes", {0x01, 0x02}, kHeadMismatch},
      {"wrong tail", kBadTail, kTailMismatch},
      {"status byte in the field", {0xF0, 0x42, 0x30, 0x36, 0x40, 0x01, 0xF8, 0x03, 0xF7}, kBadData},
  };
  for (const Case& c : cases) {
    PtyPeer one;
    one.Start([&](int, const Bytes&) { return c.reply; });
    ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
    unsigned char buffer[4];
    EXPECT_EQ(RunScriptOnce(kThree, buffer, sizeof buffer), c.result) << c.name;
    if (c.result == 3) {
      EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{1, 2, 3, 0xFF})) << c.name;
    }
    CloseSynthPort();
  }
}

// A reply cut off after k bytes ends in the code of the part it was cut in.
class CutReply : public Engine, public ::testing::WithParamInterface<int> {};

TEST_P(CutReply, EndsInThePartsCode) {
  int k = GetParam();
  Answer({Bytes(kGood.begin(), kGood.begin() + k)});
  unsigned char buffer[4];
  int expected = k < 5 ? kNoReply : k < 8 ? kDataTimeout : kTailTimeout;
  EXPECT_EQ(RunScriptOnce(kThree, buffer, sizeof buffer), expected);
}
INSTANTIATE_TEST_SUITE_P(EveryPosition, CutReply, ::testing::Range(0, 9));

// Every byte value in the data field: below 0x80 it is data, anything else breaks the reply.
TEST_F(Engine, EveryByteValueInsideTheField) {
  std::atomic<int> value{0};
  peer.Start([&](int, const Bytes&) {
    std::uint8_t v = static_cast<std::uint8_t>(value.load());
    return Bytes{0xF0, 0x42, 0x30, 0x36, 0x40, 0x01, v, 0x03, 0xF7};
  });
  ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  for (int v = 0; v < 256; ++v) {
    value = v;
    unsigned char buffer[4];
    int r = RunScriptOnce(kThree, buffer, sizeof buffer);
    if (v < 0x80) {
      EXPECT_EQ(r, 3) << v;
      EXPECT_EQ(buffer[1], v);
    } else {
      EXPECT_EQ(r, kBadData) << v;  // 0xFE is dropped, so the tail's F7 lands in the field
    }
  }
}

TEST_F(Engine, RunScriptRepetitionsAndBoxes) {
  struct Case {
    const char* name;
    std::vector<Bytes> replies;
    std::vector<int> answers;
    int result;
    int requests;
    std::vector<std::string> boxes;
  } cases[] = {
      {"first attempt matches", {kGood}, {}, 3, 1, {}},
      {"no data: box at once, no repetition", {kSilent}, {IDCANCEL}, -1, 1, {kNoData}},
      {"no data, then retry matches", {kSilent, kGood}, {IDRETRY}, 3, 2, {kNoData}},
      {"three silent data repetitions, then the box", {kBadTail}, {IDCANCEL}, -1, 4, {kDataError}},
      {"third data repetition matches", {kBadTail, kBadTail, kBadTail, kGood}, {}, 3, 4, {}},
      {"six silent head repetitions, then the box", {kDoubleStart}, {IDCANCEL}, -1, 7, {kOverrunBox}},
      {"counters are independent",
       {kBadTail, kBadTail, kBadTail, kDoubleStart, kDoubleStart, kDoubleStart, kDoubleStart, kDoubleStart,
        kDoubleStart, kBadTail},
       {IDCANCEL},
       -1,
       10,
       {kDataError}},
      {"retry resets the counters",
       {kBadTail, kBadTail, kBadTail, kBadTail, kBadTail, kBadTail, kBadTail, kGood},
       {IDRETRY},
       3,
       8,
       {kDataError}},
  };
  for (const Case& c : cases) {
    PtyPeer one;
    one.Start([&](int i, const Bytes&) { return c.replies[std::min<size_t>(i, c.replies.size() - 1)]; });
    ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
    MessageBoxScript boxes;
    for (int a : c.answers) boxes.Answer(a);
    unsigned char buffer[4];
    EXPECT_EQ(RunScript(kThree, buffer, sizeof buffer), c.result) << c.name;
    EXPECT_EQ(one.Requests(), c.requests) << c.name;
    ASSERT_EQ(boxes.calls.size(), c.boxes.size()) << c.name;
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(boxes.calls[i].text, c.boxes[i]) << c.name;
      EXPECT_EQ(boxes.calls[i].title, "Quavelle - MIDI interface");
      EXPECT_EQ(boxes.calls[i].style, unsigned{MB_RETRYCANCEL | MB_ICONEXCLAMATION});
    }
    CloseSynthPort();
  }
}

// The real 18-tick time-out: a silent line ends the attempt in -1.
TEST(EngineRealClock, SilentLineTimesOut) {
  PtyPeer peer;
  peer.Start();
  ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  unsigned char buffer[4];
  EXPECT_EQ(RunScriptOnce(kThree, buffer, sizeof buffer), kNoReply);
  EXPECT_EQ(buffer[0], 0xFF);
  CloseSynthPort();
}

// A head kept waiting by bytes that never match used to wait for ever.
TEST_F(Engine, EndlessStrayBytesEndTheHead) {
  peer.Stream(0xF8, 10);
  Answer({kSilent});
  unsigned char buffer[4];
  EXPECT_EQ(RunScriptOnce(kThree, buffer, sizeof buffer), kHeadMismatch);
  DrainInput();  // returns although the line never falls quiet
}

// An acknowledgement that arrived before its script ran used to be flushed away.
TEST_F(Engine, ScriptWithoutRequestKeepsEarlyReply) {
  Answer({kSilent});
  peer.Send({0xF0, 0x42, 0x30, 0x36, 0x23, 0xF7});
  ASSERT_TRUE(WaitUntil([] { return SynthWaitInput(0) == 1; }));
  unsigned char buffer[2];
  EXPECT_EQ(RunScriptOnce(kAwaitOnly, buffer, sizeof buffer), 1);
  EXPECT_EQ(buffer[0], 0x23);
}

// A run started from inside another run's box used to rewrite the script in use.
TEST_F(Engine, ExchangeRefusedWhileAnotherRuns) {
  Answer({kSilent});
  int inner = 0;
  bool busyInBox = false;
  SetMessageBoxHandler([&](Window, const std::string&, const std::string&, unsigned) {
    busyInBox = ExchangeBusy();
    unsigned char b[4];
    inner = RunScript(kThree, b, sizeof b);
    return IDCANCEL;
  });
  unsigned char buffer[4];
  EXPECT_EQ(RunScript(kThree, buffer, sizeof buffer), -1);
  SetMessageBoxHandler(nullptr);
  EXPECT_TRUE(busyInBox);
  EXPECT_EQ(inner, kExchangeBusy);
  EXPECT_EQ(peer.Requests(), 1);
  EXPECT_FALSE(ExchangeBusy());
}

// A buffer smaller than the reply's field used to be overrun.
TEST_F(Engine, RefusesFieldThatWouldNotFit) {
  Answer({kGood});
  MessageBoxScript boxes;
  unsigned char buffer[3];
  EXPECT_EQ(RunScript(kThree, buffer, sizeof buffer), kBufferTooSmall);
  EXPECT_EQ(RunScriptOnce(kThree, nullptr, 0), kBufferTooSmall);
  EXPECT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].title, "");
  EXPECT_EQ(peer.Requests(), 0);
}

// A line that goes away mid-exchange used to block or be ignored; it now ends in the no-data box.
TEST_F(Engine, VanishedLineEndsInNoDataBox) {
  Answer({kSilent});
  peer.Hangup();
  MessageBoxScript boxes;
  boxes.Answer(IDRETRY);
  boxes.Answer(IDCANCEL);
  boxes.Answer(IDCANCEL);
  unsigned char buffer[4];
  EXPECT_EQ(RunScript(kThree, buffer, sizeof buffer), -1);
  EXPECT_EQ(RunScript(kSendOnly, buffer, sizeof buffer), -1);  // a send-only run notices too
  ASSERT_EQ(boxes.calls.size(), 3u);
  for (const auto& box : boxes.calls) EXPECT_EQ(box.text, kNoData);
}

TEST(Unpack, ProgramFieldAndHighBits) {
  unsigned char field[189];
  for (int i = 0; i < 188; ++i) field[i] = static_cast<unsigned char>(i % 8 == 0 ? 0x55 : i & 0x7F);
  field[0] = 0x01;
  field[1] = 0x12;
  field[188] = 0xFF;
  EXPECT_EQ(UnpackSevenBit(field, sizeof field), 164);
  EXPECT_EQ(field[0], 0x92);
  EXPECT_EQ(field[1], 2);  // bit 1 of 0x01 is clear
}

TEST(Unpack, ShortGroupsStopAtTheEnd) {
  struct Case {
    Bytes in;
    int count;
    Bytes out;
  } cases[] = {
      {{0xFF}, 0, {}},
      {{0x7F, 0xFF}, 0, {}},
      {{0x05, 0x01, 0x02, 0x03, 0xFF}, 3, {0x81, 0x02, 0x83}},
  };
  for (auto& c : cases) {
    Bytes b = c.in;
    int n = UnpackSevenBit(b.data(), static_cast<int>(b.size()));
    EXPECT_EQ(n, c.count);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + n), c.out);
  }
}

TEST_F(Engine, PackedFieldArrivesUnpacked) {
  Bytes reply = {0xF0, 0x42, 0x30, 0x36, 0x40};
  for (int i = 0; i < 188; ++i) reply.push_back(static_cast<std::uint8_t>(i % 8 == 0 ? 0x7F : 0x11));
  reply.push_back(0xF7);
  Answer({reply});
  unsigned char buffer[189];
  EXPECT_EQ(RunScriptOnce(kDump, buffer, sizeof buffer), 164);
  EXPECT_EQ(buffer[0], 0x91);
  EXPECT_EQ(buffer[163], 0x91);
}

TEST(TickClock, CountsInPcTimerTicks) {
  std::uint32_t start = TickClock();
  while (TickClock() == start)
    std::this_thread::sleep_for(std::chrono::milliseconds(MillisecondsUntilTick(start + 1)));
  EXPECT_GE(TickClock() - start, 1u);
  EXPECT_LE(MillisecondsUntilTick(start + 1 + kTimeoutTicks), 989 + 1);
  EXPECT_EQ(MillisecondsUntilTick(start), 0);
}

}  // namespace
