// The emulator's JACK MIDI mode, seen from a plain JACK client standing where the program would:
// the same replies as over the serial line, one event per message, the fault modes on plain MIDI.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <mutex>

#include "tests/support/jack_environment.h"
#include "tests/tools/emulator_fixture.h"
#include "tools/emulator/emulator_jack.h"

namespace {

// Checks the emulator through JACK, with JackPeer as a second client wired to the emulator's two
// ports. Replies are compared event by event, so message boundaries count as well as bytes. The
// test thread and JACK's process callback meet in two queues under one lock: Send fills one,
// Receive empties the other. Fault settings outlive a single emulator run, so the fixture resets
// them before and after each test. SplitIntoEvents is tested on its own, without the fixture.
JackServer& Jack = *JackEnvironment::Install();

// A JACK client with one MIDI output into the emulator and one input from it.
class JackPeer {
 public:
  bool Open() {
    client_ = jack_client_open(UniqueJackName("tester").c_str(), JackNoStartServer, nullptr);
    if (!client_) return false;
    out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    in_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    // The callback must be set before activation, and ports can be connected only once the client
    // is active. JACK keeps this object's address, so the peer must not move while the client is
    // open.
    jack_set_process_callback(client_, Process, this);
    if (!out_ || !in_ || jack_activate(client_) != 0) return false;
    return jack_connect(client_, jack_port_name(out_), JackEmulatorInputPort().c_str()) == 0 &&
           jack_connect(client_, JackEmulatorOutputPort().c_str(), jack_port_name(in_)) == 0;
  }
  ~JackPeer() {
    // Closing ends the callbacks before the queues and the lock they use are destroyed, also after
    // an Open that failed halfway.
    if (client_) jack_client_close(client_);
  }
  void Send(const MidiEvents& events) {
    std::lock_guard<std::mutex> g(lock_);
    outgoing_.insert(outgoing_.end(), events.begin(), events.end());
  }
  // Waits until the events received hold count bytes in all (or the give-up time passed).
  MidiEvents Receive(size_t count, int giveUpMs = kGiveUpMs) {
    // Collected events are handed over whole and the store is left empty, so the result can hold
    // more than count bytes, or fewer once time runs out.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(giveUpMs);
    for (;;) {
      {
        std::lock_guard<std::mutex> g(lock_);
        size_t have = 0;
        for (const auto& e : received_) have += e.size();
        if (have >= count || std::chrono::steady_clock::now() > end) return std::exchange(received_, {});
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Does not empty the store first: events left from an earlier step count towards replyBytes and
  // come out ahead of the reply.
  MidiEvents Exchange(const Bytes& request, size_t replyBytes) {
    Send({request});
    return Receive(replyBytes);
  }

 private:
  static int Process(jack_nframes_t frames, void* data) {
    auto* self = static_cast<JackPeer*>(data);
    void* out = jack_port_get_buffer(self->out_, frames);
    void* in = jack_port_get_buffer(self->in_, frames);
    // JACK wants the output buffer cleared in each cycle before writing, even when nothing is
    // queued, or old events could go out again.
    jack_midi_clear_buffer(out);
    std::lock_guard<std::mutex> g(self->lock_);
    // JACK takes events in time order; giving all of them frame 0 satisfies that and keeps the
    // queue's order.
    for (const auto& e : self->outgoing_) jack_midi_event_write(out, 0, e.data(), e.size());
    self->outgoing_.clear();
    for (jack_nframes_t i = 0, n = jack_midi_get_event_count(in); i < n; ++i) {
      jack_midi_event_t e;
      // Copied at once, because JACK's event memory is valid only during this cycle.
      if (jack_midi_event_get(&e, in, i) == 0) self->received_.emplace_back(e.buffer, e.buffer + e.size);
    }
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* out_ = nullptr;
  jack_port_t* in_ = nullptr;
  std::mutex lock_;
  MidiEvents outgoing_, received_;
};

class EmulatorJack : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSynthEmulatorFaults({});
    // The emulator starts first because the peer's Open connects to its ports.
    ASSERT_EQ(StartJackEmulator(UniqueJackName("05RW-emulator")), 0);
    ASSERT_TRUE(peer_.Open());
  }
  void TearDown() override {
    StopJackEmulator();
    SetSynthEmulatorFaults({});
  }
  JackPeer peer_;
};

// Serves messages that bring no reply, where Receive would have nothing to wait for: it polls the
// emulator's own record and tells whether count was reached.
bool WaitForEvents(size_t count) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
  while (JackEmulatorReceivedEvents().size() < count && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return JackEmulatorReceivedEvents().size() >= count;
}

MidiEvents Each(const Bytes& bytes) {
  MidiEvents events;
  for (unsigned char b : bytes) events.push_back({b});
  return events;
}

TEST_F(EmulatorJack, PortsCarryTheClientName) {
  EXPECT_EQ(JackEmulatorInputPort(), UniqueJackName("05RW-emulator") + ":midi_in");
  EXPECT_EQ(JackEmulatorOutputPort(), UniqueJackName("05RW-emulator") + ":midi_out");
}

TEST_F(EmulatorJack, AnswersIdentityAndDumpRequestsAsOneEventEach) {
  EXPECT_EQ(peer_.Exchange(kIdentityRequest, kIdentityReply.size()), MidiEvents{kIdentityReply});
  MidiEvents dump = peer_.Exchange(kDumpRequest, 194);
  ASSERT_EQ(dump.size(), 1u);
  Bytes edit(164);
  EmulatorEditBuffer(edit.data());
  EXPECT_EQ(dump[0], Cat(Cat(Cat(kKorgHead, {0x40}), PackImage(edit)), {0xF7}));
}

// Plain MIDI: no escape bytes, no fill bytes, and nothing dropped as fill.
TEST_F(EmulatorJack, TakesPlainMidiWithoutSerialFraming) {
  Bytes image = TestImage();
  MidiEvents ack = peer_.Exchange(DumpMessage(image), 6);
  EXPECT_EQ(ack, MidiEvents{Cat(kKorgHead, {0x23, 0xF7})});
  Bytes edit(164);
  EmulatorEditBuffer(edit.data());
  EXPECT_EQ(edit, image);
  EXPECT_EQ(EmulatorRawReceived(), DumpMessage(image));
}

TEST_F(EmulatorJack, SendsAMessageThatArrivesInPieces) {
  // Two events of three bytes make up one six-byte request, so the emulator must keep the
  // unfinished message between events.
  peer_.Send({{0xF0, 0x7E, 0x00}, {0x06, 0x01, 0xF7}});
  EXPECT_EQ(peer_.Receive(kIdentityReply.size()), MidiEvents{kIdentityReply});
}

// A fault mode and the events the identity request then brings.
struct JackFaultCase {
  const char* name;
  EmulatorFaults faults;
  MidiEvents reply;
};

TEST_F(EmulatorJack, FaultModesOnPlainMidi) {
  Bytes wrongTail = kIdentityReply;
  wrongTail.back() = 0x77;
  MidiEvents sensing;  // every byte its own event, active sensing between them
  for (size_t i = 0; i < kIdentityReply.size(); ++i) {
    if (i) sensing.push_back({0xFE});
    sensing.push_back({kIdentityReply[i]});
  }
  const JackFaultCase cases[] = {
      {"none", {}, {kIdentityReply}},
      {"stray byte", {.strayByte = true}, {{0x55}, kIdentityReply}},
      {"bad tail: the wrong byte, then the end a MIDI message needs", {.badTail = true}, {Cat(wrongTail, {0xF7})}},
      {"active sensing", {.activeSensing = true}, sensing},
      {"real pace: the same message", {.realPace = true}, {kIdentityReply}},
  };
  for (const JackFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetSynthEmulatorFaults(c.faults);
    size_t bytes = 0;
    // Receive waits by bytes, so a total that is too small could return early and leave the rest
    // to the next case. Bad tail needs one byte more than the plain reply, for the added F7.
    for (const auto& e : c.reply) bytes += e.size();
    EXPECT_EQ(peer_.Exchange(kIdentityRequest, bytes), c.reply);
  }
}

TEST_F(EmulatorJack, SilentAndRefusingModes) {
  SetSynthEmulatorFaults({.silent = true});
  peer_.Send({kIdentityRequest});
  EXPECT_TRUE(peer_.Receive(1, 300).empty());
  // A fresh set of faults, so silence is off again. Only the program write is refused: the dump
  // still gets 23, the write gets 22.
  SetSynthEmulatorFaults({.writeReply = 0x22});
  peer_.Send({DumpMessage(TestImage())});
  EXPECT_EQ(peer_.Receive(6), MidiEvents{Cat(kKorgHead, {0x23, 0xF7})});
  EXPECT_EQ(peer_.Exchange({0xF0, 0x42, 0x30, 0x36, 0x11, 0x00, 0x05, 0xF7}, 6), MidiEvents{Cat(kKorgHead, {0x22, 0xF7})});
}

// Over JACK a chattering line sends its byte as an event of its own, between the replies.
TEST_F(EmulatorJack, ChatterComesAsEventsOfItsOwn) {
  SetSynthEmulatorFaults({.chatterMs = 20, .chatterByte = 0xF9});
  // Receive looks about every 2 ms and the chatter comes every 20, so it normally returns on the
  // fourth event before a fifth can join.
  MidiEvents got = peer_.Receive(4);
  EXPECT_EQ(got, (MidiEvents{{0xF9}, {0xF9}, {0xF9}, {0xF9}}));
  SetSynthEmulatorFaults({});
  peer_.Receive(8, 100);  // what was still on its way
  EXPECT_TRUE(peer_.Receive(1, 100).empty()) << "a quiet line stays quiet";
}

TEST_F(EmulatorJack, HooksCutPrecedeAndSend) {
  JackEmulatorCutNextReply(7);
  // One request brings two events here: the first seven bytes of the reply without its F7, then
  // the whole reply, hence the two lengths added.
  MidiEvents cut = peer_.Exchange(kIdentityRequest, 7 + kIdentityReply.size());
  EXPECT_EQ(cut, (MidiEvents{Bytes(kIdentityReply.begin(), kIdentityReply.begin() + 7), kIdentityReply}));
  JackEmulatorPrecedeNextReply({{0xF0, 0x7D, 0x01, 0xF7}});
  EXPECT_EQ(peer_.Exchange(kIdentityRequest, 4 + kIdentityReply.size()),
            (MidiEvents{{0xF0, 0x7D, 0x01, 0xF7}, kIdentityReply}));
  JackEmulatorSend({{0xC0, 0x05}, {0xF8}});
  EXPECT_EQ(peer_.Receive(3), (MidiEvents{{0xC0, 0x05}, {0xF8}}));
}

TEST_F(EmulatorJack, RecordsEventsAsTheyArrived) {
  peer_.Send({{0xB0, 0x00, 0x38}, {0xB0, 0x20, 0x00}, {0xC0, 0x05}});
  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(JackEmulatorReceivedEvents(), (MidiEvents{{0xB0, 0x00, 0x38}, {0xB0, 0x20, 0x00}, {0xC0, 0x05}}));
  EXPECT_EQ(EmulatorBank(), 1);
  EXPECT_EQ(EmulatorProgramNumber(), 5);
  ClearJackEmulatorReceived();
  EXPECT_TRUE(JackEmulatorReceivedEvents().empty());
}

// How a reply's bytes become events.
struct SplitCase {
  const char* name;
  Bytes bytes;
  bool badTail;
  MidiEvents events;
};

TEST(SplitIntoEvents, OneEventPerMessage) {
  // Inside a SysEx, data bytes stay together until F7, another status byte or a real-time byte.
  // Real time splits the SysEx without ending it, so F0 01 F8 02 F7 gives F0 01, F8 and 02 F7. An
  // unfinished SysEx gets a closing F7 only with badTail set.
  const SplitCase cases[] = {
      {"a SysEx", {0xF0, 0x42, 0xF7}, false, {{0xF0, 0x42, 0xF7}}},
      {"two messages", {0xF0, 0x01, 0xF7, 0xC0, 0x05}, false, {{0xF0, 0x01, 0xF7}, {0xC0, 0x05}}},
      {"channel messages by their length", {0x90, 0x3C, 0x64, 0xD0, 0x10}, false, {{0x90, 0x3C, 0x64}, {0xD0, 0x10}}},
      {"real time splits a SysEx", {0xF0, 0x01, 0xF8, 0x02, 0xF7}, false, {{0xF0, 0x01}, {0xF8}, {0x02, 0xF7}}},
      {"a status byte ends a SysEx unterminated", {0xF0, 0x01, 0x90, 0x3C, 0x64}, false, {{0xF0, 0x01}, {0x90, 0x3C, 0x64}}},
      {"a stray data byte alone", {0x55, 0xF0, 0xF7}, false, {{0x55}, {0xF0, 0xF7}}},
      {"open at the end stays open", {0xF0, 0x01, 0x77}, false, {{0xF0, 0x01, 0x77}}},
      {"bad tail closes it", {0xF0, 0x01, 0x77}, true, {{0xF0, 0x01, 0x77, 0xF7}}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(SplitIntoEvents(c.bytes, c.badTail), c.events) << c.name;
  EXPECT_EQ(SplitIntoEvents({0xF0, 0x01, 0xFE, 0x02, 0xFE, 0xF7}, false),
            (MidiEvents{{0xF0, 0x01}, {0xFE}, {0x02}, {0xFE}, {0xF7}}));
  // Outside a SysEx, stray data bytes become one event each, even when they follow one another.
  EXPECT_EQ(Each({0x01, 0x02}), SplitIntoEvents({0x01, 0x02}, false));
}

}  // namespace
