// tests/link/banks_support.h - what the tests of the bank commands share: the fixed time stamp,
// what the emulated module holds and heard, and groups and a current patch to send.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/services.h"
#include "library/model.h"
#include "link/bankrun.h"
#include "tests/support/current_patch.h"
#include "tests/support/wire_log.h"
#include "tools/emulator/emulator.h"

inline std::time_t FixedStampTime() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 4;
  t.tm_mday = 1;
  t.tm_hour = 14;
  t.tm_min = 3;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

inline std::string Comment(int slot) { return "A" + std::to_string(slot) + " 2024-05-01 14:03"; }

// --- What the module holds and heard

inline WireBytes SlotImage(int slot) {
  WireBytes b(164);
  EmulatorBankProgram(0, slot, b.data());
  return b;
}

inline std::string SlotProgramName(int slot) {
  WireBytes b = SlotImage(slot);
  std::string name(b.begin(), b.begin() + 10);
  TrimTrailingSpaces(name);
  return name;
}

// A program image: ten name bytes (blank padded), then the parameter bytes.
inline WireBytes ImageOf(const std::string& name, const std::uint8_t* params) {
  auto bytes = NameForSynth(name);
  WireBytes image(bytes.begin(), bytes.end());
  image.insert(image.end(), params, params + kParamBytes);
  return image;
}

// The image a program of the library is written as.
inline WireBytes LibraryImage(const std::string& group, const std::string& name) {
  const std::uint8_t* params = GetProgramParams(group, name);
  return params ? ImageOf(name, params) : WireBytes();
}

// The slots of the program write requests heard (F0 42 30 36 11 00 slot F7), in order.
inline std::vector<int> WriteRequests(const WireBytes& heard) {
  std::vector<int> written;
  for (std::size_t i = 0; i + 7 < heard.size(); ++i)
    if (heard[i] == 0xF0 && heard[i + 1] == 0x42 && heard[i + 2] == 0x30 && heard[i + 3] == 0x36 &&
        heard[i + 4] == 0x11 && heard[i + 5] == 0x00 && heard[i + 7] == 0xF7)
      written.push_back(heard[i + 6]);
  return written;
}

// --- The library

// A group of count programs "Str 1", "Str 2", ..., each with parameter bytes of its own.
inline void MakeGroup(const std::string& group, int count) {
  for (int k = 0; k < count; ++k) {
    ProgramParams params;
    for (int i = 0; i < kParamBytes; ++i) params[i] = static_cast<std::uint8_t>(i * 31 + k * 17 + 128);
    StoreProgram(group, "Str " + std::to_string(k + 1), params.data(), "");
  }
}

// The names of a group's programs, in its order.
inline std::vector<std::string> GroupNames(const std::string& group) {
  std::vector<std::string> names;
  if (FirstProgram(group) == 0)
    while (const LibraryEntry* e = NextProgram()) names.push_back(e->name);
  return names;
}

