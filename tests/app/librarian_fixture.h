// tests/app/librarian_fixture.h - the shell started headless for the library's dialogs and
// commands, without a port: every program sent to the synthesizer is recorded (librarian_data.h).
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "library/database.h"
#include "library/filecmds.h"
#include "library/libfile.h"
#include "library/patchdlg.h"
#include "library/pcg.h"
#include "library/synth_hooks.h"
#include "resources/ids.h"
#include "librarian_data.h"
#include "shell_fixture.h"
#include "tests/support/msgbox_script.h"
#include "tools/emulator/emulator.h"

class LibrarianTest : public HeadlessShellTest {
 protected:
  void SetUp() override {
    HeadlessShellTest::SetUp();
    StartWithoutPort();
  }
  void TearDown() override {
    LibraryCreationBudget = -1;
    StopSynthEmulator();
    HeadlessShellTest::TearDown();
  }
  // Starts the program anew: a fresh platform, an empty unchanged library, no port.
  void Restart() {
    InitHeadlessPlatform();
    ClearLibrary();
    Library.isChanged = false;
    StartWithoutPort();
  }
  void StartWithoutPort() {
    WriteSettingsFile("0 0 0 0 19 32 38 16 56 0 393 640 87 128 75");
    HeadlessAlwaysOnDialog("Options", [](Window w) { HeadlessPress(w, IDCANCEL); });
    ASSERT_EQ(StartShell(), 0);
    g_sent.clear();
    g_editorRefreshes = 0;
    LibrarySynth.sendPatch = RecordSend;
    Shell.refreshEditor = CountEditorRefresh;
  }
  // A current patch as Load patch leaves it.
  void SetCurrentPatch(const std::string& group, const std::string& name, int seed, const std::string& comment = "") {
    CurrentPatch.group = group;
    CurrentPatch.name = name;
    CurrentPatch.comment = comment;
    CurrentPatch.params = Params(seed);
    CurrentPatch.present = true;
    CurrentPatch.fromSynth = false;
    CurrentPatch.changed = false;
  }
  // A main-window command, as the user chooses it.
  void Choose(int menuId) { ASSERT_EQ(HeadlessChooseMenu(MainWindow, menuId), 0) << menuId; }
  std::string Path(const std::string& name) const { return root + "/" + name; }
};
