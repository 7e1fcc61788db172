// tests/app/librarian_fixture.h - the shell started headless for the library's dialogs and
// commands. LibrarianTest has no port: every program sent to the synthesizer is recorded instead
// (librarian_data.h). LibrarianEmulatorTest talks to the emulator over a pseudo-terminal, through
// the real synthesizer link.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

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
    StartProgram();
  }
  // Whether the program runs against the emulator (else without a port, sends recorded).
  virtual bool WithEmulator() const { return false; }
  void TearDown() override {
    LibraryCreationBudget = -1;
    StopSynthEmulator();
    HeadlessShellTest::TearDown();
  }
  // Starts the program anew: a fresh platform, an empty unchanged library.
  void Restart() {
    CloseSynthPort();
    InitHeadlessPlatform();
    ClearLibrary();
    Library.isChanged = false;
    StartProgram();
  }
  void StartProgram() {
    g_sent.clear();
    g_editorRefreshes = 0;
    if (WithEmulator()) {
      if (!*SynthEmulatorDevice()) {
        ASSERT_EQ(StartSynthEmulator(), 0);
      }
      setenv("QUAVELLE_COM3", SynthEmulatorDevice(), 1);
      WriteSettingsFile("3");
      ASSERT_EQ(StartShell(), 0);
    } else {
      WriteSettingsFile("0 0 0 0 19 32 38 16 56 0 393 640 87 128 75");
      HeadlessAlwaysOnDialog("Options", [](Window w) { HeadlessPress(w, IDCANCEL); });
      ASSERT_EQ(StartShell(), 0);
      LibrarySynth.sendPatch = RecordSend;
    }
    Shell.refreshEditor = CountEditorRefresh;
  }
  // Waits until the emulator's edit buffer holds these parameters under the sounding name.
  bool EditBufferHolds(const ProgramParams& params) {
    unsigned char want[164];
    std::fill(want, want + 10, '-');
    std::copy(params.begin(), params.end(), want + 10);
    unsigned char got[164];
    for (int i = 0; i < 500; ++i) {
      EmulatorEditBuffer(got);
      if (std::equal(got, got + 164, want)) return true;
      usleep(10000);
    }
    return false;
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

class LibrarianEmulatorTest : public LibrarianTest {
 protected:
  bool WithEmulator() const override { return true; }
};
