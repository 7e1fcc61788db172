// tests/app/qt_shell_fixture.h - the shell in the Qt backend, offscreen: the platform started
// once per process, a fresh program state per test, pictures written to the build tree.
#pragma once

#include <QApplication>

#include <filesystem>

#include "platform/qt_view.h"
#include "shell_fixture.h"
#include "tools/emulator/emulator.h"

class QtShellTest : public ShellTest {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "test_app_qt";
    static char* argv[] = {name, nullptr};
    static int platform = InitPlatform(argc, argv);  // once per process
    ASSERT_EQ(platform, 0);
    ShellTest::SetUp();
    std::filesystem::create_directories(QUAVELLE_SCREENSHOT_DIR);
  }
  void TearDown() override {
    StopSynthEmulator();
    ShellTest::TearDown();
  }
  static std::string Shot(const char* name) { return std::string(QUAVELLE_SCREENSHOT_DIR) + "/" + name; }
  // Starts the shell against the emulator on COM3, so no box comes up at start.
  void StartAgainstEmulator() {
    ASSERT_EQ(StartSynthEmulator(), 0);
    setenv("QUAVELLE_COM3", SynthEmulatorDevice(), 1);
    WriteSettingsFile("3");
    ASSERT_EQ(StartShell(), 0);
    QApplication::setActiveWindow(QtTopWidget(MainWindow));
    QApplication::processEvents();
  }
};
