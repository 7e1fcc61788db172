// The editor end to end: the shell on the headless platform, the Editor toggle in its main window,
// and every edit reaching the emulated module over a pseudo-terminal, as the bytes on the wire and
// as the module's edit buffer.
#include "editor_link_fixture.h"
#include "tests/support/msgbox_script.h"

namespace {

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
  // The editor is opened once more to try its own Exit button, which has to clear the check mark
  // like the menu and the close box.
  HeadlessPress(MainWindow, kIdEditor);
  HeadlessPress(Editor(kGlobalWindow), kIdExitEditor);
  EXPECT_FALSE(IsMenuItemChecked(MainWindow, kMenuEditor));
}

TEST_F(EditorLinkTest, TypedValuesArriveKeystrokeByKeystroke) {
  OpenEditorOn({});
  Window global = Editor(kGlobalWindow);
  // Each string is the field's whole text after one more keystroke. The 150 is out of range, so it
  // sends nothing, and only 1 and 15 are expected on the wire.
  for (const char* keys : {"1", "15", "150"}) HeadlessType(global, kIdVdfMgFreq, keys);
  ExpectReceived(Cat({ParameterChange(12, 1), ParameterChange(12, 15)}));
  HeadlessType(global, kIdAtPitch, "-12");  // negative values as 14-bit two's complement
  ExpectReceived(ParameterChange(17, -12));
  // A key is typed as a note name and sent as its number: G9 goes out as 127, the highest MIDI
  // note.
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
  // Drum mode replaces the sound with kit 0, so the 200 set above has to be remembered for the way
  // back to Single.
  HeadlessPress(global, kIdDrums);
  ExpectWholeProgram(0);
  EXPECT_EQ(CurrentPatch.params[2], 0) << "the first kit";
  HeadlessPress(global, kIdSingle);
  // Going back to Single sends two changes ahead of the program: parameter 24 with the remembered
  // sound 200, then parameter 0 with the mode. The wait is for both, since the bytes come in over
  // the line while the code here runs on.
  EXPECT_TRUE(WaitUntil([] { return ParameterChanges(EmulatorReceived()) >= 2; }));
  Bytes received = EmulatorReceived();
  Bytes first = Cat({ParameterChange(24, 200), ParameterChange(0, 0)});
  // The comparison below takes first.size() bytes from the front, so a shorter capture has to end
  // the test here.
  ASSERT_GE(received.size(), first.size());
  EXPECT_EQ(Bytes(received.begin(), received.begin() + first.size()), first) << "the sound, the mode, then the program";
  ExpectWholeProgram(2);
}

TEST_F(EditorLinkTest, APastedOscillatorIsTheWholeProgramOnly) {
  ProgramParams params{};
  // Oscillator 1's 47 bytes get values that all differ, wrapping past 255: byte 55 holds 275 - 256
  // = 19. A paste shifted by one byte would therefore show.
  for (int i = 30; i <= 76; ++i) params[i] = static_cast<std::uint8_t>(i * 5);
  OpenEditorOn(params);
  HeadlessPress(Editor(kOsc1Window), kIdOsc1Copy);
  HeadlessPress(Editor(kOsc2Window), kIdOsc2Paste);
  ExpectWholeProgram(0);
  // Oscillator 2's bytes follow directly on those 47, so byte 55 has its counterpart at 102.
  EXPECT_EQ(CurrentPatch.params[55 + 47], params[55]) << "oscillator 2's level";
}

TEST_F(EditorLinkTest, MuteAndHearAreTwoLevelChanges) {
  ProgramParams params{};
  params[55] = 80;
  OpenEditorOn(params);
  Window osc1 = Editor(kOsc1Window);
  HeadlessPress(osc1, kIdOsc1Mute);
  ExpectReceived(ParameterChange(25, 0));
  // The second press has to bring back the level from before the mute, 80, and not the 0 that was
  // sent last.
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
  // Emptying the capture makes the equality below mean that this change alone arrived, with no
  // late copy of the earlier edits.
  ClearEmulatorReceived();
  HeadlessType(global, kIdVdfMgIntens, "3");
  EXPECT_TRUE(WaitUntil([] { return EmulatorReceived() == ParameterChange(13, 3); }));
  EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST_F(EditorLinkTest, RetryOnceTheCableIsBackSendsTheChange) {
  OpenEditorOn({});
  ASSERT_EQ(DropSynthEmulatorLine(), 0);
  int shown = 0;
  // The cable comes back while the box is still up, so the retry finds a working line and the
  // count stays at 1.
  SetMessageBoxHandler([&](Window, const std::string&, const std::string&, unsigned) {
    ++shown;
    RestoreSynthEmulatorLine();
    return IDRETRY;
  });
  HeadlessType(Editor(kOsc1Window), kIdOscLevel, "64");
  // The handler refers to the local shown, so it has to go before the test returns.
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
  // The global window's 7 8 stands ahead of oscillator 2's 120 90 although it was moved last, so
  // the file does not follow the order of the moves. The cut at " 16 56" drops the rest of the
  // file.
  EXPECT_EQ(file.substr(0, file.find(" 16 56")), "3 7 8 0 19 120 90");
}

}  // namespace
