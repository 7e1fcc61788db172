// The recovery while the program runs: a timer keeps unsaved work in the recovery file within a
// few seconds of each change, a save that leaves nothing unsaved and a normal end remove it, a
// failure to write it is told once, and after a kill -9 during editing the next start recovers the
// change.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/windows.h"
#include "library/libfile.h"
#include "library/recovery.h"
#include "resources/ids.h"
#include "shell_fixture.h"
#include "tests/support/msgbox_script.h"

namespace {

constexpr int kVdfMgFreqByte = 20;

// Counts the library file saves that reach the recovery's library file.
int g_recoverySaves = 0;
int CountingOpen(const char* path, int flags, mode_t mode) {
  if (std::string(path).find("recovery.5RW") != std::string::npos) ++g_recoverySaves;
  return kSystemFileCalls.open(path, flags, mode);
}

class RecoveryTest : public HeadlessShellTest {
 protected:
  void SetUp() override {
    HeadlessShellTest::SetUp();
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    WriteSettingsFile("0 0 0 0 19 32 38 16 56 0 393 640 87 128 75");
    HeadlessAlwaysOnDialog("Options", [](Window w) { HeadlessPress(w, IDCANCEL); });
    g_recoverySaves = 0;
    LibraryCalls.open = CountingOpen;
  }
  void TearDown() override {
    LibraryCalls = kSystemFileCalls;
    if (MainWindow) DestroyAllWindows();
    StopShell();
    HeadlessShellTest::TearDown();
  }
  static void ChangeLibrary(int seed) {
    ProgramParams p{};
    p[0] = static_cast<std::uint8_t>(seed);
    StoreProgram("Pads", "Warm", p.data(), "soft");
    Library.isChanged = true;
  }
  static void ChangePatch(int value) {
    CurrentPatch.present = true;
    CurrentPatch.name = "Edited";
    CurrentPatch.params[kVdfMgFreqByte] = static_cast<std::uint8_t>(value);
    CurrentPatch.changed = true;
  }
};

TEST_F(RecoveryTest, TheTimerKeepsEachChangeWithinItsInterval) {
  ASSERT_EQ(StartShell(), 0);
  ChangeLibrary(1);
  HeadlessAdvanceTime(kRecoveryIntervalMs - 100);
  EXPECT_FALSE(RecoveryWaiting()) << "not on every change: the timer writes";
  HeadlessAdvanceTime(100);
  ASSERT_TRUE(RecoveryWaiting());
  EXPECT_NE(ReadFile(RecoveryLibraryPath()).find(".Prg :Warm"), std::string::npos);
  EXPECT_EQ(g_recoverySaves, 1);
  // Only the patch changes now: the state file follows, the library is not written again.
  ChangePatch(42);
  HeadlessAdvanceTime(kRecoveryIntervalMs);
  EXPECT_NE(ReadFile(RecoveryStatePath()).find("name Edited"), std::string::npos);
  EXPECT_EQ(g_recoverySaves, 1);
  HeadlessAdvanceTime(5 * kRecoveryIntervalMs);
  EXPECT_EQ(g_recoverySaves, 1) << "nothing changed, nothing written";
  ChangeLibrary(2);
  HeadlessAdvanceTime(kRecoveryIntervalMs);
  EXPECT_EQ(g_recoverySaves, 2);
}

TEST_F(RecoveryTest, ASaveThatLeavesNothingUnsavedRemovesItAtOnce) {
  ASSERT_EQ(StartShell(), 0);
  Library.fileName = root + "/Sounds.5RW";
  Library.hasFileName = true;
  ChangeLibrary(1);
  ChangePatch(42);
  HeadlessAdvanceTime(kRecoveryIntervalMs);
  ASSERT_TRUE(RecoveryWaiting());
  HeadlessChooseMenu(MainWindow, kMenuSave);
  EXPECT_TRUE(RecoveryWaiting()) << "the changed patch is still unsaved";
  EXPECT_FALSE(std::filesystem::exists(RecoveryLibraryPath())) << "but the library is saved";
  EXPECT_NE(ReadFile(RecoveryStatePath()).find("library 0"), std::string::npos);
  CurrentPatch.changed = false;
  ChangeLibrary(3);
  HeadlessAdvanceTime(kRecoveryIntervalMs);
  HeadlessChooseMenu(MainWindow, kMenuSave);
  EXPECT_FALSE(RecoveryWaiting()) << "no wait for the timer";
  EXPECT_FALSE(std::filesystem::exists(RecoveryLibraryPath()));
}

TEST_F(RecoveryTest, ANormalEndRemovesIt) {
  ASSERT_EQ(StartShell(), 0);
  ChangeLibrary(1);
  HeadlessAdvanceTime(kRecoveryIntervalMs);
  ASSERT_TRUE(RecoveryWaiting());
  MessageBoxScript boxes;
  boxes.Answer(IDNO);  // the changed library is not saved
  HeadlessChooseMenu(MainWindow, kMenuExit);
  ASSERT_FALSE(LoopRunning);
  StopShell();
  EXPECT_FALSE(RecoveryWaiting());
  EXPECT_FALSE(std::filesystem::exists(RecoveryLibraryPath()));
}

// Regression guard: a recovery that cannot be written must not put a box up every few seconds.
TEST_F(RecoveryTest, AFailureToWriteItIsToldOnce) {
  std::ofstream(root + "/state-is-a-file") << "x";
  setenv("XDG_STATE_HOME", (root + "/state-is-a-file").c_str(), 1);
  ASSERT_EQ(StartShell(), 0);
  MessageBoxScript boxes;
  ChangeLibrary(1);
  for (int i = 0; i < 5; ++i) HeadlessAdvanceTime(kRecoveryIntervalMs);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - Recovery");
  EXPECT_EQ(boxes.calls[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_NE(boxes.calls[0].text.find("cannot be kept for recovery"), std::string::npos);
}

// The files stay in step with what is unsaved, whatever comes first.
TEST_F(RecoveryTest, UpdatesFollowWhatIsUnsaved) {
  struct Step {
    const char* name;
    std::function<void()> change;
    bool waiting, library;  // afterwards: a recovery waits, its library file is there
  } steps[] = {
      {"nothing unsaved", [] {}, false, false},
      {"a changed patch alone", [] { ChangePatch(5); }, true, false},
      {"and a changed library", [] { ChangeLibrary(1); }, true, true},
      {"the library saved", [] { Library.isChanged = false; }, true, false},
      {"the patch saved", [] { CurrentPatch.changed = false; }, false, false},
  };
  for (const Step& s : steps) {
    s.change();
    int reason = -1;
    EXPECT_EQ(UpdateRecovery(&reason), 0) << s.name;
    EXPECT_EQ(reason, 0) << s.name;
    EXPECT_EQ(RecoveryWaiting(), s.waiting) << s.name;
    EXPECT_EQ(std::filesystem::exists(RecoveryLibraryPath()), s.library) << s.name;
  }
}

// A kill -9 while the patch is being edited: the change reached the recovery file by the timer,
// and the next start offers it and brings the edited patch and the library back.
TEST_F(RecoveryTest, AKillDuringEditingIsRecoveredAtTheNextStart) {
  pid_t pid = RunInChild([this] {
    SetMessageBoxHandler([](Window, const std::string&, const std::string&, unsigned style) {
      return UnattendedMessageBoxButton(style);  // no module on this run: its boxes answered quietly
    });
    if (StartShell() != 0) _exit(4);
    ChangeLibrary(7);
    CurrentPatch.present = true;
    CurrentPatch.name = "Edited";
    RefreshMainWindow();
    HeadlessPress(MainWindow, kIdEditor);
    HeadlessType(EditorWindow(kGlobalWindow), kIdVdfMgFreq, "42");
    HeadlessAdvanceTime(kRecoveryIntervalMs);  // one tick of the timer after the edit
    Running();  // still editing when the kill comes
  });
  ASSERT_GT(pid, 0);
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  MessageBoxScript boxes;
  boxes.Answer(IDYES);
  ASSERT_EQ(StartShell(), 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Quavelle ended with unsaved changes. Open the recovered library?");
  EXPECT_EQ(CurrentPatch.name, "Edited");
  EXPECT_EQ(CurrentPatch.params[kVdfMgFreqByte], 42) << "the edit made just before the kill";
  EXPECT_TRUE(CurrentPatch.changed);
  ASSERT_NE(GetProgramParams("Pads", "Warm"), nullptr);
  EXPECT_EQ(GetProgramParams("Pads", "Warm")[0], 7);
  EXPECT_TRUE(Library.isChanged);
  EXPECT_FALSE(RecoveryWaiting()) << "offered once";
}

}  // namespace
