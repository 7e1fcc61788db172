// Serial device for the synthesizer link: termios in raw mode, poll for every wait.
#include "platform/serial.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

// Keeps up to eight open terminals in g_ports and hands out the slot index as the handle.
// SerialOpen claims a slot once the line is locked and configured, and the other port calls look
// it up again through Port. A failed read, write or wait sets broken, which stays set until
// SerialClose resets the slot. The table and the flags have no lock of their own.
struct SerialPort {
  int fd = -1;
  bool broken = false;
  bool hasCounts = false;  // the driver answers TIOCGICOUNT
  serial_icounter_struct counts{};
};

constexpr int kMaxPorts = 8;
SerialPort g_ports[kMaxPorts];
int g_failNextSetup = 0;

// Turns a handle into its slot, or null when it is outside 0 to 7 or closed, so the negative
// results of SerialOpen can be passed in harmlessly.
SerialPort* Port(int port) {
  if (port < 0 || port >= kMaxPorts || g_ports[port].fd < 0) return nullptr;
  return &g_ports[port];
}

// Raw 38400 8N1 without handshake; reads return at once with what is there.
int SetRawMode(int fd) {
  // One-shot: the stored errno is cleared as it is used, so the following open configures the line
  // normally.
  if (g_failNextSetup) {
    errno = g_failNextSetup;
    g_failNextSetup = 0;
    return -1;
  }
  termios t{};
  if (tcgetattr(fd, &t) < 0) return -1;
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  // CLOCAL ignores the modem control lines, so a missing carrier does not hold up the port.
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (cfsetispeed(&t, B38400) < 0 || cfsetospeed(&t, B38400) < 0) return -1;
  if (tcsetattr(fd, TCSANOW, &t) < 0) return -1;
  // tcsetattr succeeds when any part was taken; check that the speed and frame were.
  termios back{};
  if (tcgetattr(fd, &back) < 0) return -1;
  if (cfgetospeed(&back) != B38400 || (back.c_cflag & (CSIZE | PARENB | CSTOPB)) != CS8) {
    errno = EINVAL;
    return -1;
  }
  return 0;
}

// Tells which kinds of error occurred, not how many: parity going from 3 to 5 gives just
// kSerialParity. Comparing with != still notices a counter that wrapped.
unsigned ErrorBits(const serial_icounter_struct& now, const serial_icounter_struct& before) {
  unsigned bits = 0;
  if (now.buf_overrun != before.buf_overrun) bits |= kSerialRxOver;
  if (now.overrun != before.overrun) bits |= kSerialOverrun;
  if (now.parity != before.parity) bits |= kSerialParity;
  if (now.frame != before.frame) bits |= kSerialFrame;
  return bits;
}

}  // namespace

void SerialFailSetupForTest(int error) { g_failNextSetup = error; }

std::string SerialDeviceGroup(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return {};
  group gr;
  group* found = nullptr;
  char buffer[1024];
  // An unknown group id returns 0 with found left null, hence both tests. The name lies in buffer
  // and must be copied out before returning.
  if (getgrgid_r(st.st_gid, &gr, buffer, sizeof buffer, &found) != 0 || !found) return {};
  return found->gr_name;
}

int SerialOpen(const char* path, int* error) {
  int slot = 0;
  while (slot < kMaxPorts && g_ports[slot].fd >= 0) ++slot;
  if (slot == kMaxPorts) {
    *error = EMFILE;
    return kSerialNoDevice;
  }
  int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return kSerialNoDevice;
  }
  // TIOCEXCL keeps other programs out; the lock also keeps out privileged ones that TIOCEXCL lets in.
  if (!isatty(fd) || ioctl(fd, TIOCEXCL) < 0 || flock(fd, LOCK_EX | LOCK_NB) < 0) {
    *error = errno == EWOULDBLOCK ? EBUSY : errno;
    close(fd);
    return kSerialNoDevice;
  }
  if (SetRawMode(fd) < 0) {
    *error = errno;
    // Exclusive mode belongs to the terminal, not to this descriptor, so it is lifted explicitly
    // before closing.
    ioctl(fd, TIOCNXCL);
    close(fd);
    return kSerialBadState;
  }
  SerialPort& p = g_ports[slot];
  p = SerialPort{};
  p.fd = fd;
  // The counts at opening become the baseline, so earlier errors are not reported as this port's.
  p.hasCounts = ioctl(fd, TIOCGICOUNT, &p.counts) == 0;
  return slot;
}

void SerialClose(int port) {
  SerialPort* p = Port(port);
  if (!p) return;
  ioctl(p->fd, TIOCNXCL);
  close(p->fd);
  *p = SerialPort{};
}

int SerialRead(int port, unsigned char* bytes, int max) {
  SerialPort* p = Port(port);
  if (!p || p->broken) return -1;
  for (;;) {
    ssize_t n = read(p->fd, bytes, static_cast<size_t>(max));
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    // An empty queue may show as 0 bytes or as EAGAIN; both mean nothing is waiting.
    if (errno == EAGAIN) return 0;
    p->broken = true;
    return -1;
  }
}

int SerialWrite(int port, const unsigned char* bytes, int count, int timeoutMs) {
  SerialPort* p = Port(port);
  if (!p || p->broken) return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int done = 0;
  while (done < count) {
    ssize_t n = write(p->fd, bytes + done, static_cast<size_t>(count - done));
    if (n > 0) {
      done += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    // The deadline is fixed before the loop, so partial writes and signals don't extend it: with
    // 500 ms allowed and 200 gone, poll gets at most 300.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{p->fd, POLLOUT, 0};
    int r = poll(&pfd, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
  }
  if (done == count) return count;
  // A partial write counts as failure too: after 40 of 100 bytes the result is -1, and the port
  // must be reopened.
  p->broken = true;
  return -1;
}

void SerialFlushInput(int port) {
  if (SerialPort* p = Port(port)) tcflush(p->fd, TCIFLUSH);
}

unsigned SerialTakeErrors(int port) {
  SerialPort* p = Port(port);
  if (!p || !p->hasCounts) return 0;
  serial_icounter_struct now{};
  if (ioctl(p->fd, TIOCGICOUNT, &now) < 0) return 0;
  unsigned bits = ErrorBits(now, p->counts);
  p->counts = now;
  return bits;
}

int SerialWaitReadable(int port, int timeoutMs) {
  SerialPort* p = Port(port);
  if (!p || p->broken) return -1;
  pollfd pfd{p->fd, POLLIN, 0};
  int r = poll(&pfd, 1, timeoutMs < 0 ? 0 : timeoutMs);
  // A signal ends the wait early and looks like a time-out, so 0 doesn't prove the full time has
  // passed.
  if (r < 0) return errno == EINTR ? 0 : (p->broken = true, -1);
  if (r == 0) return 0;
  if (!(pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) return 1;
  p->broken = true;  // hang-up or error: the device is gone, whatever it still held
  return -1;
}

bool SerialBroken(int port) {
  SerialPort* p = Port(port);
  return p && p->broken;
}
