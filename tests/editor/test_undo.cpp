// Undo, Redo and Compare with original in the editor windows, headless, with every send recorded:
// each kind of edit is one step, taken back and redone with the sends the edit made.
#include <functional>

#include "editor/envelope.h"
#include "editor/undo.h"
#include "windows_fixture.h"

namespace {

// Both are positions in the program block, not the numbers that go out: byte 55 is sent as
// parameter 25 and byte 20 as parameter 12.
constexpr int kOsc1LevelByte = 55;
constexpr int kVdfMgFreqByte = 20;

// The drag and table helpers are static so that the capture-free lambdas in the case table can
// call them.
class UndoTest : public EditorWindowsTest {
 protected:
  // A press on a point of an envelope graph as last painted, with the drag queued before it.
  static void DragPoint(int graph, int point, int dx, int dy) {
    GraphPoint p = EnvelopePaintedPoint(graph, point);
    // The steps are offsets from where the mouse was, and the release adds 0, 0, so the point
    // stays where the move left it. A drag of 9, -9 raises a time and a level from 0 to 3 each.
    HeadlessQueueMouse({{WM_MOUSEMOVE, dx, dy}, {WM_LBUTTONUP, 0, 0}});
    HeadlessMouse(EnvelopeWindows[graph], WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    HeadlessPump();
  }
  // A fader drag from a label press: the moves (dy < 0 is up), then the release.
  static void DragFader(Window w, int label, std::vector<int> moves) {
    std::vector<HeadlessMouseStep> steps;
    // Each dy counts from the step before it, so the moves add up: -9, -9 and -12 make 30 pixels
    // up, which takes a field from 0 to 10.
    for (int dy : moves) steps.push_back({WM_MOUSEMOVE, 0, dy});
    steps.push_back({WM_LBUTTONUP, 0, 0});
    HeadlessQueueMouse(steps);
    PressOn(w, label);
  }
  // Goes from a table row to the parameter number, so the envelope case can name its rows 44 and
  // 45 and needs no numbers of its own.
  static int Param(int row) { return ProgramTable[row].paramNo; }
  ProgramParams Block() const { return block; }
};

// One kind of edit, and what Undo and Redo send for it.
struct StepCase {
  const char* name;
  // Runs before the windows are shown, so what it writes belongs to the original and is no step.
  std::function<void(ProgramParams&)> start;  // the program shown
  std::function<void()> prepare;              // what the user did before (no step of its own)
  std::function<void()> edit;
  // Compared with the whole record, so an empty list demands that no single change goes out at
  // all.
  std::function<Sends()> undoSends, redoSends;  // single parameter changes (rows' numbers from the table)
  // 0 where the edit goes out as single changes, 1 where it replaces so much that the whole
  // program is sent once.
  int programs;                                 // whole programs sent by Undo and by Redo each
};

TEST_F(UndoTest, EveryKindOfEditIsOneStepUndoneAndRedoneAsItWasSent) {
  // Undo sends the value from before the edit, Redo the one after it. The check box case starts
  // with 0x20 in byte 19, so parameter 15 already stands at 1, and the second box takes it to 3.
  // Pan row 0 is Off, sent as -1. The global paste needs a change between copy and paste, or it
  // would put back what is already there.
  const StepCase cases[] = {
      {"two keystrokes into a field", [](ProgramParams&) {}, [] {},
       [] { HeadlessType(Global(), kIdVdfMgFreq, "1"), HeadlessType(Global(), kIdVdfMgFreq, "15"); },
       [] { return Sends{{12, 0}}; }, [] { return Sends{{12, 15}}; }, 0},
      {"a picked list row", [](ProgramParams&) {}, [] {}, [] { HeadlessPick(Osc1(), kIdOscPan, 0); },
       [] { return Sends{{28, 0}}; }, [] { return Sends{{28, -1}}; }, 0},
      {"a check box sharing its parameter", [](ProgramParams& p) { p[19] = 0x20; }, [] {},
       [] { HeadlessPress(Global(), kIdVdfMgOsc2); }, [] { return Sends{{15, 1}}; }, [] { return Sends{{15, 3}}; }, 0},
      {"a fader drag over many values", [](ProgramParams&) {}, [] {},
       [] { DragFader(Global(), LabelOf(kIdVdfMgFreq), {-9, -9, -12}); },
       [] { return Sends{{12, 0}}; }, [] { return Sends{{12, 10}}; }, 0},
      {"an envelope drag of a time and a level", [](ProgramParams&) {}, [] {}, [] { DragPoint(1, 0, 9, -9); },
       [] { return Sends{{Param(44), 0}, {Param(45), 0}}; }, [] { return Sends{{Param(44), 3}, {Param(45), 3}}; }, 0},
      {"Mute", [](ProgramParams& p) { p[kOsc1LevelByte] = 80; }, [] {}, [] { HeadlessPress(Osc1(), kIdOsc1Mute); },
       [] { return Sends{{25, 80}}; }, [] { return Sends{{25, 0}}; }, 0},
      {"a pasted oscillator", [](ProgramParams& p) { p[kOsc1LevelByte] = 70; },
       [] { HeadlessPress(Osc1(), kIdOsc1Copy); }, [] { HeadlessPress(Osc2(), kIdOsc2Paste); },
       [] { return Sends{}; }, [] { return Sends{}; }, 1},
      {"pasted global settings", [](ProgramParams& p) { p[kVdfMgFreqByte] = 40; },
       [] { HeadlessPress(Global(), kIdGlobalCopy), SetParameterValue(7, 9, false); },
       [] { HeadlessPress(Global(), kIdGlobalPaste); }, [] { return Sends{}; }, [] { return Sends{}; }, 1},
      {"a mode switch", [](ProgramParams&) {}, [] {}, [] { HeadlessPress(Global(), kIdDrums); }, [] { return Sends{}; },
       [] { return Sends{}; }, 1},
      {"an effect type", [](ProgramParams&) {}, [] {}, [] { HeadlessPick(Effects(), kIdEff2Type, 13); },
       [] { return Sends{}; }, [] { return Sends{}; }, 1},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rounds share one block, so the last case's values must go before start sets up its own.
    block.fill(0);
    c.start(block);
    Show();
    c.prepare();
    // Taken after prepare and not after start: Undo must return to what the user had just before
    // the edit, with the changes made by prepare still in place.
    ProgramParams before = block;
    c.edit();
    ProgramParams after = block;
    // An edit that changed nothing would let the comparisons below pass without proving anything.
    ASSERT_NE(after, before);
    // Several keystrokes or mouse moves still count as 1. Steps of an earlier round would raise
    // the number, so this also shows that each Show starts with an empty history.
    EXPECT_EQ(UndoSteps(), 1);
    // Drops the sends of the edit itself, so that what is compared next comes from Undo alone.
    Forget();
    ASSERT_EQ(HeadlessShortcut(Global(), "Ctrl+Z"), 0);
    EXPECT_EQ(block, before);
    EXPECT_EQ(sent, c.undoSends());
    EXPECT_EQ(programs.size(), static_cast<size_t>(c.programs));
    if (c.programs) {
      EXPECT_EQ(programs.back(), std::vector<std::uint8_t>(block.begin(), block.end()));
    }
    Forget();
    // Redo is asked for in another window than Undo was: the four windows share one history.
    ASSERT_EQ(HeadlessShortcut(Osc2(), "Ctrl+Y"), 0);
    EXPECT_EQ(block, after);
    EXPECT_EQ(sent, c.redoSends());
    EXPECT_EQ(programs.size(), static_cast<size_t>(c.programs));
    // The next Show has to build the windows anew from the next block, so the toggle's state goes
    // back to hidden along with them.
    DestroyEditorWindows();
    checked = false;
  }
}

TEST_F(UndoTest, UndoneValuesShowInTheirControls) {
  Show();
  HeadlessType(Osc1(), kIdOscLevel, "64");
  HeadlessPick(Osc1(), kIdOscPan, 0);
  // The last of three edits, so the first to be undone. It changes the sound list and the caption
  // of oscillator 2 as well, and Undo has to bring both back.
  HeadlessPress(Global(), kIdDrums);
  UndoEdit();
  EXPECT_FALSE(DrumKitsShown) << "the sound list shows the ROM sounds again";
  EXPECT_EQ(GetWindowText(Osc2()), "Oscillator 2 [DISABLED]");
  UndoEdit();
  // Row 0 is Off, stored as -1, so a stored 0 is row 1.
  EXPECT_EQ(ListGetSelection(Osc1(), kIdOscPan), 1);
  UndoEdit();
  EXPECT_EQ(Text(Osc1(), kIdOscLevel), "0");
  // Three edits, three steps: the fourth call finds an empty history and says so with its own
  // result instead of 0.
  EXPECT_EQ(UndoEdit(), kUndoNothing);
}

TEST_F(UndoTest, AMuteUndoneEndsTheMute) {
  block[kOsc1LevelByte] = 80;
  Show();
  HeadlessPress(Osc1(), kIdOsc1Mute);
  ASSERT_EQ(Text(Osc1(), kIdOsc1Mute), "Hear!");
  UndoEdit();
  EXPECT_EQ(Text(Osc1(), kIdOsc1Mute), "Mute");
  // Putting the level byte back is not enough: the mark that oscillator 1 is muted must go too, or
  // button and patch would disagree.
  EXPECT_EQ(MutedLevel[0], kNotMuted);
  EXPECT_EQ(block[kOsc1LevelByte], 80);
}

// Regression: Compare with original dropped a mute, so Hear! could not bring the level back.
TEST_F(UndoTest, AMuteComesBackWithTheEditedPatchAfterACompare) {
  block[kOsc1LevelByte] = 80;
  Show();
  HeadlessPress(Osc1(), kIdOsc1Mute);
  // The level goes 80, then 0 by the mute. While comparing, the button follows the original, which
  // was not muted. The second choice of the menu item returns to the edited patch with its 0, and
  // the remembered 80 has to survive both switches.
  ASSERT_EQ(HeadlessChooseMenu(Osc1(), kIdEditCompare), 0);
  EXPECT_EQ(Text(Osc1(), kIdOsc1Mute), "Mute") << "the original plays";
  HeadlessChooseMenu(Osc1(), kIdEditCompare);
  EXPECT_EQ(Text(Osc1(), kIdOsc1Mute), "Hear!");
  EXPECT_EQ(block[kOsc1LevelByte], 0);
  HeadlessPress(Osc1(), kIdOsc1Mute);
  EXPECT_EQ(block[kOsc1LevelByte], 80) << "Hear! brings the level back";
}

// A sequence of edits, undone and redone in turn; a new edit drops what could be redone.
TEST_F(UndoTest, StepsAreTakenBackInTurnAndANewEditEndsRedo) {
  Show();
  ProgramParams states[4];
  states[0] = block;
  HeadlessType(Global(), kIdVdfMgFreq, "5");
  // Leaving the field closes the typing step, so the snapshot that follows matches the end of a
  // whole step.
  HeadlessFocus(Global(), kIdVdfMgDelay);
  states[1] = block;
  HeadlessType(Global(), kIdVdfMgDelay, "6");
  HeadlessFocus(Global(), kIdVdfMgIntens);
  states[2] = block;
  HeadlessPick(Global(), kIdVdfMgWave, 3);
  states[3] = block;
  struct Move {
    int (*run)();
    // In every row the state equals the number of steps left to undo, and undo and redo add up to
    // the 3 edits made: after one Undo the block is states[2], with 2 to undo and 1 to redo.
    int state;  // which of states the block is then
    int undo, redo;
  } moves[] = {{UndoEdit, 2, 2, 1}, {UndoEdit, 1, 1, 2}, {RedoEdit, 2, 2, 1}, {UndoEdit, 1, 1, 2},
               {UndoEdit, 0, 0, 3}, {RedoEdit, 1, 1, 2}};
  for (const Move& m : moves) {
    EXPECT_EQ(m.run(), 0);
    EXPECT_EQ(block, states[m.state]);
    EXPECT_EQ(UndoSteps(), m.undo);
    EXPECT_EQ(RedoSteps(), m.redo);
  }
  // The moves above end with two steps still to redo, so the 0 below shows that this new edit
  // dropped them.
  HeadlessPress(Global(), kIdHold);
  EXPECT_EQ(RedoSteps(), 0);
  EXPECT_EQ(RedoEdit(), kUndoNothing);
}

TEST_F(UndoTest, TypingIsOneStepUntilTheFieldLetsGoOfTheFocus) {
  Show();
  HeadlessType(Global(), kIdVdfMgFreq, "1");
  HeadlessType(Global(), kIdVdfMgFreq, "12");
  EXPECT_EQ(UndoSteps(), 1);
  HeadlessFocus(Global(), kIdVdfMgDelay);
  // The same field as before, but the focus has been away, so this typing opens a second step.
  HeadlessType(Global(), kIdVdfMgFreq, "3");
  EXPECT_EQ(UndoSteps(), 2);
  HeadlessType(Global(), kIdVdfMgDelay, "4");  // another field: its typing is the next step
  EXPECT_EQ(UndoSteps(), 3);
  UndoEdit();
  UndoEdit();
  // The two Undos take back the 4 in the delay field and the 3 in this one. The value is then 12
  // and not 1, because "1" and "12" were one step.
  EXPECT_EQ(block[kVdfMgFreqByte], 12);
}

TEST_F(UndoTest, TheMenuGreysWhatCannotBeDoneInEveryWindow) {
  Show();
  for (int kind = 0; kind < kEditorWindowCount; ++kind) {
    Window w = EditorWindow(kind);
    EXPECT_FALSE(IsMenuItemEnabled(w, kIdEditUndo)) << kind;
    // The shortcut obeys the greyed menu item: -1 means that it was not carried out, where 0 means
    // that it was.
    EXPECT_EQ(HeadlessShortcut(w, "Ctrl+Z"), -1) << kind;
  }
  HeadlessPress(Global(), kIdHold);
  for (int kind = 0; kind < kEditorWindowCount; ++kind) {
    EXPECT_TRUE(IsMenuItemEnabled(EditorWindow(kind), kIdEditUndo)) << kind;
    EXPECT_FALSE(IsMenuItemEnabled(EditorWindow(kind), kIdEditRedo)) << kind;
  }
  // Undo is chosen in Effects for an edit made in Global, and the menus of all four windows have
  // to follow.
  ASSERT_EQ(HeadlessChooseMenu(Effects(), kIdEditUndo), 0);
  for (int kind = 0; kind < kEditorWindowCount; ++kind) {
    EXPECT_FALSE(IsMenuItemEnabled(EditorWindow(kind), kIdEditUndo)) << kind;
    EXPECT_TRUE(IsMenuItemEnabled(EditorWindow(kind), kIdEditRedo)) << kind;
  }
}

TEST_F(UndoTest, TheOldestStepsGoBeyondTheLimit) {
  Show();
  // Five edits more than the history holds; the count must stop at kUndoLimit.
  for (int i = 0; i < kUndoLimit + 5; ++i) HeadlessPress(Global(), kIdHold);
  EXPECT_EQ(UndoSteps(), kUndoLimit);
}

TEST_F(UndoTest, ANewHistoryForgetsTheSteps) {
  Show();
  HeadlessPress(Global(), kIdHold);
  UndoEdit();
  HeadlessPress(Global(), kIdMonophonic);
  // The block as it stands, with the last press in it, becomes the new original, and the menus are
  // greyed at once without waiting for another edit.
  StartEditHistory();
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(RedoSteps(), 0);
  EXPECT_EQ(OriginalParams(), block);
  EXPECT_FALSE(IsMenuItemEnabled(Osc1(), kIdEditUndo));
}

TEST_F(UndoTest, UndoneBackToTheOriginalThePatchIsUnchangedAgain) {
  Show();
  HeadlessPress(Global(), kIdHold);
  EXPECT_TRUE(CurrentPatch.changed);
  // The flag follows the history both ways: back at the start the patch counts as unchanged, and
  // one Redo makes it changed again.
  UndoEdit();
  EXPECT_FALSE(CurrentPatch.changed);
  RedoEdit();
  EXPECT_TRUE(CurrentPatch.changed);
}

// Regression guard: a recovered patch was unsaved before its history started; undoing every step
// must not make it look saved.
TEST_F(UndoTest, ARecoveredPatchStaysChangedWhenEveryStepIsUndone) {
  // Has to come before Show, where the history starts; set later, it would be no different from a
  // change made by an edit.
  CurrentPatch.changed = true;
  Show();
  HeadlessPress(Global(), kIdHold);
  UndoEdit();
  EXPECT_TRUE(CurrentPatch.changed);
}

// --- Compare with original

TEST_F(UndoTest, CompareSwitchesBetweenTheOriginalAndTheEditedPatch) {
  Show();
  ProgramParams original = block;
  HeadlessType(Global(), kIdVdfMgFreq, "33");
  HeadlessPress(Global(), kIdDrums);
  ProgramParams edited = block;
  Forget();
  ASSERT_EQ(HeadlessChooseMenu(Osc1(), kIdEditCompare), 0);
  EXPECT_TRUE(ComparingWithOriginal());
  EXPECT_TRUE(IsMenuItemChecked(Global(), kIdEditCompare));
  // Comparing sends a whole program each time it switches, and no single changes, since the two
  // patches may differ in many places.
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0], std::vector<std::uint8_t>(original.begin(), original.end())) << "the original sounds";
  EXPECT_EQ(Text(Global(), kIdVdfMgFreq), "0") << "and shows";
  EXPECT_FALSE(DrumKitsShown);
  // The original is shown and sent without being written into the block, which is why switching
  // back needs nothing but another send.
  EXPECT_EQ(block, edited) << "the edited patch waits untouched";
  EXPECT_TRUE(sent.empty());
  Forget();
  HeadlessChooseMenu(Effects(), kIdEditCompare);
  EXPECT_FALSE(ComparingWithOriginal());
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0], std::vector<std::uint8_t>(edited.begin(), edited.end()));
  EXPECT_EQ(Text(Global(), kIdVdfMgFreq), "33");
  EXPECT_TRUE(DrumKitsShown);
  // The two steps are the typing and the mode switch; the two switches of the comparison add none.
  EXPECT_EQ(UndoSteps(), 2) << "comparing is no step";
}

TEST_F(UndoTest, AnEditOfTheOriginalMakesItTheEditedPatchAndUndoBringsTheEditedBack) {
  Show();
  HeadlessType(Global(), kIdVdfMgFreq, "33");
  ProgramParams edited = block;
  ToggleCompareWithOriginal();
  Forget();
  // Editing while comparing starts from the original. The module already holds it, so parameter 14
  // alone brings it up to date.
  HeadlessType(Global(), kIdVdfMgDelay, "7");
  EXPECT_EQ(sent, (Sends{{14, 7}})) << "one change on top of the original the module holds";
  HeadlessFocus(Global(), kIdVdfMgIntens);
  EXPECT_FALSE(ComparingWithOriginal());
  EXPECT_EQ(block[kVdfMgFreqByte], 0) << "the original with the edit is the edited patch";
  EXPECT_EQ(block[21], 7);
  Forget();
  UndoEdit();
  // The replaced patch is part of the step: Undo brings back the 33 in byte 20 as well as taking
  // the 7 out of byte 21. Sending the delay alone would leave the module without the 33.
  EXPECT_EQ(block, edited);
  ASSERT_EQ(programs.size(), 1u) << "the whole edited patch back into the module";
  EXPECT_TRUE(sent.empty());
}

TEST_F(UndoTest, UndoWhileComparingSendsTheWholeProgram) {
  Show();
  HeadlessType(Global(), kIdVdfMgFreq, "33");
  HeadlessFocus(Global(), kIdVdfMgDelay);
  ToggleCompareWithOriginal();
  Forget();
  // The module holds the original here, not the edited patch, so a single change might land on the
  // wrong program. Undo ends the comparison and sends the block whole.
  UndoEdit();
  EXPECT_FALSE(ComparingWithOriginal());
  EXPECT_EQ(block[kVdfMgFreqByte], 0);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(programs.size(), 1u);
}

TEST_F(UndoTest, HidingTheEditorEndsTheComparison) {
  Show();
  HeadlessPress(Global(), kIdHold);
  ToggleCompareWithOriginal();
  Forget();
  // The edited block must go out once on the way, or the module would keep playing the original
  // with the editor gone.
  HeadlessPress(Global(), kIdExitEditor);
  EXPECT_FALSE(ComparingWithOriginal());
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0], std::vector<std::uint8_t>(block.begin(), block.end()));
}

}  // namespace
