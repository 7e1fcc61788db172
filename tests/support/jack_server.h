// tests/support/jack_server.h - a JACK dummy server of the test program's own, so the MIDI
// transport runs without a sound card, and tests of different programs never share a server.
//
//   JackServer server;                 // a name of its own: "quavelle-<pid>-<n>"
//   if (!server.Start()) FAIL() << server.Why();   // also points JACK_DEFAULT_SERVER at it
//   ... JACK clients of this process reach it ...
//   server.Stop();                     // also done by the destructor
//
// The server ends with the process that started it, even when that process dies first.
// tests/support/jack_environment.h starts one for a whole test program.
#pragma once

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

// A JACK client name of this process's own: JACK names a client's socket after the client alone,
// so two test programs that open clients of one name at once, each on its own server, collide.
inline std::string UniqueJackName(const char* base) { return std::string(base) + " p" + std::to_string(getpid()); }

class JackServer {
 public:
  JackServer() {
    static int count = 0;
    name_ = "quavelle-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    log_ = "/tmp/" + name_ + ".log";
  }
  ~JackServer() { Stop(); }
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // Starts jackd on the dummy driver (period frames at 48 kHz; a MIDI port holds four bytes per
  // frame and period) and waits until a client gets through; false when it never does. A user
  // may run only eight JACK servers at once, so while others hold every place, it waits for one.
  bool Start(int periodFrames = 512) {
    std::string jackd = FindJackd();
    if (jackd.empty()) {
      why_ = "jackd is not installed (the jackd2 package)";
      return false;
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
      if (!Spawn(jackd, periodFrames)) return false;
      if (Answers()) return true;
      std::string log = Log();
      Stop();
      if (log.find("Too many servers") == std::string::npos) {
        why_ = "jackd did not answer:\n" + log;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    why_ = "every JACK server place stayed taken for two minutes";
    return false;
  }

  // Ends the server (SIGTERM, then SIGKILL after 5 s), waits for it and removes what its clients
  // left behind in /dev/shm.
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      for (int i = 0; waitpid(pid_, nullptr, WNOHANG) != pid_; ++i) {
        if (i == 500) {
          kill(pid_, SIGKILL);
          waitpid(pid_, nullptr, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      pid_ = -1;
    }
    unlink(log_.c_str());
    std::string prefix = "jack_sem." + std::to_string(getuid()) + "_" + name_ + "_";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/shm", ec))
      if (e.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(e.path(), ec);
  }

  // Points this process's JACK clients at this server.
  void Use() const { setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1); }
  const std::string& Name() const { return name_; }
  const std::string& Why() const { return why_; }

 private:
  static std::string FindJackd() {
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    for (;;) {
      size_t colon = dirs.find(':', from);
      std::string dir = dirs.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
      std::string candidate = (dir.empty() ? "." : dir) + "/jackd";
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      if (colon == std::string::npos) return "";
      from = colon + 1;
    }
  }

  bool Spawn(const std::string& jackd, int periodFrames) {
    std::string period = std::to_string(periodFrames);
    // A long client time-out: test machines run many programs at once, and a client that misses
    // the default half second is thrown out of the server.
    const char* argv[] = {"jackd", "-n", name_.c_str(), "--no-realtime", "-t", "10000", "-d", "dummy",
                          "-r", "48000", "-p", period.c_str(), nullptr};
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
      why_ = "fork failed";
      return false;
    }
    if (pid_ == 0) {  // only async-signal-safe calls until exec
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) {
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
      }
      execv(jackd.c_str(), const_cast<char**>(argv));
      _exit(127);
    }
    Use();
    return true;
  }

  // Waits up to 10 s until a client gets through; false at once when jackd has ended.
  bool Answers() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      jack_status_t status;
      if (jack_client_t* c = jack_client_open(UniqueJackName("quavelle-probe").c_str(), JackNoStartServer, &status)) {
        jack_client_close(c);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string Log() const {
    std::ifstream in(log_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string name_, log_, why_;
  pid_t pid_ = -1;
};
