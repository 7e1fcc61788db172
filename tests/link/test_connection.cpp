// Test connection end to end, over a pseudo-terminal and over JACK: a working, a silent, a
// garbling and a chattering line, each found out in one box, and the module left as it was.
#include "link/connection_test.h"

#include <sstream>

#include "link/port.h"
#include "link/synth.h"
#include "resources/resources.h"
#include "tests/link/banks_fixture.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// What the module holds, to see that the test changed none of it.
struct Held {
  WireBytes edit;
  std::vector<WireBytes> bank;
  int mode, bankNumber, program;
  bool operator==(const Held&) const = default;
};
WireBytes EditBufferNow() {
  WireBytes b(164);
  EmulatorEditBuffer(b.data());
  return b;
}

Held Snapshot() {
  Held s{EditBufferNow(), {}, EmulatorMode(), EmulatorBank(), EmulatorProgramNumber()};
  for (int slot = 0; slot < 100; ++slot) s.bank.push_back(SlotImage(slot));
  return s;
}

class ConnectionTest : public BanksTest {
 protected:
  void SetUp() override {
    BanksTest::SetUp();
    SetTickRate(kTicksPerSecond * 2);  // two ticks of quiet last longer than a JACK period
  }
  // Runs the command with the module's state set up as every command leaves it: the current
  // patch in the edit buffer, in edit mode. Returns the one box's lines.
  std::vector<std::string> Run(const EmulatorFaults& faults) {
    MakeCurrentPatch("Warm");
    SendPatchToSynth("----------", CurrentPatch.params.data());
    SettleEmulator();
    before = Snapshot();
    SetSynthEmulatorFaults(faults);
    MarkEmulator();
    SetCursor(kArrowCursor);
    MessageBoxScript boxes;
    EXPECT_EQ(HeadlessChooseMenu(MainWindow, kMenuTestConnection), 0);
    EXPECT_EQ(boxes.calls.size(), 1u);
    if (boxes.calls.empty()) return {};
    box = boxes.calls[0];
    heard = HeardByEmulator();
    SetSynthEmulatorFaults({});
    return Lines(box.text);
  }
  // The module heard no program change, no dump and no write, and holds what it held.
  void ExpectModuleUnchanged() {
    EXPECT_TRUE(ProgramChanges(heard).empty());
    EXPECT_TRUE(BankSelects(heard).empty());
    EXPECT_EQ(DumpsSent(heard), 0);
    EXPECT_TRUE(WriteRequests(heard).empty());
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(GetWindowText(MainWindow), "Quavelle");
    EXPECT_EQ(HeadlessCursor(), kArrowCursor);
  }
  std::string Port() const {
    if (Serial()) return "Port: COM3 (" + std::string(SynthEmulatorDevice()) + ")";
    return "Port: MIDI (in: " + JackEmulatorOutputPort() + ", out: " + JackEmulatorInputPort() + ")";
  }
  Held before;
  MessageBoxCall box;
  WireBytes heard;
};

TEST_P(ConnectionTest, AWorkingLine) {
  std::vector<std::string> lines = Run({});
  ASSERT_EQ(lines.size(), 7u) << box.text;
  EXPECT_EQ(box.title, "Quavelle - Test connection");
  EXPECT_EQ(box.style, unsigned(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(box.owner, MainWindow);
  EXPECT_EQ(lines[0], Port());
  EXPECT_EQ(lines[1], "Replies received: 20 of 20");
  EXPECT_TRUE(StartsWith(lines[2], "Round trip: ")) << lines[2];
  // The request framed and the 194-byte reply: 201 or 202 bytes at 38400 baud; over MIDI 200 bytes
  // at 31250 baud.
  // The request takes one or two fill bytes, as the count of bytes sent before it falls.
  std::vector<std::string> wires = Serial() ? std::vector<std::string>{"; its bytes need 52 ms on the wire", "; its bytes need 53 ms on the wire"}
                                            : std::vector<std::string>{"; its bytes need 64 ms on the wire"};
  EXPECT_TRUE(StartsWith(lines[3], "Fetch of one program: ")) << lines[3];
  bool wireShown = false;
  for (const std::string& w : wires) wireShown |= lines[3].size() > w.size() && lines[3].compare(lines[3].size() - w.size(), w.size(), w) == 0;
  EXPECT_TRUE(wireShown) << lines[3];
  EXPECT_EQ(lines[4], "The two fetches of the edit buffer agree.");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "The connection works.");
  EXPECT_EQ(DumpRequests(heard), 3);
  ExpectModuleUnchanged();
}

// A line fault and the lines of the report it gives, besides the port's.
struct LineCase {
  const char* name;
  EmulatorFaults faults;
  std::vector<std::string> serial, midi;  // the report's lines after the port
};

TEST_P(ConnectionTest, EachFaultIsNamedInPlainWords) {
  const std::string stopped = "Replies received: 0 of 3 (the test stopped after three failures in a row)";
  const std::string noFetch = "No program was fetched, since no reply came.";
  const LineCase cases[] = {
      {"silent", {.silent = true},
       {stopped, noFetch, "", "No reply: check the cable, the port and that the module's computer interface is set to PC at 38400 baud."},
       {stopped, noFetch, "", "No reply: check both MIDI cables, the MIDI ports and that the module's global channel is 1."}},
      {"garbling", {.garble = true},
       {stopped, noFetch, "", "Replies garbled: another baud rate or a MIDI device on this port."},
       {stopped, noFetch, "", "Replies garbled: a faulty cable, or another device on these MIDI ports."}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = Run(c.faults);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], Port());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), Serial() ? c.serial : c.midi) << box.text;
    EXPECT_EQ(box.style, unsigned(MB_OK | MB_ICONEXCLAMATION));
    ExpectModuleUnchanged();
  }
}

// Bit errors that leave every reply's form whole show only when two fetches are compared.
TEST_P(ConnectionTest, FetchesThatDifferAreGarbledReplies) {
  std::vector<std::string> lines = Run({.spoilEveryOtherDump = true});
  ASSERT_EQ(lines.size(), 7u) << box.text;
  EXPECT_EQ(lines[1], "Replies received: 20 of 20");
  EXPECT_EQ(lines[4], "The two fetches of the edit buffer differ.");
  EXPECT_EQ(lines[6], Serial() ? "Replies garbled: another baud rate or a MIDI device on this port."
                               : "Replies garbled: a faulty cable, or another device on these MIDI ports.");
  ExpectModuleUnchanged();
}

TEST_P(ConnectionTest, AChatteringLine) {
  // The MIDI transport drops timing clock, so over MIDI another device's byte chatters.
  std::vector<std::string> lines = Run({.chatterMs = 5, .chatterByte = Serial() ? 0xF8 : 0xF9});
  ASSERT_GE(lines.size(), 3u) << box.text;
  EXPECT_TRUE(StartsWith(lines[1], "Bytes that kept coming before the test: ")) << lines[1];
  EXPECT_EQ(lines.back(), "The line never goes quiet: another device is sending.");
  EXPECT_EQ(box.style, unsigned(MB_OK | MB_ICONEXCLAMATION));
  ExpectModuleUnchanged();
}

// The MIDI transport is in use once chosen; a serial port can fail to open.
using ConnectionTestOnSerial = ConnectionTest;

TEST_P(ConnectionTestOnSerial, APortThatIsNotOpen) {
  CloseSynthPort();
  setenv("QUAVELLE_COM3", (root + "/no-such-device").c_str(), 1);
  MessageBoxScript boxes;
  EXPECT_LT(OpenSynthPort(3, 0, 0), 0);
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuTestConnection), 0);
  ASSERT_GE(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls.back().text, "Port: COM3 (" + root + "/no-such-device)\n\nNo port is open: choose the synthesizer's "
                                     "port with Special > Port.\n" + root + "/no-such-device: No such file or directory.");
}

INSTANTIATE_TEST_SUITE_P(Lines, ConnectionTest, ::testing::Values(Line::Serial, Line::Jack), LineName);
INSTANTIATE_TEST_SUITE_P(Lines, ConnectionTestOnSerial, ::testing::Values(Line::Serial), LineName);

// --- The report's words, without a line

TEST(LineReports, EveryCauseHasItsSentence) {
  for (LineCause cause : {LineCause::None, LineCause::NoPort, LineCause::PortLost, LineCause::Chatter,
                          LineCause::NoReply, LineCause::OtherDevice, LineCause::Garbled, LineCause::SomeLost})
    for (bool serial : {true, false}) EXPECT_FALSE(LineCauseText(cause, serial).empty()) << int(cause);
}

TEST(LineReports, TwoFetchesThatDifferAreGarbledAndLostRepliesAreSaid) {
  LineReport r;
  r.port = "COM1 (/dev/ttyS0)";
  r.sent = r.replies = 20;
  r.roundTripMs = 4.4, r.fastestMs = 3, r.slowestMs = 9.6;
  r.fetches = 3, r.compared = true, r.fetchesAgree = false, r.fetchMs = 61.2, r.wireMs = 52.3;
  r.cause = LineCause::Garbled;
  EXPECT_EQ(LineReportText(r),
            "Port: COM1 (/dev/ttyS0)\nReplies received: 20 of 20\nRound trip: 4.4 ms on average (3.0 to 9.6 ms)\n"
            "Fetch of one program: 61 ms; its bytes need 52 ms on the wire\nThe two fetches of the edit buffer "
            "differ.\n\nReplies garbled: another baud rate or a MIDI device on this port.");
}

}  // namespace
