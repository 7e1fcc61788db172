// The byte link: framing, device opening, the active-sensing filter, a line that goes away, port 5.
#include "link/port.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "link/engine.h"
#include "platform/serial.h"
#include "tests/link/pty_peer.h"
#include "tests/support/msgbox_script.h"

namespace {

Bytes Frame(const Bytes& given, int* counter) {
  Bytes line;
  for (std::uint8_t b : given) {
    unsigned char out[3];
    int n = FrameSerialByte(b, counter, out);
    line.insert(line.end(), out, out + n);
  }
  return line;
}

TEST(Framing, TableOfSequences) {
  struct Case {
    const char* name;
    int counter;  // ByteCounter before
    Bytes given;
    Bytes line;
    int after;
  } cases[] = {
      {"dump request from zero", 0, {0xF0, 0x42, 0x30, 0x36, 0x10, 0xF7}, {0xF0, 0x42, 0x30, 0x36, 0xFF, 0x10, 0xF7}, 2},
      {"escape before F5", 0, {0xF5}, {0xF5, 0xF5}, 1},
      {"escape before FF", 0, {0xFF}, {0xF5, 0xFF}, 1},
      {"escapes do not count", 0, {0xFF, 0xF5, 0xFF, 0xF5}, {0xF5, 0xFF, 0xF5, 0xF5, 0xF5, 0xFF, 0xF5, 0xF5, 0xFF}, 0},
      {"fill across two messages", 2, {0xC0, 0x05, 0x90, 0x3C}, {0xC0, 0x05, 0xFF, 0x90, 0x3C}, 2},
      {"fill right behind an escaped byte", 3, {0xF5, 0x01}, {0xF5, 0xF5, 0xFF, 0x01}, 1},
      {"eight bytes, two fills", 0, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 0xFF, 5, 6, 7, 8, 0xFF}, 0},
  };
  for (const Case& c : cases) {
    int counter = c.counter;
    EXPECT_EQ(Frame(c.given, &counter), c.line) << c.name;
    EXPECT_EQ(counter, c.after) << c.name;
  }
}

TEST(Ports, ComNamesFollowEnvironmentElseTtyS) {
  unsetenv("QUAVELLE_COM3");
  EXPECT_STREQ(SynthPortDevice(3), "/dev/ttyS2");
  setenv("QUAVELLE_COM3", "/dev/pts/77", 1);
  EXPECT_STREQ(SynthPortDevice(3), "/dev/pts/77");
  unsetenv("QUAVELLE_COM3");
  EXPECT_STREQ(SynthPortDevice(0), "");
  EXPECT_STREQ(SynthPortDevice(5), "");
}

// A port that cannot be opened gives -1 without a box; reads find nothing, writes go nowhere.
TEST(Ports, UnusableDevicesFailToOpen) {
  auto dir = std::filesystem::temp_directory_path() / ("quavelle-port-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "plain") << "not a terminal";
  PtyPeer holder;  // a line already held by another user
  int error = 0;
  int held = SerialOpen(holder.path.c_str(), &error);
  ASSERT_GE(held, 0);
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {{"missing", (dir / "missing").string()},
               {"not a terminal", "/dev/null"},
               {"regular file", (dir / "plain").string()},
               {"busy", holder.path}};
  for (const Case& c : cases) {
    MessageBoxScript boxes;
    setenv("QUAVELLE_COM2", c.path.c_str(), 1);
    EXPECT_EQ(OpenSynthPort(2, 0, 0), -1) << c.name;
    EXPECT_TRUE(boxes.calls.empty()) << c.name;
    EXPECT_EQ(SynthReadByte(), -1) << c.name;
    EXPECT_EQ(SynthWriteByte(0x90), 0) << c.name;
    CloseSynthPort();
  }
  SerialClose(held);
  unsetenv("QUAVELLE_COM2");
  std::filesystem::remove_all(dir);
}

TEST(Ports, BusyPortReportsEbusy) {
  PtyPeer peer;
  int error = 0;
  int first = SerialOpen(peer.path.c_str(), &error);
  ASSERT_GE(first, 0);
  EXPECT_EQ(SerialOpen(peer.path.c_str(), &error), kSerialNoDevice);
  EXPECT_EQ(error, EBUSY);
  SerialClose(first);
  int again = SerialOpen(peer.path.c_str(), &error);
  EXPECT_GE(again, 0);
  SerialClose(again);
}

// A refused line setting used to end the program; now it is reported and the open fails.
TEST(Ports, RefusedLineSettingsShowBoxAndFailOpen) {
  PtyPeer peer;
  MessageBoxScript boxes;
  SerialFailSetupForTest(EINVAL);
  EXPECT_EQ(OpenSynthPort(1, 0, 0), -1);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Error detected in SetCommState.\nError value: " + std::to_string(EINVAL));
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - MIDI interface");
  EXPECT_EQ(boxes.calls[0].style, unsigned{MB_OK | MB_ICONSTOP});
  EXPECT_EQ(SynthReadByte(), -1);
  CloseSynthPort();
  EXPECT_EQ(OpenSynthPort(1, 0, 0), 0);  // the line itself is fine: the next open works
  CloseSynthPort();
}

TEST(Ports, OpenedLineIsRaw38400EightNoneOne) {
  PtyPeer peer;
  ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  termios t{};
  ASSERT_EQ(tcgetattr(peer.SlaveFd(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B38400);
  EXPECT_EQ(cfgetispeed(&t), B38400);
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), tcflag_t{CS8});
  EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD});
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  CloseSynthPort();
}

TEST(Ports, WrittenBytesGoOutFramed) {
  PtyPeer peer;
  peer.Start();
  ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  Bytes given = {0xF0, 0x42, 0xF5, 0x36, 0xFF, 0x10, 0xF7};
  int counter = ByteCounter;
  Bytes line = Frame(given, &counter);
  for (std::uint8_t b : given) EXPECT_EQ(SynthWriteByte(b), 0);
  EXPECT_EQ(ByteCounter, counter);
  EXPECT_TRUE(WaitUntil([&] { return peer.Raw().size() >= line.size(); }));
  EXPECT_EQ(peer.Raw(), line);
  EXPECT_EQ(peer.Received(), given);
  CloseSynthPort();
}

TEST(Ports, ActiveSensingIsDroppedOtherBytesKept) {
  PtyPeer peer;
  ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  peer.Send({0xFE, 0x90, 0xFE, 0xFE, 0xFF, 0xF5, 0xFE, 0x3C, 0xFE});
  ASSERT_EQ(SynthWaitInput(2000), 1);
  Bytes got;
  while (got.size() < 4 && SynthWaitInput(2000) == 1)
    for (int b; (b = SynthReadByte()) >= 0;) got.push_back(static_cast<std::uint8_t>(b));
  EXPECT_EQ(got, (Bytes{0x90, 0xFF, 0xF5, 0x3C}));
  EXPECT_EQ(SynthReadByte(), -1);
  EXPECT_EQ(SynthPortError(), 0);  // a pseudo-terminal keeps no error counts
  CloseSynthPort();
}

TEST(Ports, FlushDiscardsWaitingInput) {
  PtyPeer peer;
  ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  peer.Send({0x90, 0x3C, 0x40});
  ASSERT_EQ(SynthWaitInput(2000), 1);
  EXPECT_EQ(SynthReadByte(), 0x90);  // the rest now waits in the link's own buffer
  FlushInput();
  EXPECT_EQ(SynthReadByte(), -1);
  CloseSynthPort();
}

int OpenDescriptors() {
  int n = 0;
  for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) n += entry.path().filename() != "." ? 1 : 0;
  return n;
}

// A line that went away (adapter pulled) used to leave writes unchecked and its device held open,
// so a returning adapter came back under another name. Now the port is closed at once and lost.
TEST(Ports, VanishedLineIsReleasedAndLost) {
  PtyPeer peer;
  // The port is reached through a name of its own that goes with the line, as an adapter's device
  // does: the pseudo-terminal's number may be another test's new terminal a moment later.
  char dir[] = "/tmp/quavelle-port-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string device = std::string(dir) + "/ttyUSB0";
  ASSERT_EQ(symlink(peer.path.c_str(), device.c_str()), 0);
  setenv("QUAVELLE_COM1", device.c_str(), 1);
  ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  EXPECT_EQ(SynthPortLost(), 0);
  int open = OpenDescriptors();
  peer.Hangup();
  unlink(device.c_str());
  rmdir(dir);
  EXPECT_EQ(SynthWaitInput(2000), -1);
  EXPECT_EQ(OpenDescriptors(), open - 3);  // the peer's two and the port's own
  EXPECT_EQ(SynthPortLost(), 1);
  EXPECT_EQ(SynthWriteByte(0xF0), kPortFailed);
  EXPECT_EQ(SynthReadByte(), -1);
  EXPECT_EQ(SynthWaitInput(2000), -1);
  EXPECT_EQ(ReopenSynthPort(false), kPortFailed);  // the device is gone
  EXPECT_EQ(SynthPortOpenError(), ENOENT);
  EXPECT_EQ(SynthPortLost(), 1);
  CloseSynthPort();  // closing ends the loss: a closed port writes nowhere
  EXPECT_EQ(SynthPortLost(), 0);
  EXPECT_EQ(SynthWriteByte(0xF0), 0);
}

// Every loss has its own number; reopening the device ends one.
TEST(Ports, ReopenEndsTheLossAndTheNextOneCountsOn) {
  PtyPeer first;
  ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  first.Hangup();
  EXPECT_EQ(SynthWriteByte(0xF0), kPortFailed);
  int loss = SynthPortLost();
  EXPECT_GT(loss, 0);
  PtyPeer second;  // the same COM port now names a working line
  EXPECT_EQ(ReopenSynthPort(false), 0);
  EXPECT_EQ(SynthPortLost(), 0);
  EXPECT_EQ(SynthPortOpenError(), 0);
  EXPECT_EQ(SynthPortInUse(), 1);
  second.Hangup();
  EXPECT_EQ(SynthWaitInput(2000), -1);
  EXPECT_EQ(SynthPortLost(), loss + 1);
  CloseSynthPort();
}

// A write that finds the line blocked for good gives up within its time limit and marks the port.
TEST(Ports, BlockedWriteGivesUp) {
  PtyPeer peer;  // listens to nothing: the pseudo-terminal fills up
  int error = 0;
  int port = SerialOpen(peer.path.c_str(), &error);
  ASSERT_GE(port, 0);
  Bytes chunk(4096, 0x55);
  int r = 0;
  for (int i = 0; i < 4096 && r >= 0; ++i) r = SerialWrite(port, chunk.data(), static_cast<int>(chunk.size()), 50);
  EXPECT_EQ(r, -1);
  EXPECT_TRUE(SerialBroken(port));
  EXPECT_EQ(SerialWrite(port, chunk.data(), 1, 50), -1);
  SerialClose(port);
}

TEST(Ports, MidiDriverPortReportsAndCarriesOn) {
  MessageBoxScript boxes;
  EXPECT_EQ(OpenSynthPort(5, 0, 0), 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Error opening midi input device:\n", 0), 0u);
  EXPECT_EQ(SynthWriteByte(0xC0), 0);
  EXPECT_EQ(SynthReadByte(), -1);
  EXPECT_EQ(SynthPortError(), 0);
  CloseSynthPort();
}

}  // namespace
