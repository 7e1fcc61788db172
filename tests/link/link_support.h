// tests/link/link_support.h - what the link tests share: the engine's box texts, a program image
// and the emulator's edit buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "link/synth.h"
#include "tools/emulator/emulator.h"

inline constexpr const char* kNoData =
    "Don't receive any data from synthesizer.\nIs synth turned on and properly connected to the right "
    "COM-port?\nIs global channel set to 1?";
inline constexpr const char* kDataError = "Error in received data!";

// A program whose parameter bytes run through values with and without bit 7.
inline ProgramData TestProgram(const char* name) {
  ProgramData p;
  std::memset(p.name, ' ', sizeof p.name);
  std::memcpy(p.name, name, std::strlen(name));
  for (int i = 0; i < kParamBytes; ++i) p.params[i] = static_cast<std::uint8_t>(i * 53 + 7);
  return p;
}

inline std::vector<std::uint8_t> ImageBytes(const ProgramData& p) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(&p);
  return std::vector<std::uint8_t>(b, b + sizeof p);
}

inline std::vector<std::uint8_t> EditBuffer() {
  std::vector<std::uint8_t> b(kProgramBytes);
  EmulatorEditBuffer(b.data());
  return b;
}
