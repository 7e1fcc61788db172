// tests/link/pty_peer.h - the far side of a pseudo-terminal, standing where the synthesizer would:
// records what the program sends and answers each request with scripted bytes.
//
//   PtyPeer peer;                                   // opens the pty; QUAVELLE_COM1 names its slave
//   peer.Start([](int i, const Bytes& request) { return Bytes{0xF0, ...}; });
//   OpenSynthPort(1, 0, 0); ...
// A request is everything up to and including an F7 after unframing; the answer goes out as it is.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Waits up to two seconds for a condition that another thread makes true.
inline bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

class PtyPeer {
 public:
  using Responder = std::function<Bytes(int index, const Bytes& request)>;

  PtyPeer() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    char name[64] = "";
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0 && ptsname_r(master_, name, sizeof name) == 0)
      path = name;
    // Held open so the line stays up while the program closes and reopens its side.
    slave_ = path.empty() ? -1 : open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    setenv("QUAVELLE_COM1", path.c_str(), 1);
  }
  ~PtyPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    CloseFds();
  }
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  // Starts answering requests; without a responder the peer only listens.
  void Start(Responder responder = nullptr) {
    responder_ = std::move(responder);
    thread_ = std::thread([this] { Serve(); });
  }
  // Sends bytes now, unasked.
  void Send(const Bytes& bytes) {
    std::lock_guard<std::mutex> g(lock_);
    WriteAll(bytes);
  }
  // Sends this byte every periodMs until the peer ends (0 stops it).
  void Stream(int byte, int periodMs) {
    streamByte_ = byte;
    streamPeriodMs_ = periodMs;
  }
  // Closes the far side: the program's port loses its line.
  void Hangup() {
    hangup_ = true;
    if (thread_.joinable()) thread_.join();
    CloseFds();
  }
  Bytes Received() {
    std::lock_guard<std::mutex> g(lock_);
    return received_;
  }
  Bytes Raw() {
    std::lock_guard<std::mutex> g(lock_);
    return raw_;
  }
  int Requests() {
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
  }
  // The peer's own descriptor of the slave, opened before the program's (for reading its settings).
  int SlaveFd() const { return slave_; }

  std::string path;  // the slave device the program opens

 private:
  void CloseFds() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    slave_ = master_ = -1;
  }
  void WriteAll(const Bytes& bytes) {
    size_t done = 0;
    while (done < bytes.size() && master_ >= 0) {
      ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<size_t>(n);
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Serve() {
    bool escape = false;
    Bytes message;
    auto nextStream = std::chrono::steady_clock::now();
    while (!stop_ && !hangup_) {
      pollfd pfd{master_, POLLIN, 0};
      poll(&pfd, 1, 2);
      std::uint8_t buf[512];
      ssize_t n = (pfd.revents & POLLIN) ? read(master_, buf, sizeof buf) : 0;
      std::lock_guard<std::mutex> g(lock_);
      for (ssize_t i = 0; i < n; ++i) {
        std::uint8_t b = buf[i];
        raw_.push_back(b);
        if (!escape && b == 0xF5) {
          escape = true;
          continue;
        }
        if (!escape && b == 0xFF) continue;  // fill byte
        escape = false;
        received_.push_back(b);
        message.push_back(b);
        if (b != 0xF7) continue;
        int index = requests_++;
        if (responder_) WriteAll(responder_(index, message));
        message.clear();
      }
      if (streamPeriodMs_ > 0 && std::chrono::steady_clock::now() >= nextStream) {
        WriteAll(Bytes{static_cast<std::uint8_t>(streamByte_.load())});
        nextStream += std::chrono::milliseconds(streamPeriodMs_.load());
      }
    }
  }

  int master_ = -1;
  int slave_ = -1;
  Responder responder_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> hangup_{false};
  std::atomic<int> streamByte_{0};
  std::atomic<int> streamPeriodMs_{0};
  std::mutex lock_;
  Bytes received_;
  Bytes raw_;
  int requests_ = 0;
};
