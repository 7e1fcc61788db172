// The exchange engine against a scripted far side of a pseudo-terminal: results and boxes with
// the PC timer sped up, and every time-out, pause and budget counted in ticks on a test clock.
#include "link/engine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "link/port.h"
#include "tests/link/pty_peer.h"
#include "tests/link/test_clock.h"
#include "tests/support/msgbox_script.h"

namespace {

constexpr std::uint8_t E = kScriptEnd;
// Request F0 42 30 36 10 F7, a three-byte field between head F0 42 30 36 40 and tail F7.
const SysexScript kThree[] = {0xF0, 0x42, 0x30, 0x36, 0x10, 0xF7, E, 0xF0, 0x42, 0x30, 0x36, 0x40, E, 3, 0, 0, 0xF7, E};
const SysexScript kSendOnly[] = {0xF0, 0x42, 0x30, 0x36, 0x4E, 0x02, 0x00, 0xF7, E, E, 0, 0, 0, E};
const SysexScript kAwaitOnly[] = {E, 0xF0, 0x42, 0x30, 0x36, E, 1, 0, 0, 0xF7, E};
const SysexScript kDump[] = {0xF0, 0x42, 0x30, 0x36, 0x10, 0xF7, E, 0xF0, 0x42, 0x30, 0x36, 0x40, E, 188, 0, 1, 0xF7, E};
// Scripts without a request, so a timeline of arrivals is all that happens on the line.
const SysexScript kAwaitThree[] = {E, 0xF0, 0x42, 0x30, 0x36, 0x40, E, 3, 0, 0, 0xF7, E};
const SysexScript kAwaitTwoTail[] = {E, 0xF0, 0x42, 0x30, 0x36, 0x40, E, 1, 0, 0, 0x21, 0xF7, E};
const SysexScript kAwaitTen[] = {E, 0xF0, 0x42, 0x30, 0x36, 0x40, E, 10, 0, 0, 0xF7, E};

const Bytes kHead = {0xF0, 0x42, 0x30, 0x36, 0x40};
const Bytes kGood = {0xF0, 0x42, 0x30, 0x36, 0x40, 0x01, 0x02, 0x03, 0xF7};
const Bytes kBadTail = {0xF0, 0x42, 0x30, 0x36, 0x40, 0x01, 0x02, 0x03, 0xF6};
const Bytes kDoubleStart = {0xF0, 0xF0, 0x42, 0x30, 0x36, 0x40, 0x01, 0x02, 0x03, 0xF7};
const Bytes kSilent = {};

constexpr const char* kNoData =
    "Don't receive any data from synthesizer.\nIs synth turned on and properly connected to the right "
    "COM-port?\nIs global channel set to 1?";
constexpr const char* kOverrunBox =
    "A hardware overrun error has occurred multiple times. Probably your computer is a bit too slow...";
constexpr const char* kStrayBytes =
    "Bytes keep arriving that are not the synthesizer's reply.\nIs another device connected to this "
    "COM-port, or is MIDI clock being sent on the line?";
constexpr const char* kDataError = "Error in received data!";

std::string LostText(const std::string& device) {
  return "The connection to the synthesizer is lost: its port " + device +
         " has gone away.\nConnect the interface again and choose Retry to open the port.";
}

// Time-outs five times shorter than the real ones, so failing cases stay quick.
class Engine : public ::testing::Test {
 protected:
  void SetUp() override { SetTickRate(kTicksPerSecond * 5); }
  void TearDown() override {
    CloseSynthPort();
    SetTickRate(kTicksPerSecond);
    SetSynthPortErrorsForTest(0);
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
    int portErrors;  // what the port reports while waiting
    std::vector<int> answers;
    int result;
    int requests;
    std::vector<std::string> boxes;
  } cases[] = {
      {"first attempt matches", {kGood}, 0, {}, 3, 1, {}},
      {"no data: box at once, no repetition", {kSilent}, 0, {IDCANCEL}, kCancelled, 1, {kNoData}},
      {"no data, then retry matches", {kSilent, kGood}, 0, {IDRETRY}, 3, 2, {kNoData}},
      {"three silent data repetitions, then the box", {kBadTail}, 0, {IDCANCEL}, kCancelled, 4, {kDataError}},
      {"third data repetition matches", {kBadTail, kBadTail, kBadTail, kGood}, 0, {}, 3, 4, {}},
      {"six silent overrun repetitions, then the box", {kSilent}, 2, {IDCANCEL}, kCancelled, 7, {kOverrunBox}},
      {"an overrun with other errors is no overrun", {kSilent}, 3, {IDCANCEL}, kCancelled, 1, {kNoData}},
      {"retry resets the counters",
       {kBadTail, kBadTail, kBadTail, kBadTail, kBadTail, kBadTail, kBadTail, kGood},
       0,
       {IDRETRY},
       3,
       8,
       {kDataError}},
  };
  for (const Case& c : cases) {
    PtyPeer one;
    one.Start([&](int i, const Bytes&) { return c.replies[std::min<size_t>(i, c.replies.size() - 1)]; });
    ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
    SetSynthPortErrorsForTest(c.portErrors);
    MessageBoxScript boxes;
    for (int a : c.answers) boxes.Answer(a);
    unsigned char buffer[4];
    EXPECT_EQ(RunScript(kThree, buffer, sizeof buffer), c.result) << c.name;
    SetSynthPortErrorsForTest(0);
    EXPECT_TRUE(WaitUntil([&] { return one.Requests() >= c.requests; })) << c.name;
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

// The PC timer against the monotonic clock: 18.2065 ticks per second, whatever the load.
TEST(TickClock, RunsAtThePcTimersRate) {
  using Clock = std::chrono::steady_clock;
  std::uint32_t t0 = TickClock();
  auto s0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  std::uint32_t t1 = TickClock();
  double seconds = std::chrono::duration<double>(Clock::now() - s0).count();
  EXPECT_NEAR(static_cast<double>(t1 - t0), seconds * 18.2065, 1.0);
  EXPECT_NEAR(MillisecondsUntilTick(TickClock() + kTimeoutTicks), 989, 55);
  EXPECT_EQ(MillisecondsUntilTick(t0), 0);
}

// --- On the test clock: exact ticks, no wall time

class Timed : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.Start();
    ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  }
  void TearDown() override {
    CloseSynthPort();
    SetSynthPortErrorsForTest(0);
  }
  PtyPeer peer;
};

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One attempt against a timeline: its result and the tick it ended at.
TEST_F(Timed, EveryTimeoutInTicks) {
  struct Arrival {
    std::uint32_t at;
    Bytes bytes;
  };
  struct Case {
    const char* name;
    const SysexScript* script;
    std::vector<Arrival> line;
    std::uint32_t every;  // > 0: a stray 0x55 every that many ticks as well
    int result;
    std::uint32_t ends;
  };
  std::vector<Arrival> slowField = {{1, kHead}};
  for (std::uint32_t i = 1; i <= 10; ++i) slowField.push_back({1 + 17 * i, {0x00}});
  const Case cases[] = {
      {"silent line: no reply after 18", kAwaitThree, {}, 0, kNoReply, 18},
      {"a reply that starts at 18 is in time", kAwaitThree, {{18, kGood}}, 0, 3, 18},
      {"one that starts at 19 is not", kAwaitThree, {{19, kGood}}, 0, kNoReply, 18},
      {"a stray byte restarts the head's time-out", kAwaitThree, {{10, {0x55}}, {28, kGood}}, 0, 3, 28},
      {"for 18 ticks from that byte", kAwaitThree, {{10, {0x55}}, {29, kGood}}, 0, kHeadMismatch, 28},
      {"stray bytes without end: the head's limit", kAwaitThree, {}, 5, kHeadMismatch, 36},
      {"each data byte has 18 ticks of its own", kAwaitThree,
       {{1, kHead}, {19, {1}}, {37, {2}}, {55, {3, 0xF7}}}, 0, 3, 55},
      {"a data byte 19 ticks after the one before", kAwaitThree, {{1, kHead}, {19, {1}}, {38, {2}}}, 0,
       kDataTimeout, 37},
      {"the tail has 18 ticks as a whole", kAwaitTwoTail, {{1, Cat(kHead, {1})}, {10, {0x21}}, {19, {0xF7}}}, 0, 1,
       19},
      {"a tail byte 19 ticks after the field", kAwaitTwoTail, {{1, Cat(kHead, {1})}, {10, {0x21}}, {20, {0xF7}}}, 0,
       kTailTimeout, 19},
      {"the budget ends a field that never stops trickling", kAwaitTen, slowField, 0, kDataTimeout, 108},
  };
  for (const Case& c : cases) {
    TestClock clock(peer);
    for (const Arrival& a : c.line) clock.At(a.at, a.bytes);
    if (c.every) clock.Every(c.every, 0x55);
    unsigned char buffer[16];
    EXPECT_EQ(RunScriptOnce(c.script, buffer, sizeof buffer), c.result) << c.name;
    EXPECT_EQ(clock.Elapsed(), c.ends) << c.name;
    FlushInput();
  }
}

TEST_F(Timed, PausesAndDrains) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> bytesAt;
    std::uint32_t every;
    std::uint32_t ends;
  } cases[] = {
      {"quiet line: one pause", {}, 0, 2},
      {"bytes at 1 and 3: quiet from 4 to 6", {1, 3}, 0, 6},
      {"a byte at 2 is inside the first pause", {2}, 0, 4},
      {"a line that never falls quiet", {}, 2, 18},
  };
  for (const Case& c : cases) {
    TestClock clock(peer);
    for (std::uint32_t at : c.bytesAt) clock.At(at, {0x11});
    if (c.every) clock.Every(c.every, 0x11);
    DrainInput();
    EXPECT_EQ(clock.Elapsed(), c.ends) << c.name;
  }
  TestClock clock(peer);
  ShortPause();
  EXPECT_EQ(clock.Elapsed(), 2u);
}

// A drain inside an operation stops where the operation's budget ends.
TEST_F(Timed, DrainEndsWithTheBudget) {
  TestClock clock(peer);
  clock.Every(1, 0x11);
  BeginOperation(kOperationSends);
  for (int i = 0; i < 50; ++i) ShortPause();  // 100 ticks
  DrainInput();
  EndOperation();
  EXPECT_EQ(clock.Elapsed(), 108u);  // six time-outs from the operation's start
}

// A line chattering a clock byte used to keep an exchange going for a minute and then blame an
// overrun; the box now comes within the budget and names the stray bytes, and Retry gives a new budget.
TEST_F(Timed, ChatteringLineReachesItsBoxWithinTheBudget) {
  TestClock clock(peer);
  clock.Every(1, 0xF8);
  TimedBoxes boxes(clock, {IDRETRY, IDCANCEL});
  unsigned char buffer[4];
  EXPECT_EQ(RunScript(kThree, buffer, sizeof buffer), kCancelled);
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{kStrayBytes, kStrayBytes}));
  ASSERT_EQ(boxes.at.size(), 2u);
  EXPECT_LE(boxes.at[0], 108u);
  EXPECT_LE(boxes.at[1] - boxes.at[0], 108u);
  EXPECT_TRUE(WaitUntil([&] { return peer.Requests() >= 4; }));  // repeated silently before each box
}

// The two counts of silent repetitions neither share nor reset each other: three data errors, six
// overruns, then one more data error shows the data box.
TEST_F(Timed, CountersAreIndependent) {
  TestClock clock(peer);
  clock.At(10, kBadTail);  // attempts 1 to 3: data errors
  clock.At(20, kBadTail);
  clock.At(30, kBadTail);
  clock.Do(31, [] { SetSynthPortErrorsForTest(2); });  // attempts 4 to 9 (at 32 to 42): overruns
  clock.Do(43, [] { SetSynthPortErrorsForTest(0); });
  clock.At(50, kBadTail);  // attempt 10: the fourth data error
  MessageBoxScript boxes;
  boxes.Answer(IDCANCEL);
  unsigned char buffer[4];
  EXPECT_EQ(RunScript(kAwaitThree, buffer, sizeof buffer), kCancelled);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, kDataError);
  EXPECT_EQ(clock.Elapsed(), 50u);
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
  EXPECT_EQ(RunScript(kThree, buffer, sizeof buffer), kCancelled);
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

// A line that went away used to raise the no-data box for every step of every operation.
TEST_F(Timed, LostPortOneBoxThenQuietSends) {
  std::string device = peer.path;
  peer.Hangup();
  TestClock clock(peer);
  MessageBoxScript boxes;
  unsigned char buffer[4];

  boxes.Answer(IDCANCEL);
  EXPECT_EQ(RunScript(kSendOnly, buffer, sizeof buffer), kCancelled);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, LostText(device));
  EXPECT_EQ(boxes.calls[0].style, unsigned{MB_RETRYCANCEL | MB_ICONEXCLAMATION});
  EXPECT_NE(SynthPortLost(), 0);

  // Sends after the box fail at once without one of their own.
  EXPECT_EQ(RunScript(kSendOnly, buffer, sizeof buffer), kPortLost);
  EXPECT_EQ(RunScript(kSendOnly, buffer, sizeof buffer), kPortLost);
  EXPECT_EQ(boxes.calls.size(), 1u);

  // An exchange that awaits a reply says why none comes; Retry tries the device and tells why it failed.
  boxes.Answer(IDRETRY);
  boxes.Answer(IDCANCEL);
  EXPECT_EQ(RunScript(kThree, buffer, sizeof buffer), kCancelled);
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[2].text, LostText(device) + "\n\nThe port could not be opened: " + std::strerror(ENOENT) + ".");
  EXPECT_EQ(SynthPortOpenError(), ENOENT);

  // Cancel ends the operation: its later steps do nothing and take no time.
  boxes.Answer(IDCANCEL);
  BeginOperation(kOperationAwaitsReply);
  EXPECT_EQ(RunScript(kThree, buffer, sizeof buffer), kCancelled);
  clock.Mark();
  EXPECT_EQ(RunScript(kSendOnly, buffer, sizeof buffer), kCancelled);
  DrainInput();
  ShortPause();
  EXPECT_EQ(RunScriptOnce(kThree, buffer, sizeof buffer), kCancelled);
  EndOperation();
  EXPECT_EQ(clock.Elapsed(), 0u);
  EXPECT_EQ(boxes.calls.size(), 4u);

  // A send-only operation of several steps ends at its first, silently.
  BeginOperation(kOperationSends);
  EXPECT_EQ(RunScript(kSendOnly, buffer, sizeof buffer), kPortLost);
  EXPECT_EQ(RunScript(kSendOnly, buffer, sizeof buffer), kPortLost);
  EndOperation();
  EXPECT_EQ(boxes.calls.size(), 4u);
  EXPECT_EQ(SynthWriteByte(0xF8), kPortFailed);
  EXPECT_EQ(SynthWaitInput(1000), -1);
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

}  // namespace
