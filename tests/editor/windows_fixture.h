// tests/editor/windows_fixture.h - the four editor windows on the headless platform, with the sends
// recorded instead of going to a synthesizer and the Editor toggle played by the fixture.
//
//   TEST_F(EditorWindowsTest, Something) {
//     block[20] = 7;                                // the program the editor shows
//     Show();                                       // the Editor toggle, checked
//     HeadlessType(Global(), kIdVdfMgFreq, "15");
//     EXPECT_EQ(sent, (Sends{{12, 15}}));           // parameter 12, value 15
//   }
// The ProgramTable, the effect memory, the editor's windows and flags are put back after every test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "editor/codec.h"
#include "editor/effects.h"
#include "editor/fader.h"
#include "editor/windows.h"
#include "library/model.h"
#include "platform/headless.h"
#include "resources/ids.h"

using Sends = std::vector<std::pair<int, int>>;

class EditorWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeadlessPlatform();
    savedTable_ = ProgramTable;
    block.fill(0);
    current_ = this;
    EditorHooks hooks = EditorWindowHooks();
    hooks.sendParameter = [this](int p, int v) {
      sent.push_back({p, v});
      return 0;
    };
    hooks.sendProgram = [this](const std::uint8_t* params) {
      programs.emplace_back(params, params + kParamBytes);
      return 0;
    };
    SetEditorHooks(hooks);
    EditorServices services;
    services.toggleEditor = [] { current_->Toggle(); };
    for (int kind = 0; kind < kEditorWindowCount; ++kind)
      services.positions[kind] = {&positions[kind][0], &positions[kind][1]};
    InstallEditorServices(services);
    DrumKitsShown = false;
    ResetEffectMemory();
    ForgetEffectTypes();
    CurrentPatch.changed = false;
  }
  void TearDown() override {
    DestroyEditorWindows();
    DestroyFaderWindows();  // made by a label press; the next test starts the platform afresh
    InstallEditorServices({});
    SetEditorHooks({});
    SetEditorParams(nullptr);
    ProgramTable = savedTable_;
    DrumKitsShown = false;
    ResetEffectMemory();
    ForgetEffectTypes();
    current_ = nullptr;
  }

  // The Editor toggle as the shell plays it.
  void Toggle() {
    checked = !checked;
    ++toggles;
    E_Activate(0, checked, block.data());
  }
  // Shows the editor on block, then forgets what showing it sent.
  void Show() {
    if (!checked) Toggle();
    Forget();
  }
  void Forget() {
    sent.clear();
    programs.clear();
  }

  static Window Global() { return EditorWindow(kGlobalWindow); }
  static Window Osc1() { return EditorWindow(kOsc1Window); }
  static Window Osc2() { return EditorWindow(kOsc2Window); }
  static Window Effects() { return EditorWindow(kEffectsWindow); }
  static std::string Text(Window w, int id) { return GetControlText(w, id); }

  // The client point in the middle of a control, for mouse presses on labels.
  static std::pair<int, int> Middle(Window w, int id) {
    Rect r = GetWindowRect(GetControl(w, id));
    int ox = 0, oy = 0;
    ClientToScreen(w, ox, oy);
    return {(r.left + r.right) / 2 - ox, (r.top + r.bottom) / 2 - oy};
  }
  // The user presses a mouse button on the control id of w (a label, as a rule) with these keys.
  static int PressOn(Window w, int id, unsigned msg = WM_LBUTTONDOWN, unsigned keys = MK_LBUTTON) {
    auto [x, y] = Middle(w, id);
    return HeadlessMouse(w, msg, x, y, keys);
  }

  ProgramParams block{};
  Sends sent;
  std::vector<std::vector<std::uint8_t>> programs;  // every whole program sent, as it was sent
  bool checked = false;
  int toggles = 0;
  std::int16_t positions[kEditorWindowCount][2] = {{0, 0}, {0, 19}, {32, 38}, {16, 56}};

 private:
  static inline EditorWindowsTest* current_ = nullptr;
  std::array<ParamDef, kProgramTableRows> savedTable_{};
};
