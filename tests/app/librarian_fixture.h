// tests/app/librarian_fixture.h - the shell started headless for the library's dialogs and
// commands: no port, every program sent to the synthesizer recorded instead, editor refreshes
// counted; LibrarianEmulatorTest talks to the emulator over a pseudo-terminal instead.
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
#include "shell_fixture.h"
#include "tests/support/msgbox_script.h"
#include "tools/emulator/emulator.h"

// One program sent into the edit buffer.
struct SentPatch {
  std::string name;
  ProgramParams params;
};
inline std::vector<SentPatch> g_sent;
inline int g_editorRefreshes = 0;

inline int RecordSend(std::string_view name, const std::uint8_t* params) {
  SentPatch s{std::string(name), {}};
  std::copy(params, params + kParamBytes, s.params.begin());
  g_sent.push_back(s);
  return 0;
}
inline void CountEditorRefresh() { ++g_editorRefreshes; }

// Parameter bytes that differ per seed and use bit 7 and the serial framing's byte values.
inline ProgramParams Params(int seed) {
  ProgramParams p;
  for (int b = 0; b < kParamBytes; ++b) p[b] = static_cast<std::uint8_t>(seed * 37 + b * 11 + (b % 2 ? 0x80 : 0));
  p[0] = 0xF5;
  p[1] = 0xFF;
  return p;
}
inline void Store(const std::string& group, const std::string& name, int seed, const std::string& comment = "") {
  ProgramParams p = Params(seed);
  ASSERT_EQ(StoreProgram(group, name, p.data(), comment), 0);
}
// The program names of a group in list order.
inline std::vector<std::string> ProgramsOf(const std::string& group) {
  std::vector<std::string> names;
  if (FirstProgram(group) < 0) return names;
  while (const LibraryEntry* e = NextProgram()) names.push_back(e->name);
  return names;
}
// The group names in list order.
inline std::vector<std::string> GroupsInOrder() {
  std::vector<std::string> names;
  FirstGroup();
  while (const LibraryGroup* g = NextGroup()) names.push_back(g->name);
  return names;
}
// The rows of a list or combo.
inline std::vector<std::string> Rows(Window w, int id) {
  std::vector<std::string> rows;
  for (int i = 0; i < ListCount(w, id); ++i) rows.push_back(ListGetText(w, id, i));
  return rows;
}
inline std::vector<std::string> Texts(const MessageBoxScript& boxes) {
  std::vector<std::string> texts;
  for (const MessageBoxCall& c : boxes.calls) texts.push_back(c.text);
  return texts;
}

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
