// tests/support/jack_server.h - a JACK dummy server of the test program's own, so the MIDI
// transport runs without a sound card, and tests of different programs never share a server.
//
//   JackServer server;                 // a name of its own: "quavelle-<pid>-<n>"
//   if (!server.Start()) FAIL() << server.Why();   // also points JACK_DEFAULT_SERVER at it
//   ... JACK clients of this process reach it ...
//   server.Stop();                     // also done by the destructor
//
// tests/support/jack_environment.h starts one for a whole test program.
#pragma once

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

extern char** environ;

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
  // frame and period) and waits until a client gets through; false when it never does.
  bool Start(int periodFrames = 512) {
    std::string period = std::to_string(periodFrames);
    const char* argv[] = {"jackd", "-n", name_.c_str(), "--no-realtime", "-d", "dummy", "-r", "48000", "-p", period.c_str(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    int r = posix_spawnp(&pid_, "jackd", &files, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&files);
    if (r != 0) {
      pid_ = -1;
      why_ = "jackd cannot be started (is the jackd2 package installed?)";
      return false;
    }
    Use();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      jack_status_t status;
      if (jack_client_t* c = jack_client_open("quavelle-probe", JackNoStartServer, &status)) {
        jack_client_close(c);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why_ = "jackd did not answer within 10 s:\n" + Log();
    Stop();
    return false;
  }

  // Ends the server (SIGTERM, then SIGKILL after 5 s) and waits for it.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 500; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        unlink(log_.c_str());
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    unlink(log_.c_str());
  }

  // Points this process's JACK clients at this server.
  void Use() const { setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1); }
  const std::string& Name() const { return name_; }
  const std::string& Why() const { return why_; }

 private:
  std::string Log() const {
    std::ifstream in(log_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string name_, log_, why_;
  pid_t pid_ = -1;
};
