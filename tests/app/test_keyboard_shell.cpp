// The keyboard window in the shell: the Keyboard toggle and its check mark, the window's place in
// the settings file across a restart, and a sounding note ended before the port closes or the
// program ends, heard by the emulated module on COM3.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "keyboard/keyboard.h"
#include "shell_fixture.h"
#include "tests/support/msgbox_script.h"
#include "tests/support/wire_log.h"

namespace {

const WireBytes kNoteOn = {0x90, 64, 64};                                          // a press in the middle
const WireBytes kNoteOffAndRest = {0x80, 64, 0, 0xD0, 0, 0xB0, 1, 0, 0xE0, 0, 0x40};
const WireBytes kPlayMode = {0xF0, 0x42, 0x30, 0x36, 0x4E, 0x02, 0x00, 0xF7};

WireBytes Cat(WireBytes a, const WireBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Where a run of bytes first starts in what the module heard, npos when never.
size_t Find(const WireBytes& heard, const WireBytes& part) {
  auto at = std::search(heard.begin(), heard.end(), part.begin(), part.end());
  return at == heard.end() ? std::string::npos : static_cast<size_t>(at - heard.begin());
}

class KeyboardShellTest : public HeadlessShellOnEmulatorTest {
 protected:
  // Shows the keyboard with the Keyboard button and presses its middle key.
  static void PlayANote() {
    if (!KeyboardChecked) {
      ASSERT_EQ(HeadlessPress(MainWindow, kIdKeyboard), 0);
    }
    MarkEmulator();
    ASSERT_EQ(HeadlessMouse(KeyboardWindow, WM_LBUTTONDOWN, 320, 43, MK_LBUTTON), 0);
    ASSERT_TRUE(NotePlaying);
  }
};

TEST_F(KeyboardShellTest, TheToggleShowsAndHidesTheWindowWithTheCheckMark) {
  EXPECT_FALSE(KeyboardCreated) << "made on the first show";
  EXPECT_TRUE(IsMenuItemEnabled(MainWindow, kMenuKeyboard)) << "no sound needed";
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuKeyboard), 0);
  EXPECT_TRUE(IsMenuItemChecked(MainWindow, kMenuKeyboard));
  ASSERT_TRUE(IsWindowVisible(KeyboardWindow));
  EXPECT_EQ(GetWindowText(KeyboardWindow), "MIDI Keyboard");
  Window first = KeyboardWindow;
  ASSERT_EQ(HeadlessPress(MainWindow, kIdKeyboard), 0);
  EXPECT_FALSE(IsMenuItemChecked(MainWindow, kMenuKeyboard));
  EXPECT_FALSE(IsWindowVisible(KeyboardWindow));
  ASSERT_EQ(HeadlessPress(MainWindow, kIdKeyboard), 0);
  EXPECT_TRUE(IsMenuItemChecked(MainWindow, kMenuKeyboard));
  EXPECT_EQ(KeyboardWindow, first) << "shown again, not made again";
  // The window's own close box clears the check mark; the menu item shows it again.
  ASSERT_EQ(HeadlessClose(KeyboardWindow), 0);
  EXPECT_FALSE(IsMenuItemChecked(MainWindow, kMenuKeyboard));
  EXPECT_FALSE(KeyboardChecked);
  EXPECT_FALSE(IsWindowVisible(KeyboardWindow));
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuKeyboard), 0);
  EXPECT_TRUE(IsWindowVisible(KeyboardWindow));
  EXPECT_TRUE(IsMenuItemChecked(MainWindow, kMenuKeyboard));
}

TEST_F(KeyboardShellTest, ThePlaceAndSizeGoToTheSettingsFileAndBackAfterARestart) {
  HeadlessPress(MainWindow, kIdKeyboard);
  Rect r = GetWindowRect(KeyboardWindow);
  EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{0, 393, 640, 480})) << "the defaults";
  HeadlessMoveWindow(KeyboardWindow, 30, 500);
  HeadlessResizeWindow(KeyboardWindow, 700, 120);
  HeadlessClose(KeyboardWindow);  // hidden: it keeps its place
  HeadlessPress(MainWindow, kIdExit);
  EXPECT_FALSE(KeyboardCreated) << "the keyboard window goes with the program";
  EXPECT_FALSE(KeyboardChecked);
  StopShell();
  EXPECT_EQ(ReadFile(SettingsFile()), "3 0 0 0 19 32 38 16 56 30 500 700 120 128 75");

  ResetSettings();
  InitHeadlessPlatform();
  ASSERT_EQ(StartShell(), 0);
  EXPECT_FALSE(IsMenuItemChecked(MainWindow, kMenuKeyboard)) << "a new run starts with the keyboard hidden";
  HeadlessChooseMenu(MainWindow, kMenuKeyboard);
  r = GetWindowRect(KeyboardWindow);
  EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{30, 500, 730, 620}));
}

TEST_F(KeyboardShellTest, TheNoteReachesTheModuleOnTheShellsPortAndEndsBeforeItCloses) {
  struct Case {
    const char* name;
    void (*act)();
  } cases[] = {
      // The Options dialog takes the mouse as it opens; COM1 has no device, so the port fails.
      {"another port is chosen", [] {
         HeadlessOnDialog("Options", [](Window w) {
           HeadlessPress(w, kIdCom1);
           HeadlessPress(w, IDOK);
         });
         HeadlessChooseMenu(MainWindow, kMenuPort);
       }},
      {"the keyboard is hidden from the menu", [] { HeadlessChooseMenu(MainWindow, kMenuKeyboard); }},
  };
  for (const Case& c : cases) {
    MessageBoxScript boxes;
    CloseSynthPort();
    setenv("QUAVELLE_COM3", SynthEmulatorDevice(), 1);
    ASSERT_EQ(OpenSynthPort(3, 0, 0), 0);
    PlayANote();
    c.act();
    EXPECT_FALSE(NotePlaying) << c.name;
    EXPECT_EQ(HeardByEmulator(), Cat(kNoteOn, kNoteOffAndRest)) << c.name;
  }
}

TEST_F(KeyboardShellTest, ExitEndsTheNoteBeforeTheModuleGoesToPlayMode) {
  PlayANote();
  HeadlessPress(MainWindow, kIdExit);
  StopShell();
  WireBytes heard = HeardByEmulator();
  size_t off = Find(heard, kNoteOffAndRest), play = Find(heard, kPlayMode);
  ASSERT_NE(off, std::string::npos);
  ASSERT_NE(play, std::string::npos);
  EXPECT_LT(off, play);
}

}  // namespace
