// tests/app/editor_link_fixture.h - the shell on the headless platform against the emulated module
// over a pseudo-terminal, with the editor open on a patch that the module's edit buffer holds too,
// and the bytes the module receives compared as parameter changes and whole programs.
#pragma once

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "editor/windows.h"
#include "shell_fixture.h"
#include "tools/emulator/emulator.h"

using Bytes = std::vector<unsigned char>;

inline constexpr int kGiveUpMs = 5000;  // only reached when a test fails
inline constexpr const char* kEditedName = "----------";

// One parameter change as the module receives it: the number and the value in 7-bit halves, the
// value as a 14-bit two's complement.
inline Bytes ParameterChange(int parameter, int value) {
  unsigned bits = static_cast<std::uint16_t>(value);
  return {0xF0, 0x42, 0x30, 0x36, 0x41, static_cast<unsigned char>(parameter & 0x7F),
          static_cast<unsigned char>(parameter >> 7 & 1), static_cast<unsigned char>(bits & 0x7F),
          static_cast<unsigned char>(bits >> 7 & 0x7F), 0xF7};
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline bool WaitUntil(const std::function<bool()>& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Counts the parameter changes among received bytes.
inline int ParameterChanges(const Bytes& received) {
  const unsigned char head[] = {0xF0, 0x42, 0x30, 0x36, 0x41};
  int n = 0;
  for (size_t i = 0; i + sizeof head <= received.size(); ++i) n += std::memcmp(&received[i], head, sizeof head) == 0;
  return n;
}

class EditorLinkTest : public HeadlessShellOnEmulatorTest {
 protected:
  // A current patch that the module's edit buffer holds too, shown in the editor.
  void OpenEditorOn(const ProgramParams& params) {
    CurrentPatch.present = true;
    CurrentPatch.name = "Warm";
    CurrentPatch.params = params;
    unsigned char image[164];
    std::memcpy(image, "Warm      ", 10);
    std::memcpy(image + 10, params.data(), kParamBytes);
    SetEmulatorEditBuffer(image);
    RefreshMainWindow();
    ASSERT_EQ(HeadlessPress(MainWindow, kIdEditor), 0);
    ASSERT_TRUE(EditorShown);
    ClearEmulatorReceived();
  }
  // Waits until the module took exactly these MIDI bytes, then compares its edit buffer.
  void ExpectReceived(const Bytes& bytes) {
    EXPECT_TRUE(WaitUntil([&] { return EmulatorReceived().size() >= bytes.size(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // nothing more is on its way
    EXPECT_EQ(EmulatorReceived(), bytes);
    ExpectEditBuffer("Warm      ");
    ClearEmulatorReceived();
  }
  // Waits until the whole program has arrived (its dump ends in the change to edit mode), then
  // compares the module's edit buffer, which holds it under the editor's name.
  void ExpectWholeProgram(int parameterChanges) { ExpectWholeProgramOf(CurrentPatch.params, parameterChanges); }
  // The same for a program other than the current patch (the original, while comparing).
  void ExpectWholeProgramOf(const ProgramParams& params, int parameterChanges) {
    const Bytes editMode = {0xF0, 0x42, 0x30, 0x36, 0x4E, 0x03, 0x00, 0xF7};
    EXPECT_TRUE(WaitUntil([&] {
      Bytes r = EmulatorReceived();
      return r.size() >= editMode.size() && Bytes(r.end() - editMode.size(), r.end()) == editMode;
    }));
    ExpectEditBufferOf(kEditedName, params);
    EXPECT_EQ(ParameterChanges(EmulatorReceived()), parameterChanges);
    ClearEmulatorReceived();
  }
  void ExpectEditBuffer(const std::string& name) { ExpectEditBufferOf(name, CurrentPatch.params); }
  void ExpectEditBufferOf(const std::string& name, const ProgramParams& params) {
    unsigned char image[164];
    EmulatorEditBuffer(image);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image), 10), name);
    EXPECT_EQ(Bytes(image + 10, image + 164), Bytes(params.begin(), params.end()));
  }
  // A plain left press in the middle of control id of w (a label opens the fader there).
  static int PressOn(Window w, int id) {
    Rect r = GetWindowRect(GetControl(w, id));
    int ox = 0, oy = 0;
    ClientToScreen(w, ox, oy);
    return HeadlessMouse(w, WM_LBUTTONDOWN, (r.left + r.right) / 2 - ox, (r.top + r.bottom) / 2 - oy, MK_LBUTTON);
  }
  static Window Editor(int kind) { return EditorWindow(kind); }
};

