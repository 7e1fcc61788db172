// The synthesizer operations against the emulated module over a pseudo-terminal.
#include "link/synth.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "link/engine.h"
#include "link/port.h"
#include "tests/link/link_support.h"
#include "tests/link/pty_peer.h"
#include "tests/link/test_clock.h"
#include "tests/support/msgbox_script.h"
#include "tools/emulator/emulator.h"

namespace {

// Two tests on a chattering line, one on the emulator and one on the test clock, compare this text
// as a whole, so a reworded box in the program needs the same words here.
constexpr const char* kStrayBytes =
    "Bytes keep arriving that are not the synthesizer's reply.\nIs another device connected to this "
    "COM-port, or is MIDI clock being sent on the line?";

// Callers note the size of the received log before an operation and pass it as from, which leaves
// just the bytes of that operation. from must not be beyond the end of all; equal to its size, it
// gives an empty result.
Bytes Tail(const Bytes& all, size_t from) { return Bytes(all.begin() + static_cast<long>(from), all.end()); }

// A fetch that fails: one box, answered with Cancel, and no program.
void ExpectFetchFailsWithBox(const char* name, const char* box) {
  // The script belongs to this call, so the count of one below covers this fetch alone and not
  // boxes that came up earlier in the test.
  MessageBoxScript boxes;
  boxes.Answer(IDCANCEL);
  unsigned char buffer[kProgramBufferBytes];
  EXPECT_EQ(FetchCurrentProgram(buffer, sizeof buffer), kCancelled) << name;
  // An ASSERT here leaves this helper but not the calling test. It has to come before the next
  // line, which would index an empty list if no box was shown.
  ASSERT_EQ(boxes.calls.size(), 1u) << name;
  EXPECT_EQ(boxes.calls[0].text, box) << name;
}

// Brings up a fresh emulator for each test and opens port 1 on its device. The faults, the tick
// rate and the environment variable are global to the process, so SetUp sets them again and does
// not rely on what the test before left behind.
class Synth : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSynthEmulatorFaults({});
    for (int i = 0; i < 10; ++i) boxes.Answer(IDCANCEL);  // a failing case ends instead of retrying
    // The device name is asked for after the start, and the variable is set before port 1 is
    // opened. If an ASSERT fails here, gtest skips the test body but still runs TearDown.
    ASSERT_EQ(StartSynthEmulator(), 0);
    setenv("QUAVELLE_COM1", SynthEmulatorDevice(), 1);
    // With five times the tick rate, a time-out counted in ticks passes in a fifth of its usual
    // time. TearDown puts the normal rate back for tests that do not use this fixture.
    SetTickRate(kTicksPerSecond * 5);  // failing cases stay quick
    ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  }
  void TearDown() override {
    // The port is closed while the emulator still holds the other end of the line, the reverse of
    // the order in SetUp.
    CloseSynthPort();
    StopSynthEmulator();
    SetTickRate(kTicksPerSecond);
  }
  // The struct replaces the whole set of faults: a field not named in the braces returns to its
  // default, so Faults({.badTail = true}) also ends an earlier silent fault.
  static void Faults(EmulatorFaults f) { SetSynthEmulatorFaults(f); }
  MessageBoxScript boxes;
};

TEST_F(Synth, VersionsFromIdentityReply) {
  QuerySynthVersions();
  EXPECT_EQ(SynthRomVersion, 1);
  EXPECT_EQ(SynthSoftwareVersion, 2);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(Synth, NoSynthesizerGivesVersionsMinusOne) {
  Faults({.silent = true});
  boxes.Answer(IDCANCEL);
  QuerySynthVersions();
  EXPECT_EQ(SynthRomVersion, -1);
  EXPECT_EQ(SynthSoftwareVersion, -1);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, kNoData);
}

TEST_F(Synth, ModeBankAndProgramReachTheModule) {
  EXPECT_EQ(SelectBankGM(), 0);
  EXPECT_EQ(SendProgramChange(5), 0);
  // A send can return before the module has read the bytes. The program change is the last message
  // sent, so once 5 is seen, the mode and bank that went ahead of it can be checked without a wait
  // of their own.
  EXPECT_TRUE(WaitUntil([] { return EmulatorProgramNumber() == 5; }));
  EXPECT_EQ(EmulatorBank(), 1);
  EXPECT_EQ(EmulatorMode(), 2);
  size_t mark = EmulatorReceived().size();
  EXPECT_EQ(SelectBankA(), 0);
  EXPECT_TRUE(WaitUntil([] { return EmulatorBank() == 0; }));
  // Bank A goes out as the mode message for mode 2, then the two MIDI bank select controllers 0x00
  // and 0x20, both with value 0 and each with its own status byte 0xB0.
  EXPECT_EQ(Tail(EmulatorReceived(), mark),
            (Bytes{0xF0, 0x42, 0x30, 0x36, 0x4E, 0x02, 0x00, 0xF7, 0xB0, 0x00, 0x00, 0xB0, 0x20, 0x00}));
  EXPECT_EQ(SetSynthMode(3), 0);
  EXPECT_TRUE(WaitUntil([] { return EmulatorMode() == 3; }));
}

TEST_F(Synth, ParameterChangeWireBytes) {
  // Number and value each travel as two 7-bit halves, low half first. 200 is 0x48 + 1 * 128 and
  // 1000 is 0x68 + 7 * 128. A negative value is taken modulo 16384: -99 becomes 16285, which is
  // 0x1D + 127 * 128.
  struct Case {
    int parameter, value;
    Bytes wire;  // the four placeholder bytes
  } cases[] = {
      {130, -2, {0x02, 0x01, 0x7E, 0x7F}},
      {5, -1, {0x05, 0x00, 0x7F, 0x7F}},
      {127, -99, {0x7F, 0x00, 0x1D, 0x7F}},
      {200, 1000, {0x48, 0x01, 0x68, 0x07}},
  };
  for (const Case& c : cases) {
    // The log keeps growing over the cases, so the mark is taken anew in each pass.
    size_t mark = EmulatorReceived().size();
    EXPECT_EQ(SendParameterChange(c.parameter, c.value), 0);
    // The wait also shows that the module reads the sign back: it must arrive at -2, not at 16382.
    EXPECT_TRUE(WaitUntil([&] { return EmulatorParameter(c.parameter) == c.value; })) << c.parameter;
    Bytes wire = {0xF0, 0x42, 0x30, 0x36, 0x41};
    wire.insert(wire.end(), c.wire.begin(), c.wire.end());
    wire.push_back(0xF7);
    EXPECT_EQ(Tail(EmulatorReceived(), mark), wire) << c.parameter;
  }
}

TEST_F(Synth, FetchBringsTheEditBufferUnderEveryHarmlessFault) {
  EmulatorFaults cases[] = {{}, {.realPace = true}, {.activeSensing = true}, {.strayByte = true}};
  ProgramData program = TestProgram("Strings");
  for (const EmulatorFaults& f : cases) {
    Faults(f);
    SetEmulatorEditBuffer(reinterpret_cast<const unsigned char*>(&program));
    ClearEmulatorReceived();
    unsigned char buffer[kProgramBufferBytes];
    ASSERT_EQ(FetchCurrentProgram(buffer, sizeof buffer), kProgramBytes);
    EXPECT_EQ(Bytes(buffer, buffer + kProgramBytes), ImageBytes(program));
    EXPECT_EQ(EmulatorMode(), 2);
    // The dump request 0x10 stands between a change to mode 3 and the change back to mode 2. The
    // log is compared whole, so a request repeated because of a fault would show up here.
    EXPECT_EQ(EmulatorReceived(), (Bytes{0xF0, 0x42, 0x30, 0x36, 0x4E, 0x03, 0x00, 0xF7, 0xF0, 0x42, 0x30, 0x36,
                                         0x10, 0xF7, 0xF0, 0x42, 0x30, 0x36, 0x4E, 0x02, 0x00, 0xF7}));
  }
  std::string name;
  // This still runs under the last fault of the loop, the stray byte, and reads the program that
  // the loop left in the edit buffer.
  EXPECT_EQ(FetchSynthProgramName(&name), 0);
  EXPECT_EQ(name, "Strings");
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(Synth, FetchFailuresEndInTheirBox) {
  struct Case {
    const char* name;
    EmulatorFaults faults;
    const char* box;
  } cases[] = {{"silent", {.silent = true}, kNoData}, {"bad tail", {.badTail = true}, kDataError}};
  for (const Case& c : cases) {
    Faults(c.faults);
    ExpectFetchFailsWithBox(c.name, c.box);
    EXPECT_TRUE(WaitUntil([] { return EmulatorMode() == 2; })) << c.name;  // play mode restored
    MessageBoxScript local;
    local.Answer(IDCANCEL);
    // A failed name fetch returns -1 for either cause and must not touch the caller's string,
    // which the starting value makes visible.
    std::string name = "kept";
    EXPECT_EQ(FetchSynthProgramName(&name), -1) << c.name;
    EXPECT_EQ(name, "kept") << c.name;
  }
}

TEST_F(Synth, SentPatchArrivesInSynthesizerForm) {
  ProgramData program = TestProgram("");
  // The module's name is ten characters, blank-padded; the array has an eleventh for the
  // terminator. In the second case 0xC1 loses bit 7 and becomes 'A' (0x41), and the tab becomes a
  // blank. The third is cut after ten characters.
  struct Case {
    std::string name;
    const char synthName[11];
  } cases[] = {{"Bell", "Bell      "}, {"\xC1\tX", "A X       "}, {"Twelve chars", "Twelve cha"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SendPatchToSynth(c.name, program.params), 0);
    ProgramData expected = program;
    std::memcpy(expected.name, c.synthName, 10);
    // Unlike a fetch or a write, which end in mode 2, sending a patch leaves the module in mode 3
    // with the program in its edit buffer.
    EXPECT_TRUE(WaitUntil([&] { return EditBuffer() == ImageBytes(expected) && EmulatorMode() == 3; })) << c.name;
  }
  // And back: bit 7 of every parameter byte survives the round trip.
  unsigned char buffer[kProgramBufferBytes];
  // The edit buffer still holds the patch of the last case. Its name was cut on the way, so the
  // comparison starts behind the name.
  ASSERT_EQ(FetchCurrentProgram(buffer, sizeof buffer), kProgramBytes);
  EXPECT_EQ(Bytes(buffer + kProgramNameLength, buffer + kProgramBytes),
            Bytes(program.params, program.params + kParamBytes));
}

TEST_F(Synth, WriteStoresTheProgramInItsSlot) {
  ProgramData program = TestProgram("Written");
  EXPECT_EQ(WritePatchToSynth(0, 7, "Written", program.params), 0);
  Bytes slot(kProgramBytes);
  EmulatorBankProgram(0, 7, slot.data());
  EXPECT_EQ(slot, ImageBytes(program));
  EXPECT_EQ(EmulatorMode(), 2);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(Synth, WriteRefusalsEachInTheirWords) {
  // A write has two steps: the dump with its reply, then the write request 0x11 with its reply.
  // When the first step fails, the request must not go out, or the slot would be overwritten
  // although the load was refused. The last field tells the two kinds of case apart.
  struct Case {
    const char* name;
    EmulatorFaults faults;
    int writeResult;
    const char* box;
    bool writeRequestSent;
  } cases[] = {
      {"write-protected", {.writeReply = 0x22}, kWriteProtected, "Synthesizer is write protected. Sound is not written.",
       true},
      {"load error", {.loadReply = 0x24}, kWriteLoadError, "Receiving Load Error message from synth after sending data.",
       false},
      {"odd load code", {.loadReply = 0x30}, kWriteUnexpected,
       "Receiving unknown reply message from synth after writing.", false},
      {"odd write code", {.writeReply = 0x30}, kWriteUnexpected,
       "Receiving unknown reply message from synth after writing.", true},
      {"no acknowledgement", {.ackLoad = false}, kWriteNotDone, kNoData, false},
  };
  ProgramData program = TestProgram("Refused");
  for (const Case& c : cases) {
    Faults(c.faults);
    MessageBoxScript local;
    local.Answer(IDCANCEL);
    ClearEmulatorReceived();
    EXPECT_EQ(WriteProgram(3, program), c.writeResult) << c.name;
    Bytes got = EmulatorReceived();
    Bytes request = {0xF0, 0x42, 0x30, 0x36, 0x11, 0x00, 0x03, 0xF7};
    // The request is searched for anywhere in the log because the dump goes out ahead of it.
    bool sent = std::search(got.begin(), got.end(), request.begin(), request.end()) != got.end();
    EXPECT_EQ(sent, c.writeRequestSent) << c.name;
    local.Answer(IDCANCEL);
    // WriteProgram tells the causes apart by its result, while WritePatchToSynth reduces them to
    // kWriteFailed and leaves the cause to the box. The script covers both calls, so the checks
    // below look at the last box.
    EXPECT_EQ(WritePatchToSynth(0, 3, "Refused", program.params), kWriteFailed) << c.name;
    ASSERT_FALSE(local.calls.empty()) << c.name;
    EXPECT_EQ(local.calls.back().text, c.box) << c.name;
    EXPECT_EQ(local.calls.back().title, c.writeResult == kWriteNotDone ? "Quavelle - MIDI interface" : "Quavelle")
        << c.name;
  }
}

// An operation asked for while another exchange shows its box used to rewrite that exchange's
// script; and the write operations answered -3 or -1 where their header promised the busy code.
TEST_F(Synth, OperationsRefusedDuringAnotherExchange) {
  // With a silent module the outer fetch has to show its box, and the handler then runs while that
  // exchange is still open.
  Faults({.silent = true});
  ProgramData program = TestProgram("Busy");
  std::vector<int> inner;
  size_t before = 0, after = 0;
  SetMessageBoxHandler([&](Window, const std::string&, const std::string&, unsigned) {
    // Both counts are taken inside the handler, so bytes that the outer fetch sends before or
    // after its box do not enter the comparison.
    before = EmulatorRawReceived().size();
    unsigned char b[kProgramBufferBytes];
    std::string name;
    inner = {SendParameterChange(1, 1),
             SetSynthMode(3),
             SelectBankA(),
             SelectBankGM(),
             SendProgramChange(9),
             SendProgramData(program),
             SendPatchToSynth("Busy", program.params),
             FetchCurrentProgram(b, sizeof b),
             FetchSynthProgramName(&name),
             QuerySynthIdentity(),
             WriteProgram(4, program),
             WritePatchToSynth(0, 4, "Busy", program.params)};
    after = EmulatorRawReceived().size();
    return IDCANCEL;
  });
  unsigned char buffer[kProgramBufferBytes];
  EXPECT_EQ(FetchCurrentProgram(buffer, sizeof buffer), kCancelled);
  // The handler refers to local variables of this test, so it must be gone before they are.
  SetMessageBoxHandler(nullptr);
  // Twelve results prove that the handler ran. Without this check the loop below would pass on an
  // empty list.
  ASSERT_EQ(inner.size(), 12u);
  for (size_t i = 0; i < inner.size(); ++i) EXPECT_EQ(inner[i], kExchangeBusy) << "operation " << i;
  EXPECT_EQ(before, after);
  // INT_MIN is what the emulator reports while no change for the parameter has arrived; the
  // refused call would have made it 1.
  EXPECT_EQ(EmulatorParameter(1), INT_MIN);
}

// The device path of the emulator's line, as the lost-port box names it.
std::string LostText() {
  // The device path is known only while the tests run, so the text is put together when it is
  // needed.
  return std::string("The connection to the synthesizer is lost: its port ") + SynthEmulatorDevice() +
         " has gone away.\nConnect the interface again and choose Retry to open the port.";
}

// An operation of the program, as the user would cause it, and its result.
struct LostCase {
  const char* name;
  int (*run)();
  int firstResult;   // on the lost port, after Cancel in its box
  int againResult;   // the same again, the port still lost
  size_t againBoxes;  // boxes of that second run
};

int SendPatch() { return SendPatchToSynth("Lost", TestProgram("Lost").params); }
int Fetch() {
  unsigned char buffer[kProgramBufferBytes];
  return FetchCurrentProgram(buffer, sizeof buffer);
}
int Write() { return WritePatchToSynth(0, 5, "Lost", TestProgram("Lost").params); }
// Ten sends count as one action. Just the last result is returned, so the number of boxes is what
// shows that the first failure alone speaks up.
int FaderDrag() {
  int r = 0;
  for (int v = 0; v < 10; ++v) r = SendParameterChange(20, v);
  return r;
}
// The result of the bank select is dropped on purpose for the test: the program change must run
// into the lost port too, without a second box.
int BankAndProgram() {
  SelectBankGM();
  return SendProgramChange(7);
}
// The version serves as the result: -1 after a failed query, and 1 from the emulator, which meets
// the check for a result of at least 0.
int Identity() {
  QuerySynthVersions();
  return SynthRomVersion;
}

// A pulled adapter used to raise a no-data box for every step: 4 for a patch send, 3 for a fetch,
// 4 for a write, one per parameter change. Now each user action raises at most one, sends after it
// none, and the next operation after the adapter's return just works.
TEST_F(Synth, PulledPortOneBoxPerActionAndBackWhenPluggedIn) {
  // On a port already known to be lost, the plain sends return kPortLost without a box. A fetch, a
  // write or an identity query asks again, which is why againBoxes is 1 for those three.
  const LostCase cases[] = {
      {"send patch", SendPatch, kCancelled, kPortLost, 0},
      {"fetch", Fetch, kCancelled, kCancelled, 1},
      {"write", Write, kWriteFailed, kWriteFailed, 1},
      {"fader drag of ten parameter changes", FaderDrag, kPortLost, kPortLost, 0},
      {"bank select and program change", BankAndProgram, kPortLost, kPortLost, 0},
      {"identity query", Identity, -1, -1, 1},
  };
  for (const LostCase& c : cases) {
    // Each pass drops the line and restores it at its end, so the next case starts from a working
    // port.
    ASSERT_EQ(DropSynthEmulatorLine(), 0) << c.name;
    MessageBoxScript lost;
    lost.Answer(IDCANCEL);
    lost.Answer(IDCANCEL);
    EXPECT_EQ(c.run(), c.firstResult) << c.name;
    ASSERT_EQ(lost.calls.size(), 1u) << c.name;
    EXPECT_EQ(lost.calls[0].text, LostText()) << c.name;
    EXPECT_EQ(lost.calls[0].title, "Quavelle - MIDI interface") << c.name;
    EXPECT_EQ(c.run(), c.againResult) << c.name;
    EXPECT_EQ(lost.calls.size(), 1 + c.againBoxes) << c.name;
    EXPECT_EQ(SynthPortOpenError(), ENOENT) << c.name;

    ASSERT_EQ(RestoreSynthEmulatorLine(), 0) << c.name;
    // No call opens the port here; the operation has to do that itself. Success is 0 for a send
    // and a positive number for a fetch, hence the check for at least 0, and the box count must
    // stay as it was.
    EXPECT_GE(c.run(), 0) << c.name;
    EXPECT_EQ(lost.calls.size(), 1 + c.againBoxes) << c.name;
    EXPECT_EQ(SynthPortLost(), 0) << c.name;
    EXPECT_EQ(SynthPortOpenError(), 0) << c.name;
  }
}

// Retry in the lost-port box opens the device again and runs the step again: the fetch completes.
TEST_F(Synth, RetryAfterPlugInRunsTheStepAgain) {
  ProgramData program = TestProgram("Back");
  SetEmulatorEditBuffer(reinterpret_cast<const unsigned char*>(&program));
  ASSERT_EQ(DropSynthEmulatorLine(), 0);
  int shown = 0;
  SetMessageBoxHandler([&](Window, const std::string&, const std::string&, unsigned) {
    // The first Retry meets a line that is still down and brings up the second box. The line
    // returns during that box, so the second Retry succeeds. A third box would be cancelled, which
    // ends a failing run.
    if (++shown == 2) RestoreSynthEmulatorLine();  // plugged in while the second box is up
    return shown <= 2 ? IDRETRY : IDCANCEL;
  });
  unsigned char buffer[kProgramBufferBytes];
  EXPECT_EQ(FetchCurrentProgram(buffer, sizeof buffer), kProgramBytes);
  SetMessageBoxHandler(nullptr);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Bytes(buffer, buffer + kProgramBytes), ImageBytes(program));
  EXPECT_TRUE(WaitUntil([] { return EmulatorMode() == 2; }));
}

// Cancel ends the operation: none of its later steps runs, even once the line is back.
TEST_F(Synth, CancelEndsTheOperationEvenWhenTheLineIsBack) {
  ASSERT_EQ(DropSynthEmulatorLine(), 0);
  SetMessageBoxHandler([&](Window, const std::string&, const std::string&, unsigned) {
    // The line is restored and the log emptied before Cancel is returned, so a later step that
    // still ran would reach the module and be seen.
    RestoreSynthEmulatorLine();
    ClearEmulatorReceived();
    return IDCANCEL;
  });
  EXPECT_EQ(Write(), kWriteFailed);
  SetMessageBoxHandler(nullptr);
  // An empty log proves nothing until stray bytes have had time to arrive, hence the pause before
  // the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(EmulatorRawReceived().empty());
  EXPECT_EQ(Fetch(), kProgramBytes);  // the next operation opens the port again
}

// A line chattering MIDI clock used to keep a fetch going for 55 seconds and then blame an overrun.
TEST_F(Synth, ChatteringLineNamesTheStrayBytes) {
  // The module gives no answer while other bytes keep coming, so the box must name the stray bytes
  // and not report that no data came.
  Faults({.silent = true, .chatterMs = 10});
  ExpectFetchFailsWithBox("chatter", kStrayBytes);
  EXPECT_TRUE(WaitUntil([] { return EmulatorMode() == 2; }));  // play mode restored after Cancel
}

// The same on the test clock: the fetch reaches its box within the budget, DrainInput included.
TEST(SynthOnTestClock, ChatteringLineFetchWithinTheBudget) {
  PtyPeer peer;
  peer.Start();
  ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  TestClock clock(peer);
  // 0xF8 is the MIDI clock byte, sent here on every tick, so the line is never quiet for long.
  clock.Every(1, 0xF8);
  TimedBoxes boxes(clock, {IDCANCEL});
  unsigned char buffer[kProgramBufferBytes];
  EXPECT_EQ(FetchCurrentProgram(buffer, sizeof buffer), kCancelled);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{kStrayBytes});
  ASSERT_EQ(boxes.at.size(), 1u);
  EXPECT_LE(boxes.at[0], 108u);  // six time-outs of 18 ticks
  EXPECT_EQ(clock.Elapsed(), boxes.at[0]);  // the steps after Cancel wait no longer
  Bytes play = {0xF0, 0x42, 0x30, 0x36, 0x4E, 0x02, 0x00, 0xF7};
  EXPECT_TRUE(WaitUntil([&] {
    Bytes got = peer.Received();
    // Only the end of the log is compared, since the fetch's own messages come first. The size
    // check keeps the iterator from going before the start.
    return got.size() >= play.size() && Bytes(got.end() - static_cast<long>(play.size()), got.end()) == play;
  }));
  CloseSynthPort();
}

TEST(Pack, GroupsOfSevenBehindTheirHighBits) {
  // A group's first byte collects the high bits, bit 0 for its first byte. 0x81, 0x02, 0x83 have
  // bits 0 and 2 set, giving 0x05. In the last case the first and seventh bytes give 0x41, and the
  // eighth opens a new group with its own 0x01.
  struct Case {
    Bytes in;
    Bytes out;
  } cases[] = {
      {{}, {}},
      {{0x81, 0x02, 0x83}, {0x05, 0x01, 0x02, 0x03}},
      {{0x80, 0, 0, 0, 0, 0, 0xFF, 0x92}, {0x41, 0, 0, 0, 0, 0, 0, 0x7F, 0x01, 0x12}},
  };
  for (const Case& c : cases) {
    Bytes out(c.in.size() + 8);
    int n = PackSevenBit(static_cast<int>(c.in.size()), c.in.data(), out.data());
    out.resize(static_cast<size_t>(n));
    EXPECT_EQ(out, c.out);
  }
  ProgramData program = TestProgram("Packed");
  Bytes packed(kProgramBufferBytes);
  EXPECT_EQ(PackSevenBit(kProgramBytes, reinterpret_cast<const unsigned char*>(&program), packed.data()),
            kPackedProgramBytes);
  // Unpacking is given the length of the whole buffer and must stop at this 0xFF behind the packed
  // data. It works in place, as the next check reads the program from the same buffer.
  packed[kPackedProgramBytes] = 0xFF;
  EXPECT_EQ(UnpackSevenBit(packed.data(), kProgramBufferBytes), kProgramBytes);
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + kProgramBytes), ImageBytes(program));
}

// Replies the module never sends, from a scripted far side: a corrupt reply must not pass.
TEST(SynthCorruptReplies, NeverBecomeAProgramOrVersion) {
  SetTickRate(kTicksPerSecond * 5);
  Bytes dump = {0xF0, 0x42, 0x30, 0x36, 0x40};
  // The mask keeps the 188 data bytes below 0x80, so the dump is well formed until a case spoils
  // it. The field covers offsets 5 to 192, so the byte changed at 100 lies inside it.
  for (int i = 0; i < 188; ++i) dump.push_back(static_cast<std::uint8_t>(i & 0x3F));
  dump.push_back(0xF7);
  Bytes withStatus = dump;
  withStatus[100] = 0x90;
  Bytes cut(dump.begin(), dump.begin() + 120);
  struct Case {
    const char* name;
    Bytes reply;
    const char* box;
  } cases[] = {{"status byte inside the field", withStatus, kDataError}, {"cut off", cut, kDataError}};
  for (const Case& c : cases) {
    PtyPeer peer;
    // Byte 4 tells the requests apart: the dump request 0x10 gets the corrupt reply, and other
    // messages get none.
    peer.Start([&](int, const Bytes& request) { return request[4] == 0x10 ? c.reply : Bytes{}; });
    ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
    ExpectFetchFailsWithBox(c.name, c.box);
    CloseSynthPort();
  }
  // A complete reply from a different device gives -1 without a box, since the exchange itself
  // worked. A reply one byte short is a failed exchange and brings up one box.
  struct Identity {
    const char* name;
    Bytes reply;
    int boxCount;
  } identities[] = {
      {"another family", {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x42, 0x37, 0, 2, 0, 1, 0, 2, 0, 0xF7}, 0},
      {"another maker", {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x41, 0x36, 0, 2, 0, 1, 0, 2, 0, 0xF7}, 0},
      {"eight bytes only", {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x42, 0x36, 0, 2, 0, 1, 0, 2, 0xF7}, 1},
  };
  for (const Identity& c : identities) {
    PtyPeer peer;
    peer.Start([&](int, const Bytes&) { return c.reply; });
    ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
    MessageBoxScript boxes;
    boxes.Answer(IDCANCEL);
    QuerySynthVersions();
    EXPECT_EQ(SynthRomVersion, -1) << c.name;
    EXPECT_EQ(SynthSoftwareVersion, -1) << c.name;
    EXPECT_EQ(static_cast<int>(boxes.calls.size()), c.boxCount) << c.name;
    CloseSynthPort();
  }
  SetTickRate(kTicksPerSecond);
}

}  // namespace
