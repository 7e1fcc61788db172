// The JACK MIDI mode: the process callback hands every received event to the module and puts
// the replies on the output when they are due and fit the period's buffer.
#include "tools/emulator/emulator_jack.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "tools/emulator/emulator.h"

namespace {

constexpr jack_time_t kCableByteUs = 320;  // 10 bits at 31250 baud
constexpr unsigned char kSysexStart = 0xF0;
constexpr unsigned char kSysexEnd = 0xF7;

struct Outgoing {
  std::vector<unsigned char> bytes;
  jack_time_t due;  // jack_get_time() from which it may leave
};

jack_client_t* g_client = nullptr;
jack_port_t* g_in = nullptr;
jack_port_t* g_out = nullptr;

std::mutex g_lock;  // guards everything below against the process thread
std::deque<Outgoing> g_pending;
MidiEvents g_received;
MidiEvents g_precede;
size_t g_cut = 0;
jack_time_t g_cableFree = 0;  // with real pacing, when the cable has sent everything queued
jack_time_t g_nextChatter = 0;  // when the chattering line sends its next byte, 0 while it does not chatter

size_t MessageLength(unsigned char status) {
  int high = status >> 4;
  return high == 0xC || high == 0xD ? 2 : 3;
}

// Queues events (caller holds g_lock), paced like a cable when asked.
void Queue(const MidiEvents& events, bool paced) {
  jack_time_t now = jack_get_time();
  for (const auto& e : events) {
    jack_time_t due = 0;
    if (paced) {
      g_cableFree = std::max(g_cableFree, now) + kCableByteUs * e.size();
      due = g_cableFree;
    }
    g_pending.push_back({e, due});
  }
}

void QueueReplies(const std::vector<unsigned char>& replies) {
  EmulatorFaults f = SynthEmulatorFaults();
  MidiEvents events = SplitIntoEvents(replies, f.badTail);
  std::lock_guard<std::mutex> g(g_lock);
  MidiEvents out = std::exchange(g_precede, {});
  if (g_cut > 0 && !replies.empty())
    out.push_back(std::vector<unsigned char>(replies.begin(), replies.begin() + static_cast<long>(std::min(g_cut, replies.size()))));
  g_cut = 0;
  out.insert(out.end(), events.begin(), events.end());
  Queue(out, f.realPace);
}

// A chattering line: the chatter byte as an event of its own every chatterMs, between the replies.
void Chatter() {
  EmulatorFaults f = SynthEmulatorFaults();
  jack_time_t now = jack_get_time();
  std::lock_guard<std::mutex> g(g_lock);
  if (f.chatterMs <= 0) {
    g_nextChatter = 0;
    return;
  }
  if (g_nextChatter == 0) g_nextChatter = now;
  if (now < g_nextChatter) return;
  g_pending.push_back({{static_cast<unsigned char>(f.chatterByte)}, 0});
  g_nextChatter = now + static_cast<jack_time_t>(f.chatterMs) * 1000;
}

int Process(jack_nframes_t frames, void*) {
  void* in = jack_port_get_buffer(g_in, frames);
  std::vector<unsigned char> replies;
  jack_nframes_t count = jack_midi_get_event_count(in);
  for (jack_nframes_t i = 0; i < count; ++i) {
    jack_midi_event_t e;
    if (jack_midi_event_get(&e, in, i) != 0) continue;
    {
      std::lock_guard<std::mutex> g(g_lock);
      g_received.emplace_back(e.buffer, e.buffer + e.size);
    }
    EmulatorTakeMidi(e.buffer, e.size, replies);
  }
  if (!replies.empty()) QueueReplies(replies);
  Chatter();

  void* out = jack_port_get_buffer(g_out, frames);
  jack_midi_clear_buffer(out);
  jack_time_t now = jack_get_time();
  bool wrote = false;
  std::lock_guard<std::mutex> g(g_lock);
  while (!g_pending.empty() && g_pending.front().due <= now) {
    const auto& bytes = g_pending.front().bytes;
    if (jack_midi_max_event_size(out) < bytes.size()) {
      if (wrote) break;  // the rest leaves in the next period
      std::fprintf(stderr, "05RW-emulator: an event of %zu bytes never fits a period; dropped\n", bytes.size());
    } else {
      jack_midi_event_write(out, 0, bytes.data(), bytes.size());
      wrote = true;
    }
    g_pending.pop_front();
  }
  return 0;
}

std::string FullName(jack_port_t* port) { return port ? jack_port_name(port) : ""; }

}  // namespace

MidiEvents SplitIntoEvents(const std::vector<unsigned char>& bytes, bool badTail) {
  MidiEvents events;
  std::vector<unsigned char> open;  // the message being gathered
  bool sysex = false;
  size_t need = 0;  // length of the short message being gathered (system common ones do not occur)
  auto flush = [&] {
    if (!open.empty()) events.push_back(open);
    open.clear();
  };
  for (unsigned char b : bytes) {
    if (b >= 0xF8) {  // real time: wherever it falls, an event of its own
      flush();
      events.push_back({b});
      continue;
    }
    if (sysex) {
      if (b < 0x80) {
        open.push_back(b);
        continue;
      }
      sysex = false;
      if (b == kSysexEnd) {
        open.push_back(b);
        flush();
        continue;
      }
      flush();  // any other status byte ends the message unterminated and starts the next
    }
    if (b >= 0x80) {
      flush();
      open.push_back(b);
      sysex = b == kSysexStart;
      need = sysex ? 0 : b >= 0xF0 ? 1 : MessageLength(b);
    } else if (!open.empty()) {
      open.push_back(b);
    } else {
      events.push_back({b});  // a data byte outside any message
    }
    if (!sysex && open.size() == need) flush();
  }
  if (sysex && badTail) open.push_back(kSysexEnd);
  flush();
  return events;
}

int StartJackEmulator(const std::string& clientName) {
  if (g_client) return 0;
  ResetSynthEmulator();
  {
    std::lock_guard<std::mutex> g(g_lock);
    g_pending.clear();
    g_received.clear();
    g_precede.clear();
    g_cut = 0;
    g_cableFree = 0;
    g_nextChatter = 0;
  }
  jack_status_t status;
  g_client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
  if (!g_client) return -1;
  g_in = jack_port_register(g_client, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  g_out = jack_port_register(g_client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (!g_in || !g_out || jack_set_process_callback(g_client, Process, nullptr) != 0 || jack_activate(g_client) != 0) {
    StopJackEmulator();
    return -1;
  }
  return 0;
}

void StopJackEmulator() {
  if (!g_client) return;
  jack_client_close(g_client);
  g_client = nullptr;
  g_in = g_out = nullptr;
}

std::string JackEmulatorInputPort() { return FullName(g_in); }
std::string JackEmulatorOutputPort() { return FullName(g_out); }

void JackEmulatorSend(const MidiEvents& events) {
  std::lock_guard<std::mutex> g(g_lock);
  Queue(events, false);
}

void JackEmulatorCutNextReply(size_t keep) {
  std::lock_guard<std::mutex> g(g_lock);
  g_cut = keep;
}

void JackEmulatorPrecedeNextReply(const MidiEvents& events) {
  std::lock_guard<std::mutex> g(g_lock);
  g_precede = events;
}

MidiEvents JackEmulatorReceivedEvents() {
  std::lock_guard<std::mutex> g(g_lock);
  return g_received;
}

void ClearJackEmulatorReceived() {
  std::lock_guard<std::mutex> g(g_lock);
  g_received.clear();
}
