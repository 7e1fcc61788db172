// SIGTERM with nobody to answer: what is unsaved goes to the recovery file, the settings are
// written, the program ends at once from whatever is open, and the next start offers the recovery.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "keyboard/keyboard.h"
#include "library/recovery.h"
#include "platform/system.h"
#include "resources/ids.h"
#include "shell_fixture.h"
#include "tests/support/msgbox_script.h"
#include "tests/support/wire_log.h"

namespace {

constexpr int kGiveUpMs = 10000;  // only reached when the program hangs

enum class OpenAtSignal { Nothing, OptionsDialog };

class TerminateTest : public HeadlessShellTest {
 protected:
  void SetUp() override {
    HeadlessShellTest::SetUp();
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    WriteSettingsFile("0 0 0 0 19 32 38 16 56 0 393 640 87 128 75");
    userFile = root + "/Sounds.5RW";
    std::ofstream(userFile, std::ios::binary) << "the user's own file";
  }

  // Runs the program in a child process with a changed library and patch, sends SIGTERM once it
  // runs (with the Options dialog open if asked) and returns the child's wait status (-1: hung).
  int RunAndTerminate(OpenAtSignal open, bool changed = true) {
    pid_t pid = RunInChild([&] {
      WriteSettingsFile("0");
      // The first-run port question is cancelled; a second Options dialog stays open until the end.
      HeadlessOnDialog("Options", [](Window w) { HeadlessPress(w, IDCANCEL); });
      HeadlessOnDialog("Options", [](Window) { Running(); });
      if (StartShell() != 0) _exit(4);
      ProgramParams params{};
      params[3] = 0xA5;
      StoreProgram("Pads", "Warm", params.data(), "soft");
      Library.isChanged = changed;
      Library.fileName = userFile;
      Library.hasFileName = true;
      CurrentPatch.name = "Edited";
      CurrentPatch.present = true;
      CurrentPatch.changed = changed;
      CurrentPatch.params[0] = 0x7F;
      Settings[kMainLeft] = 321;  // a setting changed during the run
      if (open == OpenAtSignal::OptionsDialog) {
        HeadlessChooseMenu(MainWindow, kMenuPort);
        _exit(5);  // the dialog never ends by itself
      }
      Running();
    });
    if (pid < 0) return -3;
    kill(pid, SIGTERM);
    return WaitFor(pid);
  }

  // Waits for the child and returns its wait status (-1: it hung, and was killed).
  static int WaitFor(pid_t pid) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
  }

  std::string userFile;
};

TEST_F(TerminateTest, UnsavedWorkGoesToTheRecoveryFileWhateverIsOpen) {
  for (OpenAtSignal open : {OpenAtSignal::Nothing, OpenAtSignal::OptionsDialog}) {
    RemoveRecovery();
    int status = RunAndTerminate(open);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(userFile), "the user's own file");  // never written over
    EXPECT_NE(ReadFile(RecoveryLibraryPath()).find(".Prg :Warm"), std::string::npos);
    EXPECT_TRUE(RecoveryWaiting());
    // The settings were written on the way out.
    EXPECT_EQ(ReadFile(SettingsFile()).substr(0, 2), "2 ");
    EXPECT_NE(ReadFile(SettingsFile()).find(" 321 "), std::string::npos);
  }
}

// A note held on the on-screen keyboard went on sounding after the program ended on SIGTERM.
TEST_F(TerminateTest, ANoteThatSoundsEndsBeforeTheModuleGoesToPlayMode) {
  ASSERT_EQ(StartSynthEmulator(), 0);  // its thread lives in this process; the child writes to its line
  setenv("QUAVELLE_COM3", SynthEmulatorDevice(), 1);
  pid_t pid = RunInChild([this] {
    WriteSettingsFile("3");
    if (StartShell() != 0) _exit(4);
    HeadlessPress(MainWindow, kIdKeyboard);
    HeadlessMouse(KeyboardWindow, WM_LBUTTONDOWN, 320, 43, MK_LBUTTON);  // held down
    if (NotePlaying) Running();
  });
  ASSERT_GT(pid, 0);
  MarkEmulator();
  kill(pid, SIGTERM);
  int status = WaitFor(pid);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  WireBytes heard = HeardByEmulator();
  StopSynthEmulator();
  const WireBytes end = {0x80, 64, 0, 0xD0, 0, 0xB0, 1, 0, 0xE0, 0, 0x40,  // note off, controllers at rest
                         0xF0, 0x42, 0x30, 0x36, 0x4E, 0x02, 0x00, 0xF7};  // play mode
  EXPECT_EQ(heard, end);
}

TEST_F(TerminateTest, NothingUnsavedLeavesNoRecovery) {
  int status = RunAndTerminate(OpenAtSignal::Nothing, false);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_FALSE(RecoveryWaiting());
}

// A failure box during the end on SIGTERM waited for ever, and a second signal lost the settings.
TEST_F(TerminateTest, AnUnwritableSettingsFileDoesNotHoldTheEndUp) {
  std::ofstream(root + "/not-a-directory") << "x";
  setenv("XDG_CONFIG_HOME", (root + "/not-a-directory").c_str(), 1);
  int status = RunAndTerminate(OpenAtSignal::Nothing);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_TRUE(RecoveryWaiting());
}

TEST_F(TerminateTest, TheNextStartOffersTheRecoveryOnce) {
  struct Case {
    const char* name;
    int answer;
    int programs;  // in the library after start-up
  } cases[] = {{"open it", IDYES, 1}, {"decline it", IDNO, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(WIFEXITED(RunAndTerminate(OpenAtSignal::Nothing)), true) << c.name;
    WriteSettingsFile("0");
    HeadlessOnDialog("Options", [](Window w) { HeadlessPress(w, IDCANCEL); });
    MessageBoxScript boxes;
    boxes.Answer(c.answer);
    ASSERT_EQ(StartShell(), 0) << c.name;
    ASSERT_EQ(boxes.calls.size(), 1u) << c.name;
    EXPECT_EQ(boxes.calls[0].text, "Quavelle ended with unsaved changes. Open the recovered library?");
    EXPECT_EQ(boxes.calls[0].title, "Quavelle - Recovery");
    EXPECT_EQ(boxes.calls[0].style, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(LibraryProgramCount(), c.programs) << c.name;
    EXPECT_FALSE(RecoveryWaiting()) << c.name;  // offered once
    if (c.answer == IDYES) {
      EXPECT_TRUE(Library.isChanged);
      EXPECT_EQ(Library.fileName, userFile);  // Save goes back to the user's file
      EXPECT_EQ(GetProgramParams("Pads", "Warm")[3], 0xA5);
      EXPECT_EQ(CurrentPatch.name, "Edited");
      EXPECT_TRUE(CurrentPatch.changed);
      EXPECT_EQ(CurrentPatch.params[0], 0x7F);
      EXPECT_EQ(GetControlText(MainWindow, kIdPatchName), "Edited");
    }
    DestroyAllWindows();
    StopShell();
    ResetSettings();
    ClearLibrary();
    Library.isChanged = false;
    CurrentPatch = CurrentPatchState{};
    InitHeadlessPlatform();
  }
}

// Regression: a recovered library that could be read only up to a damaged line was removed, and
// what stood after that line was lost. It is kept aside whole, and what was read is opened.
TEST_F(TerminateTest, ARecoveredLibraryReadInPartIsKeptAsideWhole) {
  ASSERT_EQ(WIFEXITED(RunAndTerminate(OpenAtSignal::Nothing)), true);
  std::string recovered = ReadFile(RecoveryLibraryPath());
  size_t begin = recovered.find("## BEGIN ##\r\n");  // line 4: the programs follow
  ASSERT_NE(begin, std::string::npos) << recovered;
  begin += 13;
  std::string damaged = recovered.substr(0, begin) + "not a line of a library\r\n" + recovered.substr(begin);
  std::ofstream(RecoveryLibraryPath(), std::ios::binary | std::ios::trunc) << damaged;
  WriteSettingsFile("0");
  HeadlessOnDialog("Options", [](Window w) { HeadlessPress(w, IDCANCEL); });
  MessageBoxScript boxes;
  boxes.Answer(IDYES);
  boxes.Answer(IDOK);
  ASSERT_EQ(StartShell(), 0);
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[1].text, "Error in line 5 of file. Load aborted.\nThe whole recovered library was kept in " +
                                     PathToDisplayText(StateDirectory()) + ".");
  EXPECT_EQ(ReadFile(StateDirectory() + "recovery-declined.5RW"), damaged);
  EXPECT_EQ(CurrentPatch.name, "Edited");  // the patch came back all the same
  DestroyAllWindows();
  StopShell();
}

}  // namespace
