// MIDI ports on RtMidi: back ends tried in turn, RtMidi's errors collected per port, and a small
// JACK client that watches the server, because RtMidi does not notice when the server stops (its
// sends then fill a ring that nobody empties, and block once it is full).
#include "platform/midi.h"

#include <RtMidi.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>
#include <utility>

namespace {


// One client watching a JACK server; the JACK ports opened while it was current belong to it.
struct Watch {
  jack_client_t* client = nullptr;
  bool dead = false;  // its server stopped
  int users = 0;
};

struct Port {
  int kind = kMidiInput;
  int api = kMidiNoApi;
  std::unique_ptr<RtMidiIn> in;
  std::unique_ptr<RtMidiOut> out;
  MidiSink sink = nullptr;
  void* user = nullptr;
  Watch* watch = nullptr;            // the server watch this port belongs to (JACK only)
  std::atomic<bool> gone{false};
  std::atomic<bool> opening{true};   // errors while opening fail the open instead of reporting lost input
  std::mutex errorLock;              // RtMidi reports from its own threads too
  std::string error;                 // the first error reported since it was last cleared
};

std::mutex g_lock;  // guards g_ports and the watches against the JACK notification thread
std::vector<std::unique_ptr<Port>> g_ports;  // index = handle
Watch* g_watch = nullptr;  // the watch new JACK ports join; null when none or its server stopped
std::vector<int> g_apis;
std::string g_clientName = kMidiClientName;

std::string WatchName() { return g_clientName + " watch"; }

const char* ApiName(int api) { return api == kMidiAlsa ? "ALSA" : "JACK"; }
RtMidi::Api RtApi(int api) { return api == kMidiAlsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK; }
std::vector<int> Apis() { return g_apis.empty() ? std::vector<int>{kMidiAlsa, kMidiJack} : g_apis; }

Port* Find(int handle) {
  return handle >= 0 && handle < static_cast<int>(g_ports.size()) ? g_ports[handle].get() : nullptr;
}

void OnError(RtMidiError::Type, const std::string& text, void* data) {
  auto* p = static_cast<Port*>(data);
  {
    std::lock_guard<std::mutex> g(p->errorLock);
    if (p->error.empty()) p->error = text.empty() ? "MIDI error" : text;
  }
  if (p->kind == kMidiInput && !p->opening && p->sink) p->sink(p->user, kMidiLost, nullptr, 0);
}

std::string TakeError(Port& p) {
  std::lock_guard<std::mutex> g(p.errorLock);
  return std::exchange(p.error, std::string());
}

void OnInput(double, std::vector<unsigned char>* message, void* data) {
  auto* p = static_cast<Port*>(data);
  if (message && !message->empty()) p->sink(p->user, kMidiMessage, message->data(), message->size());
}

// The JACK server stopped: every port on it is gone, and its inputs hear so at once.
void OnServerGone(jack_status_t, const char*, void* data) {
  auto* w = static_cast<Watch*>(data);
  std::lock_guard<std::mutex> g(g_lock);
  w->dead = true;
  if (g_watch == w) g_watch = nullptr;
  for (auto& p : g_ports) {
    if (!p || p->watch != w || p->gone.exchange(true)) continue;
    if (p->kind == kMidiInput && p->sink) p->sink(p->user, kMidiGone, nullptr, 0);
  }
}

// The watch for a new JACK port; null when no server answers.
Watch* TakeWatch() {
  std::lock_guard<std::mutex> g(g_lock);
  if (!g_watch) {
    auto w = std::make_unique<Watch>();
    jack_status_t status;
    w->client = jack_client_open(WatchName().c_str(), JackNoStartServer, &status);
    if (!w->client) return nullptr;
    jack_on_info_shutdown(w->client, OnServerGone, w.get());
    g_watch = w.release();
  }
  ++g_watch->users;
  return g_watch;
}

// Gives a port's use of its watch back; the last user closes it, outside the lock, because the
// watch's notification thread may be waiting for the lock and the close waits for that thread.
void ReleaseWatch(Watch* w) {
  if (!w) return;
  {
    std::lock_guard<std::mutex> g(g_lock);
    if (--w->users > 0) return;
    if (g_watch == w) g_watch = nullptr;
  }
  jack_client_close(w->client);
  delete w;
}

// RtMidi 5's JACK input unregisters its port while the client's process callback may still be
// using it, which now and then crashes inside libjack on close. Deactivating the client first ends
// the callbacks. RtMidi keeps the client as the first field of its JACK data, reached through the
// protected members its classes share.
static_assert(RTMIDI_VERSION[0] == '5' && RTMIDI_VERSION[1] == '.', "check StopJackInput against this RtMidi");
struct RtMidiInside : RtMidi {
  static MidiApi* Api(RtMidi& midi) { return midi.*(&RtMidiInside::rtapi_); }
};
struct MidiApiInside : MidiApi {
  static void* Data(MidiApi& api) { return api.*(&MidiApiInside::apiData_); }
};

void StopJackInput(RtMidiIn& in) {
  MidiApi* api = RtMidiInside::Api(in);
  void* data = api ? MidiApiInside::Data(*api) : nullptr;
  jack_client_t* client = data ? *static_cast<jack_client_t**>(data) : nullptr;
  if (client) jack_deactivate(client);
}

int PortIndex(RtMidi& midi, const std::string& name) {
  unsigned n = midi.getPortCount();
  for (unsigned i = 0; i < n; ++i)
    if (midi.getPortName(i) == name) return static_cast<int>(i);
  return -1;
}

// Connects (or, for "", opens a virtual port) on one back end; the error text when that fails.
std::string OpenOn(Port& p, const std::string& port) {
  RtMidi& midi = p.kind == kMidiInput ? static_cast<RtMidi&>(*p.in) : static_cast<RtMidi&>(*p.out);
  const char* own = p.kind == kMidiInput ? kMidiOwnInputPort : kMidiOwnOutputPort;
  midi.setErrorCallback(OnError, &p);
  if (p.in) {
    p.in->ignoreTypes(false, true, true);  // SysEx in; timing clock and active sensing out
    p.in->setCallback(OnInput, &p);
  }
  if (port.empty()) {
    midi.openVirtualPort(own);
  } else {
    int index = PortIndex(midi, port);
    std::string e = TakeError(p);
    if (!e.empty()) return e;
    if (index < 0) return "There is no MIDI port named " + port + ".";
    midi.openPort(static_cast<unsigned>(index), own);
  }
  return TakeError(p);
}

int Open(int kind, const std::string& port, MidiSink sink, void* user, std::string* error) {
  std::string why;
  for (int api : Apis()) {
    auto p = std::make_unique<Port>();
    p->kind = kind;
    p->api = api;
    p->sink = sink;
    p->user = user;
    std::string e;
    if (api == kMidiJack && !(p->watch = TakeWatch())) e = "The JACK server is not running.";
    try {
      if (e.empty() && kind == kMidiInput) p->in = std::make_unique<RtMidiIn>(RtApi(api), g_clientName);
      if (e.empty() && kind == kMidiOutput) p->out = std::make_unique<RtMidiOut>(RtApi(api), g_clientName);
      if (e.empty()) e = OpenOn(*p, port);
    } catch (const std::exception& x) {
      e = x.what();
    }
    if (e.empty()) {
      p->opening = false;
      std::lock_guard<std::mutex> g(g_lock);
      if (p->watch && p->watch->dead) p->gone = true;  // the server stopped while the port opened
      auto slot = std::find(g_ports.begin(), g_ports.end(), nullptr);
      if (slot == g_ports.end()) slot = g_ports.insert(g_ports.end(), nullptr);
      *slot = std::move(p);
      return static_cast<int>(slot - g_ports.begin());
    }
    p->in.reset();
    p->out.reset();
    ReleaseWatch(p->watch);
    why += std::string(why.empty() ? "" : "\n") + ApiName(api) + ": " + e;
  }
  if (error) *error = why;
  return -1;
}

bool ClientIsOwn(const std::string& client) {
  const std::string& own = g_clientName;
  if (client == own) return true;
  if (client.size() <= own.size() + 1 || client.compare(0, own.size() + 1, own + "-") != 0) return false;
  return std::all_of(client.begin() + static_cast<long>(own.size()) + 1, client.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

bool MidiIsOwnPort(const std::string& name) { return ClientIsOwn(name.substr(0, name.find(':'))); }

bool MidiIsThroughPort(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("through") != std::string::npos;
}

int MidiListPorts(int kind, std::vector<std::string>& names) {
  for (int api : Apis()) {
    names.clear();
    Port probe;
    probe.opening = true;
    try {
      if (api == kMidiJack) {
        // Asking a JACK client with no server behind it only prints warnings; ask the server first.
        jack_status_t status;
        jack_client_t* c = jack_client_open(WatchName().c_str(), JackNoStartServer, &status);
        if (!c) continue;
        jack_client_close(c);
      }
      auto list = [&](RtMidi& midi) {
        midi.setErrorCallback(OnError, &probe);
        unsigned n = midi.getPortCount();
        for (unsigned i = 0; i < n; ++i) {
          std::string name = midi.getPortName(i);
          if (!name.empty() && !MidiIsOwnPort(name)) names.push_back(name);
        }
      };
      if (kind == kMidiInput) {
        RtMidiIn midi(RtApi(api), g_clientName);
        list(midi);
      } else {
        RtMidiOut midi(RtApi(api), g_clientName);
        list(midi);
      }
    } catch (const std::exception&) {
      continue;
    }
    if (TakeError(probe).empty()) return api;
  }
  names.clear();
  return kMidiNoApi;
}

int MidiOpenInput(const std::string& port, MidiSink sink, void* user, std::string* error) {
  return Open(kMidiInput, port, sink, user, error);
}

int MidiOpenOutput(const std::string& port, std::string* error) { return Open(kMidiOutput, port, nullptr, nullptr, error); }

void MidiClose(int handle) {
  std::unique_ptr<Port> p;
  {
    std::lock_guard<std::mutex> g(g_lock);
    if (!Find(handle)) return;
    p = std::move(g_ports[handle]);
  }
  // Deleting the RtMidi object stops its thread; only then may the sink's data go.
  if (p->in && p->api == kMidiJack) StopJackInput(*p->in);
  p->in.reset();
  p->out.reset();
  ReleaseWatch(p->watch);
}

int MidiSend(int handle, const unsigned char* bytes, size_t count, std::string* error) {
  Port* p = Find(handle);
  std::string e;
  if (!p || !p->out) e = "The MIDI output is not open.";
  else if (p->gone) e = "The JACK server has stopped.";
  if (e.empty()) {
    TakeError(*p);
    try {
      p->out->sendMessage(bytes, count);
    } catch (const std::exception& x) {
      e = x.what();
    }
    if (e.empty()) e = TakeError(*p);
  }
  if (e.empty()) return 0;
  if (error) *error = e;
  return -1;
}

bool MidiPortGone(int handle) {
  Port* p = Find(handle);
  return p && p->gone;
}

int MidiPortApi(int handle) {
  Port* p = Find(handle);
  return p ? p->api : kMidiNoApi;
}

void MidiUseApisForTest(const std::vector<int>& apis) { g_apis = apis; }

void MidiUseClientNameForTest(const std::string& name) { g_clientName = name.empty() ? kMidiClientName : name; }
