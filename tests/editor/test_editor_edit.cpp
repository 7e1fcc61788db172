// What the editor windows' buttons and labels do: the mode with the drum kits, Mute, Copy and
// Paste, label presses, the effect types and the placement, check boxes and wave buttons.
#include <functional>

#include "tests/editor/windows_fixture.h"

namespace {

// Indexes into the program block are one numbering and the parameter numbers sent to the
// synthesizer are another: oscillator 1's level sits in byte 55 but goes out as parameter 25.
// Mixing the two would still compile, so the names end in Byte or Param.
constexpr int kModeByte = 0;
constexpr int kOsc1SoundByte = 2;  // low byte first
constexpr int kOsc2SoundByte = 5;
constexpr int kOsc1LevelByte = 55;
constexpr int kOsc2LevelByte = 102;
constexpr int kSoundParam = 24;   // oscillator 1's sound
constexpr int kLevelParam = 25;   // oscillator 1's level
constexpr int kModeParam = 0;

// The shift binds tighter than the or, and both bytes are widened to int first, so bytes 0x2C and
// 0x01 give 0x2C + 0x100 = 300.
int StoredSound(const ProgramParams& p, int byte) { return p[byte] | p[byte + 1] << 8; }

// --- The mode

TEST_F(EditorWindowsTest, SingleDrumsSingleKeepsTheRomSoundAndTheDrumKit) {
  // Only the low byte is written, which is enough for a sound below 256; the 200 expected further
  // down relies on the high byte being zero.
  block[kOsc1SoundByte] = 200;
  Show();
  HeadlessPress(Global(), kIdDrums);  // the first Drums after a refresh: the first kit
  EXPECT_EQ(ListCount(Osc1(), kIdOscSound), kDrumKitCount);
  EXPECT_EQ(ListGetSelection(Osc1(), kIdOscSound), 0);
  EXPECT_EQ(StoredSound(block, kOsc1SoundByte), 0);
  HeadlessPick(Osc1(), kIdOscSound, 3);
  EXPECT_EQ(StoredSound(block, kOsc1SoundByte), DrumKitStoredValue(3));
  // By now the sound bytes hold kit 3, so the 200 that Single brings back cannot come from the
  // block; it has to be kept apart while the drum kits are shown.
  HeadlessPress(Global(), kIdSingle);
  EXPECT_EQ(ListCount(Osc1(), kIdOscSound), kRomSoundCount);
  EXPECT_EQ(ListGetSelection(Osc1(), kIdOscSound), 200);
  EXPECT_EQ(StoredSound(block, kOsc1SoundByte), 200);
  // The second Drums differs from the first: a kit has been picked since the windows were shown,
  // so kit 3 returns instead of the first kit.
  HeadlessPress(Global(), kIdDrums);
  EXPECT_EQ(ListGetSelection(Osc1(), kIdOscSound), 3);
  EXPECT_EQ(StoredSound(block, kOsc1SoundByte), DrumKitStoredValue(3));
  EXPECT_EQ(block[kModeByte], 2);
}

// What each mode button stores, sends and shows, starting from Double (no drum kits shown) and
// from Drums.
struct ModeCase {
  const char* name;
  // fromMode is stored in the block before the windows are shown, button is the control pressed in
  // the global window, and mode is the value the mode byte must hold afterwards.
  int fromMode, button, mode;
  // The single parameter changes expected, in this order. An empty list means that the change of
  // mode travels only inside the whole program.
  Sends sends;
  const char* osc2Caption;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside
// ModeCase; without it a case would be printed as raw bytes instead of by its name.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeTest : public EditorWindowsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, StoresTheModeAndSendsTheWholeProgramOnce) {
  const ModeCase& c = GetParam();
  SCOPED_TRACE(c.name);
  block[kModeByte] = static_cast<std::uint8_t>(c.fromMode);
  block[kOsc1SoundByte] = DrumKitStoredValue(4);  // a kit and a ROM sound at once
  Show();
  HeadlessPress(Global(), c.button);
  EXPECT_EQ(block[kModeByte], c.mode);
  EXPECT_EQ(sent, c.sends);
  // An assertion that stops the test, because the next line reads programs[0] and would run past
  // the end if nothing had been sent.
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0][kModeByte], c.mode) << "the program is sent after the mode is stored";
  EXPECT_EQ(GetWindowText(Osc2()), c.osc2Caption);
  EXPECT_TRUE(CurrentPatch.changed);
}

// In the Single from Drums case the block arrives with kit 4 and no ROM sound was shown before it,
// so the sound sent back is 0 and not the kit's stored value. It goes out before the mode.
const ModeCase kModeCases[] = {
    {"Single from Double sends parameter 0 with 0", 1, kIdSingle, 0, {{kModeParam, 0}}, "Oscillator 2 [DISABLED]"},
    {"Double sends no single change", 0, kIdDouble, 1, {}, "Oscillator 2"},
    {"Drums sends no single change", 1, kIdDrums, 2, {}, "Oscillator 2 [DISABLED]"},
    {"Single from Drums sends the ROM sound back, then the mode", 2, kIdSingle, 0,
     {{kSoundParam, 0}, {kModeParam, 0}}, "Oscillator 2 [DISABLED]"},
    {"Double from Drums sends nothing single", 2, kIdDouble, 1, {}, "Oscillator 2"},
};
INSTANTIATE_TEST_SUITE_P(Modes, ModeTest, ::testing::ValuesIn(kModeCases));

// Regression: a program that came in Drums mode with a sound that is no drum kit left no kit to
// go back to, so switching to Single and back to Drums kept the ROM sound number in Drums mode.
TEST_F(EditorWindowsTest, DrumsAfterAProgramWithoutAKitSelectsTheFirstKit) {
  block[kModeByte] = 2;
  block[kOsc1SoundByte] = 200;  // no kit
  Show();
  EXPECT_EQ(ListGetSelection(Osc1(), kIdOscSound), -1) << "no kit to show";
  HeadlessPress(Global(), kIdSingle);
  // A sound other than the 200 that came with the program, so that the last Single of this test
  // shows whether the user's own choice is the one kept.
  HeadlessPick(Osc1(), kIdOscSound, 150);
  HeadlessPress(Global(), kIdDrums);
  // Since 200 matched no kit, there is none to return to, and the first kit has to be stored as
  // well as shown. Leaving the bytes alone would keep 150 here.
  EXPECT_EQ(StoredSound(block, kOsc1SoundByte), DrumKitStoredValue(0));
  EXPECT_EQ(ListGetSelection(Osc1(), kIdOscSound), 0);
  EXPECT_EQ(Text(Osc1(), kIdSoundNumber), "0");
  HeadlessPress(Global(), kIdSingle);
  EXPECT_EQ(StoredSound(block, kOsc1SoundByte), 150);
}

TEST_F(EditorWindowsTest, ARefreshForgetsTheSoundsKeptAcrossModes) {
  Show();
  HeadlessPress(Global(), kIdDrums);
  HeadlessPick(Osc1(), kIdOscSound, 6);
  HeadlessPress(Global(), kIdSingle);
  // The refresh comes while Single is active, after kit 6 was picked. If the kept kit survived it,
  // the next Drums would select 6 instead of 0.
  RefreshEditorWindows();
  HeadlessPress(Global(), kIdDrums);
  EXPECT_EQ(ListGetSelection(Osc1(), kIdOscSound), 0);
}

// --- Mute

TEST_F(EditorWindowsTest, MuteStoresZeroAndHearBringsTheLevelBack) {
  block[kOsc1LevelByte] = 80;
  Show();
  HeadlessPress(Osc1(), kIdOsc1Mute);
  EXPECT_EQ(block[kOsc1LevelByte], 0);
  EXPECT_EQ(Text(Osc1(), kIdOsc1Mute), "Hear!");
  EXPECT_EQ(Text(Osc1(), kIdOscLevel), "0");
  EXPECT_EQ(sent, (Sends{{kLevelParam, 0}}));
  HeadlessPress(Osc1(), kIdOsc1Mute);
  EXPECT_EQ(block[kOsc1LevelByte], 80);
  EXPECT_EQ(Text(Osc1(), kIdOsc1Mute), "Mute");
  EXPECT_EQ(Text(Osc1(), kIdOscLevel), "80");
  // The record is not cleared between the two presses, so the first change is still in it: muting
  // sends a real level of 0, and Hear! sends the old 80.
  EXPECT_EQ(sent, (Sends{{kLevelParam, 0}, {kLevelParam, 80}}));
}

// Every way a mute ends besides "Hear!": the level is not brought back.
TEST_F(EditorWindowsTest, AMuteEndsWithoutItsLevelByTypingPressingPastingOrANewProgram) {
  // Each way out is a function run while oscillator 1 is muted, with the level its byte must hold
  // afterwards. The muted level is 80, so an 80 in the end would mean that the mute had brought it
  // back.
  struct WayOut {
    const char* name;
    std::function<void()> end;
    int level;
  } ways[] = {
      {"a level typed", [] { HeadlessType(Osc1(), kIdOscLevel, "50"); }, 50},
      {"a right press on the level's label", [] { PressOn(Osc1(), LabelOf(kIdOscLevel), WM_RBUTTONDOWN, MK_RBUTTON); }, 0},
      {"a plain press on the level's label", [] { PressOn(Osc1(), LabelOf(kIdOscLevel)); }, 0},
      {"the oscillator pasted into", [] { PasteOscillator(1); }, 33},
      {"a new program", [] { RefreshEditorWindows(); }, 0},
  };
  block[kOsc1LevelByte] = 33;
  Show();
  // Copied while the level is still 33, before the loop writes 80, so the level pasted in differs
  // both from the muted 0 and from the kept 80.
  CopyOscillator(1);
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    block[kOsc1LevelByte] = 80;
    // The byte above was written straight into the block, so the level's row is shown again to
    // bring its field into line before the mute.
    ShowParameterValue(29);
    HeadlessPress(Osc1(), kIdOsc1Mute);
    // Each round relies on the one before having ended its mute, for the same button would
    // otherwise unmute. Stopping here also keeps a way out from passing when there was no mute to
    // end.
    ASSERT_EQ(Text(Osc1(), kIdOsc1Mute), "Hear!");
    way.end();
    EXPECT_EQ(block[kOsc1LevelByte], way.level);
    EXPECT_EQ(Text(Osc1(), kIdOsc1Mute), "Mute");
    // The kept level is checked as well as the caption: a value left behind could come back at a
    // later press. The array counts from 0, so entry 0 is oscillator 1.
    EXPECT_EQ(MutedLevel[0], kNotMuted);
  }
}

TEST_F(EditorWindowsTest, EachOscillatorMutesOnItsOwn) {
  block[kOsc1LevelByte] = 70;
  block[kOsc2LevelByte] = 60;
  Show();
  HeadlessPress(Osc2(), kIdOsc2Mute);
  EXPECT_EQ(block[kOsc2LevelByte], 0);
  EXPECT_EQ(block[kOsc1LevelByte], 70);
  EXPECT_EQ(Text(Osc1(), kIdOsc1Mute), "Mute");
  // Typing a level ends a mute, but only that of the oscillator typed into. Oscillator 2 must
  // still have its 60 to return to at the press below.
  HeadlessType(Osc1(), kIdOscLevel, "5");
  EXPECT_EQ(Text(Osc2(), kIdOsc2Mute), "Hear!") << "typing oscillator 1's level leaves oscillator 2 muted";
  HeadlessPress(Osc2(), kIdOsc2Mute);
  EXPECT_EQ(block[kOsc2LevelByte], 60);
}

// --- Label presses

struct PressCase {
  const char* name;
  int window, label;
  // The mouse message and the buttons and keys held with it. The held set includes the pressed
  // button itself, so a plain left press carries MK_LBUTTON and nothing else.
  unsigned msg, keys;
  bool focuses;  // the fader ran and the control took the focus
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class LabelPressTest : public EditorWindowsTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(LabelPressTest, OnlyAPlainPressOnANumberLabelOpensTheFader) {
  const PressCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Show();
  Window w = EditorWindow(c.window);
  // The focus starts on a control that no case presses, so that in the effects window too a focus
  // on the label's control can only come from the press.
  HeadlessFocus(Effects(), kIdEff1ModAmount);
  ASSERT_EQ(PressOn(w, c.label, c.msg, c.keys), 0);
  // A control's id is its label's id plus kLabelIdOffset. Comparing the result with the flag
  // checks both directions: the focus must move when the fader opens and must not when it stays
  // shut.
  EXPECT_EQ(GetFocusControl(w) == c.label + kLabelIdOffset, c.focuses);
  EXPECT_TRUE(sent.empty()) << "the fader stores and sends; the press itself does not";
}

// The Shift case and the held right button case use the same message as a plain press and differ
// only in the held keys, so the message alone cannot decide. The last two are plain presses on
// labels that have no number to drag.
const PressCase kPressCases[] = {
    {"a number's label", kGlobalWindow, LabelOf(kIdVdfMgFreq), WM_LBUTTONDOWN, MK_LBUTTON, true},
    {"a label under a drop-down list's open rows", kOsc1Window, LabelOf(kIdOscLevel), WM_LBUTTONDOWN, MK_LBUTTON, true},
    {"a three-way field's label", kOsc1Window, LabelOf(kIdVdaVelRt), WM_LBUTTONDOWN, MK_LBUTTON, true},
    {"a key's label", kOsc2Window, LabelOf(kIdVdfKtrkKey), WM_LBUTTONDOWN, MK_LBUTTON, true},
    {"oscillator 2's own interval", kOsc2Window, LabelOf(kIdOscInterval), WM_LBUTTONDOWN, MK_LBUTTON, true},
    {"a right press", kGlobalWindow, LabelOf(kIdVdfMgFreq), WM_RBUTTONDOWN, MK_RBUTTON, false},
    {"a middle press", kGlobalWindow, LabelOf(kIdVdfMgFreq), WM_MBUTTONDOWN, MK_MBUTTON, false},
    {"a left press with Shift", kGlobalWindow, LabelOf(kIdVdfMgFreq), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, false},
    {"a left press with the right button held", kGlobalWindow, LabelOf(kIdVdfMgFreq), WM_LBUTTONDOWN,
     MK_LBUTTON | MK_RBUTTON, false},
    {"a list's label", kOsc1Window, LabelOf(kIdOscSound), WM_LBUTTONDOWN, MK_LBUTTON, false},
    {"a blank effect slot's label", kEffectsWindow, LabelOf(kIdEff1Slot0 + 4), WM_LBUTTONDOWN, MK_LBUTTON, false},
};
INSTANTIATE_TEST_SUITE_P(Labels, LabelPressTest, ::testing::ValuesIn(kPressCases));

// --- Copy and paste

TEST_F(EditorWindowsTest, PasteButtonsWaitForTheFirstCopyOfTheirKind) {
  Show();
  // Holds the function that returns the window rather than the window itself, so one loop can
  // cover paste buttons spread over four windows.
  struct Paste {
    Window (*window)();
    int id;
  } pastes[] = {{Osc1, kIdOsc1Paste}, {Osc2, kIdOsc2Paste}, {Effects, kIdEffectsPaste}, {Global, kIdGlobalPaste}};
  for (const Paste& p : pastes) EXPECT_FALSE(IsControlEnabled(p.window(), p.id)) << p.id;
  HeadlessPress(Osc2(), kIdOsc2Copy);
  EXPECT_TRUE(IsControlEnabled(Osc1(), kIdOsc1Paste)) << "one clipboard for both oscillators";
  EXPECT_TRUE(IsControlEnabled(Osc2(), kIdOsc2Paste));
  EXPECT_FALSE(IsControlEnabled(Effects(), kIdEffectsPaste));
  HeadlessPress(Effects(), kIdEffectsCopy);
  EXPECT_TRUE(IsControlEnabled(Effects(), kIdEffectsPaste));
  EXPECT_FALSE(IsControlEnabled(Global(), kIdGlobalPaste));
  HeadlessPress(Global(), kIdGlobalCopy);
  EXPECT_TRUE(IsControlEnabled(Global(), kIdGlobalPaste));
  RefreshEditorWindows();
  EXPECT_TRUE(IsControlEnabled(Global(), kIdGlobalPaste)) << "they stay enabled";
}

TEST_F(EditorWindowsTest, AnOscillatorPastedIntoTheOtherIsSentAsOneProgram) {
  // Neighbouring bytes differ by 53 modulo 256 and, 53 being odd, no two of these 47 are equal:
  // byte 30 becomes 1597 mod 256 = 61 and byte 31 becomes 114. A paste shifted by a byte would
  // therefore show.
  for (int i = 30; i <= 76; ++i) block[i] = static_cast<std::uint8_t>(i * 53 + 7);
  block[kOsc1SoundByte] = 123;
  block[4] = 0xFF;  // octave 16'
  Show();
  HeadlessPress(Osc1(), kIdOsc1Copy);
  // Clears the recorded changes and programs, so that the counts below belong to the paste alone.
  Forget();
  HeadlessPress(Osc2(), kIdOsc2Paste);
  // The 64 rows of oscillator 1 start at 27 and those of oscillator 2 at 91, so row 27 pairs with
  // 91 and row 90 with 154.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(GetParameterValue(91 + i), GetParameterValue(27 + i)) << "row " << 91 + i;
  EXPECT_EQ(StoredSound(block, kOsc2SoundByte), 123);
  EXPECT_EQ(Text(Osc2(), kIdSoundNumber), "123");
  EXPECT_TRUE(sent.empty()) << "no single changes";
  ASSERT_EQ(programs.size(), 1u);
  // The program sent must equal the block as it stands now, so the paste has to finish all its
  // changes before it sends.
  EXPECT_EQ(programs[0], std::vector<std::uint8_t>(block.begin(), block.end()));
}

TEST_F(EditorWindowsTest, PastingTheGlobalSettingsLeavesTheMode) {
  block[20] = 44;
  block[1] = 0x03;  // hold, monophonic
  Show();
  HeadlessPress(Global(), kIdGlobalCopy);
  // From here to the Forget, the mode, the frequency and hold are moved away from what was copied.
  // Hold was on, so this press turns it off, and only the paste can bring both low bits back.
  HeadlessPress(Global(), kIdDouble);
  HeadlessType(Global(), kIdVdfMgFreq, "5");
  HeadlessPress(Global(), kIdHold);
  Forget();
  HeadlessPress(Global(), kIdGlobalPaste);
  EXPECT_EQ(block[kModeByte], 1) << "still Double";
  EXPECT_EQ(block[20], 44);
  // Only the hold and monophonic bits are compared; the others in this byte are left out of the
  // check.
  EXPECT_EQ(block[1] & 0x03, 0x03);
  EXPECT_EQ(Text(Global(), kIdVdfMgFreq), "44");
  EXPECT_TRUE(IsButtonChecked(Global(), kIdDouble));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(programs.size(), 1u);
}

// An oscillator clipboard's sound is a list position; where it lands decides what it means.
struct SoundPasteCase {
  const char* name;
  int copyMode, copySound;  // mode and stored sound of oscillator 1 when copied
  int pasteMode, into;      // mode when pasted, into oscillator 1 or 2
  int storedSound;          // the sound the oscillator pasted into then holds
};

void PrintTo(const SoundPasteCase& c, std::ostream* os) { *os << c.name; }

class SoundPasteTest : public EditorWindowsTest, public ::testing::WithParamInterface<SoundPasteCase> {};

TEST_P(SoundPasteTest, StoresASoundThatTheListShows) {
  const SoundPasteCase& c = GetParam();
  SCOPED_TRACE(c.name);
  block[kModeByte] = static_cast<std::uint8_t>(c.copyMode);
  block[kOsc1SoundByte] = static_cast<std::uint8_t>(c.copySound);
  // Stays in oscillator 2 when a paste has no sound to give, which is what the case expecting 77
  // looks for.
  block[kOsc2SoundByte] = 77;
  Show();
  CopyOscillator(1);
  // Overwrites the copied sound with one that no case expects, so a paste into oscillator 1 that
  // stored nothing would be noticed.
  block[kOsc1SoundByte] = 99;
  block[kModeByte] = static_cast<std::uint8_t>(c.pasteMode);
  // The mode was written straight into the block, so the windows must take it up before the paste,
  // which depends on the list then shown. The clipboard has to survive this refresh.
  RefreshEditorWindows();
  PasteOscillator(c.into);
  EXPECT_EQ(StoredSound(block, c.into == 1 ? kOsc1SoundByte : kOsc2SoundByte), c.storedSound);
}

// Copying kit 5 gives position 5, which in a ROM list means ROM sound 5. The reverse does not
// hold: ROM sound 5 pasted among the kits becomes the first kit, so the position alone is not
// enough and the kind of list copied from matters too.
const SoundPasteCase kSoundPasteCases[] = {
    {"a ROM sound into the drum kits becomes the first kit", 0, 200, 2, 1, DrumKitStoredValue(0)},
    {"a ROM sound that is also a kit's position still becomes the first kit", 0, 5, 2, 1, DrumKitStoredValue(0)},
    {"a kit into the drum kits stays that kit", 2, DrumKitStoredValue(5), 2, 1, DrumKitStoredValue(5)},
    {"a kit into a ROM list is that list position", 2, DrumKitStoredValue(5), 0, 2, 5},
    {"no kit into a ROM list leaves that sound", 2, 200, 0, 2, 77},
    {"no kit into the drum kits becomes the first kit", 2, 200, 2, 1, DrumKitStoredValue(0)},
    {"a ROM sound into a ROM list", 0, 200, 1, 2, 200},
};
INSTANTIATE_TEST_SUITE_P(Sounds, SoundPasteTest, ::testing::ValuesIn(kSoundPasteCases));

TEST_F(EditorWindowsTest, TheClipboardKeepsTheCopiedSoundAfterAPasteIntoTheKits) {
  block[kOsc1SoundByte] = 200;
  Show();
  CopyOscillator(1);
  HeadlessPress(Global(), kIdDrums);
  PasteOscillator(1);
  EXPECT_EQ(StoredSound(block, kOsc1SoundByte), DrumKitStoredValue(0));
  // Oscillator 2 lists ROM sounds even in Drums mode, so it receives the copied 200. Had the first
  // paste written its replacement kit back into the clipboard, this would store that instead.
  PasteOscillator(2);
  EXPECT_EQ(StoredSound(block, kOsc2SoundByte), 200);
}

// Regression: pasting the effects saved the pasted bytes under the types and placement shown
// before, so returning to one of them brought the clipboard's values instead of the user's.
TEST_F(EditorWindowsTest, PastedEffectsLeaveTheValuesOfTheTypesShownBefore) {
  Show();
  HeadlessPick(Effects(), kIdEff1Type, 1);  // Hall
  HeadlessType(Effects(), kIdEff1Slot0 + 2, "40");
  HeadlessPick(Effects(), kIdPlacement, 3);  // Parallel 3
  HeadlessType(Effects(), kIdRouting0, "9");
  HeadlessPress(Effects(), kIdEffectsCopy);
  // Room and Serial get values that differ from the copied Hall and Parallel 3, 30 against 40 and
  // L 50 against 9, so each later reading tells which set it came from.
  HeadlessPick(Effects(), kIdEff1Type, 4);  // Room
  HeadlessType(Effects(), kIdEff1Slot0 + 2, "30");
  HeadlessPick(Effects(), kIdPlacement, 0);  // Serial
  HeadlessType(Effects(), kIdRouting0, "L 50");
  Forget();
  HeadlessPress(Effects(), kIdEffectsPaste);
  EXPECT_EQ(ListGetSelection(Effects(), kIdEff1Type), 1);
  EXPECT_EQ(Text(Effects(), kIdEff1Slot0 + 2), "40");
  EXPECT_EQ(Text(Effects(), LabelOf(kIdRouting0)), "Eff1 L");
  EXPECT_EQ(Text(Effects(), kIdRouting0), "9");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(programs.size(), 1u);
  // The values kept for Room must be those from before the paste. Saving them once the block
  // already held the clipboard's bytes would show the pasted values here instead of 30.
  HeadlessPick(Effects(), kIdEff1Type, 4);
  EXPECT_EQ(Text(Effects(), kIdEff1Slot0 + 2), "30") << "Room as the user left it";
  HeadlessPick(Effects(), kIdPlacement, 0);
  EXPECT_EQ(Text(Effects(), kIdRouting0), "L 50") << "Serial as the user left it";
}

// --- Effect types, placement, buttons

TEST_F(EditorWindowsTest, HallOnAFreshProgram) {
  Show();
  HeadlessPick(Effects(), kIdEff1Type, 1);
  const std::uint8_t params[8] = {21, 0, 31, 60, 62, 0, 255, 253};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(block[kEffect1ParamByte + i], params[i]) << i;
  // Both level bytes are filled although Hall shows a single level field, so the second one does
  // not keep a value from the type before.
  EXPECT_EQ(block[kEffect1LevelByte], 20);
  EXPECT_EQ(block[kEffect1LevelByte + 1], 20);
  EXPECT_EQ(Text(Effects(), LabelOf(kIdEff1Slot0 + 2)), "Rev. time");
  // None of the eight bytes checked above is 23, so the field shows a converted value and not the
  // raw byte.
  EXPECT_EQ(Text(Effects(), kIdEff1Slot0 + 2), "23");
  EXPECT_EQ(Text(Effects(), LabelOf(kIdEff1Slot0)), "Level");
  EXPECT_FALSE(IsControlEnabled(Effects(), kIdEff1Slot0 + 1)) << "Hall has one level field";
  // Single changes and whole programs are recorded separately, so this test requires one of each
  // but not which goes first.
  EXPECT_EQ(sent, (Sends{{155, 1}}));
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0][kEffect1ParamByte], 21) << "the program is sent with the type's values";
}

TEST_F(EditorWindowsTest, NoEffectBlanksItsSlotsAndKeepsTheWaveCaptions) {
  block[kEffect2TypeByte] = 19;  // Stereo Chorus 1: both wave buttons in use
  block[kEffect2ParamByte + 2] = 0x01;
  Show();
  // Makes sure that the triangle button starts out checked; otherwise the unchecked state expected
  // at the end would prove nothing.
  ASSERT_TRUE(IsButtonChecked(Effects(), kIdEff2Triangle));
  HeadlessPick(Effects(), kIdEff2Type, 0);
  for (int s = 0; s < 9; ++s) {
    EXPECT_FALSE(IsControlEnabled(Effects(), kIdEff2Slot0 + s)) << s;
    EXPECT_EQ(Text(Effects(), kIdEff2Slot0 + s), "") << s;
    EXPECT_FALSE(IsControlEnabled(Effects(), LabelOf(kIdEff2Slot0 + s))) << s;
    EXPECT_EQ(Text(Effects(), LabelOf(kIdEff2Slot0 + s)), "") << s;
  }
  // The pairs deduce const char* for the captions, which gives both the same type despite the
  // different lengths of the texts, as a list in a range loop needs.
  for (auto [id, caption] : {std::pair{kIdEff2Sine, "Sine"}, std::pair{kIdEff2Triangle, "Triangle"}}) {
    EXPECT_EQ(Text(Effects(), id), caption);
    EXPECT_FALSE(IsButtonChecked(Effects(), id));
    EXPECT_FALSE(IsControlEnabled(Effects(), id));
  }
}

TEST_F(EditorWindowsTest, ParallelThreeShowsFourLevelsAndSerialBringsThePansBack) {
  Show();
  // The field accepts the short C and shows it as CNT, the text expected once Serial is back.
  // Parallel 3 uses the same field for a level of 5 in between, so the pan has to be kept
  // elsewhere.
  HeadlessType(Effects(), kIdRouting1, "C");
  HeadlessPick(Effects(), kIdPlacement, 3);
  const char* labels[4] = {"Eff1 L", "Eff1 R", "Eff2 L", "Eff2 R"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Text(Effects(), LabelOf(kIdRouting0 + i)), labels[i]);
    EXPECT_EQ(Text(Effects(), kIdRouting0 + i), "5");
    EXPECT_TRUE(IsControlEnabled(Effects(), kIdRouting0 + i));
  }
  HeadlessPick(Effects(), kIdPlacement, 0);
  EXPECT_EQ(Text(Effects(), LabelOf(kIdRouting0)), "Pan 3");
  EXPECT_EQ(Text(Effects(), kIdRouting1), "CNT");
  EXPECT_FALSE(IsControlEnabled(Effects(), kIdRouting2));
  // The placement is in the upper four bits of its byte, with Serial as 0; the lower four are not
  // checked here.
  EXPECT_EQ(block[kPlacementByte] >> 4, 0);
}

TEST_F(EditorWindowsTest, QuadChorusDefaultsShowTriangleAndAShapeOfZero) {
  Show();
  HeadlessPick(Effects(), kIdEff1Type, 21);
  EXPECT_TRUE(IsButtonChecked(Effects(), kIdEff1Triangle));
  EXPECT_FALSE(IsButtonChecked(Effects(), kIdEff1Sine));
  EXPECT_EQ(Text(Effects(), kIdEff1Slot0 + 8), "0");
  Forget();
  HeadlessPress(Effects(), kIdEff1Sine);  // the other shape: the byte is inverted, the shape stays
  // The wave and the shape share this byte, so changing the wave sends the byte as a whole: 0x0A
  // in the block goes out as 10.
  EXPECT_EQ(block[kEffect1ParamByte + 4], 0x0A);
  EXPECT_EQ(sent, (Sends{{172, 10}}));
  EXPECT_EQ(Text(Effects(), kIdEff1Slot0 + 8), "0");
}

struct ButtonCase {
  const char* name;
  // byte is the index in the program block and stored is the value of that whole byte after the
  // press, so a neighbouring bit changed by mistake fails the case too.
  int window, id, byte, stored;
  Sends sends;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonTest : public EditorWindowsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, StoresAndSendsTheButtonsState) {
  const ButtonCase& c = GetParam();
  SCOPED_TRACE(c.name);
  block[kEffect1TypeByte] = 19;  // Stereo Chorus 1
  block[19] = 0x40;              // VDF MG on oscillator 2
  Show();
  HeadlessPress(EditorWindow(c.window), c.id);
  EXPECT_EQ(block[c.byte], c.stored);
  EXPECT_EQ(sent, c.sends);
}

// The block starts with 0x40 in byte 19. Pressing oscillator 1's button adds 0x20, giving 0x60,
// and the two bits go out together as 0x60 >> 5 = 3; pressing oscillator 2's clears 0x40 and sends
// 0. An effect switch sets two bits, 0x03 or 0x0C, yet sends a plain 1.
const ButtonCase kButtonCases[] = {
    {"the VDF MG on both oscillators is one parameter", kGlobalWindow, kIdVdfMgOsc1, 19, 0x60, {{15, 3}}},
    {"the VDF MG off oscillator 2", kGlobalWindow, kIdVdfMgOsc2, 19, 0x00, {{15, 0}}},
    {"hold", kGlobalWindow, kIdHold, 1, 0x02, {{2, 1}}},
    {"monophonic", kGlobalWindow, kIdMonophonic, 1, 0x01, {{1, 1}}},
    {"an oscillator's MG key sync", kOsc2Window, kIdMgKeySync, 78, 0x80, {{150, 1}}},
    {"effect 1 on", kEffectsWindow, kIdEff1On, 133, 0x03, {{157, 1}}},
    {"effect 2 on", kEffectsWindow, kIdEff2On, 133, 0x0C, {{158, 1}}},
    {"the triangle wave of a chorus", kEffectsWindow, kIdEff1Triangle, 136, 0x01, {{171, 1}}},
};
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonTest, ::testing::ValuesIn(kButtonCases));

}  // namespace
