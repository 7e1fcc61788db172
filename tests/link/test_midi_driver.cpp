// The MIDI driver transport end to end over a JACK dummy server, against the emulator's JACK MIDI
// mode: opening by the start-up rule, the link operations, the writer's messages, the input
// buffers and ring, the fault modes, and closing while input pours in.
#include "link/midi_driver.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <cstring>

#include "link/engine.h"
#include "link/midi_ring.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/headless.h"
#include "platform/midi.h"
#include "platform/system.h"
#include "tests/link/link_support.h"
#include "tests/link/pty_peer.h"
#include "tests/support/jack_environment.h"
#include "tests/support/msgbox_script.h"
#include "tools/emulator/emulator.h"
#include "tools/emulator/emulator_jack.h"

namespace {

// The reference is bound during static initialization, so the environment is installed before main
// runs any test. Install has to return a non-null pointer, since it is dereferenced here at once.
JackServer& Jack = *JackEnvironment::Install();

constexpr const char* kOverlong = "System Exclusive message longer than 1000 bytes: it was not sent.";

// A System Exclusive message of size bytes in all, its data bytes counting up from seed.
Bytes Sysex(size_t size, int seed = 0) {
  Bytes m(size, 0);
  m.front() = 0xF0;
  // The bound is written i + 1 < size so that nothing is subtracted from an unsigned size. Size
  // must be at least 2, for the F0 and the F7. Sysex(4, 5) gives F0 06 07 F7. The mask keeps each
  // data byte below 0x80, and different seeds tell messages of equal length apart.
  for (size_t i = 1; i + 1 < size; ++i) m[i] = static_cast<unsigned char>((seed + i) & 0x7F);
  m.back() = 0xF7;
  return m;
}

// The first argument is taken by value, so the caller's bytes stay as they were and calls can be
// nested to join four messages.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Everything waiting in the input, pending notifications included.
Bytes ReadAll() {
  Bytes got;
  // The loop variable is an int because a byte of 0xFF must stay distinct from the negative result
  // that ends the input.
  for (int b; (b = SynthReadByte()) >= 0;) got.push_back(static_cast<unsigned char>(b));
  return got;
}

void WriteBytes(const Bytes& bytes) {
  // The results are dropped on purpose: a test that cares which bytes were refused calls
  // SynthWriteByte itself.
  for (unsigned char b : bytes) SynthWriteByte(b);
}

// A fetch that brings the module's edit buffer.
void ExpectFetchBringsTheEditBuffer() {
  unsigned char buffer[kProgramBufferBytes];
  // A failed ASSERT leaves this helper but not the test that called it. The size check comes first
  // because the comparison below is only meaningful for a full program.
  ASSERT_EQ(FetchCurrentProgram(buffer, sizeof buffer), kProgramBytes);
  EXPECT_EQ(Bytes(buffer, buffer + kProgramBytes), EditBuffer());
}

// The count runs on through a test, so callers note it first and wait for a difference. It also
// includes messages that were dropped for want of a buffer, and a long System Exclusive message
// counts once however many buffers it fills.
unsigned Received() { return MidiDriverCountsNow().received; }

bool WaitForEmulatorEvents(size_t count) {
  // Waiting for at least count lets a surplus event end the wait too; callers then compare the
  // whole list, where the surplus shows as a difference.
  return WaitUntil([&] { return JackEmulatorReceivedEvents().size() >= count; });
}

// Each test starts with the program connected to a fresh emulator, both of the emulator's logs
// empty and no message box shown. Tests that need another port state close this one first.
class MidiLink : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeadlessPlatform();
    SetSynthEmulatorFaults({});
    // Either variable would override the start-up rule, so both are removed before the port is
    // opened. They are cleared here and not in TearDown, which also covers values inherited from
    // the shell.
    unsetenv("QUAVELLE_MIDI_IN");
    unsetenv("QUAVELLE_MIDI_OUT");
    SetMidiPortChoice("", "");
    MidiUseClientNameForTest(UniqueJackName("Quavelle"));
    // The emulator has to be running before the port opens, because the start-up rule picks from
    // the ports that exist at that moment.
    ASSERT_EQ(StartJackEmulator(UniqueJackName("05RW-emulator")), 0);
    SetTickRate(kTicksPerSecond * 5);  // failing cases stay quick
    ASSERT_EQ(OpenSynthPort(kPortMidiDriver, 0, 0), 0);
    // OpenSynthPort returns 0 for the MIDI driver even when the transport could not open, so the
    // absence of a box is what shows success. The streamed text is evaluated only on failure, when
    // calls[0] exists.
    ASSERT_TRUE(boxes.calls.empty()) << boxes.calls[0].text;
    ClearEmulatorReceived();
    ClearJackEmulatorReceived();
  }
  // GoogleTest runs this even after a fatal failure in SetUp or in the test, so the process-wide
  // settings are put back here: tick rate, list of MIDI interfaces, client name and faults.
  void TearDown() override {
    CloseSynthPort();
    StopJackEmulator();
    SetTickRate(kTicksPerSecond);
    MidiUseApisForTest({});
    MidiUseClientNameForTest("");
    SetSynthEmulatorFaults({});
    // NoBackEndAtAll points JACK_DEFAULT_SERVER at a server that does not exist; the tests after
    // it need the shared one again.
    Jack.Use();
  }
  MessageBoxScript boxes;
};

TEST_F(MidiLink, StartUpRulePicksTheModulesPortsAndListsNoneOfTheProgramsOwn) {
  // The directions cross: the program's output is connected to the emulator's input, and its input
  // to the emulator's output.
  EXPECT_EQ(MidiDriverPort(kMidiOutput), JackEmulatorInputPort());
  EXPECT_EQ(MidiDriverPort(kMidiInput), JackEmulatorOutputPort());
  EXPECT_EQ(MidiCallbackLibraryFile(), ProgramDirectory() + "libvxmidi.so");
  // Kind 0 lists inputs and kind 1 outputs. A count of 1 proves that the program's own open ports
  // were left out, since they exist on the same server. After the last name DeviceListNext returns
  // -1.
  for (int kind : {0, 1}) {
    ASSERT_EQ(DeviceListBegin(kind), 1) << kind;
    std::string name;
    EXPECT_EQ(DeviceListNext(name, 100), 0);
    EXPECT_EQ(name, kind == 0 ? JackEmulatorOutputPort() : JackEmulatorInputPort());
    EXPECT_EQ(DeviceListNext(name, 100), -1);
  }
  DeviceListBegin(0);
  std::string cut;
  // The limit counts characters of the name alone, with no room set aside for a terminator: 4
  // yields four characters.
  DeviceListNext(cut, 4);
  EXPECT_EQ(cut, "05RW");
}

TEST_F(MidiLink, IdentityQuery) {
  QuerySynthVersions();
  EXPECT_EQ(SynthRomVersion, 1);
  EXPECT_EQ(SynthSoftwareVersion, 2);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(MidiLink, FetchSendAndWriteAProgram) {
  ExpectFetchBringsTheEditBuffer();

  ProgramData p = TestProgram("Bell");
  SendPatchToSynth("Bell", p.params);
  // The module handles the patch on its own side of the line, so the test waits until it reports
  // edit mode before comparing edit buffers.
  ASSERT_TRUE(WaitUntil([&] { return EmulatorMode() == kModeEdit; }));
  EXPECT_EQ(EditBuffer(), ImageBytes(p));

  // A patch other than the first, so that neither the slot nor the edit buffer can pass by still
  // holding Bell.
  ProgramData w = TestProgram("Organ");
  ASSERT_EQ(WritePatchToSynth(0, 7, "Organ", w.params), 0);
  Bytes slot(kProgramBytes);
  EmulatorBankProgram(0, 7, slot.data());
  EXPECT_EQ(slot, ImageBytes(w));
  ExpectFetchBringsTheEditBuffer();
  EXPECT_EQ(EditBuffer(), slot);  // the edit buffer came back unchanged
  EXPECT_TRUE(boxes.calls.empty());
}

// A parameter change, what goes on the wire and what the module decodes.
struct ParameterCase {
  int parameter;
  int value;
  // Parameter and value each travel as two 7-bit bytes, low one first, the value in 14-bit two's
  // complement. Parameter 130 is 0x82, sent as 02 01; the value -2 is 0x3FFE, sent as 7E 7F. For
  // -99 it is 0x3F9D, sent as 1D 7F.
  Bytes wire;
};

TEST_F(MidiLink, SingleParameterChangesGoOutAsOneMessageEach) {
  const ParameterCase cases[] = {
      {130, -2, {0xF0, 0x42, 0x30, 0x36, 0x41, 0x02, 0x01, 0x7E, 0x7F, 0xF7}},
      {5, 99, {0xF0, 0x42, 0x30, 0x36, 0x41, 0x05, 0x00, 0x63, 0x00, 0xF7}},
      {200, -99, {0xF0, 0x42, 0x30, 0x36, 0x41, 0x48, 0x01, 0x1D, 0x7F, 0xF7}},
  };
  MidiEvents wire;
  for (const ParameterCase& c : cases) {
    EXPECT_EQ(SendParameterChange(c.parameter, c.value), 0);
    wire.push_back(c.wire);
  }
  ASSERT_TRUE(WaitForEmulatorEvents(wire.size()));
  // Comparing event lists rather than joined bytes also checks that each change left as a message
  // of its own.
  EXPECT_EQ(JackEmulatorReceivedEvents(), wire);
  for (const ParameterCase& c : cases) EXPECT_EQ(EmulatorParameter(c.parameter), c.value) << c.parameter;
}

// Bytes written and the messages that leave.
struct WriteCase {
  const char* name;
  Bytes written;
  MidiEvents sent;
};

TEST_F(MidiLink, WriterAssemblesWholeMessages) {
  Bytes longest = Sysex(kMidiBufferBytes, 3);
  // The first byte decides when a message is complete: C0 takes two bytes, 90 three, F8 one, and
  // F0 runs to its F7. That is why 90 C0 05 leaves as a single three-byte message.
  const WriteCase cases[] = {
      {"program change", {0xC0, 0x05}, {{0xC0, 0x05}}},
      {"note on", {0x90, 0x3C, 0x64}, {{0x90, 0x3C, 0x64}}},
      {"data byte outside a message is ignored", {0x05, 0xC0, 0x06}, {{0xC0, 0x06}}},
      {"mode change as one buffer", {0xF0, 0x42, 0x30, 0x36, 0x4E, 0x02, 0x00, 0xF7},
       {{0xF0, 0x42, 0x30, 0x36, 0x4E, 0x02, 0x00, 0xF7}}},
      {"no running status: a status byte inside a message is one of its bytes", {0x90, 0xC0, 0x05}, {{0x90, 0xC0, 0x05}}},
      {"a one-byte message goes at once", {0xF8}, {{0xF8}}},
      {"1000 bytes fit the block", longest, {longest}},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearJackEmulatorReceived();
    // Every byte is accepted with 0, including the stray data byte that is then ignored; a
    // negative result is kept for bytes that are refused.
    for (unsigned char b : c.written) EXPECT_EQ(SynthWriteByte(b), 0);
    ASSERT_TRUE(WaitForEmulatorEvents(c.sent.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // nothing more follows
    EXPECT_EQ(JackEmulatorReceivedEvents(), c.sent);
  }
  EXPECT_TRUE(boxes.calls.empty());
}

// Regression: the writer stored a System Exclusive message past its 1000-byte block.
TEST_F(MidiLink, OverlongSysexIsDroppedWholeAndReported) {
  // 1001 is the smallest size that does not fit; 1500 goes on well past the limit.
  for (size_t size : {size_t(kMidiBufferBytes + 1), size_t(1500)}) {
    SCOPED_TRACE(size);
    ClearJackEmulatorReceived();
    size_t refused = 0;
    for (unsigned char b : Sysex(size)) refused += SynthWriteByte(b) < 0;
    // The first 1000 bytes are taken and each later one is refused, the closing F7 included: 1
    // refusal for 1001 bytes, 500 for 1500.
    EXPECT_EQ(refused, size - kMidiBufferBytes);
    // This program change must be the only event to arrive. It shows both that no part of the long
    // message leaked out and that the writer starts afresh after its end.
    WriteBytes({0xC0, 0x09});
    ASSERT_TRUE(WaitForEmulatorEvents(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(JackEmulatorReceivedEvents(), (MidiEvents{{0xC0, 0x09}}));
  }
  // One box for each message, not for each refused byte.
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text, kOverlong);
  EXPECT_EQ(boxes.calls[0].title, "MIDI error");
}

TEST_F(MidiLink, EachSysexSentIsAnnouncedDone) {
  unsigned before = MidiDriverCountsNow().sendsDone;
  WriteBytes({0xC0, 0x01});
  WriteBytes({0xF0, 0x42, 0x30, 0x36, 0x4E, 0x02, 0x00, 0xF7});
  WriteBytes({0xF0, 0x42, 0x30, 0x36, 0x4E, 0x03, 0x00, 0xF7});
  // The driver's notifications are counted when they are delivered, so the pump has to run before
  // the count is read. The program change adds nothing to it, which leaves 2 for the three
  // messages.
  HeadlessPump();
  EXPECT_EQ(MidiDriverCountsNow().sendsDone, before + 2);
}

// A fault mode of the module, the operation it spoils and the box it ends in.
struct FaultCase {
  const char* name;
  EmulatorFaults faults;
  // A plain function pointer, so the operations below are free functions without arguments.
  int (*operation)();
  const char* box;
  int attempts;  // exchanges the engine makes before the box
};

int Fetch() {
  unsigned char buffer[kProgramBufferBytes];
  return FetchCurrentProgram(buffer, sizeof buffer);
}

int WriteToSlot() {
  ProgramData p = TestProgram("Pad");
  return WritePatchToSynth(0, 3, "Pad", p.params);
}

TEST_F(MidiLink, FaultModesEndInTheirBoxWithinTheEnginesBound) {
  // The bad tail is tried once and then repeated silently three times, which makes 4. A silent
  // module gets its box at once. A refused load ends the write at its first exchange, a refused
  // write request at its second.
  const FaultCase cases[] = {
      {"silent", {.silent = true}, Fetch, kNoData, 1},
      {"bad tail", {.badTail = true}, Fetch, kDataError, 4},
      {"write-protected", {.writeReply = 0x22}, WriteToSlot, "Synthesizer is write protected. Sound is not written.", 2},
      {"load error", {.loadReply = 0x24}, WriteToSlot, "Receiving Load Error message from synth after sending data.", 1},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetSynthEmulatorFaults(c.faults);
    MessageBoxScript script;
    // Cancel ends the operation; Retry would start the count of attempts again and break the bound
    // below.
    script.Answer(IDCANCEL);
    std::uint32_t start = TickClock();
    EXPECT_LT(c.operation(), 0);
    // Unsigned subtraction gives the right span even if the tick count wraps in between.
    std::uint32_t used = TickClock() - start;
    ASSERT_FALSE(script.calls.empty());
    EXPECT_EQ(script.calls[0].text, c.box);
    // Each attempt: at most its head's limit, then a drain that is bounded the same way.
    EXPECT_LE(used, static_cast<std::uint32_t>(c.attempts) * 2 * kHeadLimitTicks);
  }
}

TEST_F(MidiLink, StrayBytesAndActiveSensingDoNotDisturbAFetch) {
  // The designated initializers must follow the order in which EmulatorFaults declares its
  // members, hence activeSensing before strayByte.
  for (EmulatorFaults f : {EmulatorFaults{.strayByte = true}, EmulatorFaults{.activeSensing = true},
                           EmulatorFaults{.activeSensing = true, .strayByte = true}}) {
    SetSynthEmulatorFaults(f);
    ExpectFetchBringsTheEditBuffer();
  }
  EXPECT_TRUE(boxes.calls.empty());
}

// RtMidi holds a System Exclusive message until an F7 comes, so the cut one reaches the program
// glued to the good reply; the engine repeats the request silently and takes the next reply.
TEST_F(MidiLink, CutSysexFollowedByAGoodReply) {
  // A whole program reply is 194 bytes: a head of 5, a field of 188 and the tail. A cut at 100
  // therefore falls inside the data field.
  JackEmulatorCutNextReply(100);
  ExpectFetchBringsTheEditBuffer();
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(MidiLink, AMessageFindingNoFreeBufferIsDroppedAndReportedAsOverrun) {
  // Starts from empty input and no pending error, so that the overrun checked below can only come
  // from this test's own messages.
  MidiInputClear();
  EXPECT_EQ(SynthPortError(), 0);
  MidiEvents five;
  for (int i = 0; i < 5; ++i) five.push_back(Sysex(200, i * 10));
  unsigned before = Received();
  MidiDriverCounts was = MidiDriverCountsNow();
  JackEmulatorSend(five);  // nobody delivers the notifications meanwhile: four buffers, then none
  // The wait must watch the counter and not read: reading delivers notifications, which gives
  // buffers back and would make room for the fifth message.
  ASSERT_TRUE(WaitUntil([&] { return Received() == before + 5; }));
  EXPECT_EQ(MidiDriverCountsNow().dropped, was.dropped + 1);
  // Code 2 is the overrun the engine repeats silently. Asking for the error also clears it, so the
  // second call returns 0.
  EXPECT_EQ(SynthPortError(), 2);
  EXPECT_EQ(SynthPortError(), 0);
  EXPECT_EQ(ReadAll(), Cat(Cat(five[0], five[1]), Cat(five[2], five[3])));

  before = Received();
  // Sent in another order than before, so bytes left over in a reused buffer would show.
  JackEmulatorSend({five[4], five[3], five[2], five[1]});  // every buffer was given back
  ASSERT_TRUE(WaitUntil([&] { return Received() == before + 4; }));
  EXPECT_EQ(ReadAll(), Cat(Cat(five[4], five[3]), Cat(five[2], five[1])));
  EXPECT_EQ(SynthPortError(), 0);

  before = Received();
  JackEmulatorSend(five);
  ASSERT_TRUE(WaitUntil([&] { return Received() == before + 5; }));
  FlushInput();  // input lost before an exchange begins belongs to no exchange
  EXPECT_EQ(SynthPortError(), 0);
  EXPECT_TRUE(ReadAll().empty());
}

TEST_F(MidiLink, ReplyBehindAFloodThatFillsEveryBufferStillArrives) {
  // Twelve messages against four buffers. The filler precedes one reply only, so should that reply
  // be lost, a silent repetition of the request meets a clear line. The test accepts either course
  // as long as no box appears.
  MidiEvents filler;
  for (int i = 0; i < 12; ++i) filler.push_back(Sysex(90, i));
  JackEmulatorPrecedeNextReply(filler);
  ExpectFetchBringsTheEditBuffer();
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(MidiLink, LongSysexFillsConsecutiveBuffersInOrder) {
  Bytes message = Sysex(2500, 5);
  unsigned before = Received();
  // The message arrives as two JACK events of 1400 and 1100 bytes yet counts as one. It fills
  // buffers with 1000, 1000 and 500 bytes, three of the four, so no overrun is reported.
  JackEmulatorSend({Bytes(message.begin(), message.begin() + 1400), Bytes(message.begin() + 1400, message.end())});
  ASSERT_TRUE(WaitUntil([&] { return Received() == before + 1; }));
  EXPECT_EQ(ReadAll(), message);
  EXPECT_EQ(SynthPortError(), 0);
}

TEST_F(MidiLink, FourThousandBytesLeaveTheLast3999InTheRing) {
  MidiEvents four;
  for (int i = 0; i < 4; ++i) four.push_back(Sysex(kMidiBufferBytes, i * 31));
  unsigned before = Received();
  JackEmulatorSend(four);
  ASSERT_TRUE(WaitUntil([&] { return Received() == before + 4; }));
  Bytes all = Cat(Cat(four[0], four[1]), Cat(four[2], four[3]));
  // Four messages of 1000 bytes are one more than the ring can hold, so the oldest byte, the F0 of
  // the first message, is overwritten.
  EXPECT_EQ(ReadAll(), Bytes(all.begin() + 1, all.end()));
}

TEST_F(MidiLink, ShortMessagesArriveWithTheirOwnLength) {
  unsigned before = Received();
  JackEmulatorSend({{0xC0, 0x05}, {0x90, 0x3C, 0x64}, {0x55}, {0xFE}, {0xF8}});
  // Three of the five messages are expected to get through; active sensing and timing clock are
  // dropped. The pause after this gives either of them time to show up if it were let through.
  ASSERT_TRUE(WaitUntil([&] { return Received() >= before + 3; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(ReadAll(), (Bytes{0xC0, 0x05, 0x90, 0x3C, 0x64, 0x55}));
}

// Regression: closing stopped at its first failure, and a notification that came after the
// close touched buffers already freed.
TEST_F(MidiLink, NotificationsOfAClosedPortAreDroppedUntouched) {
  // The second round is the harder one: the port is open again when the old notifications come, so
  // checking for an open port is not enough. They must be recognised as belonging to the earlier
  // opening.
  for (bool reopenFirst : {false, true}) {
    SCOPED_TRACE(reopenFirst ? "delivered after the port opened again" : "delivered while closed");
    unsigned before = Received();
    JackEmulatorSend({Sysex(300), {0xC0, 0x05}});
    // Nothing is read here, so both notifications are still waiting when the port closes.
    ASSERT_TRUE(WaitUntil([&] { return Received() == before + 2; }));
    unsigned stale = MidiDriverCountsNow().stale;
    CloseSynthPort();
    if (reopenFirst) {
      ASSERT_EQ(OpenSynthPort(kPortMidiDriver, 0, 0), 0);
    }
    HeadlessPump();
    EXPECT_EQ(MidiDriverCountsNow().stale, stale + 2);
    if (!reopenFirst) {
      ASSERT_EQ(OpenSynthPort(kPortMidiDriver, 0, 0), 0);
    }
    EXPECT_TRUE(ReadAll().empty());
  }
  QuerySynthVersions();
  EXPECT_EQ(SynthSoftwareVersion, 2);
}

TEST_F(MidiLink, ClosingThePortDuringAFlood) {
  MidiEvents flood;
  // Every third message is System Exclusive and the others are short, so the close meets both
  // kinds: 100 long ones and 200 note messages.
  for (int i = 0; i < 300; ++i) flood.push_back(i % 3 ? Bytes{0x90, 0x3C, static_cast<unsigned char>(i & 0x7F)} : Sysex(120, i));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    unsigned before = Received();
    JackEmulatorSend(flood);
    // Waits for a first part of the 300 messages, so the close falls in the middle of the stream
    // and not before it.
    ASSERT_TRUE(WaitUntil([&] { return Received() > before + 20; }));
    CloseSynthPort();  // while the flood still arrives
    HeadlessPump();
    EXPECT_TRUE(ReadAll().empty());
    ASSERT_EQ(OpenSynthPort(kPortMidiDriver, 0, 0), 0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the rest of the flood
  QuerySynthVersions();
  EXPECT_EQ(SynthRomVersion, 1);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(MidiLink, ChosenPortsAndVariablesDecide) {
  CloseSynthPort();
  setenv("QUAVELLE_MIDI_OUT", "no-such-port", 1);
  // OpenMidiDriver is called directly because it returns the driver's own code, which
  // OpenSynthPort does not pass on.
  EXPECT_EQ(OpenMidiDriver(0, 0), kMidiOutputFailed);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Error opening midi output device:\nNo MIDI port matches QUAVELLE_MIDI_OUT=no-such-port.");
  EXPECT_EQ(boxes.calls[0].title, "05R/W Midi interface");
  unsetenv("QUAVELLE_MIDI_OUT");

  // A variable matches by substring, so the part after the client name is enough. It names the
  // emulator's output, which is the program's input.
  setenv("QUAVELLE_MIDI_IN", ":midi_out", 1);
  EXPECT_EQ(OpenMidiDriver(0, 0), 0);
  EXPECT_EQ(MidiDriverPort(kMidiInput), JackEmulatorOutputPort());
  unsetenv("QUAVELLE_MIDI_IN");

  SetMidiPortChoice("", "");
  StopJackEmulator();  // nothing left to connect to: virtual ports others can connect to
  EXPECT_EQ(OpenMidiDriver(0, 0), 0);
  EXPECT_EQ(MidiDriverPort(kMidiInput), "");
  EXPECT_EQ(MidiDriverPort(kMidiOutput), "");
  // A separate client looks at the server from outside. JackNoStartServer keeps the library from
  // launching a server of its own if none runs.
  jack_client_t* c = jack_client_open(UniqueJackName("lister").c_str(), JackNoStartServer, nullptr);
  ASSERT_NE(c, nullptr);
  const char** ports = jack_get_ports(c, "Quavelle", JACK_DEFAULT_MIDI_TYPE, 0);
  std::vector<std::string> names;
  // jack_get_ports returns null when nothing matches, hence the test of p. The client name before
  // the colon is cut off because it differs from run to run. The strings are copied before the
  // array is freed.
  for (const char** p = ports; p && *p; ++p) names.push_back(std::string(*p).substr(std::string(*p).find(':') + 1));
  jack_free(ports);
  jack_client_close(c);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Quavelle", "Quavelle in"}));

  SetMidiPortChoice("nowhere:out", "");
  EXPECT_EQ(OpenMidiDriver(0, 0), kMidiInputFailed);
  EXPECT_NE(boxes.calls.back().text.find("There is no MIDI port named nowhere:out."), std::string::npos);
  SetMidiPortChoice("", "");
  ASSERT_EQ(StartJackEmulator(UniqueJackName("05RW-emulator")), 0);
}

TEST_F(MidiLink, AlsaUnreachableFailsTheOpenWithItsReason) {
  CloseSynthPort();
  MidiUseApisForTest({kMidiAlsa});
  // With ALSA as the sole interface neither direction can open, yet there is one box, for the
  // input. The test relies on a machine where ALSA cannot be reached.
  EXPECT_EQ(OpenMidiDriver(0, 0), kMidiInputFailed);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Error opening midi input device:\nALSA: ", 0), 0u) << boxes.calls[0].text;
  EXPECT_EQ(DeviceListBegin(0), 0);
  EXPECT_EQ(DeviceListBegin(1), 0);
  MidiUseApisForTest({});  // ALSA first, then JACK: JACK takes over
  EXPECT_EQ(OpenMidiDriver(0, 0), 0);
  QuerySynthVersions();
  EXPECT_EQ(SynthRomVersion, 1);
}

TEST_F(MidiLink, NoBackEndAtAll) {
  CloseSynthPort();
  setenv("JACK_DEFAULT_SERVER", "quavelle-no-such-server", 1);
  EXPECT_EQ(OpenSynthPort(kPortMidiDriver, 0, 0), 0);  // the transport reports for itself
  ASSERT_EQ(boxes.calls.size(), 1u);
  const std::string& text = boxes.calls[0].text;
  size_t alsa = text.find("\nALSA: "), jack = text.find("\nJACK: The JACK server is not running.");
  EXPECT_NE(alsa, std::string::npos) << text;
  EXPECT_NE(jack, std::string::npos) << text;
  EXPECT_LT(alsa, jack) << "ALSA is tried first";
  EXPECT_EQ(SynthWriteByte(0xC0), 0);  // nothing open: the bytes go nowhere
  EXPECT_EQ(SynthWriteByte(0x05), 0);
  boxes.Answer(IDCANCEL);
  QuerySynthVersions();
  // -1 marks a version that no reply has supplied.
  EXPECT_EQ(SynthRomVersion, -1);
  EXPECT_EQ(boxes.calls.back().text, kNoData);
}

// Regression: a send after the JACK server stopped filled RtMidi's ring and then blocked for good.
TEST(MidiServerGone, SendsFailAtOnceAndTheExchangeEndsInItsBox) {
  // This test stops its server, so it starts a private one instead of the server the other tests
  // share. Without the fixture it also does the set-up and the restoring by hand.
  JackServer own;
  ASSERT_TRUE(own.Start()) << own.Why();
  InitHeadlessPlatform();
  MidiUseClientNameForTest(UniqueJackName("Quavelle"));
  ASSERT_EQ(StartJackEmulator(UniqueJackName("05RW-emulator")), 0);
  SetTickRate(kTicksPerSecond * 5);
  MessageBoxScript boxes;
  ASSERT_EQ(OpenSynthPort(kPortMidiDriver, 0, 0), 0);
  QuerySynthVersions();
  ASSERT_EQ(SynthSoftwareVersion, 2);
  own.Stop();
  // The loss of the server reaches the driver with a delay; a negative result from SynthWaitInput
  // is the sign that it has been noticed.
  EXPECT_TRUE(WaitUntil([] { return SynthWaitInput(10) < 0; }));
  // More answers than the two boxes expected, so surplus boxes are cancelled as well and end up in
  // the count below.
  for (int i = 0; i < 5; ++i) boxes.Answer(IDCANCEL);
  std::uint32_t start = TickClock();
  for (int i = 0; i < 3000; ++i) WriteBytes({0x90, 0x3C, 0x40});  // more than RtMidi's ring would take
  unsigned char buffer[kProgramBufferBytes];
  EXPECT_EQ(FetchCurrentProgram(buffer, sizeof buffer), -1);
  EXPECT_LT(TickClock() - start, kTimeoutTicks);  // no waiting for a reply that cannot come
  // The send error once; the fetch, which needs an answer, names the lost connection (as for a
  // pulled serial adapter) and ends at Cancel.
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text, "Error sending short message");
  EXPECT_EQ(boxes.calls[0].title, "MIDI error");
  EXPECT_EQ(boxes.calls[1].text.rfind("The connection to the synthesizer is lost: its port MIDI has gone away.", 0), 0u)
      << boxes.calls[1].text;
  CloseSynthPort();
  StopJackEmulator();
  SetTickRate(kTicksPerSecond);
  MidiUseClientNameForTest("");
  Jack.Use();
}

// The start-up rule over one side's names.
struct PickCase {
  const char* name;
  std::vector<std::string> ports;
  // Null stands for an unset variable. In the next field an empty device means there is none to
  // follow, and pick is either an index into ports or one of the kMidiPick codes.
  const char* wanted;
  const char* device;
  int pick;
};

TEST(PickMidiPort, StartUpRule) {
  const std::vector<std::string> alsa = {"Midi Through:Midi Through Port-0 14:0", "UM-ONE:UM-ONE MIDI 1 24:0",
                                         "Synth:Synth Port 28:0"};
  const PickCase cases[] = {
      {"nothing there: a virtual port", {}, nullptr, "", kMidiPickVirtual},
      {"only a through port: a virtual port", {alsa[0]}, nullptr, "", kMidiPickVirtual},
      {"the first that is not a through port", alsa, nullptr, "", 1},
      {"the variable's substring", alsa, "Synth", "", 2},
      {"an empty variable counts as unset", alsa, "", "", 1},
      {"a variable naming no port", alsa, "UM-TWO", "", kMidiPickMissing},
      {"the input follows the output's device", alsa, nullptr, "Synth", 2},
      {"an unknown device: the first ordinary port", alsa, nullptr, "Other", 1},
      {"the program's own ports are never picked", {"Quavelle:Quavelle", "Quavelle-01:Quavelle in", "a:b"}, nullptr, "", 2},
  };
  for (const PickCase& c : cases) EXPECT_EQ(PickMidiPort(c.ports, c.wanted, c.device), c.pick) << c.name;
  EXPECT_EQ(MidiPortClient("05RW-emulator:midi_in"), "05RW-emulator");
  // A client is the program's own if its name is Quavelle alone or with a hyphen and a number, the
  // form JACK gives to a second client of the same name. Any other ending belongs to someone else.
  EXPECT_TRUE(MidiIsOwnPort("Quavelle-12:x"));
  EXPECT_FALSE(MidiIsOwnPort("Quavelle-synth:x"));
  EXPECT_FALSE(MidiIsOwnPort("Quavellex:x"));
}

TEST(MidiRing, HoldsTheLast3999Bytes) {
  MidiRing ring;
  for (int i = 0; i < kMidiRingBytes; ++i) MidiRingPut(ring, static_cast<unsigned char>(i * 7));
  EXPECT_EQ(MidiRingCount(ring), kMidiRingBytes - 1);
  // The ring keeps one place free to tell full from empty, so the last put overwrites value 0 and
  // reading starts at 1. Neighbouring values differ by 7, so a shift by one place would be caught.
  for (int i = 1; i < kMidiRingBytes; ++i) ASSERT_EQ(MidiRingTake(ring), (i * 7) & 0xFF) << i;
  EXPECT_EQ(MidiRingTake(ring), -1);
  // Put after the ring has wrapped and been emptied, to show that the count is still right from
  // there.
  MidiRingPut(ring, 9);
  EXPECT_EQ(MidiRingCount(ring), 1);
  MidiRingClear(ring);
  EXPECT_EQ(MidiRingTake(ring), -1);
}

}  // namespace
