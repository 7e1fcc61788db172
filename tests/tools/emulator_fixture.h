// Test side of the emulator's line: opens its pty like the program would, frames bytes for the
// serial interface and reads the emulator's replies with a generous give-up time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tools/emulator/emulator.h"

using Bytes = std::vector<unsigned char>;

inline constexpr int kGiveUpMs = 5000;  // only reached when a test fails

// Computer-side framing: escape 0xF5 and 0xFF, a fill byte after every fourth byte.
inline Bytes Frame(const Bytes& midi, int& counter) {
  Bytes line;
  for (unsigned char b : midi) {
    if (b == 0xF5 || b == 0xFF) line.push_back(0xF5);
    line.push_back(b);
    if (++counter == 4) {
      line.push_back(0xFF);
      counter = 0;
    }
  }
  return line;
}

// The 164-byte image packed as on the wire: top bits of seven bytes first, then the bytes.
inline Bytes PackImage(const Bytes& image) {
  Bytes packed;
  for (size_t g = 0; g < image.size(); g += 7) {
    size_t high = packed.size();
    packed.push_back(0);
    for (size_t j = 0; j < 7 && g + j < image.size(); ++j) {
      packed[high] |= static_cast<unsigned char>((image[g + j] >> 7) << j);
      packed.push_back(image[g + j] & 0x7F);
    }
  }
  return packed;
}

// Byte i of the unpacked program sits at 8 * (i / 7) + 1 + i % 7, its top bit in the group's first byte.
inline Bytes UnpackField(const unsigned char* field, size_t count) {
  Bytes out;
  for (size_t i = 0; i < count; ++i) {
    size_t group = 8 * (i / 7);
    out.push_back(static_cast<unsigned char>(field[group + 1 + i % 7] | (((field[group] >> (i % 7)) & 1) << 7)));
  }
  return out;
}

inline Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline const Bytes kIdentityRequest = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
inline const Bytes kIdentityReply = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x42, 0x36, 0x00,
                                     0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0xF7};
inline const Bytes kDumpRequest = {0xF0, 0x42, 0x30, 0x36, 0x10, 0xF7};
inline const Bytes kKorgHead = {0xF0, 0x42, 0x30, 0x36};

// A program image that uses bit 7 and the framing bytes' values.
inline Bytes TestImage() {
  Bytes image = {'T', 'e', 's', 't', ' ', 'I', 'm', 'a', 'g', 'e'};
  for (int i = 10; i < 164; ++i) image.push_back(static_cast<unsigned char>(255 - i * 3));
  return image;
}

inline Bytes DumpMessage(const Bytes& image) {
  return Cat(Cat(Cat(kKorgHead, {0x40}), PackImage(image)), {0xF7});
}

class EmulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSynthEmulatorFaults(EmulatorFaults{});
    ASSERT_EQ(StartSynthEmulator(), 0);
    OpenPort();
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    StopSynthEmulator();
    SetSynthEmulatorFaults(EmulatorFaults{});
  }
  void OpenPort() {
    fd_ = open(SynthEmulatorDevice(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd_, 0);
  }
  void WriteLine(const Bytes& line) {
    ASSERT_EQ(write(fd_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  // Sends MIDI bytes framed, with the fill count running on across calls like the program's.
  void Send(const Bytes& midi) { WriteLine(Frame(midi, counter_)); }
  // Reads until count bytes came or the give-up time passed.
  Bytes Read(size_t count, int giveUpMs = kGiveUpMs) {
    Bytes got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(giveUpMs);
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
      pollfd p = {fd_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      unsigned char buf[256];
      ssize_t n = read(fd_, buf, std::min(sizeof buf, count - got.size()));
      if (n > 0) got.insert(got.end(), buf, buf + n);
    }
    return got;
  }
  Bytes Exchange(const Bytes& request, size_t replySize) {
    Send(request);
    return Read(replySize);
  }
  // Waits until the emulator has taken count line bytes, so send-only messages have acted.
  void WaitForLine(size_t count) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
    while (EmulatorRawReceived().size() < count && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(EmulatorRawReceived().size(), count);
  }
  // Sends and waits until every line byte of it was taken.
  void SendAndSettle(const Bytes& midi) {
    size_t before = EmulatorRawReceived().size();
    Bytes line = Frame(midi, counter_);
    WriteLine(line);
    WaitForLine(before + line.size());
  }

  int fd_ = -1;
  int counter_ = 0;
};
