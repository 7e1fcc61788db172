// The editor end to end: the shell on the headless platform, the Editor toggle in its main window,
// and every edit reaching the emulated module over a pseudo-terminal, as the bytes on the wire and
// as the module's edit buffer.
#include <chrono>
#include <cstring>
#include <thread>

#include "editor/windows.h"
#include "shell_fixture.h"
#include "tests/support/msgbox_script.h"
#include "tools/emulator/emulator.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kGiveUpMs = 5000;  // only reached when a test fails
constexpr const char* kEditedName = "----------";

// One parameter change as the module receives it: the number and the value in 7-bit halves, the
// value as a 14-bit two's complement.
Bytes ParameterChange(int parameter, int value) {
  unsigned bits = static_cast<std::uint16_t>(value);
  return {0xF0, 0x42, 0x30, 0x36, 0x41, static_cast<unsigned char>(parameter & 0x7F),
          static_cast<unsigned char>(parameter >> 7 & 1), static_cast<unsigned char>(bits & 0x7F),
          static_cast<unsigned char>(bits >> 7 & 0x7F), 0xF7};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

bool WaitUntil(const std::function<bool()>& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Counts the parameter changes among received bytes.
int ParameterChanges(const Bytes& received) {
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
  void ExpectWholeProgram(int parameterChanges) {
    const Bytes editMode = {0xF0, 0x42, 0x30, 0x36, 0x4E, 0x03, 0x00, 0xF7};
    EXPECT_TRUE(WaitUntil([&] {
      Bytes r = EmulatorReceived();
      return r.size() >= editMode.size() && Bytes(r.end() - editMode.size(), r.end()) == editMode;
    }));
    ExpectEditBuffer(kEditedName);
    EXPECT_EQ(ParameterChanges(EmulatorReceived()), parameterChanges);
    ClearEmulatorReceived();
  }
  void ExpectEditBuffer(const std::string& name) {
    unsigned char image[164];
    EmulatorEditBuffer(image);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image), 10), name);
    EXPECT_EQ(Bytes(image + 10, image + 164), Bytes(CurrentPatch.params.begin(), CurrentPatch.params.end()));
  }
  static Window Editor(int kind) { return EditorWindow(kind); }
};

TEST_F(EditorLinkTest, TheToggleNeedsAPatchAndCarriesTheCheckMark) {
  EXPECT_EQ(HeadlessPress(MainWindow, kIdEditor), -1) << "greyed without a current patch";
  EXPECT_EQ(HeadlessChooseMenu(MainWindow, kMenuEditor), -1);
  OpenEditorOn({});
  EXPECT_TRUE(IsMenuItemChecked(MainWindow, kMenuEditor));
  for (int kind = 0; kind < kEditorWindowCount; ++kind) EXPECT_TRUE(IsWindowVisible(Editor(kind)));
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuEditor), 0);
  EXPECT_FALSE(IsMenuItemChecked(MainWindow, kMenuEditor));
  EXPECT_FALSE(IsWindowVisible(Editor(kGlobalWindow)));
  HeadlessChooseMenu(MainWindow, kMenuEditor);
  ASSERT_EQ(HeadlessClose(Editor(kEffectsWindow)), 0);  // one window's close box
  EXPECT_FALSE(IsMenuItemChecked(MainWindow, kMenuEditor));
  EXPECT_FALSE(EditorChecked);
  for (int kind = 0; kind < kEditorWindowCount; ++kind) EXPECT_FALSE(IsWindowVisible(Editor(kind)));
  HeadlessPress(MainWindow, kIdEditor);
  HeadlessPress(Editor(kGlobalWindow), kIdExitEditor);
  EXPECT_FALSE(IsMenuItemChecked(MainWindow, kMenuEditor));
}

TEST_F(EditorLinkTest, TypedValuesArriveKeystrokeByKeystroke) {
  OpenEditorOn({});
  Window global = Editor(kGlobalWindow);
  for (const char* keys : {"1", "15", "150"}) HeadlessType(global, kIdVdfMgFreq, keys);
  ExpectReceived(Cat({ParameterChange(12, 1), ParameterChange(12, 15)}));
  HeadlessType(global, kIdAtPitch, "-12");  // negative values as 14-bit two's complement
  ExpectReceived(ParameterChange(17, -12));
  HeadlessType(Editor(kOsc2Window), kIdVdfKtrkKey, "G9");
  ExpectReceived(ParameterChange(49 + 67, 127));
  EXPECT_TRUE(CurrentPatch.changed);
}

TEST_F(EditorLinkTest, APickedListRowIsOneParameterChange) {
  OpenEditorOn({});
  HeadlessPick(Editor(kOsc1Window), kIdOscPan, 0);  // Off, stored -1
  ExpectReceived(ParameterChange(28, -1));
  HeadlessPick(Editor(kOsc1Window), kIdOscSound, 339);
  ExpectReceived(ParameterChange(24, 339));
  EXPECT_EQ(GetControlText(Editor(kOsc1Window), kIdSoundNumber), "339");
}

TEST_F(EditorLinkTest, TheModeIsSentAsTheWholeProgram) {
  ProgramParams params{};
  params[2] = 200;  // a ROM sound
  OpenEditorOn(params);
  Window global = Editor(kGlobalWindow);
  HeadlessPress(global, kIdDouble);
  ExpectWholeProgram(0);
  HeadlessPress(global, kIdDrums);
  ExpectWholeProgram(0);
  EXPECT_EQ(CurrentPatch.params[2], 0) << "the first kit";
  HeadlessPress(global, kIdSingle);
  EXPECT_TRUE(WaitUntil([] { return ParameterChanges(EmulatorReceived()) >= 2; }));
  Bytes received = EmulatorReceived();
  Bytes first = Cat({ParameterChange(24, 200), ParameterChange(0, 0)});
  ASSERT_GE(received.size(), first.size());
  EXPECT_EQ(Bytes(received.begin(), received.begin() + first.size()), first) << "the sound, the mode, then the program";
  ExpectWholeProgram(2);
}

TEST_F(EditorLinkTest, APastedOscillatorIsTheWholeProgramOnly) {
  ProgramParams params{};
  for (int i = 30; i <= 76; ++i) params[i] = static_cast<std::uint8_t>(i * 5);
  OpenEditorOn(params);
  HeadlessPress(Editor(kOsc1Window), kIdOsc1Copy);
  HeadlessPress(Editor(kOsc2Window), kIdOsc2Paste);
  ExpectWholeProgram(0);
  EXPECT_EQ(CurrentPatch.params[55 + 47], params[55]) << "oscillator 2's level";
}

TEST_F(EditorLinkTest, MuteAndHearAreTwoLevelChanges) {
  ProgramParams params{};
  params[55] = 80;
  OpenEditorOn(params);
  Window osc1 = Editor(kOsc1Window);
  HeadlessPress(osc1, kIdOsc1Mute);
  ExpectReceived(ParameterChange(25, 0));
  HeadlessPress(osc1, kIdOsc1Mute);
  ExpectReceived(ParameterChange(25, 80));
  EXPECT_EQ(CurrentPatch.params[55], 80);
}

TEST_F(EditorLinkTest, AnEffectTypeIsItsChangeThenTheWholeProgram) {
  OpenEditorOn({});
  HeadlessPick(Editor(kEffectsWindow), kIdEff2Type, 13);  // Stereo Delay
  EXPECT_TRUE(WaitUntil([] { return ParameterChanges(EmulatorReceived()) >= 1; }));
  Bytes received = EmulatorReceived();
  Bytes change = ParameterChange(156, 13);
  EXPECT_EQ(Bytes(received.begin(), received.begin() + change.size()), change);
  ExpectWholeProgram(1);
  EXPECT_EQ(CurrentPatch.params[kEffect2ParamByte], 185) << "the type's defaults";
}

// A parameter change on a pulled cable: one box, answered; the edits stay stored and none of the
// keystrokes after it asks again, so typing goes on; the next change after the cable is back
// arrives without a box.
TEST_F(EditorLinkTest, APulledCableShowsOneBoxThatCanBeAnswered) {
  OpenEditorOn({});
  ASSERT_EQ(DropSynthEmulatorLine(), 0);
  MessageBoxScript boxes;
  boxes.Answer(IDCANCEL);
  Window global = Editor(kGlobalWindow);
  for (const char* keys : {"4", "47"}) HeadlessType(global, kIdVdfMgFreq, keys);
  HeadlessType(global, kIdVdfMgDelay, "9");
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - MIDI interface");
  EXPECT_EQ(boxes.calls[0].style & MB_BUTTONMASK, static_cast<unsigned>(MB_RETRYCANCEL));
  EXPECT_EQ(CurrentPatch.params[20], 47);
  EXPECT_EQ(CurrentPatch.params[21], 9);
  EXPECT_EQ(GetControlText(global, kIdVdfMgFreq), "47");
  ASSERT_EQ(RestoreSynthEmulatorLine(), 0);
  ClearEmulatorReceived();
  HeadlessType(global, kIdVdfMgIntens, "3");
  EXPECT_TRUE(WaitUntil([] { return EmulatorReceived() == ParameterChange(13, 3); }));
  EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST_F(EditorLinkTest, RetryOnceTheCableIsBackSendsTheChange) {
  OpenEditorOn({});
  ASSERT_EQ(DropSynthEmulatorLine(), 0);
  int shown = 0;
  SetMessageBoxHandler([&](Window, const std::string&, const std::string&, unsigned) {
    ++shown;
    RestoreSynthEmulatorLine();
    return IDRETRY;
  });
  HeadlessType(Editor(kOsc1Window), kIdOscLevel, "64");
  SetMessageBoxHandler(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(WaitUntil([] { return EmulatorReceived() == ParameterChange(25, 64); }));
}

TEST_F(EditorLinkTest, WindowPositionsGoToTheSettingsFile) {
  OpenEditorOn({});
  HeadlessMoveWindow(Editor(kOsc2Window), 120, 90);
  HeadlessMoveWindow(Editor(kGlobalWindow), 7, 8);
  Window main = MainWindow;
  HeadlessPress(main, kIdExit);
  EXPECT_FALSE(LoopRunning);
  EXPECT_FALSE(EditorCreated) << "the editor windows go with the program";
  StopShell();
  std::string file = ReadFile(SettingsFile());
  EXPECT_EQ(file.substr(0, file.find(" 16 56")), "3 7 8 0 19 120 90");
}

}  // namespace
