// tests/app/shell_fixture.h - a fresh program state for every test: temporary settings, runtime and
// home directories, default settings, an empty library, no transport; HeadlessShellTest adds the
// headless platform, HeadlessShellOnEmulatorTest the shell running against the emulator.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/settings.h"
#include "app/shell.h"
#include "library/model.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/headless.h"
#include "tools/emulator/emulator.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quavelle-app-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    std::filesystem::create_directories(root + "/config");
    std::filesystem::create_directories(root + "/run");
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("HOME", root.c_str(), 1);
    for (const char* v : {"QUAVELLE_COM1", "QUAVELLE_COM2", "QUAVELLE_COM3", "QUAVELLE_COM4"})
      setenv(v, (root + "/no-such-device").c_str(), 1);
    ResetSettings();
    ClearLibrary();
    Library.isOpen = false;
    Library.isChanged = false;
    Library.fileName = "<No Name>";
    Library.hasFileName = false;
    CurrentPatch = CurrentPatchState{};
    MainWindow = 0;
    CurrentDialog = 0;
    CurrentDialogWindow = 0;
    LoopRunning = false;
    SynthRomVersion = 0;
    SynthSoftwareVersion = 0;
  }
  void TearDown() override {
    CloseSynthPort();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  std::string SettingsFile() const { return root + "/config/quavelle/05RA.INI"; }
  void WriteSettingsFile(const std::string& text) const {
    std::filesystem::create_directories(root + "/config/quavelle");
    std::ofstream(SettingsFile(), std::ios::binary) << text;
  }
  std::string ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Starts the shell against the emulator on COM3, so no box comes up at start.
  void StartShellOnEmulator() {
    ASSERT_EQ(StartSynthEmulator(), 0);
    setenv("QUAVELLE_COM3", SynthEmulatorDevice(), 1);
    WriteSettingsFile("3");
    ASSERT_EQ(StartShell(), 0);
  }
  // Ends the shell and the emulator (the windows too, unless the test ended the program).
  void StopShellOnEmulator() {
    if (MainWindow) DestroyAllWindows();
    StopShell();
    StopSynthEmulator();
  }

  std::string root;
};

class HeadlessShellTest : public ShellTest {
 protected:
  void SetUp() override {
    InitHeadlessPlatform();
    ShellTest::SetUp();
  }

  // Runs body in a child process, as a program of its own that is ended by a signal; body calls
  // Running() once the program runs as the test wants it. The child's pid once it said so, or -1.
  static pid_t RunInChild(const std::function<void()>& body) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      ReadyFd() = ready[1];
      body();
      _exit(3);  // the program never said it runs
    }
    close(ready[1]);
    char c;
    bool running = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    return running ? pid : -1;
  }
  // In the child of RunInChild: tells the test the program runs, then pumps its messages until a
  // signal ends it.
  [[noreturn]] static void Running() {
    if (write(ReadyFd(), "r", 1) != 1) _exit(3);
    for (;;) {
      HeadlessPump();
      usleep(1000);
    }
  }

 private:
  static int& ReadyFd() {
    static int fd = -1;
    return fd;
  }
};

// The shell started on the headless platform against the emulator on COM3, ended after the test.
class HeadlessShellOnEmulatorTest : public HeadlessShellTest {
 protected:
  void SetUp() override {
    HeadlessShellTest::SetUp();
    StartShellOnEmulator();
  }
  void TearDown() override {
    StopShellOnEmulator();
    HeadlessShellTest::TearDown();
  }
};
