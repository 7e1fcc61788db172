// tests/link/test_clock.h - a tick clock that moves only while the engine waits, and a timeline
// of what the far side of a pseudo-terminal does at given ticks.
//
//   PtyPeer peer;  peer.Start();               // listens; the clock sends through it
//   OpenSynthPort(1, 0, 0);
//   TestClock clock(peer);                     // the engine's tick source until it goes
//   clock.At(5, {0xF0, 0x42});                 // these bytes arrive 5 ticks after the start
//   clock.Every(3, 0xF8);                      // and this one every third tick, for ever
//   clock.Do(40, [] { ... });                  // something else happens at tick 40
//   RunScriptOnce(...);
//   EXPECT_EQ(clock.Elapsed(), 18u);
//   TimedBoxes boxes(clock, {IDRETRY, IDCANCEL});  // when each box came, and what it said
// When the engine waits, the clock jumps to the next event that falls within the wait (sending
// its bytes and waiting until the port has them) or else to the end of the wait. So time-outs
// come out exact in ticks and take no wall time. The count starts just below 2^32, so every
// test also crosses the wrap of the tick counter.
#pragma once

#include <sys/ioctl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "link/engine.h"
#include "link/port.h"
#include "platform/msgbox.h"
#include "tests/link/pty_peer.h"

class TestClock {
 public:
  static constexpr std::uint32_t kStart = 0xFFFFFFF0u;

  explicit TestClock(PtyPeer& peer) : peer_(peer) {
    instance_ = this;
    SetTickSource(&kSource);
  }
  ~TestClock() {
    SetTickSource(nullptr);
    instance_ = nullptr;
  }
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  // Bytes that arrive at tick start + at.
  void At(std::uint32_t at, const Bytes& bytes) { events_.emplace(at, Event{bytes, nullptr}); }
  // Something that happens at tick start + at.
  void Do(std::uint32_t at, std::function<void()> action) { events_.emplace(at, Event{{}, std::move(action)}); }
  // A byte that arrives every period ticks from start + period on.
  void Every(std::uint32_t period, std::uint8_t byte) {
    period_ = period;
    nextEvery_ = period;
    everyByte_ = byte;
  }
  std::uint32_t Now() const { return now_; }
  // Ticks since the start (or since Mark).
  std::uint32_t Elapsed() const { return now_ - mark_; }
  void Mark() { mark_ = now_; }

 private:
  struct Event {
    Bytes bytes;
    std::function<void()> action;
  };

  static std::uint32_t NowTicks() { return instance_->now_; }
  static int Wait(std::uint32_t until, bool forInput) { return instance_->WaitUntil(until, forInput); }
  static constexpr TickSource kSource = {NowTicks, Wait};

  // The relative tick of the next event, or false.
  bool Next(std::uint32_t* at) const {
    bool any = false;
    if (!events_.empty()) {
      *at = events_.begin()->first;
      any = true;
    }
    if (period_ && (!any || nextEvery_ < *at)) {
      *at = nextEvery_;
      any = true;
    }
    return any;
  }

  int WaitUntil(std::uint32_t until, bool forInput) {
    if (forInput) {
      int w = SynthWaitInput(0);
      if (w != 0) return w;
    }
    std::uint32_t at = 0;
    std::uint32_t left = until - now_;
    if (!Next(&at) || at - (now_ - kStart) > left) {
      now_ = until;
      return 0;
    }
    now_ = kStart + at;
    if (period_ && nextEvery_ == at) {
      Deliver({everyByte_});
      nextEvery_ += period_;
    } else {
      Event e = events_.begin()->second;
      events_.erase(events_.begin());
      if (e.action) e.action();
      if (!e.bytes.empty()) Deliver(e.bytes);
    }
    return forInput ? SynthWaitInput(0) : 0;
  }

  // Sends bytes and waits (in real time, generously) until the line holds them for the program.
  void Deliver(const Bytes& bytes) {
    if (peer_.SlaveFd() < 0) return;  // hung up: nothing arrives any more
    int before = Queued();
    peer_.Send(bytes);
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (Queued() < before + static_cast<int>(bytes.size()) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  int Queued() const {
    int n = 0;
    return ioctl(peer_.SlaveFd(), FIONREAD, &n) == 0 ? n : 0;
  }

  static inline TestClock* instance_ = nullptr;
  PtyPeer& peer_;
  std::uint32_t now_ = kStart;
  std::uint32_t mark_ = kStart;
  std::multimap<std::uint32_t, Event> events_;
  std::uint32_t period_ = 0;
  std::uint32_t nextEvery_ = 0;
  std::uint8_t everyByte_ = 0;
};

// Records the tick (TestClock::Elapsed) and text of every message box and answers them in turn
// (the last answer for all later boxes), for as long as it lives.
class TimedBoxes {
 public:
  TimedBoxes(const TestClock& clock, std::vector<int> answers) {
    SetMessageBoxHandler([this, &clock, answers](Window, const std::string& text, const std::string&, unsigned) {
      at.push_back(clock.Elapsed());
      texts.push_back(text);
      return answers[std::min(at.size(), answers.size()) - 1];
    });
  }
  ~TimedBoxes() { SetMessageBoxHandler(nullptr); }
  TimedBoxes(const TimedBoxes&) = delete;
  TimedBoxes& operator=(const TimedBoxes&) = delete;

  std::vector<std::uint32_t> at;
  std::vector<std::string> texts;
};
