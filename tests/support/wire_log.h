// tests/support/wire_log.h - what the emulated module heard, read as the messages a test looks for.
//
//   MarkEmulator();                            // what it heard so far is forgotten
//   ... run the command ...
//   WireBytes heard = HeardByEmulator();       // once it has taken every byte sent so far
//   EXPECT_EQ(ProgramChanges(heard), (std::vector<int>{37}));
//   EXPECT_EQ(DumpsSent(heard), 1);            // the current patch went back once
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "tools/emulator/emulator.h"

using WireBytes = std::vector<unsigned char>;

// Waits until the module has read nothing new for 60 ms (at most five seconds): the emulator reads
// on its own thread, so send-only messages reach it a moment after the program sent them.
inline void SettleEmulator() {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::size_t seen = EmulatorRawReceived().size();
  auto quietSince = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::size_t now = EmulatorRawReceived().size();
    if (now != seen) {
      seen = now;
      quietSince = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(60)) {
      return;
    }
  }
}

// Forgets what the module heard, once it has taken every byte sent so far.
inline void MarkEmulator() {
  SettleEmulator();
  ClearEmulatorReceived();
}

// What the module heard since the mark, once it has taken every byte sent so far.
inline WireBytes HeardByEmulator() {
  SettleEmulator();
  return EmulatorReceived();
}

// The numbers of the program changes on channel 1, in order (status bytes never occur as data).
inline std::vector<int> ProgramChanges(const WireBytes& heard) {
  std::vector<int> out;
  for (std::size_t i = 0; i + 1 < heard.size(); ++i)
    if (heard[i] == 0xC0) out.push_back(heard[i + 1]);
  return out;
}

// The bank select MSBs on channel 1 (0 bank A, 56 GM), in order.
inline std::vector<int> BankSelects(const WireBytes& heard) {
  std::vector<int> out;
  for (std::size_t i = 0; i + 2 < heard.size(); ++i)
    if (heard[i] == 0xB0 && heard[i + 1] == 0x00) out.push_back(heard[i + 2]);
  return out;
}

// The program dumps sent to the module (F0 42 30 36 40 ...), each as its packed field.
inline std::vector<WireBytes> DumpFields(const WireBytes& heard) {
  std::vector<WireBytes> out;
  for (std::size_t i = 0; i + 5 < heard.size(); ++i)
    if (heard[i] == 0xF0 && heard[i + 1] == 0x42 && heard[i + 2] == 0x30 && heard[i + 3] == 0x36 && heard[i + 4] == 0x40) {
      std::size_t end = i + 5;
      while (end < heard.size() && heard[end] < 0x80) ++end;
      out.emplace_back(heard.begin() + static_cast<long>(i + 5), heard.begin() + static_cast<long>(end));
    }
  return out;
}

inline int DumpsSent(const WireBytes& heard) { return static_cast<int>(DumpFields(heard).size()); }

// Program dump requests (F0 42 30 36 10 F7): one per fetch.
inline int DumpRequests(const WireBytes& heard) {
  int n = 0;
  for (std::size_t i = 0; i + 5 < heard.size(); ++i)
    n += heard[i] == 0xF0 && heard[i + 1] == 0x42 && heard[i + 2] == 0x30 && heard[i + 3] == 0x36 &&
         heard[i + 4] == 0x10 && heard[i + 5] == 0xF7;
  return n;
}

// The 164-byte image of a packed dump field (top bits of seven bytes first, then the bytes).
inline WireBytes UnpackDumpField(const WireBytes& field) {
  WireBytes out;
  for (std::size_t g = 0; g < field.size(); g += 8)
    for (std::size_t j = 0; j < 7 && g + 1 + j < field.size(); ++j)
      out.push_back(static_cast<unsigned char>(field[g + 1 + j] | (((field[g] >> j) & 1) << 7)));
  return out;
}
