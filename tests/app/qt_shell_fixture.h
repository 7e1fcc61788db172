// tests/app/qt_shell_fixture.h - ShellTest in the Qt backend, offscreen, for the tests of the real
// widgets; pictures go to screenshots/ in the build tree (Shot).
#pragma once

#include <QApplication>

#include <filesystem>
#include <string>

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
    StartShellOnEmulator();
    QApplication::setActiveWindow(QtTopWidget(MainWindow));
    QApplication::processEvents();
  }
};
