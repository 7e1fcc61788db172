// tests/app/jack_device.h - a silent MIDI device on the test's JACK server: a client with one MIDI
// input and one output that answers nothing, opened before the emulator so that the start-up rule
// picks it, and a second device to choose in the Options dialog; and the stage of both (JackStage).
#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "link/engine.h"
#include "platform/midi.h"
#include "tests/support/jack_server.h"
#include "tools/emulator/emulator_jack.h"

class SilentJackDevice {
 public:
  explicit SilentJackDevice(const char* base) {
    jack_status_t status;
    client_ = jack_client_open(UniqueJackName(base).c_str(), JackNoStartServer, &status);
    if (!client_) return;
    in_ = jack_port_register(client_, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    out_ = jack_port_register(client_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!in_ || !out_ || jack_set_process_callback(client_, Process, this) != 0 || jack_activate(client_) != 0)
      Close();
  }
  ~SilentJackDevice() { Close(); }
  SilentJackDevice(const SilentJackDevice&) = delete;
  SilentJackDevice& operator=(const SilentJackDevice&) = delete;

  bool Open() const { return client_ != nullptr; }
  // Full port names: where the program sends to, and where the program listens.
  std::string InputPort() const { return client_ ? jack_port_name(in_) : ""; }
  std::string OutputPort() const { return client_ ? jack_port_name(out_) : ""; }

 private:
  // A MIDI output's buffer holds what its owner wrote this period, so it is emptied every period.
  static int Process(jack_nframes_t frames, void* self) {
    jack_midi_clear_buffer(jack_port_get_buffer(static_cast<SilentJackDevice*>(self)->out_, frames));
    return 0;
  }
  void Close() {
    if (client_) jack_client_close(client_);
    client_ = nullptr;
  }
  jack_client_t* client_ = nullptr;
  jack_port_t* in_ = nullptr;
  jack_port_t* out_ = nullptr;
};

// What the Options tests set up on the JACK server: no start-up variables, the program's client
// named for this process, short time-outs for the silent device, the silent device, then the
// emulator's JACK mode.
struct JackStage {
  std::unique_ptr<SilentJackDevice> silent;
  void Start() {
    unsetenv("QUAVELLE_MIDI_IN");
    unsetenv("QUAVELLE_MIDI_OUT");
    MidiUseClientNameForTest(UniqueJackName("Quavelle"));
    SetTickRate(kTicksPerSecond * 5);
    silent = std::make_unique<SilentJackDevice>("silent-synth");
    ASSERT_TRUE(silent->Open());
    ASSERT_EQ(StartJackEmulator(UniqueJackName("05RW-emulator")), 0);
  }
  void Stop() {
    StopJackEmulator();
    silent.reset();
    SetTickRate(kTicksPerSecond);
    MidiUseClientNameForTest("");
  }
};
