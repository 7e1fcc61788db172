// The command-line emulator: prints its device, serves with the chosen faults, stops on SIGTERM.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/tools/emulator_fixture.h"
#include "tools/emulator/module.h"

extern char** environ;

namespace {

struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

// Starts the emulator program with one option, its stdout on a pipe.
Child Spawn(const char* option) {
  Child c;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return c;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(QUAVELLE_EMULATOR_PROGRAM), const_cast<char*>(option), nullptr};
  if (posix_spawn(&c.pid, QUAVELLE_EMULATOR_PROGRAM, &actions, nullptr, argv, environ) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  c.out = fdopen(pipeFds[0], "r");
  return c;
}

int ExitCode(Child& c) {
  int status = 0;
  waitpid(c.pid, &status, 0);
  fclose(c.out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fault option, what is sent to the module, what comes back, and whether nothing more follows.
struct ServeCase {
  const char* option;
  Bytes request;
  Bytes expected;
  bool thenQuiet = false;
};

// The module's answer to a dump request at start: its edit buffer holds program A0.
Bytes FirstDumpReply() {
  Bytes a0(kProgramSize);
  FactoryProgram(0, 0, a0.data());
  return Cat(Cat(Cat(kKorgHead, {0x40}), PackImage(a0)), {0xF7});
}

TEST(EmulatorProgram, ServesWithFaultOptionUntilTerminated) {
  const ServeCase cases[] = {
      {"--stray-byte", kIdentityRequest, Cat({0x55}, kIdentityReply)},
      {"--chatter", {}, {0xF8, 0xF8, 0xF8}},  // unasked, from a module that was told nothing
      {"--silent-after=1", Cat(kDumpRequest, kDumpRequest), FirstDumpReply(), true},
      {"--protect=9", {0xF0, 0x42, 0x30, 0x36, 0x11, 0x00, 0x09, 0xF7}, Cat(kKorgHead, {0x22, 0xF7})},
      {"--garble", {0xF0, 0x42, 0x30, 0x36, 0x11, 0x00, 0x09, 0xF7}, {0x33, 0x4D, 0x73, 0x11, 0x28, 0x56}}  // F0 42 30 36 21 F7, garbled,
  };
  for (const ServeCase& s : cases) {
    SCOPED_TRACE(s.option);
    Child c = Spawn(s.option);
    ASSERT_GT(c.pid, 0);
    char line[256] = "";
    ASSERT_NE(fgets(line, sizeof line, c.out), nullptr);
    std::string device(line);
    ASSERT_EQ(device.back(), '\n');
    device.pop_back();

    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, s.request.data(), s.request.size()), static_cast<ssize_t>(s.request.size()));
    Bytes got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
    while (got.size() < s.expected.size() && std::chrono::steady_clock::now() < end) {
      pollfd p = {fd, POLLIN, 0};
      unsigned char buf[64];
      ssize_t n = poll(&p, 1, 50) > 0 ? read(fd, buf, std::min(sizeof buf, s.expected.size() - got.size())) : 0;
      if (n > 0) got.insert(got.end(), buf, buf + n);
    }
    if (s.thenQuiet) {
      pollfd p = {fd, POLLIN, 0};
      EXPECT_EQ(poll(&p, 1, 300), 0) << "nothing more";
    }
    close(fd);
    EXPECT_EQ(got, s.expected);

    kill(c.pid, SIGTERM);
    EXPECT_EQ(ExitCode(c), 0);
  }
}

// An option and the exit code of a run that ends by itself.
struct ExitCase {
  const char* option;
  int code;
};

TEST(EmulatorProgram, HelpAndUnknownOptions) {
  for (const ExitCase& e : {ExitCase{"--help", 0}, ExitCase{"--frobnicate", 2}, ExitCase{"--silent-after=x", 2},
                            ExitCase{"--silent-after=", 2}, ExitCase{"--protect=100", 2}, ExitCase{"--protect=-1", 2}}) {
    SCOPED_TRACE(e.option);
    Child c = Spawn(e.option);
    ASSERT_GT(c.pid, 0);
    EXPECT_EQ(ExitCode(c), e.code);
  }
}

}  // namespace
