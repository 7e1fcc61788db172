// The editor windows on the headless platform: made and shown by the toggle, every row shown in its
// own control, typed values stored and sent keystroke by keystroke, the text put back on every way
// out of a field, list rows, colours, positions, closing, and the dialog keys.
#include <functional>

#include "tests/editor/windows_fixture.h"

namespace {

TEST_F(EditorWindowsTest, ShowMakesTheFourWindowsAndFillsTheirLists) {
  Show();
  // The window is given as a function because its handle exists only once Show has made it.
  struct Case {
    Window (*window)();
    int id, rows;
  } cases[] = {
      {Osc1, kIdOscSound, kRomSoundCount},        {Osc1, kIdOscOctave, kOctaveCount},
      {Osc1, kIdOscPan, kPanCount},               {Osc1, kIdMgWave, kMgWaveformCount},
      {Osc1, kIdVdfKtrkMode, kKeyTrackModeCount}, {Osc1, kIdVdaKtrkMode, kKeyTrackModeCount},
      {Osc2, kIdOscSound, kRomSoundCount},        {Osc2, kIdOscPan, kPanCount},
      {Global, kIdVdfMgWave, kMgWaveformCount},   {Effects, kIdEff1Type, kEffectTypeCount},
      {Effects, kIdEff2Type, kEffectTypeCount},   {Effects, kIdEff1ModSource, kModSourceCount},
      {Effects, kIdEff2ModSource, kModSourceCount}, {Effects, kIdPlacement, kPlacementCount},
  };
  for (const Case& c : cases) EXPECT_EQ(ListCount(c.window(), c.id), c.rows) << c.id;
  EXPECT_EQ(ListGetText(Osc1(), kIdOscOctave, 0), "32'");
  struct Caption {
    Window (*window)();
    // The block's mode byte is not Double here, so the caption of oscillator 2 carries [DISABLED].
    const char* text;
  } captions[] = {{Global, "Global"}, {Osc1, "Oscillator 1"}, {Osc2, "Oscillator 2 [DISABLED]"}, {Effects, "Effects"}};
  for (const Caption& c : captions) {
    EXPECT_TRUE(IsWindowVisible(c.window())) << c.text;
    EXPECT_EQ(GetWindowText(c.window()), c.text);
    EXPECT_EQ(HeadlessWindowIcon(c.window()), "Editor");
  }
  EXPECT_TRUE(sent.empty() && programs.empty()) << "showing sends nothing";
}

// Every row lands in its own window and control, as the codec shows it.
TEST_F(EditorWindowsTest, EveryRowIsShownInItsOwnControl) {
  // Since 37 is odd, no value comes twice within 256 bytes: byte 0 is 11, byte 1 is 48, and byte 7
  // wraps from 270 to 14. A row that read another row's byte would therefore tend to show up.
  for (int i = 0; i < kParamBytes; ++i) block[i] = static_cast<std::uint8_t>(i * 37 + 11);
  block[0] = 1;  // Double
  // The bytes set here replace the pattern with chosen values. The effect types differ, so that
  // mixing up the two effects shows.
  block[kEffect1TypeByte] = 21;
  block[kEffect2TypeByte] = 40;
  block[kPlacementByte] = 0x35;  // Parallel 3
  Show();
  int checkedRows = 0;
  for (int row = 0; row < kProgramTableRows; ++row) {
    ControlView view;
    // Some rows have no view to compare and are skipped; the count at the end keeps the test from
    // passing on skipped rows alone.
    if (!ViewParameterValue(row, &view)) continue;
    Window w = EditorWindow(view.window);
    switch (view.how) {
      case ControlShow::Check: EXPECT_EQ(IsButtonChecked(w, view.controlId), view.value) << row; break;
      case ControlShow::Text: EXPECT_EQ(Text(w, view.controlId), view.text) << row; break;
      case ControlShow::List: EXPECT_EQ(ListGetSelection(w, view.controlId), view.value) << row; break;
    }
    // A row can have a second control that shows its number, as the sound lists do; 0 means that
    // it has none.
    if (view.numberId) {
      EXPECT_EQ(Text(w, view.numberId), view.numberText) << row;
    }
    ++checkedRows;
  }
  EXPECT_GT(checkedRows, 180);
  EXPECT_EQ(GetWindowText(Osc2()), "Oscillator 2");
}

// One field typed into keystroke by keystroke: what is stored, what is sent, and what the field
// shows once the focus has left it.
struct TypingCase {
  const char* name;
  int window, id;
  // Each entry is the whole text of the field after a keystroke, not the one character typed: "1",
  // then "15", then "150".
  std::vector<const char*> keystrokes;
  // The raw byte, so a signed value appears in two's complement: -5 is stored as 0xFB while the
  // send carries -5.
  int byte, stored;
  // In order and complete: a keystroke whose text is refused must leave no entry.
  Sends sends;
  const char* shownAfter;
};

// GoogleTest finds this by its name and prints the case's name in reports instead of the raw bytes
// of the struct.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class TypingTest : public EditorWindowsTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, StoresSendsAndShowsTheStoredValueWhenLeft) {
  const TypingCase& c = GetParam();
  SCOPED_TRACE(c.name);
  block[kEffect1TypeByte] = 10;  // Early Reflection 1: its slot 2 is the E.R. time
  Show();
  Window w = EditorWindow(c.window);
  // The sends are recorded over all keystrokes, while the stored byte is looked at after the last
  // one.
  for (const char* text : c.keystrokes) ASSERT_EQ(HeadlessType(w, c.id, text), 0) << text;
  EXPECT_EQ(block[c.byte], c.stored);
  EXPECT_EQ(sent, c.sends);
  EXPECT_TRUE(programs.empty());
  // Control 0 takes the focus off every field. Until then the field keeps the text as typed; on
  // leaving, it is rewritten from the block.
  HeadlessFocus(w, 0);
  EXPECT_EQ(Text(w, c.id), c.shownAfter);
}

// A text that does not read, or reads out of range, stores and sends nothing: after "15" the "150"
// leaves 15. "C" and "C#" wait for an octave, and "C#4" is key 61. In the three-way field 0x01 is
// on and 0x10 the sign, so minus is 0x11. "R" already reads as a pan, so 101 goes out before "R
// 50" ends at 76, stored as 26. The E.R. time 345 falls to its step 24, shown as 340.
const TypingCase kTypingCases[] = {
    {"a 0 to 99 field takes 1 and 15 but not 150", kGlobalWindow, kIdVdfMgFreq, {"1", "15", "150"}, 20, 15,
     {{12, 1}, {12, 15}}, "15"},
    {"a lone minus waits for its digit", kGlobalWindow, kIdAtPitch, {"-", "-5"}, 23, 0xFB, {{17, -5}}, "-5"},
    {"a signed field shows its sign", kGlobalWindow, kIdPegStartLevel, {"+", "+7"}, 11, 7, {{3, 7}}, "+7"},
    {"blanks do not count", kGlobalWindow, kIdVdfMgFreq, {" 4 2 "}, 20, 42, {{12, 42}}, "42"},
    {"what follows the digits does not count", kGlobalWindow, kIdVdfMgFreq, {"12ab"}, 20, 12, {{12, 12}}, "12"},
    {"nothing that reads is nothing stored", kGlobalWindow, kIdVdfMgFreq, {"x5", ""}, 20, 0, {}, "0"},
    {"a key by its note name", kOsc1Window, kIdVdfKtrkKey, {"C", "C#", "C#4"}, 41, 61, {{49, 61}}, "C# 4"},
    {"a key by its number", kOsc1Window, kIdVdfKtrkKey, {"6", "60"}, 41, 60, {{49, 6}, {49, 60}}, "C 4"},
    {"a key number above 127 is refused", kOsc1Window, kIdVdfKtrkKey, {"128"}, 41, 0, {}, "C -1"},
    {"a three-way field set to minus sets both its bits", kOsc1Window, kIdVdfKtrkAt, {"-"}, 68, 0x11, {{53, -1}}, "-"},
    {"a three-way field set to plus sets its on bit", kOsc1Window, kIdVdfKtrkAt, {"+"}, 68, 0x01, {{53, 1}}, "+"},
    {"a three-way field ignores other characters", kOsc1Window, kIdVdfKtrkAt, {"x"}, 68, 0, {}, "0"},
    {"oscillator 2's level goes to its own byte", kOsc2Window, kIdOscLevel, {"7"}, 102, 7, {{92, 7}}, "7"},
    {"a pan by its text", kEffectsWindow, kIdRouting0, {"R", "R ", "R 5", "R 50"}, 131, 26,
     {{159, 101}, {159, 101}, {159, 53}, {159, 76}}, "R 50"},
    {"an E.R. time outside its range waits, inside it keeps to its step", kEffectsWindow, kIdEff1Slot0 + 2,
     {"9", "90", "345"}, 134, 24, {{168, 24}}, "340"},
};
// Each case becomes a test with a fixture object of its own, so a failing case does not stop the
// others.
INSTANTIATE_TEST_SUITE_P(Fields, TypingTest, ::testing::ValuesIn(kTypingCases));

// Regression: a typed value that was out of range stayed in the field when the user clicked into
// another window, so the field showed a value the patch did not hold.
TEST_F(EditorWindowsTest, TypedTextGivesWayToTheStoredValueOnEveryWayOut) {
  struct WayOut {
    const char* name;
    // Hiding goes through the fixture's own toggle, so that lambda captures this; the other ways
    // need no fixture.
    std::function<void()> leave;
  } ways[] = {
      {"another editor window brought to the front", [] { HeadlessActivate(Global()); }},
      {"a click into a field of another window", [] { HeadlessFocus(Effects(), kIdEff1ModAmount); }},
      {"Tab to the next control", [] { HeadlessNavigate(Osc1(), NavKey::Tab); }},
      {"a message box", [] { ShowMessageBox(0, "Note", "Quavelle", MB_OK); }},
      {"the editor hidden", [this] { Toggle(); }},
  };
  block[55] = 40;
  Show();
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    // A way out may leave the editor hidden, and the next round types into a shown window.
    if (!checked) Toggle();
    HeadlessActivate(Osc1());
    // 15 is stored and 150 refused, so field and patch disagree on purpose before the way out is
    // taken.
    for (const char* keys : {"1", "15", "150"}) HeadlessType(Osc1(), kIdOscLevel, keys);
    ASSERT_EQ(Text(Osc1(), kIdOscLevel), "150");
    way.leave();
    EXPECT_EQ(Text(Osc1(), kIdOscLevel), "15");
    EXPECT_EQ(block[55], 15);
  }
}

// A list row picked by the user: stored, sent as one change, and for the sound lists shown as
// a number beside the list.
struct PickCase {
  const char* name;
  // row is the position in the list and stored the raw byte; the two often differ, as the cases
  // show.
  int window, id, row, byte, stored;
  Sends sends;
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class PickTest : public EditorWindowsTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickTest, StoresAndSendsTheRow) {
  const PickCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Show();
  // One pick has to give exactly the sends of the case and no whole program.
  ASSERT_EQ(HeadlessPick(EditorWindow(c.window), c.id, c.row), 0);
  EXPECT_EQ(block[c.byte], c.stored);
  EXPECT_EQ(sent, c.sends);
  EXPECT_TRUE(programs.empty());
  EXPECT_TRUE(CurrentPatch.changed);
}

// The pan list starts with Off, stored as -1, so row 16 is 15. Octave row 3 is +1. Sound 300 is
// 0x012C: it goes out as one number, while its low byte 44 lands in byte 5. The VDA key-track mode
// sits in the high nibble, so row 2 is stored as 0x20 but sent as 2.
const PickCase kPickCases[] = {
    {"the octave 4' is stored +1 and sent as 1", kOsc1Window, kIdOscOctave, 3, 4, 0x01, {{26, 1}}},
    {"the pan centre is stored 15", kOsc1Window, kIdOscPan, 16, 76, 15, {{28, 15}}},
    {"pan Off is stored -1", kOsc1Window, kIdOscPan, 0, 76, 0xFF, {{28, -1}}},
    {"a sound of oscillator 2 is a 16-bit number", kOsc2Window, kIdOscSound, 300, 5, 300 & 0xFF, {{91, 300}}},
    {"the key-track mode of the VDA is the high nibble", kOsc1Window, kIdVdaKtrkMode, 2, 75, 0x20, {{71, 2}}},
    {"the cutoff MG waveform", kGlobalWindow, kIdVdfMgWave, 5, 19, 0x05, {{11, 5}}},
    {"a mod source", kEffectsWindow, kIdEff2ModSource, 6, 152, 6, {{177, 6}}},
};
INSTANTIATE_TEST_SUITE_P(Lists, PickTest, ::testing::ValuesIn(kPickCases));

TEST_F(EditorWindowsTest, APickedSoundShowsItsNumberBesideTheList) {
  Show();
  HeadlessPick(Osc2(), kIdOscSound, 300);
  EXPECT_EQ(Text(Osc2(), kIdSoundNumber), "300");
  EXPECT_EQ(block[6], 1);  // high byte of 300
  // Both oscillator windows use the same control ids, so it is the window that decides which
  // oscillator a pick belongs to.
  EXPECT_EQ(Text(Osc1(), kIdSoundNumber), "0");
}

TEST_F(EditorWindowsTest, FieldsAndListsAreBlackOnYellowAndLabelsKeepTheirColours) {
  Show();
  struct Case {
    Window (*window)();
    int id;
    bool yellow;
  } cases[] = {
      {Global, kIdVdfMgFreq, true}, {Global, kIdVdfMgWave, true},  {Global, LabelOf(kIdVdfMgFreq), false},
      {Global, kIdHold, false},     {Osc1, kIdOscSound, true},     {Osc1, kIdVdfKtrkAt, true},
      {Osc1, kIdSoundNumber, false}, {Effects, kIdPlacement, true}, {Effects, kIdEff1Sine, false},
      {Effects, kIdEffectsCopy, false},
  };
  for (const Case& c : cases) {
    ControlColor color{};
    // False means that the window leaves the control its usual colours; there is then no colour to
    // compare.
    bool colored = HeadlessControlColor(c.window(), c.id, color);
    EXPECT_EQ(colored, c.yellow) << c.id;
    if (!c.yellow) continue;
    EXPECT_EQ(color.text, Rgb(0, 0, 0)) << c.id;
    EXPECT_EQ(color.background, Rgb(255, 255, 0)) << c.id;
  }
}

TEST_F(EditorWindowsTest, WindowsOpenWhereTheyWereAndKeepWhereTheyAreMoved) {
  // Set before Show, because the windows take their places from here when they are made.
  positions[kOsc1Window][0] = 200;
  positions[kOsc1Window][1] = 150;
  Show();
  Rect r = GetWindowRect(Osc1());
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 150);
  HeadlessMoveWindow(Effects(), 300, 220);
  EXPECT_EQ(positions[kEffectsWindow][0], 300);
  EXPECT_EQ(positions[kEffectsWindow][1], 220);
  // The order matters: the move to 10, 10 comes while the window is minimised and must not replace
  // the 300 stored just before.
  HeadlessMinimize(Effects(), true);
  HeadlessMoveWindow(Effects(), 10, 10);
  EXPECT_EQ(positions[kEffectsWindow][0], 300) << "a minimised window keeps its place";
}

TEST_F(EditorWindowsTest, ClosingAnyWindowHidesAllFourThroughTheToggle) {
  for (Window (*window)() : {Global, Osc1, Osc2, Effects}) {
    Show();
    // Closing has to go through the toggle exactly once. Hiding the windows directly would leave
    // checked true with nothing on the screen.
    int before = toggles;
    ASSERT_EQ(HeadlessClose(window()), 0);
    EXPECT_EQ(toggles, before + 1);
    EXPECT_FALSE(checked);
    for (Window (*w)() : {Global, Osc1, Osc2, Effects}) EXPECT_FALSE(IsWindowVisible(w()));
  }
  Show();
  HeadlessPress(Global(), kIdExitEditor);
  EXPECT_FALSE(checked);
  EXPECT_FALSE(IsWindowVisible(Effects()));
}

TEST_F(EditorWindowsTest, EscapeAndEnterInAnEditorWindowChangeNothing) {
  block[20] = 9;
  Show();
  // Reads as 150, which is out of range for this field, so the stored 9 stays and nothing is sent.
  HeadlessType(Global(), kIdVdfMgFreq, "150x");
  HeadlessKey(Global(), false);
  HeadlessKey(Global(), true);
  EXPECT_TRUE(IsWindowVisible(Global()));
  EXPECT_EQ(Text(Global(), kIdVdfMgFreq), "9") << "the field was left and came back";
  EXPECT_TRUE(sent.empty());
}

// With the editor shown its windows take the dialog keys; hidden, they are offered none.
TEST_F(EditorWindowsTest, DialogKeysWorkInShownWindowsOnly) {
  Show();
  HeadlessFocus(Global(), kIdVdfMgFreq);
  EXPECT_EQ(HeadlessNavigate(Global(), NavKey::Tab), 0);
  EXPECT_EQ(GetFocusControl(Global()), kIdVdfMgDelay);
  EXPECT_TRUE(EditorIsDialogMessage(Global()));
  // A message may be meant for a control inside an editor window, so the handle of a control has
  // to be accepted like that of the window.
  EXPECT_TRUE(EditorIsDialogMessage(GetControl(Effects(), kIdPlacement)));
  Toggle();
  EXPECT_EQ(HeadlessNavigate(Global(), NavKey::Tab), -1);
  EXPECT_FALSE(EditorIsDialogMessage(Global()));
}

// A new program while the editor is hidden is shown at the next show, and only then.
TEST_F(EditorWindowsTest, ARefreshWhileHiddenWaitsForTheNextShow) {
  Show();
  Toggle();
  block[20] = 33;
  // With the windows hidden this just marks them as out of date; the field keeps its old 0 until
  // the next show fills it from the block.
  RefreshEditorWindows();
  EXPECT_FALSE(EditorUpToDate);
  EXPECT_EQ(Text(Global(), kIdVdfMgFreq), "0");
  Toggle();
  EXPECT_TRUE(EditorUpToDate);
  EXPECT_EQ(Text(Global(), kIdVdfMgFreq), "33");
}

TEST_F(EditorWindowsTest, NotificationsWhileRefreshingAreNotTakenAsInput) {
  Show();
  // Filling a control raises the same notification as typing. While this flag is set, the handler
  // must drop it, or a refresh would store and send what it is just showing.
  Refreshing = true;
  EXPECT_EQ(OnParameterControl(Global(), 7, kIdVdfMgFreq, EN_CHANGE), 0);
  Refreshing = false;
  // kProgramTableRows is one past the last row: the handler has to turn it away before it looks
  // into the table.
  EXPECT_EQ(OnParameterControl(Global(), kProgramTableRows, kIdVdfMgFreq, EN_CHANGE), 0);
  EXPECT_TRUE(sent.empty());
}

}  // namespace
